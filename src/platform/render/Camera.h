#pragma once
// The camera: plain data that the renderer and the pointer read. The main
// camera is the active, enabled camera marked `isMain`.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/ViewVeil.h"

namespace yr {

class Camera : public Component {
    YR_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Color clearColor = Color::rgb8(135, 190, 235);
    bool isMain = true;
    // Multisampling of the 3D image: 0 (off), 2 or 4 samples.
    int antiAliasing = 0;
    // The 3D image is drawn at this fraction (or multiple) of the window size
    // and scaled to fit; 0.25 to 2.
    float renderScale = 1.0f;
    // Applied to the finished 3D image when set (a material whose shader is
    // an image effect, such as "crosshatch").
    std::shared_ptr<Material> imageEffect;
    // Kept for the game's settings; this renderer culls by view only.
    bool occlusionCulling = true;
    // Not an author field: the platform sets it every frame.
    ViewVeil veil;

    static void reflect(Fields<Camera>& f) {
        f.add("fieldOfView", &Camera::fieldOfView)
            .add("nearClip", &Camera::nearClip)
            .add("farClip", &Camera::farClip)
            .add("clearColor", &Camera::clearColor)
            .add("isMain", &Camera::isMain)
            .add("antiAliasing", &Camera::antiAliasing)
            .add("renderScale", &Camera::renderScale)
            .add("imageEffect", &Camera::imageEffect)
            .add("occlusionCulling", &Camera::occlusionCulling);
    }

    // The first enabled camera marked main, in creation order; a probe of the
    // engine's camera list, so frame hooks may ask every frame.
    static Camera* main(const Engine& engine) {
        for (Camera* c : engine.allOfType<Camera>())
            if (c->isMain && c->enabled()) return c;
        return nullptr;
    }

    // The sample count the renderer uses: 0, 2 or 4.
    int samples() const { return antiAliasing >= 4 ? 4 : antiAliasing >= 2 ? 2 : 0; }
    float clampedRenderScale() const {
        return renderScale >= 0.25f ? (renderScale <= 2.0f ? renderScale : 2.0f) : 0.25f;
    }
    // Pixel position of a world point in a screen of the given size (x right,
    // y down), with z the distance along the view (negative behind).
    Vector3 worldToScreenPoint(Vector3 world, int width, int height) const;
    // The ray through a pixel: origin on the near plane and unit direction.
    void screenPointToRay(Vector2 pixel, int width, int height, Vector3& origin, Vector3& direction) const;
};

}  // namespace yr
