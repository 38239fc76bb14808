// Loading a level document: a scene of 500 objects, parsed, built and wired.
// Goal: well under 20 ms (Release).
#include <benchmark/benchmark.h>

#include "platform/content/ContentLibrary.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

using namespace yr;

namespace {

// Times a whole level load from memory: JSON text goes in, and a tree of objects with linked
// components comes out. Waypoint supplies fields of several kinds, among them a colour, a point
// list and references to objects and components. levelDocument writes the scene text once before
// timing; each pass then parses it, builds it and tears it down untimed.
class Waypoint : public Component {
    YR_COMPONENT(Waypoint)
public:
    float speed = 1;
    Vector3 offset;
    Color tint;
    Ref<GameObject> next;
    Ref<Waypoint> previous;
    std::vector<Vector3> path;
    // These strings are the keys the JSON below uses, so renaming one means changing the documents
    // with it.
    static void reflect(Fields<Waypoint>& f) {
        f.add("speed", &Waypoint::speed)
            .add("offset", &Waypoint::offset)
            .add("tint", &Waypoint::tint)
            .add("next", &Waypoint::next)
            .add("previous", &Waypoint::previous)
            .add("path", &Waypoint::path);
    }
};

// A post with a lamp and a sign; its references stay inside it.
const char* kPost = R"({
  "name": "Post", "tag": "Obstacle", "layer": "Obstacle",
  "components": [ { "type": "Waypoint", "next": "Lamp", "previous": "Sign", "speed": 2 } ],
  "children": [
    { "name": "Lamp", "position": [0, 2, 0], "components": [ { "type": "Waypoint", "next": "..", "tint": "#ffcc00" } ] },
    { "name": "Sign", "position": [0, 1, 0.2], "components": [ { "type": "Waypoint", "next": "../Lamp" } ] }
  ]
})";

// 200 waypoints with a child each, chained by paths from the scene root, and
// 33 posts with overrides: 500 objects under one track.
std::string levelDocument() {
    // The count is 200 waypoints with 200 markers, 33 posts of 3 objects each, and Track itself:
    // 400 + 99 + 1 = 500.
    std::string objects;
    auto add = [&](const std::string& o) { objects += (objects.empty() ? "" : ",\n") + o; };
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        // Both links wrap round: Wp199 has Wp0 as next, and Wp0 gets (0 + 199) % 200 = 199 as
        // previous, where i - 1 would give -1.
        add(R"({ "name": "Wp)" + n + R"(", "position": [)" + n + R"(, 0, 1.5], "rotation": [0, )" + n +
            R"(, 0],
               "components": [ { "type": "Waypoint", "speed": 1.25, "offset": [0, 0.5, 0], "tint": [1, 0.5, 0.25],
                                 "next": "/Track/Wp)" + std::to_string((i + 1) % 200) + R"(",
                                 "previous": "../Wp)" + std::to_string((i + 199) % 200) + R"(/Marker",
                                 "path": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]] } ],
               "children": [ { "name": "Marker", "scale": 0.5, "components": [ { "type": "Waypoint", "next": ".." } ] } ] })");
    }
    for (int i = 0; i < 33; ++i)
        add(R"({ "prefab": "Post", "name": "Post)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
            R"(, 0, -3],
               "overrides": { "Lamp": { "Waypoint": { "tint": "#00ff00" } }, "": { "Waypoint": { "next": "/Track/Wp)" +
            std::to_string(i) + R"(" } } } })");
    return R"({ "objects": [ { "name": "Track", "children": [
)" + objects + "\n] } ] }";
}

void BM_LoadSceneOf500Objects(benchmark::State& state) {
    ComponentRegistry::global().add<Waypoint>();
    auto source = std::make_shared<MemorySource>(
        std::map<std::string, std::string>{{"scenes/Level.json", levelDocument()}, {"prefabs/Post.json", kPost}});
    Engine engine;
    size_t built = 0;
    for (auto _ : state) {
        // A fresh library each time, so the prefab is parsed too, as on a first load.
        ContentLibrary library(source);
        FaultList faults;
        {
            // The scope closes before the faults are read, so whatever its end does is timed with
            // the load.
            Engine::BuildScope scope(engine);
            library.buildScene(engine, "Level", faults);
        }
        if (!faults.empty()) {
            state.SkipWithError(faults.all().front().text().c_str());
            break;
        }
        // Teardown stays off the clock. The count comes first, while the level still exists, and
        // destroying Track keeps one pass's objects from piling up in the engine they share.
        state.PauseTiming();
        built = engine.objectCount();
        engine.destroy(*engine.find("Track"));
        engine.step(0.02f);
        state.ResumeTiming();
    }
    state.counters["objects"] = double(built);
}
BENCHMARK(BM_LoadSceneOf500Objects)->Unit(benchmark::kMillisecond);

}  // namespace
