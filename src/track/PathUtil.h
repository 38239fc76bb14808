#pragma once
// Measuring a position against the race path: a plain list of points.
#include <span>
#include <vector>

#include "platform/math/Vector.h"

namespace yr {

class PathUtil {
public:
    // The earliest path point strictly nearer than every point before it and
    // nearer than 100 units; the zero vector when no point is that near.
    static Vector3 GetClosestPointOnPath(Vector3 position, std::span<const Vector3> path);
    // As above, with the index of the point found (-1 when none is).
    static int GetClosestIndexOnPath(Vector3 position, std::span<const Vector3> path);
};

}  // namespace yr
