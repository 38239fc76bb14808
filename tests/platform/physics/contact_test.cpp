// Contacts with triangle meshes: bodies land, settle and slide on a ground
// made of many triangles as they would on one flat floor.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"

using namespace yr;
using namespace yr::testing;

namespace {

// Gentle hills, so that neighbouring triangles are not all in one plane.
float hillHeight(float x, float z) { return 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.15f); }

TEST(MeshContactTest, DroppedBodiesSettleWithoutSinkingOrCreeping) {
    struct Case {
        const char* what;
        ColliderShape shape;
        Vector3 size;  // box size, or radius in x
        float drop;
        Vector3 tilt;
    };
    // Boxes on hills (friction holds them), balls on a flat floor (on a
    // slope they would roll, as they should).
    const Case cases[] = {
        {"crate", ColliderShape::Box, {0.8f, 0.8f, 0.8f}, 1.0f, {0, 37, 0}},
        {"flat burger from high up (moves more than its thickness a step)", ColliderShape::Box, {0.5f, 0.2f, 0.5f},
         8.0f, {0, 47, 0}},
        {"tilted bottle", ColliderShape::Box, {0.25f, 0.7f, 0.25f}, 3.0f, {20, 10, 25}},
        {"racer-sized box", ColliderShape::Box, {1, 0.6f, 1.6f}, 2.0f, {5, 80, 0}},
        {"small ball from high up", ColliderShape::Sphere, {0.1f, 0, 0}, 8.0f, {}},
        {"ball", ColliderShape::Sphere, {0.4f, 0, 0}, 1.0f, {}},
    };
    // On and between the triangles, and on a vertex of the grid (1.2 apart);
    // each case lands 12 units (ten cells) further along, on the same spots.
    const Vector3 spots[] = {{-2.5f, 0, 1.0f}, {3.0f, 0, -4.0f}, {0.0f, 0, 0.0f}, {7.3f, 0, 2.9f}};
    for (bool hills : {true, false}) {
        Engine e;
        auto mesh = gridMesh(48, 80);
        if (hills)
            for (Vector3& p : mesh->positions) p.y = hillHeight(p.x, p.z);
        const auto groundAt = [hills](float x, float z) { return hills ? hillHeight(x, z) : 0.0f; };
        e.createObject("Ground").addComponent<MeshCollider>().mesh = mesh;
        struct Placed {
            const Case* c;
            Vector3 spot;
            GameObject* o;
            Vector3 settled;
        };
        std::vector<Placed> placed;
        int row = 0;
        for (const Case& c : cases) {
            if ((c.shape == ColliderShape::Box) != hills) continue;
            for (Vector3 spot : spots) {
                spot += Vector3{-36.0f + 12.0f * float(row), 0, 0};
                GameObject& o = e.createObject("Body");
                o.transform().setPosition({spot.x, groundAt(spot.x, spot.z) + c.drop, spot.z});
                o.transform().setEulerAngles(c.tilt);
                if (c.shape == ColliderShape::Box)
                    o.addComponent<BoxCollider>().size = c.size;
                else
                    o.addComponent<SphereCollider>().radius = c.size.x;
                o.addComponent<Rigidbody>().mass = 0.5f;
                placed.push_back({&c, spot, &o, {}});
            }
            ++row;
        }
        for (int i = 0; i < 250; ++i) e.step(Time::kFixedDeltaTime);
        for (Placed& p : placed) {
            SCOPED_TRACE(::testing::Message() << p.c->what << " at " << p.spot);
            p.settled = p.o->transform().position();
            const float above = p.settled.y - groundAt(p.settled.x, p.settled.z);
            if (p.c->shape == ColliderShape::Sphere)
                EXPECT_NEAR(above, p.c->size.x, 0.01f);
            else  // whichever face it lies on, its middle is above the floor by half its thinnest side
                EXPECT_GT(above, std::min({p.c->size.x, p.c->size.y, p.c->size.z}) / 2 - 0.03f);
            EXPECT_LT(p.o->getComponent<Rigidbody>()->velocity().magnitude(), 0.01f);
        }
        // It stays where it rests.
        for (int i = 0; i < 100; ++i) e.step(Time::kFixedDeltaTime);
        for (const Placed& p : placed) {
            SCOPED_TRACE(::testing::Message() << p.c->what << " at " << p.spot);
            EXPECT_LT(Vector3::distance(p.o->transform().position(), p.settled), 0.005f);
        }
    }
}

TEST(MeshContactTest, BodiesSlideOverInnerEdgesWithoutBumps) {
    for (bool ball : {false, true}) {
        SCOPED_TRACE(ball ? "ball" : "racer box");
        Engine e;
        GameObject& g = e.createObject("Ground");
        g.addComponent<MeshCollider>().mesh = gridMesh(40, 60);  // a flat floor of 7,200 triangles
        g.getComponent<MeshCollider>()->friction = 0;
        GameObject& o = e.createObject("Slider");
        if (ball) {
            o.addComponent<SphereCollider>().radius = 0.3f;
            o.transform().setPosition({0.3f, 0.3f, 0.2f});
        } else {
            o.addComponent<BoxCollider>().size = {1, 0.6f, 1.6f};
            o.transform().setPosition({0.3f, 0.3f, 0.2f});
        }
        o.getComponent<Collider>()->friction = 0;
        auto& rb = o.addComponent<Rigidbody>();
        rb.drag = 0;
        rb.constraints = kFreezeRotation;  // slides, does not roll
        for (int i = 0; i < 10; ++i) e.step(Time::kFixedDeltaTime);
        const Vector3 v{4, 0, 3};  // across edges of every direction
        rb.setVelocity(v);
        float worstBump = 0;
        for (int i = 0; i < 200; ++i) {
            e.step(Time::kFixedDeltaTime);
            worstBump = std::max(worstBump, std::fabs(rb.velocity().y));
        }
        EXPECT_LT(worstBump, 0.02f);
        EXPECT_LT(Vector3::distance(rb.velocity(), v), 0.02f) << rb.velocity();
        EXPECT_NEAR(o.transform().position().y, 0.3f, 0.005f);
    }
}

}  // namespace
