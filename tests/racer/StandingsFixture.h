#pragma once
// The board and announcement prefabs as the game ships them, placed in a
// small test scene (fixtures/StandingsTest.json) and built by the real loader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Registration.h"
#include "game/art/StandingsArt.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/RenderAssets.h"
#include "racer/CatGodAnnouncementController.h"
#include "racer/CharacterExpression.h"
#include "racer/RankingSystemControls.h"

namespace yr::test {

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Call from SetUp: builds the scene into `engine`, failing on any log line.
inline void loadStandingsScene(Engine& engine) {
    app::registerComponents();
    installRenderAssets(engine);
    standingsart::install(engine.assets());
    auto source = std::make_shared<MemorySource>();
    for (const char* prefab : {"StandingsBoard", "StandingsFigure", "StandingsPlace", "CatGodAnnouncements"})
        source->set(std::string("prefabs/") + prefab + ".json",
                    readText(contentDir() + "/prefabs/" + prefab + ".json"));
    source->set("scenes/build-order.json", R"(["StandingsTest"])");
    source->set("scenes/StandingsTest.json",
                readText(std::string(YARNRACE_SOURCE_DIR) + "/tests/racer/fixtures/StandingsTest.json"));
    installSceneDocuments(engine, source);
    Log::clear();
    ASSERT_TRUE(engine.scenes().loadScene("StandingsTest"));
    engine.step(0.02f);
    for (const std::string& line : Log::lines()) ADD_FAILURE() << line;
}

}  // namespace yr::test
