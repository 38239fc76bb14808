#pragma once
// A fading trail behind a moving object, drawn by the LineRenderer on the
// same object: its world position is added whenever it has moved far enough,
// and points older than `lifetime` drop off the tail. The yarn's trail is one.
#include <deque>

#include "platform/core/Engine.h"

namespace yr {

class TrailLine : public Component {
    YR_COMPONENT(TrailLine)
public:
    float lifetime = 4.0f;         // author: seconds a point stays
    float minVertexDistance = 0.2f;  // author: spacing of the points
    int maxPoints = 2000;          // author: a cap, so a trail left running stays cheap

    static void reflect(Fields<TrailLine>& f);

    void onStart() override;
    void onFrame() override;
    void onDisable() override;
    // Forgets every point (after a jump, so no line spans the gap).
    void clear();

private:
    struct Point {
        Vector3 position;
        float time;
    };
    std::deque<Point> points_;
    void publish();
};

}  // namespace yr
