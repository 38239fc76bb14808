// Ray casts: layers, length, triggers, closest hit, and mesh colliders that
// change under them.
#include <gmock/gmock.h>

#include <array>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"

using namespace yr;
using namespace yr::testing;

namespace {

// Button, crate, water and ground are stacked on the line x = z = 0, so the start height, the mask
// and the trigger setting alone decide which of them a downward ray reports. The table runs first
// with the world's trigger switch untouched. The casts after it cover the default arguments, a
// reused hit and then the switch itself, which stays on from there to the end.
TEST_F(PhysicsTest, RaysRespectLayersLengthAndTriggersAndTakeTheClosestHit) {
    GameObject& g = ground();
    GameObject& crate = box("Crate", {0, 5, 0});  // top at 5.5
    crate.setLayer(layers::IgnoreRaycast);
    GameObject& water = box("Water", {0, 3, 0}, {4, 1, 4});  // top at 3.5
    water.getComponent<BoxCollider>()->isTrigger = true;
    GameObject& button = box("Continue", {0, 8, 0});  // top at 8.5
    button.setLayer(layers::IngameMenu);
    // Kinematic, so gravity does not pull the button down from y = 8 during the step. The body has
    // to exist because a later check expects the hit to report it.
    body(button).isKinematic = true;
    steps(1);

    const QueryTriggers usual = QueryTriggers::UseWorldSetting;
    const float inf = PhysicsWorld::kInfinity;
    const layers::Mask menu = physics::layerMask({"IngameMenu"});
    const Vector3 down = Vector3::down();
    struct Case {
        const char* what;
        // The direction need not be of unit length; distances are in world units along it, not
        // multiples of it.
        Vector3 origin, direction;
        float maxDistance;
        layers::Mask mask;
        QueryTriggers triggers;
        const char* expect;  // null: no hit
        // Read only when a hit is expected, as is the normal; the rows that miss fill in 0 and {}.
        float distance;
        Vector3 normal;
    };
    // Expected distances are the start height less the top of the object: 10 - 8.5 = 1.5 for the
    // button, 7 - 3.5 = 3.5 for the water, 20 - 8.5 = 11.5 for the menu ray. Starting at y = 7
    // puts the ray under the button, whose bottom is at 7.5. The sideways ray goes from x = -10 to
    // the crate's face at x = -0.5, which is 9.5 although its direction is 3 long.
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
        // No row expects -1, so a cast that reports a hit without writing the distance fails the
        // check below.
        hit.distance = -1;
        const bool got = physics::raycast(engine, Ray(c.origin, c.direction), hit, c.maxDistance, c.mask, c.triggers);
        if (!c.expect) {
            EXPECT_FALSE(got);
            // A miss must leave the collider empty as well as return false.
            EXPECT_FALSE(hit.collider);
            continue;
        }
        // Asserts rather than expects, because the lines below dereference the hit object.
        ASSERT_TRUE(got);
        ASSERT_TRUE(hit.gameObject);
        EXPECT_EQ(hit.gameObject->name(), c.expect);
        EXPECT_EQ(hit.collider.get(), hit.gameObject->getComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Rebuilt from the normalized direction: for the sideways row {-10, 5, 0.2} plus 9.5 along
        // x gives {-0.5, 5, 0.2}, while the raw direction would overshoot threefold.
        const Vector3 expectedPoint = c.origin + c.direction.normalized() * c.distance;
        EXPECT_NEAR(Vector3::distance(hit.point, expectedPoint), 0.0f, 1e-3f) << hit.point;
        EXPECT_GT(Vector3::dot(hit.normal, c.normal), 0.999f) << hit.normal;
    }

    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 10, 0}, down, hit));
    EXPECT_EQ(hit.rigidbody.get(), button.getComponent<Rigidbody>());
    // x = 5 is clear of the whole stack, since the water reaches only to x = 2. The same hit still
    // holds the button's body from the cast before, so this also checks that a new hit clears it
    // when the ground has none.
    ASSERT_TRUE(physics::raycast(engine, Vector3{5, 10, 0}, down, hit));
    EXPECT_EQ(hit.gameObject.get(), &g);
    EXPECT_FALSE(hit.rigidbody);

    // The world's own switch.
    world().queriesHitTriggers = true;
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 7, 0}, down, hit, inf, layers::kPointer));
    EXPECT_EQ(hit.gameObject.get(), &water);
    // An explicit Ignore on the cast wins over the world's switch, so the ray passes through the
    // water again.
    ASSERT_TRUE(physics::raycast(engine, Vector3{0, 7, 0}, down, hit, inf, layers::kPointer, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject.get(), &g);
}

