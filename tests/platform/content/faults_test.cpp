// The checker's messages: one faulty document per kind of fault, each giving
// its exact line with the file and the JSON pointer.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "platform/content/ContentCheck.h"

using namespace yr;
using namespace yr::test;

namespace {

// Each test hands the content checker a small set of JSON documents held in memory and compares
// the report with the exact text or counts expected. The table test starts every case from the
// same sound set: a build order naming Level, a scene with two crates and the crate prefab. It
// lays the case's own documents over that set, so what the case changes accounts for the messages.
// Two further tests look past the messages, at the build order the report keeps and at its counts
// of scenes and prefabs. Component types are registered first in each test, because the documents
// name them.
const char* kCrate = R"({
  "name": "Crate",
  "components": [ { "type": "Gadget", "lid": "Lid" } ],
  "children": [ { "name": "Lid", "components": [ { "type": "Marker", "owner": ".." } ] } ]
})";

// The crate twice, so a fault inside it must still be listed once.
const char* kTwoCrates = R"({ "objects": [ { "prefab": "Crate" }, { "prefab": "Crate", "name": "Crate2" } ] })";

// Pastes the component text, unescaped, into a scene whose one object is A, so the text must be
// JSON on its own. Being the first component of the first object fixes the pointer: a bad "type"
// is reported at /objects/0/components/0/type. The explicit std::string is needed because two
// plain C strings cannot be joined with +.
std::string objectWith(const char* component) {
    return std::string(R"({ "objects": [ { "name": "A", "components": [ )") + component + " ] } ] }";
}

// One row of the table. The kind plays no part in the check; it only labels a failure so that the
// row can be found.
struct Case {
    const char* kind;
    // Keys are document paths such as scenes/Level.json. A path already in the fine set takes the
    // place of that document; a new path, such as prefabs/Loop.json, joins the others.
    std::map<std::string, std::string> documents;  // replace or add to the fine set below
    // The full list in the order reported. An extra, missing or reordered message fails the row,
    // which is how "listed once" is proved for a fault inside a prefab placed twice.
    std::vector<std::string> expected;
};

