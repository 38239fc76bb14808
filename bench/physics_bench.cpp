// Physics costs in a race-sized scene: 6 racer-like boxes driving laps,
// 30 trigger coins on their ring, 20 loose bodies, a 20,000-triangle ground
// of gentle hills, 120 units across.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

using namespace yr;

namespace {

std::shared_ptr<Mesh> groundMesh(float halfSize, int cells) {
    auto m = std::make_shared<Mesh>();
    m->name = "ground";
    const float step = 2.0f * halfSize / float(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            // Gentle hills, so the ground is not one plane.
            const float px = -halfSize + x * step, pz = -halfSize + z * step;
            m->positions.push_back({px, 0.3f * std::sin(px * 0.2f) * std::cos(pz * 0.15f), pz});
        }
    const auto at = [cells](int x, int z) { return uint32_t(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            m->indices.insert(m->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1),
                                                 at(x + 1, z + 1)});
    return m;
}

// Drives like a racer: turns its heading a little each step, pushes forward
// in its own axes and shifts its box sideways, as steering does. It runs in
// a circle of about 7 units, through the coin ring, the same lap after lap.
class LapDriver : public Component {
    YR_COMPONENT(LapDriver)
public:
    float phase = 0;
    void onFixedStep() override {
        transform().rotate(Vector3{0, 1.5f, 0});
        auto* rb = getComponent<Rigidbody>();
        rb->addRelativeForce({0, 0, 15});
        rb->setVelocity(rb->velocity() * 0.98f);
        phase += 0.05f;
        getComponent<BoxCollider>()->center = {0.3f * std::sin(phase), 0, 0};
    }
};

// Keeps a loose body moving, like a wandering obstacle.
class Wanderer : public Component {
    YR_COMPONENT(Wanderer)
public:
    void onFixedStep() override {
        transform().rotate(Vector3{0, 3, 0});
        getComponent<Rigidbody>()->addRelativeForce({0, 0, 2});
    }
};

struct RaceScene {
    Engine engine;
    PhysicsWorld* world = nullptr;

    explicit RaceScene(bool looseBodiesWander) {
        GameObject& g = engine.createObject("Ground");
        g.setTag("Ground");
        g.addComponent<MeshCollider>().mesh = groundMesh(60, 100);  // 2 × 100² triangles
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) / 6.0f * 6.2832f;
            GameObject& r = engine.createObject("Racer");
            r.transform().setPosition({20 * std::cos(a), 1.0f, 20 * std::sin(a)});
            r.transform().setEulerAngles({0, -a * 57.3f, 0});
            r.addComponent<BoxCollider>().size = {1, 0.6f, 1.6f};
            auto& rb = r.addComponent<Rigidbody>();
            rb.constraints = kFreezeRotationX | kFreezeRotationZ;
            r.addComponent<LapDriver>();
        }
        for (int i = 0; i < 30; ++i) {
            const float a = float(i) / 30.0f * 6.2832f;
            GameObject& c = engine.createObject("Coin");
            c.setTag("Coin");
            c.setLayer(layers::IgnoreRaycast);
            c.transform().setPosition({22 * std::cos(a), 0.8f, 22 * std::sin(a)});
            auto& s = c.addComponent<SphereCollider>();
            s.radius = 0.6f;
            s.isTrigger = true;
        }
        // Crates, bottles and burgers inside the ring, out of the racers' way.
        const Vector3 sizes[3] = {{0.8f, 0.8f, 0.8f}, {0.25f, 0.7f, 0.25f}, {0.5f, 0.2f, 0.5f}};
        for (int i = 0; i < 20; ++i) {
            GameObject& o = engine.createObject("Loose");
            o.transform().setPosition({-5.0f + 2.5f * float(i % 5), 1.0f, -4.0f + 2.5f * float(i / 5)});
            o.transform().setEulerAngles({0, 37.0f * float(i), 0});
            o.addComponent<BoxCollider>().size = sizes[i % 3];
            o.addComponent<Rigidbody>().mass = 0.5f;
            if (looseBodiesWander) o.addComponent<Wanderer>();
        }
        // Ten seconds: everything has landed, and what rests has gone to sleep,
        // so each measured step costs about the same as the next.
        for (int i = 0; i < 500; ++i) engine.step(Time::kFixedDeltaTime);
        world = engine.system<PhysicsWorld>();
    }
};

// One frame with exactly one fixed step: the drivers' fixed hooks and the
// physics step (sync, Bullet, write-back, events).
void BM_PhysicsStepRaceScene(benchmark::State& state) {
    RaceScene scene(state.range(0) != 0);
    for (auto _ : state) scene.engine.step(Time::kFixedDeltaTime);
    state.counters["bullet_objects"] = double(scene.world->bulletObjectCount());
}
BENCHMARK(BM_PhysicsStepRaceScene)->Arg(0)->ArgName("loose_awake")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepRaceScene)->Arg(1)->ArgName("loose_awake")->Unit(benchmark::kMicrosecond);

// What a level load pays for its ground: the tree and edge info of a
// 20,000-triangle mesh collider, built at the first step.
void BM_BuildGroundCollider(benchmark::State& state) {
    auto mesh = groundMesh(60, 100);
    for (auto _ : state) {
        Engine engine;
        engine.createObject("Ground").addComponent<MeshCollider>().mesh = mesh;
        engine.step(Time::kFixedDeltaTime);
        benchmark::DoNotOptimize(engine.system<PhysicsWorld>()->bulletObjectCount());
    }
}
BENCHMARK(BM_BuildGroundCollider)->Unit(benchmark::kMillisecond);

// The pointer ray: from high above, slanting down onto the ground, on every
// layer but 2 (the coins are on 2), no length limit.
void BM_PointerRaycast(benchmark::State& state) {
    RaceScene scene(false);
    const Ray ray({0, 25, -45}, Vector3{0.1f, -0.6f, 1.0f});
    RaycastHit hit;
    for (auto _ : state) {
        bool got = scene.world->raycast(ray, hit, PhysicsWorld::kInfinity, layers::kPointer);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_PointerRaycast);

// A racer's short probe ray straight ahead along the ground.
void BM_ProbeRaycast(benchmark::State& state) {
    RaceScene scene(false);
    GameObject* racer = scene.engine.find("Racer");
    RaycastHit hit;
    for (auto _ : state) {
        const Transform& t = racer->transform();
        bool got = scene.world->raycast(Ray(t.position(), t.forward()), hit, 8.0f, layers::kPointer);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_ProbeRaycast);

}  // namespace
