// Scene documents loaded through the scene manager: prefab instances, nested
// children, overrides, cross references and templates.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Tags.h"

using namespace yr;
using namespace yr::test;

namespace {

// A crate with a lid; its references point into itself.
const char* kCrate = R"({
  "name": "Crate", "tag": "SabotageElement", "layer": "Obstacle",
  "components": [ { "type": "Gadget", "self": ".", "lid": "Lid", "marker": "Lid", "speed": 2.5,
                    "target": "Lid", "waypoints": [ "Lid", "." ] } ],
  "children": [ { "name": "Lid", "position": [0, 1, 0],
                  "components": [ { "type": "Marker", "owner": "..", "label": "lid" }, { "type": "Marker", "label": "inner" } ] } ]
})";

// Prefabs nest: a stack of two crates, the top one relabelled.
const char* kStack = R"({
  "name": "Stack",
  "children": [
    { "prefab": "Crate", "name": "Bottom" },
    { "prefab": "Crate", "name": "Top", "position": [0, 2, 0],
      "overrides": { "Lid": { "Marker": { "label": "top lid" } } } }
  ]
})";

// Used only as a template: an inner reference and one to the scene.
const char* kSpark = R"({
  "name": "Spark",
  "components": [ { "type": "Gadget", "self": ".", "lid": "Tail", "target": "/Goal", "sparkPrefab": { "prefab": "Spark" } } ],
  "children": [ { "name": "Tail" } ]
})";

// Paths with a leading slash start at the scene's top level, and others start at the object that
// holds the component. From Lap, ".." is Track and "../.." is the top level, so "../../Goal" and
// "/Goal" name the same object. The instance of Stack is renamed by the override under the empty
// key, which addresses the instance's root, and every other path must use the new name Pile.
const char* kLevel = R"({
  "objects": [
    { "name": "Goal", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
      "components": [ { "type": "Marker", "label": "goal", "tint": "#ff000080" } ] },
    { "name": "Track", "children": [
      { "prefab": "Stack", "position": [5, 0, 0],
        "overrides": {
          "": { "name": "Pile" },
          "Top": { "active": false },
          "Top/Lid": { "Marker#1": { "label": "second" } },
          "Bottom/Lid": { "Marker": { "owner": "/Goal" } },
          "Bottom": { "Gadget": { "speed": 4, "target": null, "waypoints": [ "/Goal" ] } } } },
      { "name": "Lap", "components": [ {
          "type": "Gadget", "enabled": false,
          "armed": true, "count": 3, "title": "lap one", "size": [1, 2], "offset": [0, 0.5, 0], "turn": [0, 0, 90],
          "target": "../../Goal",
          "marker": { "object": "/Track/Pile/Top/Lid", "component": "Marker" },
          "waypoints": [ "/Goal", "../Pile/Bottom", null ],
          "path": [ [0, 0, 0], [1, 0, 1] ],
          "sparkPrefab": { "prefab": "Spark" },
          "material": "Grass" } ] }
    ] }
  ]
})";

// The build order names only Level. A test can replace one document with set() before it passes
// the source to load(), as the two fault tests do with the scene itself.
std::shared_ptr<MemorySource> fixture() {
    return documents({{"scenes/build-order.json", R"(["Level"])"},
                      {"scenes/Level.json", kLevel},
                      {"prefabs/Crate.json", kCrate},
                      {"prefabs/Stack.json", kStack},
                      {"prefabs/Spark.json", kSpark}});
}

// Null in gives null out, so the result of one look-up can be passed to the next and checked once
// at the end.
GameObject* child(GameObject* o, const char* path) { return o ? o->findChild(path) : nullptr; }

// Each test gets its own Engine, because gtest constructs the fixture anew. The log is static and
// shared, so it has to be emptied between tests.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        // Documents name component types by string, so the types must be known before a scene is
        // loaded.
        registerTestTypes();
        addTestAssets(engine);
        Log::clear();
    }
    // A true result from loadScene() does not mean that the scene was built: the unreadable scene
    // passes this assertion as well, and its failure shows only in the log. A failed ASSERT leaves
    // just this helper, not the test that called it.
    void load(std::shared_ptr<MemorySource> source, const char* scene) {
        installSceneDocuments(engine, std::move(source));
        ASSERT_TRUE(engine.scenes().loadScene(scene));
        // Tests look at the world only after one full step, so hooks that belong to the first
        // frame have had their turn.
        engine.step(0.02f);
    }
    Engine engine;
};

