// Renderer components as data: what they hand the draw list, their materials,
// terrain heights, particles and animator state. No GPU needed.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/BuiltinMeshes.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Terrain.h"

using namespace yr;

namespace {
// A scene with a camera at z -10 looking along +z, and one draw list that every collect() fills
// again. The references it returns all name this list, so what an earlier one showed is gone after
// the next collect().
struct Fixture {
    Engine engine;
    Camera* camera = nullptr;
    DrawList list;
    Fixture() {
        installRenderAssets(engine);
        GameObject& cam = engine.createObject("Camera");
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<Camera>();
    }
    DrawList& collect() {
        collectScene(engine, *camera, 320, 180, list);
        return list;
    }
    MeshRenderer& cube(const char* name, Vector3 at) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = engine.assets().get<Mesh>("cube");
        return r;
    }
};
}  // namespace

TEST(MeshRendererData, DrawsOnlyWhatIsActiveEnabledAndInView) {
    Fixture s;
    s.cube("Seen", {0, 0, 0});
    s.cube("Disabled", {1, 0, 0}).setEnabled(false);
    s.cube("Inactive", {-1, 0, 0}).gameObject().setActive(false);
    s.cube("Behind", {0, 0, -30});
    GameObject& parent = s.engine.createObject("Parent");
    // The child itself stays active; only its parent is switched off, and that must be enough to
    // hide it.
    s.cube("ChildOfInactive", {0, 1, 0}).transform().setParent(&parent.transform());
    parent.setActive(false);
    auto& list = s.collect();
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_NEAR(list.meshes[0].distance, 10, 1e-3f);
    EXPECT_EQ(list.meshes[0].indexCount, 36u);
}

TEST(MeshRendererData, SmallOnScreenDrawsTheCoarserShape) {
    Fixture s;
    auto sphere = s.engine.assets().get<Mesh>("sphere");
    ASSERT_TRUE(sphere && sphere->coarser && sphere->coarser->coarser);
    s.cube("Near", {0, 0, -7}).mesh = sphere;
    s.cube("Far", {0, 0, 200}).mesh = sphere;
    // Keeps the far sphere, 210 units from the camera, inside the view. At 3 units the full mesh
    // is drawn, at 210 the second coarser one.
    s.camera->farClip = 1000;
    auto& list = s.collect();
    ASSERT_EQ(list.meshes.size(), 2u);
    EXPECT_EQ(list.meshes[0].mesh, sphere);
    EXPECT_EQ(list.meshes[1].mesh, sphere->coarser->coarser);
    EXPECT_EQ(list.meshes[1].indexCount, sphere->coarser->coarser->indices.size());
}

TEST(MeshRendererData, MaterialGivesAnOwnInstanceOnceAndClonesDoNotShareIt) {
    Fixture s;
    auto shared = std::make_shared<Material>();
    shared->name = "Shared";
    MeshRenderer& a = s.cube("A", {});
    MeshRenderer& b = s.cube("B", {});
    a.sharedMaterial = b.sharedMaterial = shared;

    // The first call copies the shared material and puts the copy in this renderer's
    // sharedMaterial, so writing to it cannot reach b, which still points at the original.
    Material& own = a.material();
    own.color = Color::red();
    EXPECT_EQ(&own, &a.material());  // asked again: the same instance
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(b.sharedMaterial, shared);
    EXPECT_NE(a.sharedMaterial, shared);

    // The clone takes over the pointer to a's instance but not the claim to own it. Otherwise its
    // material() would hand back that same instance, and painting the clone blue would turn a blue
    // too.
    GameObject& copy = s.engine.instantiate(a.gameObject());
    auto* c = copy.getComponent<MeshRenderer>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sharedMaterial.get(), &own);  // shares until it asks
    c->material().color = Color::blue();
    EXPECT_EQ(own.color, Color::red());

    // Setting another shared material and asking again makes a new instance of that one.
    a.setSharedMaterial(shared);
    // Setting a shared material has to end the renderer's ownership as well; if not, material()
    // would return the shared one itself and edits would reach every user of it.
    EXPECT_NE(&a.material(), shared.get());
    EXPECT_EQ(shared->color, Color::white());
}

