#include "cosmetics/RollingBall.h"

#include <cmath>

namespace yr {

void RollingBall::onStart() { lastPosition_ = transform().position(); }

void RollingBall::onFrame() {
    const Vector3 now = transform().position();
    Vector3 moved = now - lastPosition_;
    lastPosition_ = now;
    moved.y = 0;
    if (radius <= 0.0f) return;
    // Only travel along the way the ball faces turns it forwards; backing up
    // turns it back.
    Transform* parent = transform().parent();
    Vector3 facing = parent ? parent->forward() : Vector3::forward();
    facing.y = 0;
    facing = facing.normalized();
    const float along = facing.sqrMagnitude() > 0 ? Vector3::dot(moved, facing) : moved.magnitude();
    angle_ = std::fmod(angle_ + along / radius * kRad2Deg, 360.0f);
    transform().setLocalRotation(Quaternion::euler(angle_, 0, 0));
}

}  // namespace yr
