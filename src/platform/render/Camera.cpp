/*
 * Converts between world points and pixels through a view built afresh for each call, the same way
 * `collectScene` builds it from a camera.
 */
#include "platform/render/Camera.h"

#include "platform/render/DrawList.h"

namespace yr {

Vector3 Camera::worldToScreenPoint(Vector3 world, int width, int height) const {
    return RenderView::fromCamera(*this, width, height).worldToScreen(world);
}

void Camera::screenPointToRay(Vector2 pixel, int width, int height, Vector3& origin, Vector3& direction) const {
    RenderView v = RenderView::fromCamera(*this, width, height);
    Matrix4x4 inv = v.viewProjection.inverse();
    // Pixels count down from the top, so y flips: in an 800 x 600 screen, pixel (0, 0) becomes
    // (-1, 1) and (400, 300) becomes (0, 0).
    float x = pixel.x / float(width) * 2 - 1, y = 1 - pixel.y / float(height) * 2;
    Vector3 nearP = inv.multiplyPoint({x, y, -1}), farP = inv.multiplyPoint({x, y, 1});
    origin = nearP;
    direction = (farP - nearP).normalized();
}

}  // namespace yr
