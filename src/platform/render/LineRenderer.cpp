/*
 * Turns a list of points into a ribbon of quads that faces the camera, rebuilt for the view on
 * every collect. Points are first brought to world space and filtered, then measured for texture
 * and colour, and last widened sideways into vertex pairs joined to the pair before.
 */
#include "platform/render/LineRenderer.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace yr {

void LineRenderer::collect(DrawList& out) {
    // Written as a negated test so that a NaN width is refused too; the tiling division below
    // relies on a width above zero.
    if (positions.size() < 2 || !(widthMultiplier > 0)) return;
    std::vector<Vector3> pts;
    pts.reserve(positions.size());
    Matrix4x4 model = useWorldSpace ? Matrix4x4::identity() : transform().localToWorldMatrix();
    for (const Vector3& p : positions) {
        Vector3 w = useWorldSpace ? p : model.multiplyPoint3x4(p);
        if (!w.isFinite()) continue;
        // Repeated points would give no direction: skip them.
        if (!pts.empty() && (w - pts.back()).sqrMagnitude() < 1e-12f) continue;
        pts.push_back(w);
    }
    if (pts.size() < 2) return;
    const size_t n = pts.size();
    // The filter above compares only neighbours, so a loop's repeated end point survives to be
    // found here.
    const bool closed = (pts.front() - pts.back()).sqrMagnitude() < 1e-8f && n > 2;

    float total = 0;
    // Length of the line up to each point; points at 0, 3 and 5 units give 0, 3, 5.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = total += Vector3::distance(pts[i - 1], pts[i]);
    Vector3 centre;
    for (auto& p : pts) centre += p;
    centre = centre / float(n);

    SurfaceLook look = SurfaceLook::of(material.get());
    if (!material) {
        look.lit = false;
        look.transparent = true;
    }
    // The whole line sorts as one draw, by the depth of its mean point.
    auto s = out.stream(look, out.view.depthOf(centre));
    const float half = widthMultiplier * 0.5f;
    const bool tile = textureMode == "tile";
    uint32_t prevA = 0, prevB = 0;
    for (size_t i = 0; i < n; ++i) {
        // Direction through the point: the average of the two segments, or the
        // wrap-around one where a closed loop meets itself.
        Vector3 before = i > 0 ? pts[i] - pts[i - 1] : (closed ? pts[n - 1] - pts[n - 2] : Vector3{});
        Vector3 after = i + 1 < n ? pts[i + 1] - pts[i] : (closed ? pts[1] - pts[0] : Vector3{});
        Vector3 dir = (before.normalized() + after.normalized()).normalized();
        // At a hairpin the two directions cancel out, so follow the segment that leaves the point.
        if (dir.sqrMagnitude() < 0.5f) dir = (after.sqrMagnitude() > 0 ? after : before).normalized();
        Vector3 toCamera = (out.view.position - pts[i]).normalized();
        Vector3 side = Vector3::cross(dir, toCamera).normalized();
        // A line pointing straight at the camera has no sideways direction of its own.
        if (side.sqrMagnitude() < 0.5f) side = out.view.up;
        // Widen corners so the strip keeps its width through a bend.
        float miter = 1.0f;
        if (before.sqrMagnitude() > 0 && after.sqrMagnitude() > 0) {
            float c = Vector3::dot(before.normalized(), dir);
            // A right-angle bend gives c of about 0.71 and a factor of 1.41. The floor of 0.5
            // limits widening to double, or sharp bends would grow long spikes.
            miter = 1.0f / std::max(c, 0.5f);
        }
        float t = total > 0 ? along[i] / total : 0;
        float u = tile ? along[i] / widthMultiplier : t;
        Color col = Color::lerp(startColor, endColor, t);
        uint32_t a = s.vertex(pts[i] + side * (half * miter), toCamera, {u, 0}, col);
        uint32_t b = s.vertex(pts[i] - side * (half * miter), toCamera, {u, 1}, col);
        if (i > 0) s.quad(prevA, a, b, prevB);
        prevA = a;
        prevB = b;
    }
}

}  // namespace yr