TEST_F(Loading, SceneBuildsObjectsInstancesOverridesAndReferences) {
    load(fixture(), "Level");
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
    EXPECT_EQ(engine.scenes().buildOrder(), std::vector<std::string>{"Level"});

    GameObject* goal = engine.find("Goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->tag(), "Player");
    EXPECT_NEAR(goal->transform().position().y, 2.0f, 1e-5f);
    // Rotations in documents are Euler angles in degrees.
    EXPECT_NEAR(goal->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(goal->transform().localScale().z, 2.0f, 1e-6f);
    auto* goalMarker = goal->getComponent<Marker>();
    ASSERT_NE(goalMarker, nullptr);
    EXPECT_EQ(goalMarker->label, "goal");
    // The colour's digits are read in the order red, green, blue, alpha: ff, 00, 00, 80 gives 255,
    // 0, 0, 128.
    EXPECT_EQ(goalMarker->tint, Color::rgb8(255, 0, 0, 128));

    // The prefab calls its root "Stack". Finding it as "Pile" proves that the root override was
    // applied.
    GameObject* stack = engine.find("Track")->findChild("Pile");
    ASSERT_NE(stack, nullptr);
    EXPECT_NEAR(stack->transform().position().x, 5.0f, 1e-5f);
    GameObject* bottom = child(stack, "Bottom");
    GameObject* top = child(stack, "Top");
    ASSERT_TRUE(bottom && top);
    EXPECT_EQ(bottom->tag(), "SabotageElement");
    EXPECT_EQ(bottom->layer(), layers::Obstacle);
    // Top is switched off by the scene, yet the child look-up above still returns it, since paths
    // reach inactive objects.
    EXPECT_FALSE(top->activeSelf());
    EXPECT_NEAR(top->transform().localPosition().y, 2.0f, 1e-6f);

    // Each instance's inner references point into that instance.
    for (GameObject* crate : {bottom, top}) {
        auto* g = crate->getComponent<Gadget>();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->self.get(), crate);
        EXPECT_EQ(g->lid.get(), child(crate, "Lid"));
        // Lid carries two Markers. A plain path in a component field picks the first one of the
        // matching type.
        EXPECT_EQ(g->marker.get(), child(crate, "Lid")->getComponent<Marker>());
    }
    // The scene's values replace the prefab's, references included.
    auto* bg = bottom->getComponent<Gadget>();
    auto* tg = top->getComponent<Gadget>();
    EXPECT_FLOAT_EQ(bg->speed, 4.0f);
    EXPECT_FLOAT_EQ(tg->speed, 2.5f);
    // An explicit null in an override clears the reference. Without it the prefab's "Lid" would
    // remain, as it does in the top crate.
    EXPECT_TRUE(bg->target.isNull());
    EXPECT_EQ(tg->target.get(), child(top, "Lid"));
    // An override replaces a list as a whole and does not merge it: the prefab's two waypoints
    // become the scene's one.
    ASSERT_EQ(bg->waypoints.size(), 1u);
    EXPECT_EQ(bg->waypoints[0].get(), goal);
    ASSERT_EQ(tg->waypoints.size(), 2u);
    // The prefab's second waypoint is ".", the object that holds the component.
    EXPECT_EQ(tg->waypoints[1].get(), top);
    auto* bottomLid = child(bottom, "Lid")->getComponent<Marker>();
    auto* topLid = child(top, "Lid")->getComponent<Marker>();
    EXPECT_EQ(bottomLid->owner.get(), goal);  // the scene's override replaced the prefab's ".."
    EXPECT_EQ(bottomLid->label, "lid");
    EXPECT_EQ(topLid->owner.get(), top);
    EXPECT_EQ(topLid->label, "top lid");
    // The number after # counts from zero among components of the same type, so "Marker#1" is the
    // second Marker. The first keeps the label that Stack gave it, which shows that overrides from
    // both levels are applied together.
    EXPECT_EQ(child(top, "Lid")->getComponents<Marker>()[1]->label, "second");
    EXPECT_EQ(child(bottom, "Lid")->getComponents<Marker>()[1]->label, "inner");

    GameObject* lap = engine.find("Lap");
    ASSERT_NE(lap, nullptr);
    auto* g = lap->getComponent<Gadget>();
    EXPECT_FALSE(g->enabled());
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->title, "lap one");
    EXPECT_EQ(g->size.y, 2.0f);
    EXPECT_EQ(g->offset.y, 0.5f);
    // A turn of 90 degrees about z takes right, (1, 0, 0), to up, (0, 1, 0), hence y is 1.
    EXPECT_NEAR((g->turn * Vector3::right()).y, 1.0f, 1e-5f);
    EXPECT_EQ(g->target.get(), goal);
    // The long form names object and component type separately. Its target lies in the inactive
    // Top, so references resolve to inactive objects too.
    EXPECT_EQ(g->marker.get(), topLid);
    ASSERT_EQ(g->waypoints.size(), 3u);
    EXPECT_EQ(g->waypoints[0].get(), goal);
    EXPECT_EQ(g->waypoints[1].get(), bottom);
    // A null entry keeps its place in the list, which is why the size is 3 and not 2.
    EXPECT_TRUE(g->waypoints[2].isNull());
    ASSERT_EQ(g->path.size(), 2u);
    EXPECT_EQ(g->path[1].z, 1.0f);
    ASSERT_NE(g->material, nullptr);
    EXPECT_EQ(g->material->name, "Grass");
    // Create hooks ran after the whole scene was wired, disabled component too.
    EXPECT_TRUE(g->created);
    // The component notes in its create hook whether target was set, so this fails if hooks run
    // before references are resolved.
    EXPECT_TRUE(g->targetSetAtCreate);
}

