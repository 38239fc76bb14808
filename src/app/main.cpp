// yarnrace: plan the run from the command line, put the game together, play.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/RunPlan.h"

namespace {

// Taken while the program's statics are made, just before main.
const auto kStartedAt = std::chrono::steady_clock::now();

}  // namespace

int main(int argc, char** argv) {
    using namespace yr;
    const app::ParseResult parsed = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // A malformed line, --help, --version, --check-content and --replay are
    // answered without a game to run.
    if (std::optional<int> answered = app::answerWithoutPlaying(parsed)) return *answered;
    // Headless or in a window, its picture, when it stops.
    app::GameRun run(parsed.options, app::planRun(parsed.options, app::hasDisplay()), kStartedAt);
    // The engine, the platform, the controls and the bots, the first scene.
    if (!run.install()) return run.exitCode();
    // Frames until the plan says stop.
    return run.loop();
}
