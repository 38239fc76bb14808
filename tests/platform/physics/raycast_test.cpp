// Ray casts: layers, length, triggers, closest hit, and mesh colliders that
// change under them.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"

using namespace yr;
using namespace yr::testing;

namespace {

// The solids stand in one column over the origin, so a ray's starting height and its mask decide
// which of them it can meet. From y 7 the tops lie 1.5 (crate), 3.5 (water) and 7 (ground) below,
// and the distances in the table are such gaps.
TEST_F(PhysicsTest, RaysRespectLayersLengthAndTriggersAndTakeTheClosestHit) {
    GameObject& g = ground();
    GameObject& crate = box("Crate", {0, 5, 0});  // top at 5.5
    crate.setLayer(layers::IgnoreRaycast);
    GameObject& water = box("Water", {0, 3, 0}, {4, 1, 4});  // top at 3.5
    water.getComponent<BoxCollider>()->isTrigger = true;
    GameObject& button = box("Continue", {0, 8, 0});  // top at 8.5
    button.setLayer(layers::IngameMenu);
    body(button).isKinematic = true;
    // Colliders enter the physics world during a step, so without this one the rays would have
    // nothing to meet.
    steps(1);

    // Leaves the choice to the world's queriesHitTriggers, which is off until the end of this test
    // switches it on.
    const QueryTriggers usual = QueryTriggers::UseWorldSetting;
    const float inf = PhysicsWorld::kInfinity;
    const layers::Mask menu = physics::layerMask({"IngameMenu"});
    const Vector3 down = Vector3::down();
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float maxDistance;
        layers::Mask mask;
        QueryTriggers triggers;
        const char* expect;  // null: no hit
        float distance;
        Vector3 normal;
    };
    const Case cases[] = {
        {"closest hit wins", {0, 10, 0}, down, inf, layers::kAll, usual, "Continue", 1.5f, Vector3::up()},
        {"all layers see the crate", {0, 7, 0}, down, inf, layers::kAll, usual, "Crate", 1.5f, Vector3::up()},
        {"the pointer's mask skips layer 2, triggers are skipped", {0, 7, 0}, down, inf, layers::kPointer, usual,
         "Ground", 7.0f, Vector3::up()},
        {"triggers when the cast asks", {0, 7, 0}, down, inf, layers::kPointer, QueryTriggers::Hit, "Water", 3.5f,
         Vector3::up()},
        {"stops short of the ground", {0, 7, 0}, down, 6.9f, layers::kPointer, usual, nullptr, 0, {}},
        {"just reaches the ground", {0, 7, 0}, down, 7.1f, layers::kPointer, usual, "Ground", 7.0f, Vector3::up()},
        {"length 0 hits nothing", {0, 7, 0}, down, 0.0f, layers::kAll, usual, nullptr, 0, {}},
        {"menu rays see only the menu layer", {0, 20, 0}, down, 300.0f, menu, usual, "Continue", 11.5f,
         Vector3::up()},
        {"a ray from inside a box does not see it", {0, 5, 0}, down, inf, layers::kAll, usual, "Ground", 5.0f,
         Vector3::up()},
        {"sideways, any direction length", {-10, 5, 0.2f}, {3, 0, 0}, inf, layers::kAll, usual, "Crate", 9.5f,
         Vector3::left()},
        {"a zero direction hits nothing", {0, 7, 0}, {}, inf, layers::kAll, usual, nullptr, 0, {}},
        {"pointing at the sky", {5, 7, 0}, Vector3::up(), inf, layers::kPointer, usual, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // Expected distances are positive, so a cast that reports a hit without writing the
        // distance fails the check below.
        hit.distance = -1;
        const bool got = physics::raycast(engine, Ray(c.origin, c.direction), hit, c.maxDistance, c.mask, c.triggers);
        // A miss must also leave the collider null; the hit is made afresh for each row, so
        // nothing carries over.
        if (!c.expect) {
            EXPECT_FALSE(got);
            EXPECT_FALSE(hit.collider);
            continue;
        }
        ASSERT_TRUE(got);
        ASSERT_TRUE(hit.gameObject);
        EXPECT_EQ(hit.gameObject->name(), c.expect);
        EXPECT_EQ(hit.collider.get(), hit.gameObject->getComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Distance is in world units, whatever the length of the direction. The sideways ray has
        // direction (3, 0, 0) and starts at x -10; 9.5 units on is x -0.5, the crate's left face.
        const Vector3 expectedPoint = c.origin + c.direction.normalized() * c.distance;
        EXPECT_NEAR(Vector3::distance(hit.point, expectedPoint), 0.0f, 1e-3f) << hit.point;
        EXPECT_GT(Vector3::dot(hit.normal, c.normal), 0.999f) << hit.normal;
    }

    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 10, 0}, down, hit));
    EXPECT_EQ(hit.rigidbody.get(), button.getComponent<Rigidbody>());
    // The water reaches only to x 2, so at x 5 the ray passes the whole column. The ground has no
    // Rigidbody, and since the same hit is reused, the cast has to clear the button's body from
    // it.
    ASSERT_TRUE(physics::raycast(engine, Vector3{5, 10, 0}, down, hit));
    EXPECT_EQ(hit.gameObject.get(), &g);
    EXPECT_FALSE(hit.rigidbody);

    // The world's own switch.
    world().queriesHitTriggers = true;
    // No trigger argument is given, so the cast follows the world's switch and stops at the water;
    // the next cast shows that an explicit Ignore outranks it.
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 7, 0}, down, hit, inf, layers::kPointer));
    EXPECT_EQ(hit.gameObject.get(), &water);
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 7, 0}, down, hit, inf, layers::kPointer, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject.get(), &g);
}

TEST_F(PhysicsTest, MeshColliderFollowsItsHeldMeshAndSurvivesBrokenOnes) {
    GameObject& terrain = engine.createObject("Terrain");
    auto& held = terrain.addComponent<HeldMesh>();
    held.mesh = gridMesh(10, 4, 1.0f);
    terrain.addComponent<MeshCollider>();
    GameObject& empty = engine.createObject("Nothing");
    // Cleared first, so the message found below can only come from what happens after this point.
    Log::clear();
    empty.addComponent<MeshCollider>();
    steps(1);
    EXPECT_TRUE(Log::contains("MeshCollider on \"Nothing\" has no mesh"));

    RaycastHit hit;
    const Vector3 above{2, 10, 3};
    // The ray starts at y 10, so each distance gives the surface height: 9 means 1, then 7 means
    // 3, and 4 means 6 once the y scale of 2 doubles the 3.
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);

    // The terrain rises: the shape follows at the next step.
    for (Vector3& p : held.mesh->positions) p.y = 3.0f;
    // The positions were written in place, so changed() has to announce the edit before the step
    // that picks it up.
    held.mesh->changed();
    steps(1);
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);

    // So does the object's scale.
    terrain.transform().setLocalScale({1, 2, 1});
    steps(1);
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    // A triangle pointing past the vertices is left out, with a line naming the collider.
    Log::clear();
    held.mesh->indices.insert(held.mesh->indices.end(), {0, 1, 999});
    held.mesh->changed();
    steps(1);
    EXPECT_TRUE(Log::contains("MeshCollider on \"Terrain\": mesh \"grid\" has 1 triangles with missing or broken"));
    // Only the bad triangle is dropped: the rest still stands at height 6.
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

}  // namespace
