#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/TextureGen.h"

namespace yr {

float ParticleEmitter::nextRandom() {
    // Its own generator, seeded from the object's name: particles never
    // change the game's random draws, and a run looks the same every time.
    if (rng_ == 0) {
        uint32_t h = 2166136261u ^ uint32_t(seed);
        for (char c : gameObject().name()) h = (h ^ uint8_t(c)) * 16777619u;
        rng_ = h ? h : 1;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ & 0xFFFFFF) / float(0xFFFFFF);
}

// Room for the most it may hold, taken when it is switched on (a racer's
// speed cloud starts emitting in the middle of a race) or at the latest at
// its first emission, so a burning effect never grows its list.
void ParticleEmitter::onEnable() {
    if (particles_.capacity() < size_t(std::max(0, maxParticles))) particles_.reserve(size_t(std::max(0, maxParticles)));
}

void ParticleEmitter::emit(int count) {
    if (count > 0 && particles_.capacity() == 0) particles_.reserve(size_t(std::max(0, maxParticles)));
    const Vector3 origin = transform().position();
    const Quaternion rot = transform().rotation();
    const float cone = std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad;
    for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) {
        // A direction inside the cone, evenly over its cap.
        float cosA = 1 - nextRandom() * (1 - std::cos(cone));
        float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        float phi = nextRandom() * 2 * kPi;
        Vector3 local{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
        Particle p;
        p.position = origin;
        p.velocity = rot * local * speed;
        particles_.push_back(p);
    }
}

void ParticleEmitter::onFrame() {
    const float dt = time().deltaTime();
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (emissionRate > 0 && lifetime > 0) {
        pending_ += emissionRate * dt;
        int n = int(pending_);
        pending_ -= float(n);
        emit(n);
    } else {
        pending_ = 0;
    }
}

void ParticleEmitter::collect(DrawList& out) {
    if (particles_.empty()) return;
    SurfaceLook look = SurfaceLook::of(material.get());
    static const std::shared_ptr<Texture> dot = texgen::named("particle");
    if (!material) {
        look.texture = dot;
        look.lit = false;
    }
    look.transparent = true;
    auto s = out.stream(look, out.view.depthOf(transform().position()));
    const Vector3 r = out.view.right, u = out.view.up, n = -out.view.forward;
    for (const Particle& p : particles_) {
        float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1;
        float h = mathf::lerpUnclamped(startSize, endSize, t) * 0.5f;
        Color c = Color::lerp(startColor, endColor, t);
        uint32_t a = s.vertex(p.position - r * h + u * h, n, {0, 0}, c);
        uint32_t b = s.vertex(p.position + r * h + u * h, n, {1, 0}, c);
        uint32_t cc = s.vertex(p.position + r * h - u * h, n, {1, 1}, c);
        uint32_t d = s.vertex(p.position - r * h - u * h, n, {0, 1}, c);
        s.quad(a, b, cc, d);
    }
}

}  // namespace yr
