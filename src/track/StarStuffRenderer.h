#pragma once
// Moves its object round a fixed circuit of points at a fixed step per frame.
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

class StarStuffRenderer : public Component {
    YR_COMPONENT(StarStuffRenderer)
public:
    std::vector<Ref<GameObject>> objectPositions;  // author: the circuit's points
    int currentIndex = 0;

    static void reflect(Fields<StarStuffRenderer>& f);

    void onStart() override;
    void onFrame() override;

    static constexpr float kStep = 0.5f;      // units per frame, not per second
    static constexpr float kArrived = 0.01f;  // closer than this counts as there
};

}  // namespace yr
