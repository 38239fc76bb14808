// What a racer throws and aims: burgers (plain or homing), bottles, the ram,
// the electricity operations, and the player's homing lock, which fires by
// itself after 30 frames of steady sight on a competitor.
#include <algorithm>

#include "objects/burgerScript.h"
#include "objects/homingMissileIndicator.h"
#include "objects/monocatBottle.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text3D.h"
#include "racer/Kitten.h"
#include "racer/PlayerAim.h"

namespace yr {

namespace {

// homingScan is held against this. The sighting that first picks a target leaves the count at 0,
// so a new target locks on its 31st call in view: one to pick it, then 30 counted.
constexpr int kLockFrames = 30;
// The largest gap between two boxes, as boxGap measures it, at which a ram still connects; a gap
// of exactly 0.5 is already too far.
constexpr float kRamReach = 0.5f;

}  // namespace

// The top front of the racer's box, in its pose now.
Vector3 Kitten::throwPoint() const {
    // Half the box's depth ahead of the racer and half its height up. LUDO's box of 1.4 by 1.96 by
    // 2.33 gives a point 1.165 ahead and 0.98 up; a racer without a box counts as a unit cube, so
    // 0.5 each way.
    const Transform& t = transform();
    Vector3 size = Vector3::one();
    if (const BoxCollider* box = box_.get()) size = box->size;
    return t.position() + t.forward() * (size.z * 0.5f) + t.up() * (size.y * 0.5f);
}

// An empty target is how shootBurger asks for a plain throw. Counting the burger as spent is left
// to the caller, and null comes back when there is no template to copy.
GameObject* Kitten::launchBurger(const Ref<GameObject>& target) {
    GameObject* tmpl = burgerPrefab.get();
    if (!tmpl) return nullptr;
    GameObject& b = instantiate(*tmpl, throwPoint(), transform().rotation());
    if (auto* script = b.getComponent<burgerScript>()) {
        script->homingTarget = target;
        script->thrower = &gameObject();
        burger = script;
    }
    return &b;
}

void Kitten::shootBurger(GameObject* target) {
    if (amountOfBurgers <= 0) return;
    SoundLibrary* sounds = soundLib.get();
    // A completed lock takes precedence over the target passed in. launchBurger takes homingObject
    // by reference, so it is cleared only after the launch; clearing all three lock fields makes
    // the next homing burger start its scan from nothing.
    if (homingLocked) {
        if (sounds) sounds->playBurgerThrowSound();
        launchBurger(homingObject);
        amountOfBurgers -= 1;
        homingScan = 0;
        homingLocked = false;
        homingObject = {};
    } else {
        // The racer turns before the launch, because both the throw point and the burger's
        // rotation are read from its transform.
        if (target) {
            Vector3 at = target->transform().position();
            transform().lookAt(at);
        }
        if (sounds) sounds->playBurgerThrowSound();
        launchBurger({});
        amountOfBurgers -= 1;
    }
    showFace(kFaceIntense);
}

void Kitten::throwMonocatCattail() {
    if (amountOfCattails <= 0) return;
    if (GameObject* tmpl = monocatBottlePrefab.get()) {
        GameObject& bottle = instantiate(*tmpl, throwPoint(), transform().rotation());
        cattail = bottle.getComponent<monocatBottle>();
    }
    // The text is refreshed after the count drops, and the weapons are hidden once the last bottle
    // is gone.
    amountOfCattails -= 1;
    updateWeaponText();
    if (amountOfCattails <= 0) hideWeapons();
}

// Centre distance less half the depth of the first box and half the longer horizontal side of the
// second, which may be turned any way. Two LUDO boxes at scale 1 with centres 4 apart leave 4 -
// 1.165 - 1.165 = 1.67. Overlapping boxes can give a negative gap, and a missing box takes nothing
// off.
float Kitten::boxGap(const GameObject& from, const GameObject& to) {
    const float apart = Vector3::distance(from.transform().position(), to.transform().position());
    float depth = 0, width = 0;
    if (const auto* a = from.getComponent<BoxCollider>()) depth = a->size.z * from.transform().lossyScale().z * 0.5f;
    if (const auto* b = to.getComponent<BoxCollider>()) {
        const Vector3 s = to.transform().lossyScale();
        width = std::max(b->size.x * s.x, b->size.z * s.z) * 0.5f;
    }
    return apart - depth - width;
}

// Racers' centres stay a box apart, so the reach is counted between boxes.
void Kitten::ramCat(Transform& anotherCatTransform, float forwardForceMultiplier) {
    if (boxGap(gameObject(), anotherCatTransform.gameObject()) >= kRamReach) return;
    // The force is relative to the racer, so it must face the other one first for the push along
    // its own z axis to go that way.
    transform().lookAt(anotherCatTransform.position());
    if (Rigidbody* b = rigidbody.get()) b->addRelativeForce(Vector3(0, 0, forwardForceMultiplier));
}

void Kitten::shootElectricity() {}

void Kitten::staticElectricity() {
    if (Rigidbody* b = rigidbody.get()) {
        // Both velocities are zeroed before the torque, so the spin starts from rest and not on
        // top of the racer's earlier motion.
        b->setVelocity(Vector3::zero());
        b->setAngularVelocity(Vector3::zero());
        b->addRelativeTorque(Vector3(0, 5, 0));
    }
    zapVisuals();
}

void Kitten::zapVisuals() {
    if (GameObject* z = zapPrefab.get()) zap = instantiate(*z, transform().position(), transform().rotation()).ref();
}

// --- The homing lock ------------------------------------------------------------------

void Kitten::homingBurgerSystem() {
    // Each call is one step of the lock. A ray from the main camera either meets the remembered
    // target again, which raises homingScan, or meets something else, which restarts the count.
    // Without burgers the state stays as it was.
    if (amountOfBurgers <= 0) return;
    Camera* cam = mainCamera_.get();
    if (!cam) {
        cam = Camera::main(engine());
        mainCamera_ = cam;
    }
    if (!cam) return;
    const Transform& eye = cam->transform();
    fwd = eye.forward();
    RaycastHit h;
    // A ray that meets nothing ends the call here, with count, target and display unchanged.
    if (!physics::raycast(engine(), eye.position(), fwd, h, PhysicsWorld::kInfinity, layers::kPointer)) return;
    hit = h;

    GameObject* display = homingVisuals.get();
    auto* lock = display ? display->getComponent<homingMissileIndicator>() : nullptr;
    Text3D* text = lock && lock->homingText.get() ? lock->homingText->getComponent<Text3D>() : nullptr;
    SpriteRenderer* sprite = display ? display->getComponent<SpriteRenderer>() : nullptr;
    auto paint = [&](Color c) {
        if (text) text->color = c;
    };
    auto say = [&](const char* words) {
        if (text) text->text = words;
    };
    auto ring = [&](int i, bool on) {
        if (!lock) return;
        // Rings go by the numbers 2, 3 and 4, as in the stage table below.
        show(i == 2 ? lock->ring2 : i == 3 ? lock->ring3 : lock->ring4, on);
    };
    SoundLibrary* sounds = soundLib.get();

    GameObject* seen = h.gameObject.get();
    if (homingObject.get() && seen == homingObject.get() && seen != &gameObject()) {
        homingScan += 1;
        if (homingScan >= kLockFrames) {
            for (int i : {2, 3, 4}) ring(i, false);
            paint(Color::red());
            if (sprite) sprite->color = Color::red();
            say("LOCKED");
            // The flag must be up before autoshoot is called, since shootBurger homes on
            // homingObject only while it is set.
            homingLocked = true;
            if (PlayerAim* a = aim()) a->autoshoot();
            if (sounds) sounds->playBurgerLockedSound();
            return;
        }
        // The plain look is set first and the stages below paint over it, so a count that has
        // passed no stage shows white and a blank text.
        paint(Color::white());
        if (sprite) sprite->color = Color::white();
        say(" ");
        homingLocked = false;
        struct Stage {
            float after;
            int ring;
            Color color;
        };
        // Stages add up, and the last one passed decides the text colour. The test is strict: at a
        // count of 5 no ring shows, at 6 ring 2 does, at 16 rings 2 and 3 are on with magenta
        // text, and from 26 all three are on with red.
        const Stage stages[] = {{5, 2, Color::white()}, {15, 3, Color::magenta()}, {25, 4, Color::red()}};
        for (const Stage& st : stages) {
            if (homingScan > st.after) {
                ring(st.ring, true);
                paint(st.color);
                say("LOCKING");
                if (sounds) sounds->playBurgerLockingSound();
            } else {
                ring(st.ring, false);
            }
        }
        return;
    }
    for (int i : {2, 3, 4}) ring(i, false);
    // homingObject is kept when the view moves off it, so coming back to the same racer counts
    // from 1 at once; only the sight of another competitor replaces it.
    homingScan = 0;
    if (sprite) sprite->color = Color::white();
    say("");
    // Competitors are told apart by their tag: a level names each one.
    if (seen && seen->compareTag("Competitor")) homingObject = seen->ref();
}

void Kitten::setLockText(const char* words) {
    GameObject* display = homingVisuals.get();
    auto* lock = display ? display->getComponent<homingMissileIndicator>() : nullptr;
    GameObject* holder = lock ? lock->homingText.get() : nullptr;
    if (Text3D* t = holder ? holder->getComponent<Text3D>() : nullptr) t->text = words;
}

}  // namespace yr
