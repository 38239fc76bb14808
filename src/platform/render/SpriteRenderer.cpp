/*
 * Draws a textured, unlit quad centred on its object, skipping it when the view cannot see it.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"

namespace yr {

void SpriteRenderer::collect(DrawList& out) {
    Matrix4x4 model = transform().localToWorldMatrix();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // The quad is flat, so the tested box is given a little depth in z.
    if (!out.view.canSee({-hx, -hy, -0.01f}, {hx, hy, 0.01f}, model)) return;
    SurfaceLook look;
    look.texture = sprite;
    look.lit = false;
    look.transparent = true;
    auto s = out.stream(look, out.view.depthOf(transform().position()));
    Vector3 n = model.multiplyVector({0, 0, -1}).normalized();
    // Top corners take v0: unflipped, v runs from 0 at the top to 1 at the bottom, and a flip
    // swaps the two ends.
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = flipY ? 1.0f : 0.0f, v1 = 1 - v0;
    uint32_t a = s.vertex(model.multiplyPoint3x4({-hx, hy, 0}), n, {u0, v0}, color);
    uint32_t b = s.vertex(model.multiplyPoint3x4({hx, hy, 0}), n, {u1, v0}, color);
    uint32_t c = s.vertex(model.multiplyPoint3x4({hx, -hy, 0}), n, {u1, v1}, color);
    uint32_t d = s.vertex(model.multiplyPoint3x4({-hx, -hy, 0}), n, {u0, v1}, color);
    s.quad(a, b, c, d);
}

}  // namespace yr
