#pragma once
// The pointer every scene that points at something shares: the in-level
// menus (the pause menu, the results panel, the shooting practice's end
// menu), the drawing aim, and the scenes around the levels (the main menu,
// the hand-over, the hot-seat result, the cup's). One copy of the rules
// instead of one per scene:
//
//   source  the right hand's object when that controller is connected, else
//           the left hand's when that one is, else the head (the gaze);
//   ray     from the source along its forward axis, as far and on the layers
//           the caller says (the in-level menus: 300 units on "IngameMenu"
//           alone; everything else: no limit, every layer but 2);
//   line    from the source to the hit point;
//   press   the primary button let go (pointer button 0, which the mouse,
//           the gamepad and every hand's primary button feed).
//
// It is a plain value its component keeps; nothing here searches the world
// or allocates, so a component may point every frame. Which objects are the
// hands is the caller's: a level's aiming points from the controller models,
// the menus from the rig's hand anchors (`sceneSources`).
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"

namespace yr {

// How far a pointer ray reaches, which layers it sees, and whether it meets
// trigger colliders too.
struct PointerReach {
    float length = PhysicsWorld::kInfinity;  // units
    layers::Mask mask = layers::kPointer;
    bool triggers = false;
};

class MenuPointer {
public:
    // The pause menu and the results panel: 300 units, the menu layer alone,
    // triggers included: the results' continue button rides with the camera
    // through the level as a trigger, so that it shoves no racer.
    static constexpr PointerReach kInLevelMenu{300, layers::only(layers::IngameMenu), true};
    // The drawing aim and the scenes that point at controls in the world:
    // no limit, every layer but 2 (where racers wait and the hotspot sits).
    static constexpr PointerReach kWorld{};

    // --- Source ---------------------------------------------------------------
    struct Sources {
        Ref<GameObject> right, left;  // what follows each hand
        Ref<GameObject> head;         // the head camera's object
    };
    // The scene's hand anchors ("RightHandAnchor", "LeftHandAnchor") and its
    // main camera. A search: take it when the scene starts, not every frame.
    static Sources sceneSources(Engine& engine);

    // Picks the source by what is connected now; true when a controller
    // drives it. A connected hand whose object is missing leaves no source
    // (every ray then misses), as a level without its controller model has
    // no pointer. Cheap enough to call every frame.
    bool choose(Engine& engine, const Sources& from);
    GameObject* source() const { return source_.get(); }
    const Ref<GameObject>& sourceRef() const { return source_; }
    bool controllerIsActive() const { return controller_; }

    // --- Ray ------------------------------------------------------------------
    // Casts from the source along its forward axis; false without a source
    // or a hit. A miss clears the hit, so nothing stays "under" the pointer.
    bool cast(Engine& engine, PointerReach reach);
    // Where the latest cast started and which way it went.
    Vector3 origin() const { return origin_; }
    Vector3 direction() const { return direction_; }
    // The latest cast's hit (empty handles after a miss).
    const RaycastHit& hit() const { return hit_; }
    GameObject* hitObject() const { return hasHit_ ? hit_.gameObject.get() : nullptr; }
    Rigidbody* hitBody() const { return hasHit_ ? hit_.rigidbody.get() : nullptr; }
    // The hit object when it has a rigid body, as every control does; a
    // click on anything else presses nothing.
    GameObject* hitControl() const { return hitBody() ? hitObject() : nullptr; }
    // The hit object's name; "" after a miss.
    const std::string& hitName() const;

    // --- Line -----------------------------------------------------------------
    // Runs `line` from the latest cast's origin to its hit point. After a
    // miss the line keeps where it was.
    void drawLine(LineRenderer* line) const;

    // --- Press ----------------------------------------------------------------
    // This frame's press, asked once a frame while the pointer may press
    // something. A release of the primary button counts only when its press
    // went down while the pointer was being asked, so a click that began
    // before (closing the win or lose announcement, in the scene before)
    // presses nothing here. With `trigger`, a pull of the controller's
    // trigger presses too: its edge only, since the trigger is held to drive.
    bool press(Engine& engine, bool trigger = false);

private:
    Ref<GameObject> source_;
    bool controller_ = false;
    Vector3 origin_, direction_;
    RaycastHit hit_;
    bool hasHit_ = false;
    bool pressBegan_ = false;  // the primary button went down while asked
};

}  // namespace yr
