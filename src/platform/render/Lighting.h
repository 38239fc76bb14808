#pragma once
// The scene's sun and its surroundings. The first active, enabled one of each
// counts; without them the renderer uses a soft light from above and clears
// with the camera's colour.
#include "platform/core/Engine.h"
#include "platform/math/Color.h"

namespace yr {

// Shines along its object's forward axis.
class DirectionalLight : public Component {
    YR_COMPONENT(DirectionalLight)
public:
    Color color = Color::rgb8(255, 246, 228);
    float intensity = 1.0f;

    static void reflect(Fields<DirectionalLight>& f) {
        f.add("color", &DirectionalLight::color).add("intensity", &DirectionalLight::intensity);
    }
};

class SceneEnvironment : public Component {
    YR_COMPONENT(SceneEnvironment)
public:
    // Light that comes from everywhere: from the sky onto upward faces, from
    // the ground onto downward ones.
    Color ambientColor = Color{0.5f, 0.55f, 0.62f};
    Color groundAmbientColor = Color{0.32f, 0.3f, 0.26f};
    bool fog = false;
    Color fogColor = Color::rgb8(200, 222, 240);
    float fogStart = 40;
    float fogEnd = 250;
    // A sky gradient behind everything; off: the camera's clear colour.
    bool sky = true;
    Color skyColor = Color::rgb8(72, 136, 214);
    Color horizonColor = Color::rgb8(196, 224, 246);

    static void reflect(Fields<SceneEnvironment>& f) {
        f.add("ambientColor", &SceneEnvironment::ambientColor)
            .add("groundAmbientColor", &SceneEnvironment::groundAmbientColor)
            .add("fog", &SceneEnvironment::fog)
            .add("fogColor", &SceneEnvironment::fogColor)
            .add("fogStart", &SceneEnvironment::fogStart)
            .add("fogEnd", &SceneEnvironment::fogEnd)
            .add("sky", &SceneEnvironment::sky)
            .add("skyColor", &SceneEnvironment::skyColor)
            .add("horizonColor", &SceneEnvironment::horizonColor);
    }
};

}  // namespace yr
