/*
 * Moves the yarn or a racer to pointB in the same call in which it enters the trigger. onStart
 * looks up the sound library and reads the camera follower's height, which onTriggerEnter uses
 * later for its sounds and for restoring the camera. The yarn also gets a point added to its
 * savedPositions before the jump, while a racer is told to leave the ground.
 */
#include "objects/TeleportCylinder.h"

#include "camera/SmoothFollow.h"
#include "objects/RacerContact.h"
#include "objects/Visitors.h"
#include "platform/physics/Rigidbody.h"
#include "track/Yarn.h"

namespace yr {

void TeleportCylinder::reflect(Fields<TeleportCylinder>& f) {
    f.add("pointB", &TeleportCylinder::pointB)
        .add("teleportSpark", &TeleportCylinder::teleportSpark)
        .add("cameraHolder", &TeleportCylinder::cameraHolder)
        .add("cameraChangeBool", &TeleportCylinder::cameraChangeBool)
        .add("goingDown", &TeleportCylinder::goingDown)
        .add("cameraHeightWanted", &TeleportCylinder::cameraHeightWanted)
        .add("cameraHere", &TeleportCylinder::cameraHere)
        .add("waterChangeBool", &TeleportCylinder::waterChangeBool)
        .add("setToScreenOverlay", &TeleportCylinder::setToScreenOverlay)
        .add("iamvalidscreenoperator", &TeleportCylinder::iamvalidscreenoperator);
}

void TeleportCylinder::onStart() {
    if (GameObject* gm = findObject("GameManagerLib")) soundLib = gm->getComponent<SoundLibrary>();
    if (GameObject* holder = cameraHolder.get())
        if (auto* follow = holder->getComponent<SmoothFollow>()) cameraHeightOriginal = follow->height;
}

void TeleportCylinder::onTriggerEnter(Collider& other) {
    GameObject& visitor = other.gameObject();
    const bool yarn = visitors::isYarn(visitor);
    if (!yarn && !visitors::isRacer(visitor)) return;
    GameObject* exit = pointB.get();
    if (!exit) return;

    if (SoundLibrary* s = soundLib.get()) {
        s->playBurgerHitSound();
        s->playSelectSound();
    }
    Transform& t = visitor.transform();
    // Reads t.position() when called, so the same lambda marks the entry before the jump and the
    // exit after it.
    auto spark = [&] {
        if (GameObject* tmpl = teleportSpark.get()) instantiate(*tmpl, t.position(), Quaternion::identity());
    };
    spark();
    if (RacerContact* racer = RacerContact::of(visitor)) racer->leaveGround();
    if (yarn) {
        // Only x and z come from the cylinder; the height stays the yarn's. A cylinder at (10, 0,
        // 4) and a yarn at (9, 1.5, 5) give (10, 1.5, 4).
        const Vector3 centre{transform().position().x, t.position().y, transform().position().z};
        t.setPosition(centre);
        if (auto* y = visitor.getComponent<Yarn>()) y->savedPositions->push_back(centre);
    }
    // Drops the speed from before the jump, so the visitor does not carry it out of the exit.
    if (auto* body = visitor.getComponent<Rigidbody>()) body->setVelocity(Vector3::zero());
    t.setPosition(exit->transform().position());
    spark();

    if (yarn && cameraChangeBool)
        if (GameObject* holder = cameraHolder.get())
            if (auto* follow = holder->getComponent<SmoothFollow>())
                follow->height = goingDown ? cameraHeightWanted : cameraHeightOriginal;
}

}  // namespace yr
