// Short level documents: things standing on the ground ("at", "lift"),
// children made by "scatter" and "along", zones kept clear of scenery, and the
// checker's messages for each of them.
#include <gtest/gtest.h>

#include <cmath>

#include "ContentFixture.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Layout.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Texture.h"

using namespace yr;
using namespace yr::test;

namespace {

// "Slope": black on the left, white on the right, so a terrain of width W and
// height H stands at (x / W + 0.5) * H, straight across every cell.
void addGroundAssets(Engine& engine) {
    // The checker is given this function in place of addTestAssets, so it has to bring the common
    // test assets along itself.
    addTestAssets(engine);
    // Makes a new texture each time Slope is asked for, and returns null for any other name.
    engine.assets().addProvider(Texture::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        if (name != "Slope") return nullptr;
        auto t = std::make_shared<Texture>(2, 2);
        // Both rows get the same pair of pixels, so height depends on x alone and the tests can
        // leave z out of their sums.
        for (int y = 0; y < 2; ++y) {
            // Black is height 0 and white the full height. On ground 100 wide and 10 high, x = -50
            // stands at 0, x = 20 at 7 and x = 50 at 10.
            t->setPixel(0, y, Color::black());
            t->setPixel(1, y, Color::white());
        }
        return t;
    });
}

// The documents here mix the test's own Marker with components such as Terrain and MeshCollider,
// so registering the test types alone would not do. It runs before every fixture test and once
// more for the fault table, so repeating it must be harmless.
void registerAll() {
    registerTestTypes();
    registerRenderComponents();
    physics::registerComponents(ComponentRegistry::global());
}

// Loads a level from documents and finds the objects it made. GoogleTest builds a new fixture for
// each test, so each has an engine of its own; the log is shared by the process and has to be
// emptied by hand. A test calls load() first, then looks things up with at() or childrenOf().
class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        addGroundAssets(engine);
        // load() takes any log line as a failure, so lines left by an earlier test would be blamed
        // on this one.
        Log::clear();
    }
    // Takes the documents by value, because it adds one to them and then gives them away.
    void load(std::map<std::string, std::string> docs) {
        // Level is the one scene listed, and a build order passed in by the caller would be
        // overwritten.
        docs["scenes/build-order.json"] = R"(["Level"])";
        // Must come before loadScene, which knows the level only by its name. The map has been
        // moved from after this and is not to be read again.
        installSceneDocuments(engine, documents(std::move(docs)));
        // A failed ASSERT leaves this helper only, not the test that called it; the test runs on
        // and fails at its own checks.
        ASSERT_TRUE(engine.scenes().loadScene("Level"));
        // Positions are read after one step, so the tests see the level as it stands once the
        // engine has run, not just as it was loaded.
        engine.step(0.02f);
        // Whatever the log holds counts, a mere warning included. The first line is fetched for
        // the message only if there is one.
        EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
    }
    // Gives the position in the world, not the one relative to the parent.
    Vector3 at(const char* path) {
        GameObject* o = engine.find(path);
        EXPECT_NE(o, nullptr) << path;
        // NaN is near no number, so a missing object fails every comparison that follows. A zero
        // could match an expected coordinate by chance.
        return o ? o->transform().position() : Vector3{NAN, NAN, NAN};
    }
    // Direct children only, in the order the transform holds them, which the tests rely on for
    // numbering. An unknown name gives an empty list, caught by the size check in each test that
    // calls this. The pointers belong to the scene and should not be used once it is loaded again.
    std::vector<GameObject*> childrenOf(const char* name) {
        std::vector<GameObject*> out;
        if (GameObject* o = engine.find(name))
            for (Transform* c : o->transform().children()) out.push_back(&c->gameObject());
        return out;
    }
    Engine engine;
};

// A level's world in a prefab: the slope, 100 wide and 10 high, and a tree on it.
const char* kWorld = R"({
  "name": "World",
  "children": [
    { "name": "Ground", "tag": "Ground", "position": [0, 2, 0],
      "components": [ { "type": "Terrain", "size": [100, 10, 100], "resolution": 10, "heightImage": "Slope" } ] },
    { "name": "Tree", "at": [20, 0] }
  ]
})";

