/*
 * Gathers what one camera sees into a draw list: a view with its matrices and frustum planes, the
 * lighting, and the meshes and streamed triangles that renderers add. collectScene empties the
 * list, fills in view and lighting, then runs the enabled renderers one after another and flags
 * what belongs over the world. Streams append to vertex and index arrays shared by the whole list,
 * and a stream becomes a draw only when its object is destroyed.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Tags.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace yr {

// The angle is clamped to 1..179 degrees so that its half-angle tangent stays positive and finite.
RenderView RenderView::fromCamera(const Camera& camera, int width, int height) {
    const Transform& t = camera.transform();
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    const float tanY = std::tan(fov * kDeg2Rad * 0.5f);
    const float tanX = tanY * float(std::max(1, width)) / float(std::max(1, height));
    RenderView v = fromFrustum(t.position(), t.rotation(), -tanX, tanX, -tanY, tanY, camera.nearClip, camera.farClip,
                               width, height);
    // Both values replace those fromFrustum worked out from tangents. A 720 pixel high view at 60
    // degrees gets 360 / 0.577, about 624 pixels per unit at distance 1.
    v.pixelsPerUnit = float(v.height) * 0.5f / std::tan(fov * kDeg2Rad * 0.5f);
    v.setProjection(Matrix4x4::perspective(fov, float(v.width) / float(v.height), v.nearClip, v.farClip));
    return v;
}

RenderView RenderView::fromFrustum(Vector3 position, Quaternion r, float tanLeft, float tanRight, float tanDown,
                                   float tanUp, float nearClip, float farClip, int width, int height) {
    RenderView v;
    v.position = position;
    v.forward = r * Vector3::forward();
    v.right = r * Vector3::right();
    v.up = r * Vector3::up();
    v.width = std::max(1, width);
    v.height = std::max(1, height);
    // Near stays above zero and far beyond near, because the projection divides by their
    // difference.
    v.nearClip = std::max(1e-4f, nearClip);
    v.farClip = std::max(v.nearClip * 1.001f, farClip);
    // Must be set before setProjection, which multiplies by it to get the combined matrix and the
    // planes.
    v.view = Matrix4x4::trs(v.position, r, Vector3::one()).inverse();
    v.pixelsPerUnit = float(v.height) / std::max(1e-6f, tanUp - tanDown);
    v.setProjection(Matrix4x4::perspectiveOffCenter(tanLeft, tanRight, tanDown, tanUp, v.nearClip, v.farClip));
    return v;
}

void RenderView::setProjection(const Matrix4x4& p) {
    projection = p;
    viewProjection = projection * view;
    // Frustum planes from the combined matrix: row4 +/- row1..3.
    const Matrix4x4& m = viewProjection;
    // Even i adds the row and odd i subtracts it, so planes 0 and 1 keep points with w + x >= 0
    // and w - x >= 0; y and z follow. The planes are not normalised.
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = (i % 2) ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c) planes_[i][c] = m.at(3, c) + sign * m.at(row, c);
    }
}

// Conservative: a box is rejected only when it lies wholly behind one plane, so one near a frustum
// corner may pass though it is out of view.
bool RenderView::canSee(Vector3 bmin, Vector3 bmax, const Matrix4x4& model) const {
    // The box's centre and half extents in world space, against each plane.
    Vector3 c = model.multiplyPoint3x4((bmin + bmax) * 0.5f);
    Vector3 e = (bmax - bmin) * 0.5f;
    Vector3 ax = model.multiplyVector({e.x, 0, 0}), ay = model.multiplyVector({0, e.y, 0}),
            az = model.multiplyVector({0, 0, e.z});
    for (auto& p : planes_) {
        Vector3 n{p[0], p[1], p[2]};
        // The box's reach along the plane normal; the absolute values make it hold for any
        // rotation or mirrored scale. Distance and radius carry the same factor, so the normal's
        // length does not matter. With normal (1, 0, 0), offset 0 and radius 0.5, a centre at x =
        // -0.6 is rejected and one at -0.4 kept.
        float radius = std::fabs(Vector3::dot(n, ax)) + std::fabs(Vector3::dot(n, ay)) + std::fabs(Vector3::dot(n, az));
        if (Vector3::dot(n, c) + p[3] < -radius) return false;
    }
    return true;
}

// Screen y runs down, hence the flipped sign. For points behind the camera z is negative and x and
// y are no usable position, so check z first.
Vector3 RenderView::worldToScreen(Vector3 world) const {
    Vector3 ndc = viewProjection.multiplyPoint(world);
    float dist = Vector3::dot(world - position, forward);
    return {(ndc.x * 0.5f + 0.5f) * float(width), (0.5f - ndc.y * 0.5f) * float(height), dist};
}

SurfaceLook SurfaceLook::of(const Material* m) {
    SurfaceLook l;
    if (!m) return l;
    l.texture = m->mainTexture;
    l.color = m->color;
    l.offset = m->mainTextureOffset;
    l.scale = m->mainTextureScale;
    l.lit = m->lit;
    l.transparent = m->transparent;
    return l;
}

// Red ends up in the lowest byte and alpha in the highest. Channels outside 0..1 are clamped: (1,
// 0.5, 0, 1) packs to 0xFF0080FF.
uint32_t packColor(Color c) {
    auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void DrawList::clear() {
    meshes.clear();
    vertices.clear();
    indices.clear();
    streams.clear();
}

DrawList::Stream::Stream(DrawList& list, StreamDraw draw, const SurfaceLook& look)
    : list_(list), draw_(draw), look_(look) {
    draw_.firstIndex = uint32_t(list_.indices.size());
}

// The returned index counts from the start of the list's shared array, not from this stream.
// Tiling and tint are baked in here, as the draw itself carries neither.
uint32_t DrawList::Stream::vertex(Vector3 p, Vector3 n, Vector2 uv, Color c) {
    StreamVertex v;
    v.position = p;
    v.normal = n;
    v.uv = {uv.x * look_.scale.x + look_.offset.x, uv.y * look_.scale.y + look_.offset.y};
    v.rgba = packColor(c * look_.color);
    list_.vertices.push_back(v);
    return uint32_t(list_.vertices.size() - 1);
}

void DrawList::Stream::triangle(uint32_t a, uint32_t b, uint32_t c) { list_.indices.insert(list_.indices.end(), {a, b, c}); }

// The draw covers every index added since construction, so streams on one list must not overlap in
// time. Opened at 30 indices and closed at 36, it draws 6; with no triangles it leaves no draw.
DrawList::Stream::~Stream() {
    draw_.indexCount = uint32_t(list_.indices.size()) - draw_.firstIndex;
    if (draw_.indexCount > 0) list_.streams.push_back(draw_);
}

DrawList::Stream DrawList::stream(const SurfaceLook& look, float distance) {
    StreamDraw d;
    d.texture = look.texture;
    d.lit = look.lit;
    d.transparent = look.transparent;
    d.distance = distance;
    return Stream(*this, d, look);
}

void collectScene(Engine& engine, const Camera& camera, int width, int height, DrawList& out) {
    collectScene(engine, camera, RenderView::fromCamera(camera, width, height), out);
}

void collectScene(Engine& engine, const Camera& camera, const RenderView& view, DrawList& out) {
    out.clear();
    out.view = view;
    Lighting& L = out.lighting;
    // Reset first, so a scene without a light or environment gets defaults and not the previous
    // frame's values.
    L = Lighting{};
    L.clearColor = camera.clearColor;
    if (auto* sun = engine.findObjectOfType<DirectionalLight>()) {
        L.lightDirection = sun->transform().forward().normalized();
        L.lightColor = sun->color;
        L.lightIntensity = sun->intensity;
    }
    if (auto* env = engine.findObjectOfType<SceneEnvironment>()) {
        L.ambientSky = env->ambientColor;
        L.ambientGround = env->groundAmbientColor;
        L.fog = env->fog;
        L.fogColor = env->fogColor;
        L.fogStart = env->fogStart;
        // Keeps the fog range from being zero or negative: start 50 with end 20 gives an end of
        // 50.01.
        L.fogEnd = std::max(env->fogEnd, env->fogStart + 0.01f);
        L.sky = env->sky;
        L.skyTop = env->skyColor;
        L.skyHorizon = env->horizonColor;
    }
    for (Renderer* r : engine.allOfType<Renderer>()) {
        if (!r->enabled()) continue;
        // Entries past these counts are the ones this renderer adds, which is how the flags below
        // find them. A stream must be closed before collect returns to be among them.
        const size_t meshes = out.meshes.size(), streams = out.streams.size();
        r->collect(out);
        if (out.meshes.size() == meshes && out.streams.size() == streams) continue;
        if (!drawnOverTheWorld(r->gameObject(), camera)) continue;
        for (size_t i = meshes; i < out.meshes.size(); ++i) out.meshes[i].hud = true;
        for (size_t i = streams; i < out.streams.size(); ++i) out.streams[i].hud = true;
    }
}

// Walks from the object up to its root, so a child on another layer still counts when an ancestor
// is on the UI layer or is the camera's own object.
bool drawnOverTheWorld(const GameObject& object, const Camera& camera) {
    const GameObject* eyes = &camera.gameObject();
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (&o == eyes || o.layer() == layers::UI) return true;
    }
    return false;
}

}  // namespace yr
