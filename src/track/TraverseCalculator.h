#pragma once
// Keeps, every frame, the index of the path point the racer passed last. The
// AI compares the player's progress with its own through it. It reads the
// racer through `RaceEvents`: where it heads and on which path.
#include "platform/core/Engine.h"
#include "track/PathUtil.h"
#include "track/RaceEvents.h"

namespace yr {

class TraverseCalculator : public Component {
    YR_COMPONENT(TraverseCalculator)
public:
    int myPreviousLastTraversedIndex = 0;  // the index before this frame's update
    int lastTraversedIndex = 0;
    Vector3 lastTraversedPoint;
    int lastNextPos = 0;  // the racer's nextPos at the end of the previous update
    Ref<Component> kitten;  // the racer on the same object, found when created

    int LastTraversedIndex() const { return lastTraversedIndex; }
    void setLastTraversedIndex(int value) {
        if (value != lastTraversedIndex) lastTraversedIndex = value;
    }

    void onCreate() override;
    void onFrame() override { UpdateLastTraversedPoints(); }
    void UpdateLastTraversedPoints();

private:
    PathIndex index_;  // the racer's path in cells, made again when the path changes
};

}  // namespace yr
