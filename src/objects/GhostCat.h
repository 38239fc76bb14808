#pragma once
// A ghost cat that crawls across the level a step at a time, leaving a trail
// of pieces that fade on their own timers. Markers named "Left" and "Right"
// turn it, so an author lays its round with triggers.
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace yr {

class GhostCat : public Component {
    YR_COMPONENT(GhostCat)
public:
    float nudgeAmount = 1;    // units a step; set at start
    Ref<GameObject> piece0;   // author: template of a trail piece
    Vector3 previousPos;      // before the last step
    int pieceCounter = 0;     // pieces laid
    float speed = 0.25f;      // author; seconds between steps

    static void reflect(Fields<GhostCat>& f);
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    // One step along its own forward axis.
    void moveFwd(Transform& piece);
    void turnLeft();
    void turnRight();
    void alignPiece0();
    void followHead(Transform& head, Transform& follower);

private:
    Routine crawl();
};

// A trail piece: removes itself after its lifetime.
class GhostCatPieceDisappear : public Component {
    YR_COMPONENT(GhostCatPieceDisappear)
public:
    float timeToDelete = 0;  // author; seconds of game time

    static void reflect(Fields<GhostCatPieceDisappear>& f) {
        f.add("timeToDelete", &GhostCatPieceDisappear::timeToDelete);
    }
    void onStart() override { startRoutine(disappear()); }

private:
    Routine disappear();
};

}  // namespace yr
