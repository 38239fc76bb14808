#include "app/GameRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/DemoScene.h"
#include "app/Platform.h"
#include "app/SceneLines.h"
#include "app/TrackArgument.h"
#include "bots/EveryBot.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/replay/Replay.h"
#include "platform/storage/AppData.h"
#include "platform/vr/VrRuntime.h"

namespace yr::app {

GameRun::GameRun(const Options& options, RunPlan plan, Clock::time_point startedAt)
    : options_(options), plan_(std::move(plan)), startedAt_(startedAt) {}

// The bots go before the engine whose controller they drive.
GameRun::~GameRun() { autopilot_.reset(); }

bool GameRun::install() {
    exitCode_ = 1;
    dataDir_ = storage::resolveDataDir(options_.dataDir);
    if (!storage::ensureDirectory(dataDir_)) return false;
    // The log of the last run sits beside the saves.
    if (std::string error; !Log::setFile(dataDir_ + "/yarnrace.log", &error))
        std::fprintf(stderr, "yarnrace: %s\n", error.c_str());
    if (plan_.noDisplayForAutoplay) std::printf("yarnrace: no display, so the autopilot plays headless\n");
    picture_ = plan_.picture;
    if (plan_.pictureInDataFolder) {
        storage::ensureDirectory(dataDir_ + "/screenshots");
        picture_ = dataDir_ + "/" + kResultsPicture;
    }
    // A track that cannot be raced is refused before anything is written.
    std::optional<TrackArgument> track;
    if (options_.track) {
        std::string error;
        track = readTrackArgument(dataDir_, *options_.track, error);
        if (!track) {
            std::fprintf(stderr, "yarnrace: %s; nothing is raced or kept\n", error.c_str());
            exitCode_ = 2;
            return false;
        }
    }
    if (!installEngine()) return false;
    if (track && !takeTrack(*track)) return false;
    if (plan_.autoplay) installBots();
    writePrefs();
    if (!loadFirstScene()) return false;
    if (options_.record) {
        std::string error;
        recorder_ =
            ReplayRecorder::install(*engine_, *options_.record, {options_.seed, sceneName_, !plan_.headless}, error);
        if (!recorder_) {
            std::fprintf(stderr, "yarnrace: %s\n", error.c_str());
            return false;
        }
    }
    gfx_ = engine_->system<GlRenderSystem>();
    exitCode_ = 0;
    return true;
}

bool GameRun::installEngine() {
    // Headless frames are drawn offscreen, whatever display there is.
    if (plan_.headless && picture_) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PlatformOptions platform;
    platform.headless = plan_.headless;
    platform.draw = plan_.draw;
    platform.controller = options_.controller;
    if (options_.controller.kind == ControllerKind::Script) {
        std::string error;
        platform.script = ControllerScript::load(options_.controller.scriptPath, error);
        if (!platform.script) {
            std::fprintf(stderr, "yarnrace: %s\n", error.c_str());
            exitCode_ = 2;
            return false;
        }
    }
    engine_ = std::make_unique<Engine>(EngineConfig{options_.seed, dataDir_});
    // What the game keeps is dated by the wall clock, read here at the
    // edge; the loop itself never reads it.
    engine_->setDateSource(wallClockDate);
    bool installed = installPlatform(*engine_, platform);
    if (!installed && plan_.pictureAtOutcome && !options_.screenshot) {
        // The picture was only a bonus: play on without drawing.
        std::fprintf(stderr, "yarnrace: offscreen drawing is not available, so no picture of the race start\n");
        plan_.draw = platform.draw = false;
        plan_.pictureAtOutcome = plan_.pictureInDataFolder = false;
        picture_.reset();
        installed = installPlatform(*engine_, platform);
    }
    if (!installed)
        std::fprintf(stderr, "yarnrace: %s\n",
                     plan_.headless ? "offscreen drawing is not available" : "no window could be opened (try --headless)");
    return installed;
}

bool GameRun::takeTrack(const TrackArgument& track) {
    std::string error, said;
    const std::optional<std::string> file = takeTrackArgument(*engine_, track, error, said);
    if (!file) {
        std::fprintf(stderr, "yarnrace: %s; nothing is raced or kept\n", error.c_str());
        exitCode_ = 2;
        return false;
    }
    std::printf("%s\n", said.c_str());
    std::fflush(stdout);
    keptTrackFile_ = *file;
    keptTrackScene_ = track.track.scene;
    return true;
}

void GameRun::installBots() {
    auto controller = std::make_unique<ScriptedController>();
    ScriptedController& c = *controller;
    VrRuntime::of(*engine_).setBackend(std::move(controller));
    autopilot_ = std::make_unique<bots::Autopilot>(c);
    autopilot_->bots.menu.setPlan(menuPlanOf(options_));
    autopilot_->director.onMessage = [](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    };
}

void GameRun::writePrefs() {
    // The kept track is the race --track asks for, or the menu's "MY TRACK"
    // once chosen; a run started anywhere else draws. A scene started here
    // plays in the mode the menu would start it in; a --pref still has the
    // last word.
    if (!keptTrackFile_.empty()) {
        modes::writeStart(engine_->prefs(), modes::startKeptTrack(keptTrackScene_, keptTrackFile_));
    } else {
        keys::KeptTrack.write(engine_->prefs(), "");
        if (options_.scene)
            if (auto start = modes::startOfScene(LevelCatalogue::game(), *options_.scene))
                modes::writeStart(engine_->prefs(), *start);
    }
    for (const Options::Pref& pref : options_.prefs) {
        switch (pref.type) {
            case keys::KeyType::Int: engine_->prefs().setInt(pref.key, pref.intValue); break;
            case keys::KeyType::Float: engine_->prefs().setFloat(pref.key, pref.floatValue); break;
            case keys::KeyType::String: engine_->prefs().setString(pref.key, pref.text); break;
        }
    }
}

bool GameRun::loadFirstScene() {
    registerDemoScene(*engine_);
    // The documents' build order; the demo scene, built by code, comes last.
    // The game starts in the catalogue's start scene, or in the demo without
    // documents; so does the autopilot, which plays the whole game.
    SceneManager& scenes = engine_->scenes();
    std::vector<std::string> order = scenes.buildOrder();
    const LevelCatalogue& catalogue = LevelCatalogue::game();
    std::string first = scenes.buildIndexOf(catalogue.startScene()) >= 0 ? catalogue.startScene()
                        : order.empty()                                   ? std::string(kDemoSceneName)
                                                                          : order.front();
    sceneName_ = options_.scene.value_or(keptTrackScene_.empty() ? first : keptTrackScene_);
    if (scenes.buildIndexOf(kDemoSceneName) < 0) order.push_back(kDemoSceneName);
    scenes.setBuildOrder(order);
    engine_->addSystem<SceneLines>();
    loadBegan_ = Clock::now();
    return scenes.loadScene(sceneName_);
}

bool GameRun::pictureDue(float dt) const {
    if (!picture_) return false;
    if (plan_.pictureAtOutcome) return autopilot_ && autopilot_->director.outcomeShown();
    return engine_->time().timeExact() + double(dt) >= plan_.pictureAt - 1e-9;
}

// False when the run should stop: the picture was its answer, or it failed.
bool GameRun::reportPicture() {
    const std::string path = *picture_;
    picture_.reset();
    if (gfx_ && gfx_->lastScreenshot() == path) {
        if (plan_.pictureAtOutcome)
            std::printf("yarnrace: wrote a picture of the results to %s\n", path.c_str());
        else
            std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "yarnrace: the screenshot could not be written: %s\n",
                     gfx_ ? gfx_->lastError().c_str() : "nothing draws");
        pictureFailed_ = true;
    }
    return !plan_.stopAtPicture && !pictureFailed_;
}