TEST_F(PhysicsTest, MeshColliderFollowsItsHeldMeshAndSurvivesBrokenOnes) {
    GameObject& terrain = engine.createObject("Terrain");
    auto& held = terrain.addComponent<HeldMesh>();
    held.mesh = gridMesh(10, 4, 1.0f);
    // The collider is given no mesh of its own here; it has to find the one held by the component
    // beside it.
    terrain.addComponent<MeshCollider>();
    GameObject& empty = engine.createObject("Nothing");
    Log::clear();
    empty.addComponent<MeshCollider>();
    steps(1);
    EXPECT_TRUE(Log::contains("MeshCollider on \"Nothing\" has no mesh"));

    RaycastHit hit;
    const Vector3 above{2, 10, 3};
    // The grid lies at height 1, so a ray from y = 10 travels 9.
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);

    // The terrain rises: the shape follows at the next step.
    for (Vector3& p : held.mesh->positions) p.y = 3.0f;
    // Comes after the positions are written and before the step that is to pick them up.
    held.mesh->changed();
    steps(1);
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);

    // So does the object's scale.
    terrain.transform().setLocalScale({1, 2, 1});
    steps(1);
    // Height 3 scaled by 2 puts the ground at 6, and 10 - 6 leaves 4.
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    // A triangle pointing past the vertices is left out, with a line naming the collider.
    Log::clear();
    held.mesh->indices.insert(held.mesh->indices.end(), {0, 1, 999});
    held.mesh->changed();
    steps(1);
    EXPECT_TRUE(Log::contains("MeshCollider on \"Terrain\": mesh \"grid\" has 1 triangles with missing or broken"));
    // The sound triangles must still be there: the distance stays 4, as before the broken one was
    // added.
    ASSERT_TRUE(physics::raycast(engine, above, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

}  // namespace

namespace {

// Hills: a grid whose heights rise and fall, so rays pass over, graze and
// cut into it.
std::shared_ptr<Mesh> hillsMesh(float halfSize, int cells) {
    auto m = gridMesh(halfSize, cells);
    // The wave stays within 1.5 and the tilt adds at most 0.02 * 30 = 0.6 on a grid of half size
    // 30, so heights lie between -2.1 and 2.1.
    for (Vector3& p : m->positions) p.y = 1.5f * std::sin(0.45f * p.x) * std::cos(0.3f * p.z) + 0.02f * p.x;
    m->changed();
    return m;
}

// The first crossing of the segment with any triangle, by brute force in
// double precision; -1 when there is none.
double firstCrossing(const Mesh& m, Vector3 from, Vector3 to) {
    double best = -1;
    const double o[3] = {from.x, from.y, from.z}, d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    // Each triangle is solved for u and v, the position within it, and t, the fraction of the way
    // from start to end. A result of 0.5 on a segment 8 long means a crossing 4 units out. Indices
    // are used unchecked, so the mesh must have no broken triangles.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // The segment runs parallel to the triangle, or the triangle has no area; dividing by det
        // would give nothing usable. The sign of det is not looked at, so crossings count from
        // either side.
        if (std::fabs(det) < 1e-12) continue;
        const double s[3] = {o[0] - a.x, o[1] - a.y, o[2] - a.z};
        const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        if (u < 0 || v < 0 || u + v > 1 || t < 0 || t > 1) continue;
        if (best < 0 || t < best) best = t;
    }
    return best;
}

}  // namespace

