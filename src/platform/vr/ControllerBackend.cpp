#include "platform/vr/ControllerBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"

namespace yr {

Quaternion aimRotation(const Transform* space, Vector3 worldDir, float rollDeg) {
    Vector3 d = (space ? Quaternion::inverse(space->rotation()) * worldDir : worldDir).normalized();
    if (d.sqrMagnitude() == 0.0f) d = Vector3::forward();
    // Yaw and pitch put the forward axis on the direction; the roll, applied
    // first, turns about that axis and so stays the z angle.
    float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kRad2Deg;
    return Quaternion::euler(pitch, yaw, rollDeg);
}

Vector3 pointIn(const Transform* space, Vector3 worldPoint) {
    return space ? space->inverseTransformPoint(worldPoint) : worldPoint;
}

Vector3 rayThroughPixel(const Camera& camera, const Transform& cameraTransform, Vector2 pixel, const Screen& screen) {
    float w = float(std::max(screen.width, 1)), h = float(std::max(screen.height, 1));
    float ndcX = 2.0f * pixel.x / w - 1.0f;
    float ndcY = 1.0f - 2.0f * pixel.y / h;
    float t = std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    Vector3 local{ndcX * t * (w / h), ndcY * t, 1.0f};
    return (cameraTransform.rotation() * local).normalized();
}

float easeTowards(float value, float target, float dt) {
    // Exponential approach, with a floor speed so it lands rather than
    // creeping forever.
    constexpr float kRate = 10.0f;       // per second
    constexpr float kMinSpeed = 20.0f;   // units per second
    float diff = target - value;
    float step = std::max(std::fabs(diff) * kRate * dt, kMinSpeed * dt);
    if (step >= std::fabs(diff)) return target;
    return value + (diff > 0 ? step : -step);
}

}  // namespace yr