TEST(LineRendererData, IsAStripOfItsWidthFacingTheCamera) {
    Fixture s;
    GameObject& o = s.engine.createObject("Line");
    auto& line = o.addComponent<LineRenderer>();
    line.positions = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    line.widthMultiplier = 0.4f;
    auto& list = s.collect();
    ASSERT_EQ(list.streams.size(), 1u);
    // Two vertices for each of the 3 points, and 2 triangles for each of the 2 segments: 6
    // vertices, 12 indices.
    EXPECT_EQ(list.vertices.size(), 6u);
    EXPECT_EQ(list.streams[0].indexCount, 12u);
    for (const StreamVertex& v : list.vertices) {
        EXPECT_NEAR(std::fabs(v.position.y), 0.2f, 1e-5f);  // across the view, not along it
        EXPECT_NEAR(v.position.z, 0, 1e-5f);
    }
    // A closed loop has no seam: the strip ends where it started.
    line.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    auto& loop = s.collect();
    // Points take vertices in pairs, so the fifth point owns 8 and 9. They match 0 and 1 only if
    // both ends are given the direction of the joined corner, not just that of their own single
    // segment.
    ASSERT_EQ(loop.vertices.size(), 10u);
    EXPECT_EQ(loop.vertices.front().position, loop.vertices[8].position);
    EXPECT_EQ(loop.vertices[1].position, loop.vertices[9].position);
    // Fewer than two distinct points draw nothing.
    line.positions = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_TRUE(s.collect().streams.empty());
}

TEST(TerrainData, HeightsFollowTheFunctionOrTheImageAndTheMeshIsShared) {
    Fixture s;
    GameObject& g = s.engine.createObject("Ground");
    g.transform().setPosition({0, -2, 0});
    auto& t = g.addComponent<Terrain>();
    t.size = {20, 5, 10};
    t.resolution = 8;
    t.setHeightFunction([](float x, float z) { return 0.1f * x + 0.2f * z; });
    auto mesh = t.heldMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->positions.size(), 81u);
    for (const Vector3& p : mesh->positions) ASSERT_NEAR(p.y, 0.1f * p.x + 0.2f * p.z, 1e-5f);
    // The height at (5, 2.5) is 1 in the terrain's own space, and the object's y of -2 brings it
    // to -1; the 100 passed in as y has no effect.
    EXPECT_NEAR(t.worldHeightAt({5, 100, 2.5f}), 0.5f + 0.5f - 2, 1e-4f);
    EXPECT_EQ(t.heightAt(50, 0), 0.0f);  // outside the ground

    // A 2 x 1 height image: black on the left (-x), white on the right.
    auto img = std::make_shared<Texture>(2, 1);
    img->setPixel(0, 0, Color::black());
    img->setPixel(1, 0, Color::white());
    t.setHeightFunction(nullptr);
    t.heightImage = img;
    t.rebuild();
    auto again = t.heldMesh();
    EXPECT_EQ(again, mesh);  // colliders keep their mesh and see the change
    EXPECT_GT(again->version, 1u);
    // The ground spans x -10 to 10. Black gives 0, white the full size.y of 5, and halfway the two
    // pixels blend to 2.5.
    EXPECT_NEAR(t.heightAt(-10, 0), 0, 1e-5f);
    EXPECT_NEAR(t.heightAt(10, 0), 5, 1e-5f);
    EXPECT_NEAR(t.heightAt(0, 0), 2.5f, 1e-4f);

    // A copy builds a mesh of its own rather than rewriting this one.
    GameObject& copy = s.engine.instantiate(g);
    auto* tc = copy.getComponent<Terrain>();
    tc->size.y = 1;
    tc->rebuild();
    EXPECT_NE(tc->heldMesh(), mesh);
    EXPECT_NEAR(mesh->boundsMax().y, 5, 1e-4f);
}