bool GameRun::watchBots() {
    if (!autopilot_) return true;
    const bots::Director& bots = autopilot_->director;
    const std::string failure = bots.failure(*engine_);
    if (!failure.empty()) {
        std::fprintf(stderr, "yarnrace: %s\n", failure.c_str());
        exitCode_ = 1;
        if (plan_.headless) return false;
        autopilot_.reset();  // once is enough; the window stays open
        return true;
    }
    // Over when the menu is back after the game; a run of menu clicks that
    // started no game has no results to picture.
    return !(plan_.stopAtOutcome && bots.runOver() && (!picture_ || plan_.pictureAtOutcome));
}

int GameRun::loop() {
    Engine& engine = *engine_;
    const bool windowed = !plan_.headless;
    const auto start = Clock::now();
    auto last = start;
    long frame = 0;
    while (!engine.quitRequested() && (!plan_.frameLimit || frame < *plan_.frameLimit) &&
           (plan_.timeLimit < 0 || double(engine.time().unscaledTime()) < plan_.timeLimit)) {
        float dt = plan_.dt;
        if (windowed) {
            // Real frame times, paced by vsync; a long stall counts as one slow frame.
            const auto now = Clock::now();
            dt = std::clamp(float(std::chrono::duration<double>(now - last).count()), 1e-4f, 0.25f);
            last = now;
            if (frame == 0) dt = plan_.dt;
        }
        const bool shootNow = pictureDue(dt);
        if (shootNow && gfx_) gfx_->requestScreenshot(*picture_);
        engine.step(dt);
        ++frame;
        if (frame == 1) {
            // Load times, as a player waits for them.
            const auto now = Clock::now();
            std::fprintf(plan_.quietStdout() ? stderr : stdout,
                         "yarnrace: first frame %.3f s after start-up, %.3f s after scene %s began loading\n",
                         std::chrono::duration<double>(now - startedAt_).count(),
                         std::chrono::duration<double>(now - loadBegan_).count(), sceneName_.c_str());
            std::fflush(plan_.quietStdout() ? stderr : stdout);
        }
        if (shootNow && !reportPicture()) break;
        if (!watchBots()) break;
    }
    printSummary(frame, std::chrono::duration<double>(Clock::now() - start).count());
    if (picture_ && plan_.pictureAtOutcome && autopilot_ && autopilot_->director.runOver()) {
        std::printf("yarnrace: no results were shown, so there is no picture of them\n");
    } else if (picture_ && !windowed && exitCode_ == 0) {
        if (plan_.pictureAtOutcome)
            std::fprintf(stderr, "yarnrace: the run ended before the results, so there is no picture of them\n");
        else
            std::fprintf(stderr, "yarnrace: the run ended before the screenshot time (%.3f s)\n", plan_.pictureAt);
        return 1;
    }
    return pictureFailed_ ? 1 : exitCode_;
}

void GameRun::printSummary(long frames, double wall) {
    Engine& engine = *engine_;
    if (autopilot_) {
        for (const std::string& line : autopilot_->director.report()) std::printf("%s\n", line.c_str());
        // Each was said when it was met; the run fails for them at its end.
        if (autopilot_->bots.menu.missedControls() > 0) exitCode_ = 1;
    }
    std::fprintf(plan_.quietStdout() ? stderr : stdout,
                 "yarnrace: ran scene %s for %ld frames, %.3f s of game time, in %.3f s of wall time (%.0f× real time)\n",
                 engine.scenes().activeScene().name.c_str(), frames, engine.time().time(), wall,
                 wall > 0 ? double(engine.time().time()) / wall : 0.0);
    if (recorder_) {
        const replay::Writer& w = recorder_->writer();
        std::printf("yarnrace: recorded %ld frames (%llu bytes) in %s\n", w.frames(),
                    static_cast<unsigned long long>(w.bytes()), w.path().c_str());
        if (!w.error().empty()) exitCode_ = 1;
    }
}

}  // namespace yr::app
