#pragma once
// The content checker: loads every scene and prefab document without running
// anything, and lists every fault.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentFault.h"
#include "platform/content/DocumentSource.h"

namespace yr {

class Engine;

struct ContentCheckReport {
    FaultList faults;
    // Worth knowing, not a fault: scenes the game knows of but nobody has
    // made yet (the game's own checks add them; see checkLevelCatalogue).
    FaultList warnings;
    std::vector<std::string> buildOrder;  // as scenes/build-order.json lists it, faulty entries left out
    size_t scenes = 0;   // scene documents checked
    size_t prefabs = 0;  // prefab documents checked
    size_t figures = 0;  // figure documents checked
};

// `prepare` sets the engine up as the game does (its asset providers), so
// asset names are checked against what the game can make. `checkAssets`
// then checks the asset files (materials, pictures) before any scene, naming
// each faulty file; it may put what it read into the engine's library, so
// scenes naming a faulty asset are not blamed for it again. A scene the
// build order names whose document cannot be read is a fault: the game
// could not load it.
ContentCheckReport checkContent(std::shared_ptr<const DocumentSource> source,
                                const std::function<void(Engine&)>& prepare = {},
                                const std::function<void(Engine&, FaultList&)>& checkAssets = {});

}  // namespace yr