TEST(TerrainData, GroundOutOfViewIsNotDrawn) {
    // 100 x 100 units of flat ground in 40 rows; its rows run along x.
    struct Case {
        const char* view;
        Vector3 camera, lookAt;
        float farClip;
        int drawn;  // -1: every index; 0: none; 1: some, not all
    };
    // Ground z runs from -50 to 50. The first target is off centre by 0.01 because looking
    // straight down would be parallel to the up axis. The second camera sits at z -48 with a far
    // clip of 25, so it reaches about z -23 and most rows are out of range.
    const Case cases[] = {
        {"from high above, all of it", {0, 200, 0}, {0, 0, 0.01f}, 1000, -1},
        {"low at one edge, looking in a little way", {0, 3, -48}, {0, -1, -30}, 25, 1},
        {"outside, looking away", {0, 3, -60}, {0, 3, -100}, 1000, 0},
    };
    for (const Case& c : cases) {
        Fixture s;
        s.camera->transform().setPosition(c.camera);
        s.camera->transform().lookAt(c.lookAt);
        s.camera->farClip = c.farClip;
        GameObject& g = s.engine.createObject("Ground");
        g.transform().setPosition({0, -1, 0});
        auto& t = g.addComponent<Terrain>();
        t.size = {100, 1, 100};
        t.resolution = 40;
        t.hillCells = 0;
        const size_t total = t.heldMesh()->indices.size();
        size_t drawn = 0;
        // The terrain may come as several runs of the same index buffer, so the counts are added
        // up, and each run must end inside the buffer.
        for (const MeshDraw& d : s.collect().meshes) {
            EXPECT_LE(d.firstIndex + d.indexCount, total) << c.view;
            drawn += d.indexCount;
        }
        if (c.drawn < 0) EXPECT_EQ(drawn, total) << c.view;
        if (c.drawn == 0) EXPECT_EQ(drawn, 0u) << c.view;
        if (c.drawn == 1) {
            EXPECT_GT(drawn, 0u) << c.view;
            EXPECT_LT(drawn, total) << c.view;
        }
    }
}

TEST(ParticleEmitterData, EmitsAtItsRateStopsAtZeroAndFreezesWhenPaused) {
    Fixture s;
    GameObject& o = s.engine.createObject("Puff");
    auto& p = o.addComponent<ParticleEmitter>();
    p.emissionRate = 20;
    p.lifetime = 1;
    p.speed = 2;
    // At 20 a second this makes 20 particles. The lifetime is also 1 s, so the allowance of 1
    // covers a particle born or dying right at the boundary.
    for (int i = 0; i < 50; ++i) s.engine.step(0.02f);  // 1 s
    EXPECT_NEAR(double(p.particleCount()), 20, 1);
    for (auto& q : p.particles()) EXPECT_LE(q.position.magnitude(), 2 * q.age + 1e-4f);

    s.engine.time().setTimeScale(0);
    auto before = p.particles();
    for (int i = 0; i < 10; ++i) s.engine.step(0.02f);
    ASSERT_EQ(p.particleCount(), before.size());
    EXPECT_EQ(p.particles()[0].age, before[0].age);

    s.engine.time().setTimeScale(1);
    p.setEmissionRate(0);
    // 55 steps are 1.1 s, longer than the lifetime of 1 s, so every particle runs out while none
    // is added.
    for (int i = 0; i < 55; ++i) s.engine.step(0.02f);
    EXPECT_EQ(p.particleCount(), 0u);

    // Billboards: one quad per particle, facing the camera.
    p.emit(3);
    auto& list = s.collect();
    ASSERT_EQ(list.streams.size(), 1u);
    // emit() adds particles even at rate 0. Three quads of 6 indices make 18.
    EXPECT_EQ(list.streams[0].indexCount, 18u);
    EXPECT_TRUE(list.streams[0].transparent);
}

TEST(AnimatorData, KeepsParametersAndClampedLayerWeights) {
    Engine engine;
    auto& a = engine.createObject("Cat").addComponent<Animator>();
    EXPECT_EQ(a.getLayerWeight(0), 1.0f);
    EXPECT_EQ(a.getLayerWeight(7), 0.0f);
    a.setLayerWeight(7, 1.5f);
    // -1 and 40 lie outside the allowed layers and are ignored. Layer 7 makes the count 8, and it
    // stays 8, where accepting 40 would have grown it to 41.
    a.setLayerWeight(-1, 1);
    a.setLayerWeight(40, 1);
    EXPECT_EQ(a.getLayerWeight(7), 1.0f);
    EXPECT_EQ(a.layerCount(), 8);
    a.setFloat("RaceSpeed", 3.5f);
    a.setBool("CurveL", true);
    EXPECT_EQ(a.getFloat("RaceSpeed"), 3.5f);
    EXPECT_TRUE(a.getBool("CurveL"));
    EXPECT_FALSE(a.getBool("CurveR"));
    EXPECT_FALSE(a.hasParameter("CurveR"));
    // Time passes first, so the 0 after play() shows a restart and not just a fresh animator.
    for (int i = 0; i < 10; ++i) engine.step(0.1f);
    a.play(0);
    EXPECT_EQ(a.stateTime(), 0.0f);
    engine.step(0.25f);
    EXPECT_NEAR(a.stateTime(), 0.25f, 1e-5f);
}