// Syntax faults are located by line and column, the others by pointer. In the first row the stray
// brace is the 16th character of its text, hence column 16; in the second the number begins at
// column 44. The Loop and Spare rows add documents that Level never uses, so they also show that
// the checker reads what no listed scene reaches.
TEST(ContentFaults, EachKindGivesItsExactMessage) {
    // Tests may be run singly or in another order, so each registers the types for itself. When
    // they share a process this runs more than once and has to bear it.
    registerTestTypes();
    // A row that replaces only the scene still has the Crate prefab beside it. The "Crat" row
    // leans on that: without Crate in the set there would be no near name to suggest.
    const Case cases[] = {
        {"syntax error",
         {{"scenes/Level.json", "{ \"objects\": [ }"}},
         {"scenes/Level.json: line 1, column 16: syntax error while parsing value - unexpected '}'; expected '[', "
          "'{', or a literal"}},
        {"number too large for a double",
         {{"scenes/Level.json", R"({ "objects": [ { "name": "A", "position": [1e400, 0, 0] } ] })"}},
         {"scenes/Level.json: line 1, column 44: the number 1e400 is out of range"}},
        {"not a scene",
         {{"scenes/Level.json", "[]"}},
         {"scenes/Level.json: (root): expected a scene (a JSON object with \"objects\"), got an empty array"}},
        {"unknown object property",
         {{"scenes/Level.json", R"({ "objects": [ { "name": "A", "compnents": [] } ] })"}},
         {"scenes/Level.json: /objects/0/compnents: unknown object property \"compnents\" (did you mean "
          "\"components\"?)"}},
        {"unknown tag",
         {{"scenes/Level.json", R"({ "objects": [ { "name": "A", "tag": "Plyer" } ] })"}},
         {"scenes/Level.json: /objects/0/tag: unknown tag \"Plyer\" (did you mean \"Player\"?)"}},
        {"layer out of range",
         {{"scenes/Level.json", R"({ "objects": [ { "name": "A", "layer": 32 } ] })"}},
         {"scenes/Level.json: /objects/0/layer: layer 32 is out of range (0 to 31)"}},
        {"unknown component type",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadgit" })")}},
         {"scenes/Level.json: /objects/0/components/0/type: unknown component type \"Gadgit\" (did you mean "
          "\"Gadget\"?)"}},
        {"unknown field",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "sped": 2 })")}},
         {"scenes/Level.json: /objects/0/components/0/sped: Gadget has no field \"sped\" (did you mean \"speed\"?)"}},
        {"wrong value type",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "offset": [1, 2] })")}},
         {"scenes/Level.json: /objects/0/components/0/offset: expected a Vector3 [x, y, z], got an array of 2"}},
        {"long text shown cut short, on a letter's boundary",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "speed": "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxéééééé" })")}},
         {"scenes/Level.json: /objects/0/components/0/speed: expected a number, got the string "
          "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxééé...\""}},
        {"wrong element type in a list",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "path": [[0, 0, 0], "up"] })")}},
         {"scenes/Level.json: /objects/0/components/0/path/1: expected a Vector3 [x, y, z], got the string \"up\""}},
        {"int out of range",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "count": 3000000000 })")}},
         {"scenes/Level.json: /objects/0/components/0/count: 3000000000 is out of range for an int"}},
        {"colour channel out of range",
         {{"scenes/Level.json", objectWith(R"({ "type": "Marker", "tint": [1, 0.5, 255] })")}},
         {"scenes/Level.json: /objects/0/components/0/tint/2: colour channels go from 0 to 1, got 255"}},
        {"unknown asset",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "material": "Gras" })")}},
         {"scenes/Level.json: /objects/0/components/0/material: no material named \"Gras\""}},
        {"reference to nothing",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "target": "../B" })")}},
         {"scenes/Level.json: /objects/0/components/0/target: no object at \"../B\" from \"/A\""}},
        {"ambiguous path",
         {{"scenes/Level.json",
           R"({ "objects": [ { "name": "Twin" }, { "name": "Twin" },
                             { "name": "A", "components": [ { "type": "Gadget", "waypoints": ["/Twin"] } ] } ] })"}},
         {"scenes/Level.json: /objects/2/components/0/waypoints/0: \"/Twin\" matches 2 objects"}},
        {"object without the referenced component",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "marker": "." })")}},
         {"scenes/Level.json: /objects/0/components/0/marker: \".\" has no Marker"}},
        {"component that does not fit the field",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "marker": { "object": ".", "component": "Gadget" } })")}},
         {"scenes/Level.json: /objects/0/components/0/marker: Gadget is not a Marker"}},
        {"missing prefab",
         {{"scenes/Level.json", R"({ "objects": [ { "prefab": "Crat" } ] })"}},
         {"scenes/Level.json: /objects/0/prefab: no prefab \"Crat\" (prefabs/Crat.json does not exist) (did you "
          "mean \"Crate\"?)"}},
        {"missing template",
         {{"scenes/Level.json", objectWith(R"({ "type": "Gadget", "sparkPrefab": { "prefab": "Spark" } })")}},
         {"scenes/Level.json: /objects/0/components/0/sparkPrefab/prefab: no prefab \"Spark\" (prefabs/Spark.json "
          "does not exist)"}},
        {"prefab that cannot be parsed",
         {{"prefabs/Crate.json", "{ \"name\": \"Crate\", }"}, {"scenes/Level.json", kTwoCrates}},
         {"prefabs/Crate.json: line 1, column 20: syntax error while parsing object key - unexpected '}'; expected "
          "string literal",
          "scenes/Level.json: /objects/0/prefab: prefab \"Crate\" cannot be used until prefabs/Crate.json is mended",
          "scenes/Level.json: /objects/1/prefab: prefab \"Crate\" cannot be used until prefabs/Crate.json is "
          "mended"}},
        {"prefab that contains itself",
         {{"prefabs/Loop.json", R"({ "name": "Loop", "children": [ { "prefab": "Loop" } ] })"}},
         {"prefabs/Loop.json: /children/0/prefab: prefab \"Loop\" contains itself: Loop > Loop"}},
        {"fault inside a prefab, listed once with the prefab's file",
         {{"prefabs/Crate.json", R"({ "name": "Crate", "layer": "Obstacles" })"}, {"scenes/Level.json", kTwoCrates}},
         {"prefabs/Crate.json: /layer: unknown layer \"Obstacles\" (did you mean \"Obstacle\"?)"}},
        {"relative path leaving its prefab",
         {{"prefabs/Crate.json",
           R"({ "name": "Crate", "children": [ { "name": "Lid", "components": [ { "type": "Marker", "owner": "../.." } ] } ] })"},
          {"scenes/Level.json", kTwoCrates}},
         {"prefabs/Crate.json: /children/0/components/0/owner: \"../..\" from \"Lid\" in prefab \"Crate\" leaves "
          "prefab \"Crate\""}},
        {"prefab's path from the scene root that the scene lacks",
         {{"prefabs/Crate.json", R"({ "name": "Crate", "components": [ { "type": "Gadget", "target": "/Flag" } ] })"},
          {"scenes/Level.json", kTwoCrates}},
         {"prefabs/Crate.json: /components/0/target: no object at \"/Flag\" in scene \"Level\""}},
        {"override path that matches nothing",
         {{"scenes/Level.json", R"({ "objects": [ { "prefab": "Crate", "overrides": { "Lud": { "active": false } } } ] })"}},
         {"scenes/Level.json: /objects/0/overrides/Lud: no object \"Lud\" inside prefab \"Crate\" (did you mean "
          "\"Lid\"?)"}},
        {"override of a component the object lacks",
         {{"scenes/Level.json",
           R"({ "objects": [ { "prefab": "Crate", "overrides": { "Lid": { "Gadget": { "speed": 2 } } } } ] })"}},
         {"scenes/Level.json: /objects/0/overrides/Lid/Gadget: \"Lid\" in prefab \"Crate\" has no Gadget"}},
        {"scene missing from the build order",
         {{"scenes/Spare.json", "{}"}},
         {"scenes/build-order.json: (root): scene \"Spare\" (scenes/Spare.json) is not in the build order"}},
        {"scene listed twice",
         {{"scenes/build-order.json", R"(["Level", "Level"])"}},
         {"scenes/build-order.json: /1: \"Level\" is listed twice (first at /0)"}},
    };
    // The rows share nothing but the registered types, so they may be reordered or added to
    // freely.
    for (const Case& c : cases) {
        // Built anew in every round. Kept outside the loop, a faulty document from one row would
        // still be there for the next and add its messages.
        std::map<std::string, std::string> docs = {{"scenes/build-order.json", R"(["Level"])"},
                                                   {"scenes/Level.json", kTwoCrates},
                                                   {"prefabs/Crate.json", kCrate}};
        // Assignment through [] both replaces and adds. An insert would keep the fine document
        // wherever the path exists already, and the row's fault would never reach the checker.
        for (auto& [path, text] : c.documents) docs[path] = text;
        // addTestAssets is passed as a function, not called: it takes an Engine, and this test has
        // none of its own.
        ContentCheckReport report = checkContent(documents(docs), addTestAssets);
        // An EXPECT rather than an ASSERT, so one wrong message does not hide the results of the
        // rows after it.
        EXPECT_EQ(report.faults.texts(), c.expected) << c.kind;
    }
}

