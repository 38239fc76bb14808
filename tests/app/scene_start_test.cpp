// A constellation's scene named on the command line and played by the
// autopilot, as `yarnrace --headless --autoplay --scene ...` runs it: the
// figure is kept under the scene's name and the run ends on the menu; a
// --pref that says otherwise has the last word.
#include <gtest/gtest.h>

#include <chrono>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunPlan.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"
#include "track/SavedTrack.h"

using namespace yr;

namespace {

int play(const std::vector<std::string>& args) {
    const app::ParseResult parsed = app::parseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    app::GameRun run(parsed.options, app::planRun(parsed.options, false), std::chrono::steady_clock::now());
    if (!run.install()) return run.exitCode();
    return run.loop();
}

}  // namespace

TEST(SceneStart, AConstellationSceneOnTheCommandLineKeepsItsFigureUnlessAPrefSaysItIsNone) {
    struct Case {
        std::vector<std::string> extra;
        bool kept;
    };
    const Case cases[] = {{{}, true}, {{"--pref", "CONSTALLATION=0"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept ? "as the menu starts it" : "CONSTALLATION=0");
        test::TempDir dir("yarnrace-scene-start");
        std::string data = dir.file("");
        data.pop_back();
        std::vector<std::string> args = {"--headless", "--autoplay", "--scene", "CONSTALLATION_SQUARE",
                                         "--data-dir", data};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(play(args), 0);
        EXPECT_EQ(files::exists(data + "/" + trackfiles::constellationFileName("CONSTALLATION_SQUARE")), c.kept);
    }
}
