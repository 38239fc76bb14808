#pragma once
// A swarm of mushrooms that wanders the level: it creeps forward all the
// time and picks a new heading every 1.5 seconds. The kill zone sends it
// back to where it started.
#include "platform/core/Engine.h"

namespace yr {

class mushroomSwarm : public Component {
    YR_COMPONENT(mushroomSwarm)
public:
    Vector3 originalPoint;          // world position at start
    Vector3 decidedRotation;        // the last heading, Euler angles
    float timeStampDirection = 0;   // level time of the last heading change

    void onStart() override;
    void onFrame() override;
    void rotateMushroom();
    void resetPosition();

    static constexpr float kCreep = 0.1f;          // forward force each frame
    static constexpr float kHeadingSeconds = 1.5f;
};

}  // namespace yr
