#pragma once
// A line through a list of points, drawn as a strip that faces the camera.
// A closed loop is its first point repeated at the end.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace yr {

class LineRenderer : public Renderer {
    YR_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> positions;
    float widthMultiplier = 1.0f;  // the strip's width in world units
    std::shared_ptr<Material> material;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // Points in world space, else in the object's own space.
    bool useWorldSpace = true;
    // "stretch": the texture spans the whole line; "tile": it repeats every
    // width's length along it.
    std::string textureMode = "stretch";

    static void reflect(Fields<LineRenderer>& f) {
        f.add("positions", &LineRenderer::positions)
            .add("widthMultiplier", &LineRenderer::widthMultiplier)
            .add("material", &LineRenderer::material)
            .add("startColor", &LineRenderer::startColor)
            .add("endColor", &LineRenderer::endColor)
            .add("useWorldSpace", &LineRenderer::useWorldSpace)
            .add("textureMode", &LineRenderer::textureMode);
    }

    int positionCount() const { return int(positions.size()); }
    void setPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
    void setPosition(int i, Vector3 p) {
        if (i >= 0 && size_t(i) < positions.size()) positions[size_t(i)] = p;
    }
    Vector3 getPosition(int i) const {
        return i >= 0 && size_t(i) < positions.size() ? positions[size_t(i)] : Vector3{};
    }
    // A copy reuses the line's own storage, so a line set every frame
    // allocates nothing.
    void setPositions(const std::vector<Vector3>& points) { positions.assign(points.begin(), points.end()); }
    void setPositions(std::vector<Vector3>&& points) { positions = std::move(points); }

    void collect(DrawList& out) override;
};

}  // namespace yr
