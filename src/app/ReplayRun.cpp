#include "app/ReplayRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/DemoScene.h"
#include "app/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/Excerpt.h"
#include "platform/replay/Replay.h"

namespace yr::app {

int playReplay(const Options& opt) {
    std::string error;
    auto reader = replay::Reader::open(*opt.replay, YARNRACE_VERSION, error);
    if (!reader) {
        std::fprintf(stderr, "yarnrace: %s\n", error.c_str());
        return 2;
    }
    const replay::Header header = reader->header();

    // No data folder given: the engine makes a fresh one and removes it, so
    // the player's own progress is never read or touched.
    Engine engine(EngineConfig{header.seed, ""});
    PlatformOptions platform;
    platform.headless = opt.headless;
    platform.draw = !opt.headless;
    if (!opt.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("yarnrace: no display, so the replay plays headless\n");
        platform.headless = true;
        platform.draw = false;
    }
    if (!installPlatform(engine, platform)) {
        std::fprintf(stderr, "yarnrace: no window could be opened (try --headless)\n");
        return 1;
    }
    ReplayPlayer& player = ReplayPlayer::install(engine, std::move(reader));
    // The scenes as the program sets them up: the documents' build order,
    // then the demo.
    registerDemoScene(engine);
    std::vector<std::string> order = engine.scenes().buildOrder();
    if (engine.scenes().buildIndexOf(kDemoSceneName) < 0) order.push_back(kDemoSceneName);
    engine.scenes().setBuildOrder(order);
    // Asked first, so the refusal is this one line, with the name cut short.
    if (!engine.scenes().canLoad(header.scene) || !engine.scenes().loadScene(header.scene)) {
        std::fprintf(stderr, "yarnrace: %s starts in the scene '%s', which this game does not have\n",
                     opt.replay->c_str(), excerpt(header.scene).c_str());
        return 2;
    }

    // In a window the run plays at the pace it was recorded at: a frame
    // waits until its recorded time has come. Headless it plays at once.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double recorded = 0;  // seconds of recorded frame time so far
    const bool paced = !platform.headless;
    while (!engine.quitRequested() && (!opt.frames || player.framesPlayed() < *opt.frames) && player.nextFrame()) {
        if (paced) std::this_thread::sleep_until(start + std::chrono::duration<double>(recorded));
        recorded += double(player.frameTime());
        engine.step(player.frameTime());
        if (player.difference()) break;
    }

    if (const auto& d = player.difference()) {
        std::printf("replay: frame %ld (game time %.3f s) differs from the recording: %s\n", d->frame, d->gameTime,
                    d->what.c_str());
        return 1;
    }
    replay::Reader& r = player.reader();
    if (!r.ending().empty()) std::printf("replay: %s\n", r.ending().c_str());
    if (!r.atEnd())
        std::printf("replay: stopped after %ld of the recorded frames, identical so far\n", player.framesPlayed());
    else
        std::printf("replay: %ld frames, identical\n", player.framesPlayed());
    return 0;
}

}  // namespace yr::app
