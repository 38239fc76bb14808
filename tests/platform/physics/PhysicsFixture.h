#pragma once
// Small scenes for the physics tests: a flat triangle ground, boxes, balls,
// and a component that writes down every physics event it hears.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace yr::testing {

// Flat square of triangles at height y, 2 × cells² triangles.
inline std::shared_ptr<Mesh> gridMesh(float halfSize, int cells, float y = 0.0f) {
    auto m = std::make_shared<Mesh>();
    m->name = "grid";
    const float step = 2.0f * halfSize / float(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) m->positions.push_back({-halfSize + x * step, y, -halfSize + z * step});
    const auto at = [cells](int x, int z) { return uint32_t(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            m->indices.insert(m->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1),
                                                 at(x + 1, z + 1)});
    return m;
}

// Writes "enter:Other", "exit:Other", "begin:Other", "end:Other".
class EventLog : public Component {
    YR_COMPONENT(EventLog)
public:
    std::vector<std::string> events;
    std::vector<Collision> begins;
    // Also written here, for logs whose object may be gone when the test looks.
    std::vector<std::string>* sink = nullptr;
    std::function<void(EventLog&, const Collision&)> whenBegins;

    void note(std::string what) {
        if (sink) sink->push_back(what);
        events.push_back(std::move(what));
    }
    static std::string nameOf(const Collision& c) { return c.gameObject ? c.gameObject->name() : std::string("?"); }

    void onTriggerEnter(Collider& other) override { note("enter:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { note("exit:" + other.gameObject().name()); }
    void onCollisionBegin(const Collision& c) override {
        note("begin:" + nameOf(c));
        begins.push_back(c);
        if (whenBegins) whenBegins(*this, c);
    }
    void onCollisionEnd(const Collision& c) override { note("end:" + nameOf(c)); }
};

// A component that hands its mesh to mesh colliders, as a renderer would.
class HeldMesh : public Component, public MeshHolder {
    YR_COMPONENT(HeldMesh)
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> heldMesh() const override { return mesh; }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.step(Time::kFixedDeltaTime);
    }
    PhysicsWorld& world() { return engine.ensureSystem<PhysicsWorld>(); }

    GameObject& ground(float y = 0.0f, float halfSize = 20.0f, int cells = 8) {
        GameObject& g = engine.createObject("Ground");
        g.setTag("Ground");
        g.addComponent<MeshCollider>().mesh = gridMesh(halfSize, cells, y);
        return g;
    }
    GameObject& box(const std::string& name, Vector3 pos, Vector3 size = Vector3::one()) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    GameObject& ball(const std::string& name, Vector3 pos, float radius = 0.5f) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().radius = radius;
        return o;
    }
    Rigidbody& body(GameObject& o, float mass = 1.0f) {
        auto& rb = o.addComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    }
};

}  // namespace yr::testing