// Height has to be taken from the ground as the scene finally has it. The prefab puts its ground
// at 2, where the tree would stand at 9; the scene's override lowers the ground to -3, so the tree
// must be at 4.
TEST_F(Placement, AtStandsOnTheGroundWhereverTheSceneFinallyPutsIt) {
    load({{"prefabs/World.json", kWorld},
          {"prefabs/Post.json", R"({ "name": "Post", "at": [0, 0], "lift": 1 })"},
          {"scenes/Level.json", R"({ "objects": [
             { "prefab": "World", "overrides": { "Ground": { "position": [0, -3, 0] } } },
             { "name": "Flag", "at": [10, 0] },
             { "name": "Crate", "at": [-20, 5], "lift": 0.5 },
             { "name": "Group", "position": [10, 4, 10], "children": [ { "name": "Pin", "at": [5, 0] } ] },
             { "prefab": "Post", "name": "Moved", "position": [30, 1, 0] },
             { "prefab": "Post", "name": "Placed", "at": [-40, 0] }
           ] })"}});
    // The scene lowered its world's ground to -3: heights are -3 + (x / 100 + 0.5) * 10.
    struct Case {
        const char* object;
        Vector3 expected;
    };
    // Pin: 10 + 5 gives x = 15, the ground there is -3 + 6.5 = 3.5, and the parent's height of 4
    // adds nothing. Moved: the ground at x = 30 is at 5, yet the object stays at 1, so an explicit
    // position sets aside both the prefab's "at" and its lift.
    const Case cases[] = {
        {"Tree", {20, 4, 0}},          // the prefab's own, on the ground the scene moved
        {"Flag", {10, 3, 0}},          // x 10: -3 + 6
        {"Crate", {-20, 0.5f, 5}},     // -3 + 3, lifted 0.5
        {"Pin", {15, 3.5f, 10}},       // x and z from its parent; its own height whatever the parent's
        {"Moved", {30, 1, 0}},         // a position given after the prefab's "at" wins
        {"Placed", {-40, -1, 0}},      // the instance's place, the prefab's lift: -3 + 1 + 1
    };
    for (const Case& c : cases) {
        // Looked up by bare name although Tree and Pin have parents, so each name tested must
        // occur once in the level.
        const Vector3 p = at(c.object);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.object;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.object;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.object;
    }
}

TEST_F(Placement, ThingsOnTheGroundStandOnItsSolidSurface) {
    // Rolling hills, coarse cells: between the grid's corners the surface runs
    // straight, and that is where a ray down meets it.
    load({{"scenes/Level.json", R"({ "objects": [
             { "name": "Ground", "tag": "Ground", "components": [
               { "type": "Terrain", "size": [60, 8, 60], "resolution": 12, "hillCells": 3, "seed": 4 },
               { "type": "MeshCollider" } ] },
             { "name": "Pegs", "scatter": { "seed": 3, "count": 40, "area": { "rect": [0, 0], "size": [56, 56] },
               "items": [ { "name": "Peg" } ] } }
           ] })"}});
    const std::vector<GameObject*> pegs = childrenOf("Pegs");
    // The whole count is required, so that the check below covers 40 places and not just the few
    // that found room.
    ASSERT_EQ(pegs.size(), 40u);
    // Starting values far outside any height here, so the first peg replaces both.
    float highest = -1e9f, lowest = 1e9f;
    for (GameObject* peg : pegs) {
        const Vector3 p = peg->transform().position();
        RaycastHit hit;
        // Starts 50 above the peg, well over ground 8 high, so the surface is met from above. The
        // pegs have no components, which leaves the ground's collider as the only thing to hit.
        // Without a hit there is no point to compare, hence the ASSERT.
        ASSERT_TRUE(physics::raycast(engine, p + Vector3{0, 50, 0}, Vector3::down(), hit)) << p;
        // The peg's height comes from placing it, the hit from the collider. Placing by the smooth
        // hill instead of the flat pieces between grid corners would show as a gap larger than
        // this.
        EXPECT_NEAR(hit.point.y, p.y, 2e-3f) << p;
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    // On flat ground the comparison above would pass without proving much, so the pegs must differ
    // in height by more than 1.
    EXPECT_GT(highest - lowest, 1.0f);  // the hills are really there
}

// The ground is flat with its surface at height 1. The scatter's own zone follows the positions of
// the children of Crystals, closed into a square of side 20. The pond's zone is not mentioned by
// the scatter and still applies to it; its circle is centred on the pond's position, (-30, -30).
// Stone# overrides the scatter's scale and lift, while Tree takes both from it.
const char* kWoods = R"({ "objects": [
  { "name": "Ground", "tag": "Ground", "position": [0, 1, 0],
    "components": [ { "type": "Terrain", "size": [200, 1, 200], "hillCells": 0 } ] },
  { "name": "Crystals", "children": [
    { "name": "C", "at": [0, 0] }, { "name": "C", "at": [20, 0] }, { "name": "C", "at": [20, 20] }, { "name": "C", "at": [0, 20] } ] },
  { "name": "Pond", "position": [-30, 0, -30], "keepClear": { "circle": [0, 0], "radius": 10 } },
  { "name": "Woods", "scatter": {
    "seed": 5, "count": 60, "area": { "rect": [0, 0], "size": [160, 160] },
    "keepClear": [ { "along": "/Crystals", "closed": true, "distance": 6 } ],
    "spacing": 4, "scale": [1, 2], "turn": [0, 90], "lift": -0.2,
    "items": [ { "prefab": "Tree", "weight": 2 }, { "name": "Stone#", "scale": 0.5, "lift": 0 } ] } }
] })";

