#pragma once
// The Rad Ivo's teleport: whatever racer or yarn enters it comes out at its
// target, keeping its speed, with a spark at both ends. It knows the yarn by
// its tag, where the other track objects go by its name.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yr {

class CatGodTeleport : public Component {
    YR_COMPONENT(CatGodTeleport)
public:
    Ref<GameObject> target;         // author: where visitors are sent
    Ref<GameObject> teleportSpark;  // author: template

    static void reflect(Fields<CatGodTeleport>& f);
    void onTriggerEnter(Collider& other) override;
};

}  // namespace yr