TEST_F(PhysicsTest, RaysOverHillsHitWhereTheyCrossTheGroundAndNowhereElse) {
    // Level probes skip the ground when they pass above every triangle under
    // them; the answer must stay what the triangles say, up to a hair's
    // breadth over a crest.
    GameObject& hills = engine.createObject("Hills");
    // Kept in a variable so that the brute-force search reads the very triangles the collider was
    // given.
    auto mesh = hillsMesh(30, 40);
    hills.addComponent<MeshCollider>().mesh = mesh;
    steps(1);
    Random random(3);
    int hits = 0, misses = 0, wrong = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 from{random.range(-28.0f, 28.0f), random.range(-1.0f, 3.0f), random.range(-28.0f, 28.0f)};
        const float yaw = random.range(0.0f, 6.2831853f), length = random.range(0.2f, 9.0f);
        // The level part has length 1, so the slope stays within about 8.5 degrees of level. The
        // vector itself is slightly longer than 1, hence the normalizing for the end point.
        const Vector3 direction{std::cos(yaw), random.range(-0.15f, 0.15f), std::sin(yaw)};
        const Vector3 to = from + direction.normalized() * length;
        const double t = firstCrossing(*mesh, from, to);
        RaycastHit hit;
        const bool got = physics::raycast(engine, from, direction, hit, length);
        if (t < 0) {
            // Grazes within a millimetre of the ground may go either way.
            if (got && hit.distance < length * 0.999f) {
                RaycastHit up;
                if (physics::raycast(engine, from + Vector3{0, 1e-3f, 0}, direction, up, length)) ++wrong;
            }
            misses += got ? 0 : 1;
            continue;
        }
        ++hits;
        if (!got || std::fabs(hit.distance - float(t) * length) > 2e-3f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // With too few of either kind, zero wrong answers would prove little.
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}

TEST_F(PhysicsTest, AFanOfRaysAnswersEachRayAsALoneRayWould) {
    // Hills, boxes and balls standing about, moving bodies, a trigger and an
    // object on layer 2, and two boxes whose faces meet, so that a ray hits
    // both at once and only the order of the search decides between them.
    GameObject& hills = engine.createObject("Hills");
    hills.addComponent<MeshCollider>().mesh = hillsMesh(30, 40);
    Random random(11);
    for (int i = 0; i < 40; ++i) {
        const Vector3 at{random.range(-25.0f, 25.0f), random.range(0.5f, 3.0f), random.range(-25.0f, 25.0f)};
        if (i % 3 == 0)
            ball("Ball" + std::to_string(i), at, random.range(0.3f, 1.2f));
        else
            box("Box" + std::to_string(i), at, {random.range(0.3f, 2.0f), random.range(0.3f, 3.0f), random.range(0.3f, 2.0f)})
                .transform()
                .setEulerAngles({0, random.range(0.0f, 90.0f), 0});
        // Relies on the helper having just appended its object last in the engine's list. The
        // picks overlap: 16 is both a moving body and a trigger, 36 both a body and on layer 2.
        // Without gravity the bodies do not fall during the steps.
        if (i % 5 == 1) body(*engine.objects().back(), 1.0f).useGravity = false;
        if (i % 7 == 2) engine.objects().back()->getComponent<Collider>()->isTrigger = true;
        if (i % 11 == 3) engine.objects().back()->setLayer(layers::IgnoreRaycast);
    }
    // The boxes span x from -1 to 0 and from 0 to 1. Their undersides at 5.5 clear everything
    // scattered above, which reaches 4.5 at most.
    box("Left", {-0.5f, 6, 0});
    box("Right", {0.5f, 6, 0});
    steps(2);

    std::vector<Vector3> origins{{-3, 6, 0}, {0, 6, 0}};  // beside the pair, and inside both
    for (int i = 0; i < 200; ++i)
        origins.push_back({random.range(-26.0f, 26.0f), random.range(0.0f, 4.0f), random.range(-26.0f, 26.0f)});
    const float lengths[] = {0.5f, 8.0f, PhysicsWorld::kInfinity};
    int compared = 0, hit = 0, differ = 0;
    for (const Vector3& origin : origins)
        for (float length : lengths) {
            std::array<Vector3, 8> directions;
            for (size_t k = 0; k < directions.size(); ++k) {
                const float yaw = random.range(0.0f, 6.2831853f);
                directions[k] = {std::cos(yaw), random.range(-0.3f, 0.1f), std::sin(yaw)};
            }
            // Replaced after the loop, for every origin. From {-3, 6, 0} the pair begins 2 units
            // away, so length 0.5 stops short and 8 reaches it.
            directions[0] = Vector3::right();  // along the pair's row: their faces meet on it
            std::array<RaycastHit, 8> fan;
            std::array<bool, 8> got{};
            physics::raycastFan(engine, origin, directions, fan, got, length, layers::kPointer);
            for (size_t k = 0; k < directions.size(); ++k) {
                RaycastHit alone;
                const bool one = physics::raycast(engine, origin, directions[k], alone, length, layers::kPointer);
                ++compared;
                hit += one ? 1 : 0;
                // Compared bit for bit, without tolerance: the fan must give the same answer, not
                // a close one. When both miss, the hit's contents do not matter.
                const bool same = one == got[k] && (!one || (alone.collider.get() == fan[k].collider.get() &&
                                                             alone.distance == fan[k].distance &&
                                                             alone.point.exactlyEquals(fan[k].point) &&
                                                             alone.normal.exactlyEquals(fan[k].normal)));
                differ += same ? 0 : 1;
            }
        }
    EXPECT_EQ(differ, 0);
    // 202 origins, 3 lengths and 8 directions make 4848 comparisons, so more than 1212 must be
    // hits; agreement on misses alone would not be enough.
    EXPECT_GT(hit, compared / 4);
    // The pair: from beside them the nearer is hit; from inside both neither is.
    std::array<Vector3, 1> right{Vector3::right()};
    std::array<RaycastHit, 1> one;
    std::array<bool, 1> got{};
    physics::raycastFan(engine, {-3, 6, 0}, right, one, got, 10);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(one[0].gameObject->name(), "Left");
}