TEST_F(Placement, AScatterFollowsItsRulesAndLeavesTheGamesRandomAlone) {
    // A copy of the state taken before loading, since loading is when the items are placed. A
    // single draw from the game's random there would change it.
    const auto before = engine.random().state();
    load({{"prefabs/Tree.json", R"({ "name": "Tree", "components": [ { "type": "Marker" } ] })"},
          {"scenes/Level.json", kWoods}});
    EXPECT_EQ(engine.random().state(), before);

    const std::vector<GameObject*> items = childrenOf("Woods");
    ASSERT_EQ(items.size(), 60u);
    // The corners at which kWoods puts its crystals, as x and z. Moving them there means moving
    // them here.
    const std::vector<Vector2> square = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    int trees = 0, stones = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Transform& t = items[i]->transform();
        const Vector3 p = t.position();
        // Measured on the ground plane with height left out. The last argument includes the side
        // from the fourth crystal back to the first, as the zone is closed.
        EXPECT_GT(layout::distanceToLine({p.x, p.z}, square, true), 6.0f) << p;
        EXPECT_GT(Vector2::distance({p.x, p.z}, {-30, -30}), 10.0f) << p;  // the pond's own zone
        const float yaw = t.eulerAngles().y;
        // The angle is read back from the rotation, so a turn of exactly 0 or 90 may come out
        // slightly beyond the range.
        EXPECT_GE(yaw, -1e-3f);
        EXPECT_LE(yaw, 90 + 1e-3f);
        // Trees carry the prefab's name without a number, so the name alone tells the kinds apart.
        // Anything else is counted as a stone and has to pass the stone's name check.
        if (items[i]->name() == "Tree") {
            ++trees;
            // Ground at 1 with the scatter's lift of -0.2.
            EXPECT_NEAR(p.y, 0.8f, 1e-4f);  // the scatter's lift
            EXPECT_GE(t.localScale().x, 1.0f);
            EXPECT_LE(t.localScale().x, 2.0f);
        } else {
            ++stones;
            // The number is the item's place among all 60, not among the stones: if the first item
            // is a tree and the second a stone, that stone is Stone1.
            EXPECT_EQ(items[i]->name(), "Stone" + std::to_string(i));  // numbered in the scatter's order
            EXPECT_NEAR(p.y, 1.0f, 1e-4f);  // its own lift
            // The item's scale replaces the scatter's 1 to 2; multiplied together they would give
            // 0.5 to 1.
            EXPECT_FLOAT_EQ(t.localScale().x, 0.5f);
        }
    }
    // Sixty items at 2 : 1 would be about 40 and 20. Only the majority is required, as the draw
    // need not hit the exact share.
    EXPECT_GT(trees, stones);  // weights 2 : 1

    // Built again, the same places.
    std::vector<Vector3> first;
    // Positions are copied out before the level is loaded again, because the objects behind these
    // pointers belong to the scene being replaced.
    for (GameObject* o : items) first.push_back(o->transform().position());
    // Goes to the scene loader directly, as the documents are still installed from load().
    ASSERT_TRUE(engine.scenes().loadScene("Level"));
    engine.step(0.02f);
    const std::vector<GameObject*> again = childrenOf("Woods");
    ASSERT_EQ(again.size(), first.size());
    // Compared exactly, with no tolerance: the same seed and ground must give the same floats.
    for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(again[i]->transform().position().exactlyEquals(first[i]));
}

