#pragma once
// The camera: plain data that the renderer and the pointer read. The main
// camera is the active, enabled camera marked `isMain`.
#include "platform/core/Engine.h"
#include "platform/math/Color.h"

namespace yr {

class Camera : public Component {
    YR_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    Color clearColor = Color::rgb8(135, 190, 235);
    bool isMain = true;

    static void reflect(Fields<Camera>& f) {
        f.add("fieldOfView", &Camera::fieldOfView)
            .add("nearClip", &Camera::nearClip)
            .add("farClip", &Camera::farClip)
            .add("clearColor", &Camera::clearColor)
            .add("isMain", &Camera::isMain);
    }

    static Camera* main(Engine& engine) {
        for (Camera* c : engine.findObjectsOfType<Camera>())
            if (c->isMain && c->enabled()) return c;
        return nullptr;
    }
};

}  // namespace yr