// The reverse of the table's Spare row: there a scene exists but is not listed, here one is listed
// but does not exist.
TEST(ContentFaults, ABuildOrderSceneWithoutADocumentIsAFaultTheGameCouldNotLoad) {
    registerTestTypes();
    // Apart from the second name in the build order this is the table's fine set, so a single
    // message is all that may come back.
    ContentCheckReport report =
        checkContent(documents({{"scenes/build-order.json", R"(["Level", "Gone"])"},
                                {"scenes/Level.json", kTwoCrates},
                                {"prefabs/Crate.json", kCrate}}),
                     addTestAssets);
    // The pointer counts array entries from 0, so Level is /0 and Gone is /1. The message is filed
    // under the build order, which names the scene, and mentions the absent document in brackets.
    EXPECT_EQ(report.faults.texts(),
              (std::vector<std::string>{"scenes/build-order.json: /1: scene \"Gone\" cannot be read (scenes/Gone.json: "
                                        "does not exist), so the game cannot load it"}));
    // A scene's index is its place in this list. If unreadable scenes were dropped, those listed
    // after them would move down by one and an index would mean another scene.
    EXPECT_EQ(report.buildOrder, (std::vector<std::string>{"Level", "Gone"})) << "build indices stay as written";
}

// The ground the table stands on: a fault in this set would show up in each row that keeps the
// faulty document. It also proves references in both directions, as the crate's Gadget names its
// child "Lid" and the lid's Marker names its parent with "..".
TEST(ContentFaults, FineContentHasNone) {
    registerTestTypes();
    ContentCheckReport report = checkContent(
        documents({{"scenes/build-order.json", R"(["Level"])"}, {"scenes/Level.json", kTwoCrates}, {"prefabs/Crate.json", kCrate}}),
        addTestAssets);
    // The text after << is evaluated only when the check fails. front() is therefore not reached
    // with an empty list, where calling it would be undefined.
    EXPECT_TRUE(report.faults.empty()) << report.faults.texts().front();
    // The build order lies in the scenes folder too but does not count as a scene.
    EXPECT_EQ(report.scenes, 1u);
    // Counted by document, not by use: the scene places the crate twice and the count is still 1.
    EXPECT_EQ(report.prefabs, 1u);
}

}  // namespace
