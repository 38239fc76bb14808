/*
 * Moves a tagged visitor to the target by position alone, leaving its rotation as it was.
 */
#include "objects/CatGodTeleport.h"

namespace yr {

void CatGodTeleport::reflect(Fields<CatGodTeleport>& f) {
    f.add("target", &CatGodTeleport::target).add("teleportSpark", &CatGodTeleport::teleportSpark);
}

void CatGodTeleport::onTriggerEnter(Collider& other) {
    GameObject& visitor = other.gameObject();
    if (!visitor.compareTag("Player") && !visitor.compareTag("Competitor") && !visitor.compareTag("Yarn")) return;
    GameObject* to = target.get();
    // Without a target nothing happens, not even a spark.
    if (!to) return;
    Transform& t = visitor.transform();
    GameObject* spark = teleportSpark.get();
    if (spark) instantiate(*spark, t.position(), Quaternion::identity());
    t.setPosition(to->transform().position());
    // The transform has moved by now, so the same call marks the arrival point.
    if (spark) instantiate(*spark, t.position(), Quaternion::identity());
}

}  // namespace yr