TEST_F(Placement, AlongAFigureOrAPathMakesItemsInLineOrder) {
    // The figure is a square of side 1, made 4 wide by "scale" before the spacing is applied: 16
    // units at 2 apart give 8 crystals. At its drawn size of 4 units round there would be only 2.
    // The path is 10 long and open, so a spacing of 5 gives 3 markers, both ends included.
    load({{"figures/Square.json", R"({ "lines": [ { "points": [[0, 0], [1, 0], [1, 1], [0, 1]], "closed": true } ] })"},
          {"scenes/Level.json", R"({ "objects": [
             { "name": "Ground", "tag": "Ground", "components": [ { "type": "Terrain", "size": [100, 1, 100], "hillCells": 0 } ] },
             { "name": "Crystals", "along": { "figure": "Square", "at": [10, 0], "scale": 4, "spacing": 2,
                                              "item": { "name": "Crystal" } } },
             { "name": "Track", "along": { "path": [[0, 0], [10, 0]], "spacing": 5, "faceAlong": true, "lift": 0.5,
                                           "item": { "name": "Marker##" } } }
           ] })"}});
    // Seen from the start, looking along -z: the figure's right is -x, its up -z.
    const std::vector<Vector2> crystals = {{10, 0}, {8, 0}, {6, 0}, {6, -2}, {6, -4}, {8, -4}, {10, -4}, {10, -2}};
    // A figure point (u, v) lands at x = 10 - 4u, z = -4v. The corner (1, 1) becomes (6, -4), the
    // fifth crystal.
    const std::vector<GameObject*> made = childrenOf("Crystals");
    ASSERT_EQ(made.size(), crystals.size());
    for (size_t i = 0; i < made.size(); ++i) {
        const Vector3 p = made[i]->transform().position();
        // The item's name has no #, so every crystal is called the same and only the order tells
        // them apart.
        EXPECT_EQ(made[i]->name(), "Crystal");
        EXPECT_NEAR(p.x, crystals[i].x, 1e-4f) << i;
        // The expected point is a Vector2, whose y holds the world's z.
        EXPECT_NEAR(p.z, crystals[i].y, 1e-4f) << i;
        EXPECT_NEAR(p.y, 0, 1e-4f) << i;
    }
    const std::vector<GameObject*> markers = childrenOf("Track");
    ASSERT_EQ(markers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Two # signs give two digits, counted from 0: Marker00, Marker01, Marker02.
        EXPECT_EQ(markers[i]->name(), "Marker0" + std::to_string(i));
        EXPECT_NEAR(markers[i]->transform().position().x, 5.0f * float(i), 1e-4f);
        // Flat ground at 0 plus the lift of 0.5 given in "along".
        EXPECT_NEAR(markers[i]->transform().position().y, 0.5f, 1e-4f);
        // Facing the way the path runs, +x.
        EXPECT_NEAR((markers[i]->transform().rotation() * Vector3::forward()).x, 1.0f, 1e-4f);
    }
}

// Like the table of plain content faults, but laid over another fine set: a level with A standing
// on the ground, a Tree prefab and a Heart figure.
struct FaultCase {
    const char* kind;
    std::map<std::string, std::string> documents;  // replace or add to the fine set below
    // All messages in order. A broken figure gives two: one in its own file for the cause, one in
    // the scene for the place that uses it.
    std::vector<std::string> expected;
};

// Puts the given text between the ground and the crystals, so its first object is /objects/1 in
// the messages. The ground gives "at" something to stand on, and Crystals is there to be
// misspelled as "/Crystal". The text may hold two objects separated by a comma, as the pond row
// does; the second is then /objects/2.
std::string level(const char* object) {
    return std::string(R"({ "objects": [
      { "name": "Ground", "components": [ { "type": "Terrain", "size": [100, 1, 100], "hillCells": 0 } ] }, )") +
           object + R"(, { "name": "Crystals", "children": [ { "name": "C" } ] } ] })";
}

// Wraps bare scatter properties in an object named Woods, again at /objects/1. The joined string
// is a temporary, which is fine here because level() copies the text into its own string before
// the temporary ends.
std::string scatter(const char* fields) {
    return level((std::string(R"({ "name": "Woods", "scatter": { )") + fields + " } }").c_str());
}

// A complete set of scatter properties with no comma at the end, so a row adds its one fault by
// appending text that begins with a comma. Keep it free of faults, or every row built on it gains
// a message.
const char* kScatterFields = R"("seed": 1, "count": 3, "area": { "circle": [0, 0], "radius": 30 }, "items": [ { "prefab": "Tree" } ])";

