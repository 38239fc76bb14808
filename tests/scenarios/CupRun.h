#pragma once
// A cup played as the game plays it (LevelRun), with a stand-in for every
// cup race the game has no document for yet: FOOT HILLS HARD's document,
// built under the missing scene's name, so the flow, the cup slots and the
// stored keys all see the name the catalogue gives. Levels made since stand
// for themselves.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LevelRun.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Paths.h"

namespace yr::test {

// The cup's scenes from slot `from` on that have no document, each now
// built from `standIn`'s; their names, in cup order.
inline std::vector<std::string> standInMissingCupLevels(Engine& engine, int from = 0,
                                                        const std::string& standIn = "SHOEMOUNTAIN_DIFFICULT") {
    auto library = std::make_shared<ContentLibrary>(std::make_shared<FolderSource>(contentDir()));
    std::vector<std::string> order = engine.scenes().buildOrder();
    std::vector<std::string> stoodIn;
    const std::vector<std::string>& cup = LevelCatalogue::game().cupScenes();
    for (size_t slot = size_t(std::max(from, 0)); slot < cup.size(); ++slot) {
        const std::string& scene = cup[slot];
        if (library->hasScene(scene)) continue;
        engine.scenes().registerBuilder(scene, [library, standIn](Engine& e, const std::string&) {
            FaultList faults;
            return library->buildScene(e, standIn, faults);
        });
        order.push_back(scene);
        stoodIn.push_back(scene);
    }
    engine.scenes().setBuildOrder(order);
    return stoodIn;
}

// Takes a scene out of the build order: the game can no longer load it.
inline void dropFromBuildOrder(Engine& engine, const std::string& scene) {
    std::vector<std::string> order = engine.scenes().buildOrder();
    std::erase(order, scene);
    engine.scenes().setBuildOrder(order);
}

}  // namespace yr::test
