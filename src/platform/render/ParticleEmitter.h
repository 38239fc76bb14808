#pragma once
// Simple billboard particles: emitted from the object's position into a cone
// around its forward axis, fading from startColor to endColor over their
// life. An emission rate of 0 stops new particles; live ones finish their
// life. Particles move with scaled time, so a paused game freezes them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace yr {

class ParticleEmitter : public Renderer {
    YR_COMPONENT(ParticleEmitter)
public:
    float emissionRate = 10;  // particles per second
    float lifetime = 1.5f;    // seconds
    float speed = 1.0f;       // units per second at birth
    float spread = 25;        // half-angle of the emission cone, degrees
    float startSize = 0.3f, endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color{1, 1, 1, 0};
    float gravity = 0;  // units per second squared, pulling down
    int maxParticles = 500;
    std::shared_ptr<Material> material;  // none: a soft white dot
    int seed = 0;

    static void reflect(Fields<ParticleEmitter>& f) {
        f.add("emissionRate", &ParticleEmitter::emissionRate)
            .add("lifetime", &ParticleEmitter::lifetime)
            .add("speed", &ParticleEmitter::speed)
            .add("spread", &ParticleEmitter::spread)
            .add("startSize", &ParticleEmitter::startSize)
            .add("endSize", &ParticleEmitter::endSize)
            .add("startColor", &ParticleEmitter::startColor)
            .add("endColor", &ParticleEmitter::endColor)
            .add("gravity", &ParticleEmitter::gravity)
            .add("maxParticles", &ParticleEmitter::maxParticles)
            .add("material", &ParticleEmitter::material)
            .add("seed", &ParticleEmitter::seed);
    }

    struct Particle {
        Vector3 position, velocity;
        float age = 0;
    };

    void setEmissionRate(float rate) { emissionRate = rate; }
    // Emits `count` particles at once, whatever the rate.
    void emit(int count);
    void clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }

    void onEnable() override;
    void onFrame() override;
    void collect(DrawList& out) override;

private:
    float nextRandom();
    std::vector<Particle> particles_;
    float pending_ = 0;  // fraction of a particle carried to the next frame
    uint32_t rng_ = 0;
};

}  // namespace yr
