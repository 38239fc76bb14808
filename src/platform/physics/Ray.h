#pragma once
// A half-line for ray casts: where it starts and which way it points.
#include "platform/math/Vector.h"

namespace yr {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // any length; casts normalise it

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d) {}

    Vector3 getPoint(float distance) const { return origin + direction.normalized() * distance; }
};

}  // namespace yr