TEST_F(Loading, TemplatesStayHiddenAndCopiesKeepWorkingReferences) {
    load(fixture(), "Level");
    auto* lap = engine.find("Lap")->getComponent<Gadget>();
    GameObject* spark = lap->sparkPrefab.get();
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->name(), "Spark");
    // The template is a real object that is kept inactive, which hides it from the searches below
    // and holds back its create hook.
    EXPECT_FALSE(spark->activeInHierarchy());
    EXPECT_EQ(engine.find("Spark"), nullptr);
    EXPECT_EQ(engine.findObjectsOfType<Gadget>().size(), 2u);  // Bottom and Lap: Top is inactive, and so is the template
    auto* tmplGadget = spark->getComponent<Gadget>();
    EXPECT_FALSE(tmplGadget->created);
    EXPECT_EQ(tmplGadget->sparkPrefab.get(), spark);  // a prefab may name itself as its copies' template

    // The copy becomes active although its template is not, so its hooks run and it can be found.
    GameObject& copy = engine.instantiate(*spark, Vector3{0, 3, 0}, Quaternion::identity());
    engine.step(0.02f);
    EXPECT_EQ(copy.name(), "Spark(Clone)");
    EXPECT_TRUE(copy.activeInHierarchy());
    auto* cg = copy.getComponent<Gadget>();
    ASSERT_NE(cg, nullptr);
    EXPECT_TRUE(cg->created);
    // References to objects inside the template are moved to their counterparts in the copy.
    EXPECT_EQ(cg->self.get(), &copy);
    EXPECT_EQ(cg->lid.get(), copy.findChild("Tail"));
    EXPECT_EQ(cg->target.get(), engine.find("Goal"));  // outside the template: kept

    // The templates go with their scene.
    Ref<GameObject> tmpl(spark);
    engine.scenes().setBuildOrder({"Level", "Empty"});
    // This builder reports success without making anything, so whatever is gone afterwards was
    // removed by the scene change.
    engine.scenes().registerBuilder("Empty", [](Engine&, const std::string&) { return true; });
    engine.scenes().loadScene("Empty");
    engine.step(0.02f);
    // Only the handle may be asked here. The raw pointer spark dangles once the template is freed.
    EXPECT_FALSE(tmpl);
}

TEST_F(Loading, FaultySceneLogsItsFaultsAndBuildsTheRest) {
    auto source = fixture();
    // The scene mixes an unknown type, a value of the wrong kind, an unknown field and a dangling
    // path with valid data beside each of them.
    source->set("scenes/Level.json", R"({
      "objects": [
        { "name": "Goal", "components": [ { "type": "Rocket" }, { "type": "Marker", "label": 7 } ] },
        { "name": "Lap", "components": [ { "type": "Gadget", "target": "/Goal", "lid": "/Gaol", "count": 2 } ] },
        { "prefab": "Crate", "position": [1, 0, 0], "overrides": { "Lid": { "Marker": { "label": "x", "colour": 1 } } } }
      ]
    })");
    load(source, "Level");
    // The whole log is compared, so order counts. The fault in object 1 comes after the one in
    // object 2 because references are resolved only when all objects have been built. Indices in
    // the paths count from zero.
    EXPECT_EQ(Log::lines(),
              (std::vector<std::string>{
                  "scenes/Level.json: /objects/0/components/0/type: unknown component type \"Rocket\"",
                  "scenes/Level.json: /objects/0/components/1/label: expected a string, got the number 7",
                  "scenes/Level.json: /objects/2/overrides/Lid/Marker/colour: Marker has no field \"colour\"",
                  "scenes/Level.json: /objects/1/components/0/lid: no object at \"/Gaol\" (did you mean \"Goal\"?)",
              }));
    GameObject* goal = engine.find("Goal");
    ASSERT_NE(goal, nullptr);
    // The Marker itself survives; only its bad label was refused.
    EXPECT_NE(goal->getComponent<Marker>(), nullptr);
    auto* lap = engine.find("Lap")->getComponent<Gadget>();
    // The unresolved lid costs neither the reference nor the number next to it.
    EXPECT_EQ(lap->target.get(), goal);
    EXPECT_EQ(lap->count, 2);
    GameObject* crate = engine.find("Crate");
    ASSERT_NE(crate, nullptr);
    // The valid label is applied even though "colour" in the same override was rejected.
    EXPECT_EQ(crate->findChild("Lid")->getComponent<Marker>()->label, "x");
}

TEST_F(Loading, UnreadableSceneIsLoggedAndNothingIsBuilt) {
    auto source = fixture();
    // The text ends before the array and the outer object are closed, while object A is complete.
    source->set("scenes/Level.json", "{ \"objects\": [ { \"name\": \"A\" } ");
    load(source, "Level");
    // The expected text stops before the column number, so the exact position is left open.
    EXPECT_TRUE(Log::contains("scenes/Level.json: line 1, column "));
    EXPECT_TRUE(Log::contains("Scene 'Level' could not be built"));
    // A is well formed but must not appear: a document that fails to parse yields no partial
    // scene.
    EXPECT_EQ(engine.find("A"), nullptr);
}

}  // namespace
