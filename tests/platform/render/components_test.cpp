// Renderer components as data: what they hand the draw list, their materials,
// terrain heights, particles and animator state. No GPU needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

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

namespace {

// The ground a draw list covers, seen from above: its triangles' area on
// the ground, and the edges that only one triangle has (the rim of what is
// drawn; inside it, such an edge would be a crack).
struct Covered {
    double area = 0;
    std::vector<std::pair<uint32_t, uint32_t>> rimEdges;
    size_t triangles = 0;
    const Mesh* mesh = nullptr;
};
Covered coveredBy(const DrawList& list) {
    Covered c;
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (const MeshDraw& d : list.meshes) {
        c.mesh = d.mesh.get();
        const auto& idx = d.mesh->indices;
        EXPECT_LE(size_t(d.firstIndex) + d.indexCount, idx.size());
        for (uint32_t k = d.firstIndex; k + 2 < d.firstIndex + d.indexCount; k += 3) {
            const Vector3 a = d.mesh->positions[idx[k]], b = d.mesh->positions[idx[k + 1]], e = d.mesh->positions[idx[k + 2]];
            // Up-facing, as the mesh's own triangles are.
            EXPECT_GT(Vector3::cross(b - a, e - a).y, 0.0f);
            c.area += 0.5 * std::fabs(double((b.x - a.x) * (e.z - a.z) - (e.x - a.x) * (b.z - a.z)));
            ++c.triangles;
            for (int s = 0; s < 3; ++s) {
                uint32_t u = idx[k + uint32_t(s)], v = idx[k + uint32_t((s + 1) % 3)];
                ++uses[{std::min(u, v), std::max(u, v)}];
            }
        }
    }
    for (const auto& [edge, n] : uses) {
        EXPECT_LE(n, 2);
        if (n == 1) c.rimEdges.push_back(edge);
    }
    return c;
}

}  // namespace

TEST(TerrainData, GroundOutOfViewIsNotDrawn) {
    // 100 x 100 units of flat ground in 40 rows.
    struct Case {
        const char* view;
        Vector3 camera, lookAt;
        float farClip;
        int drawn;  // -1: all of it; 0: none; 1: some, not all
    };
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
        const Covered covered = coveredBy(s.collect());
        if (c.drawn < 0) {
            EXPECT_NEAR(covered.area, 100.0 * 100.0, 1e-2) << c.view;
        }
        if (c.drawn == 0) {
            EXPECT_EQ(covered.triangles, 0u) << c.view;
        }
        if (c.drawn == 1) {
            EXPECT_GT(covered.area, 0.0) << c.view;
            EXPECT_LT(covered.area, 100.0 * 100.0) << c.view;
        }
    }
}

TEST(TerrainData, FarGroundIsDrawnCoarserWithoutCracks) {
    // Hills 300 units across seen from low over one corner, across to the
    // far one, with a view wide enough to see all of it: the near tiles at
    // every cell, farther ones coarser, and the whole ground covered with no
    // crack between tiles of different detail (the only single edges are
    // the ground's own rim).
    Fixture s;
    s.camera->transform().setPosition({-150, 30, -150});
    s.camera->transform().lookAt({0, 0, 0});
    s.camera->fieldOfView = 150;
    s.camera->farClip = 2000;
    GameObject& g = s.engine.createObject("Ground");
    auto& t = g.addComponent<Terrain>();
    t.size = {300, 20, 300};
    t.resolution = 96;
    t.hillCells = 4;
    const Mesh& solid = *t.heldMesh();
    const Covered covered = coveredBy(s.collect());
    EXPECT_NEAR(covered.area, 300.0 * 300.0, 1.0);
    for (const auto& [u, v] : covered.rimEdges) {
        const Vector3 a = covered.mesh->positions[u], b = covered.mesh->positions[v];
        const bool onRim = (std::fabs(a.x) > 149.99f && std::fabs(b.x) > 149.99f) ||
                           (std::fabs(a.z) > 149.99f && std::fabs(b.z) > 149.99f);
        EXPECT_TRUE(onRim) << a << " " << b;
    }
    const size_t full = solid.indices.size() / 3;
    EXPECT_LT(covered.triangles, full / 2);  // most of it is far
    // The tile under the eye (the last row of cells, from the first column:
    // rows run from +z to -z) is the solid mesh's own triangles.
    const auto nearRow = solid.indices.begin() + 95 * 96 * 6;
    bool nearTileFull = false;
    for (const MeshDraw& d : s.list.meshes) {
        const auto from = d.mesh->indices.begin() + d.firstIndex, to = from + d.indexCount;
        nearTileFull = nearTileFull || std::search(from, to, nearRow, nearRow + Terrain::kTileCells * 6) != to;
    }
    EXPECT_TRUE(nearTileFull);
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