// Each row goes through the checker alone; no level is loaded or run.
TEST(PlacementFaults, EachKindGivesItsExactMessage) {
    // A plain TEST has no fixture to do this in SetUp.
    registerAll();
    // The ground is 100 wide about the origin, so it ends at 50 and the places at 400 and 500 have
    // nothing under them. A circle of radius 1 is 2 across, so with a spacing of 5 only one of the
    // 3 items fits. The "Tre" row asks for 3 items from one faulty entry and expects one message,
    // filed under the entry and not under each item made.
    const FaultCase cases[] = {
        {"at that is no pair", {{"scenes/Level.json", level(R"({ "name": "A", "at": [1, 2, 3] })")}},
         {"scenes/Level.json: /objects/1/at: expected a place on the ground [x, z], got an array of 3"}},
        {"at and position both", {{"scenes/Level.json", level(R"({ "name": "A", "position": [0, 0, 0], "at": [1, 2] })")}},
         {"scenes/Level.json: /objects/1/at: give either \"position\" or \"at\" (a place on the ground), not both"}},
        {"lift without at", {{"scenes/Level.json", level(R"({ "name": "A", "lift": 1 })")}},
         {"scenes/Level.json: /objects/1/lift: \"lift\" raises an object standing on the ground: give it \"at\" too"}},
        {"nothing to stand on", {{"scenes/Level.json", level(R"({ "name": "A", "at": [500, 0] })")}},
         {"scenes/Level.json: /objects/1/at: no ground under (500, 0): no active Terrain reaches there; it stays at "
          "height 0"}},
        {"a prefab's thing on the ground, off the ground of the scene placing it",
         {{"prefabs/Tree.json", R"({ "name": "Tree", "at": [400, 0] })"},
          {"scenes/Level.json", level(R"({ "prefab": "Tree" })")}},
         {"prefabs/Tree.json: /at: no ground under (400, 0): no active Terrain reaches there in scene \"Level\"; it "
          "stays at height 0"}},
        {"scatter without a seed",
         {{"scenes/Level.json", scatter(R"("count": 3, "area": { "circle": [0, 0], "radius": 30 }, "items": [ { "prefab": "Tree" } ])")}},
         {"scenes/Level.json: /objects/1/scatter: a scatter needs a \"seed\": its own random numbers, which leave the "
          "game's alone"}},
        {"count and density both",
         {{"scenes/Level.json", scatter((std::string(kScatterFields) + R"(, "density": 2)").c_str())}},
         {"scenes/Level.json: /objects/1/scatter: a scatter needs either \"count\" (items) or \"density\" (items per "
          "1000 square units)"}},
        {"misspelled scatter property",
         {{"scenes/Level.json", scatter((std::string(kScatterFields) + R"(, "spaceing": 2)").c_str())}},
         {"scenes/Level.json: /objects/1/scatter/spaceing: unknown scatter property \"spaceing\" (did you mean "
          "\"spacing\"?)"}},
        {"a shape of no known kind",
         {{"scenes/Level.json", scatter(R"("seed": 1, "count": 3, "area": { "square": [0, 0] }, "items": [ { "prefab": "Tree" } ])")}},
         {"scenes/Level.json: /objects/1/scatter/area: expected a shape: {\"rect\": [x, z], \"size\": [w, l]}, "
          "{\"circle\": [x, z], \"radius\": r or [inner, outer]}, {\"along\": PATH or [[x, z], ...], \"distance\": d} "
          "or {\"around\": PATH, \"radius\": r}, got an object without any of them"}},
        {"a zone along an object that is not there",
         {{"scenes/Level.json", scatter((std::string(kScatterFields) +
                                         R"(, "keepClear": { "along": "/Crystal", "distance": 3 })").c_str())}},
         {"scenes/Level.json: /objects/1/scatter/keepClear/along: no object at \"/Crystal\" (did you mean "
          "\"Crystals\"?)"}},
        {"a scene-wide zone without its radius",
         {{"scenes/Level.json",
           level(R"({ "name": "Pond", "keepClear": { "circle": [0, 0] } }, { "name": "Woods", "scatter": { "seed": 1, "count": 3, "area": { "circle": [0, 0], "radius": 30 }, "items": [ { "prefab": "Tree" } ] } })")}},
         {"scenes/Level.json: /objects/1/keepClear: a circle shape needs \"radius\""}},
        {"more items than the area has room for",
         {{"scenes/Level.json", scatter(R"("seed": 1, "count": 3, "area": { "circle": [0, 0], "radius": 1 }, "spacing": 5, "items": [ { "prefab": "Tree" } ])")}},
         {"scenes/Level.json: /objects/1/scatter: only 1 of 3 items found room: widen the area, or lower the count, "
          "the density or the spacing"}},
        {"an item placed by hand",
         {{"scenes/Level.json", scatter(R"("seed": 1, "count": 3, "area": { "circle": [0, 0], "radius": 30 }, "items": [ { "prefab": "Tree", "position": [0, 0, 0] } ])")}},
         {"scenes/Level.json: /objects/1/scatter/items/0/position: the scatter places its items: an item gives no "
          "\"position\""}},
        {"a fault inside an item, listed once however many are made",
         {{"scenes/Level.json", scatter(R"("seed": 1, "count": 3, "area": { "circle": [0, 0], "radius": 30 }, "items": [ { "prefab": "Tre" } ])")}},
         {"scenes/Level.json: /objects/1/scatter/items/0/prefab: no prefab \"Tre\" (prefabs/Tre.json does not exist) "
          "(did you mean \"Tree\"?)"}},
        {"scatter and along both",
         {{"scenes/Level.json", level(R"({ "name": "A", "scatter": {}, "along": {} })")}},
         {"scenes/Level.json: /objects/1/along: an object makes its children by \"scatter\" or by \"along\", not both"}},
        {"a figure that is not there",
         {{"scenes/Level.json", level(R"({ "name": "Crystals2", "along": { "figure": "Hart", "spacing": 2, "item": { "name": "C" } } })")}},
         {"scenes/Level.json: /objects/1/along/figure: no figure \"Hart\" (figures/Hart.json does not exist) (did you "
          "mean \"Heart\"?)"}},
        {"a figure with a broken point",
         {{"figures/Heart.json", R"({ "lines": [ { "points": [[0, 0], [1]] } ] })"},
          {"scenes/Level.json", level(R"({ "name": "Crystals2", "along": { "figure": "Heart", "spacing": 2, "item": { "name": "C" } } })")}},
         {"figures/Heart.json: /lines/0/points/1: expected a point [x, y], got an array of 1",
          "scenes/Level.json: /objects/1/along/figure: figure \"Heart\" cannot be used until figures/Heart.json is "
          "mended"}},
        {"no spacing to speak of",
         {{"scenes/Level.json", level(R"({ "name": "T", "along": { "path": [[0, 0], [4, 0]], "spacing": 0, "item": { "name": "M" } } })")}},
         {"scenes/Level.json: /objects/1/along/spacing: expected a distance above 0, got the number 0"}},
        {"neither spacing nor count",
         {{"scenes/Level.json", level(R"({ "name": "T", "along": { "path": [[0, 0], [4, 0]], "item": { "name": "M" } } })")}},
         {"scenes/Level.json: /objects/1/along: points along a line need either \"spacing\" (units apart) or "
          "\"count\" (items), or \"corners\""}},
        {"corners on a smooth line",
         {{"scenes/Level.json", level(R"({ "name": "T", "along": { "path": [[0, 0], [4, 0], [4, 4]], "corners": true, "smooth": true, "item": { "name": "M" } } })")}},
         {"scenes/Level.json: /objects/1/along/smooth: a smooth line has no corners to stand on"}},
    };
    for (const FaultCase& c : cases) {
        // A new fine set in every round, so a document replaced by one row is whole again for the
        // next.
        std::map<std::string, std::string> docs = {{"scenes/build-order.json", R"(["Level"])"},
                                                   {"scenes/Level.json", level(R"({ "name": "A", "at": [1, 2] })")},
                                                   {"prefabs/Tree.json", R"({ "name": "Tree" })"},
                                                   {"figures/Heart.json", R"({ "lines": [ { "points": [[0, 0], [1, 1]] } ] })"}};
        // Replaces the document at a known path and adds one at a new path, so a row lists only
        // what differs from the fine set.
        for (auto& [path, text] : c.documents) docs[path] = text;
        ContentCheckReport report = checkContent(documents(docs), addGroundAssets);
        // Compares whole lists, so a second message caused by the same mistake fails the row as
        // well. The rows after a failure still run.
        EXPECT_EQ(report.faults.texts(), c.expected) << c.kind;
    }
}

}  // namespace
