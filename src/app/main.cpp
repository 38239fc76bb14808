#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/Platform.h"
#include "app/ReplayRun.h"
#include "bots/EveryBot.h"
#include "game/LevelCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/replay/Replay.h"
#include "platform/storage/AppData.h"
#include "platform/vr/VrRuntime.h"

namespace {

// --check-content: every fault on its own line, then a summary.
int checkContent(const std::string& dir) {
    using namespace yr;
    ContentCheckReport report = app::checkContentFolder(dir);
    for (const ContentFault& f : report.faults.all()) std::printf("%s\n", f.text().c_str());
    for (const ContentFault& w : report.warnings.all()) std::printf("warning: %s\n", w.text().c_str());
    auto count = [](size_t n, const char* one) {
        return n == 0 ? std::string("no ") + one + "s" : std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    std::string summary = count(report.faults.size(), "fault");
    if (!report.warnings.empty()) summary += ", " + count(report.warnings.size(), "warning");
    std::printf("yarnrace: checked %zu scenes and %zu prefabs in %s: %s\n", report.scenes, report.prefabs, dir.c_str(),
                summary.c_str());
    return report.faults.empty() ? 0 : 1;
}

bool hasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Taken while the program's statics are made, just before main.
const auto kStartedAt = std::chrono::steady_clock::now();

}  // namespace

int main(int argc, char** argv) {
    using namespace yr;
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "yarnrace: %s\nTry 'yarnrace --help'.\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("yarnrace %s\n", YARNRACE_VERSION);
        return 0;
    }

    Log::setVerbose(opt.verbose);
    if (opt.checkContent) return checkContent(opt.checkContent->empty() ? contentDir() : *opt.checkContent);
    if (opt.replay) return app::playReplay(opt);

    std::string dataDir = storage::resolveDataDir(opt.dataDir);
    if (!storage::ensureDirectory(dataDir)) return 1;
    // The log of the last run sits beside the saves.
    if (std::string error; !Log::setFile(dataDir + "/yarnrace.log", &error))
        std::fprintf(stderr, "yarnrace: %s\n", error.c_str());

    // The autopilot plays in the window when there is one, headless
    // otherwise; headless it takes a picture of the race start.
    bool headless = opt.headless;
    if (opt.autoplay && !headless && !hasDisplay()) {
        std::printf("yarnrace: no display, so the autopilot plays headless\n");
        headless = true;
    }
    const bool windowed = !headless;
    std::optional<std::string> shotPath = opt.screenshot;
    bool raceStartShot = false;
    if (opt.autoplay && headless && !opt.screenshotAt) {
        raceStartShot = true;
        if (!shotPath) {
            storage::ensureDirectory(dataDir + "/screenshots");
            shotPath = dataDir + "/" + app::kResultsPicture;
        }
    }

    // Headless frames are drawn offscreen, whatever display there is.
    if (!windowed && shotPath) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    app::PlatformOptions platform;
    platform.headless = headless;
    platform.draw = windowed || shotPath.has_value();
    platform.controller = opt.controller;
    if (opt.controller.kind == ControllerKind::Script) {
        std::string error;
        platform.script = ControllerScript::load(opt.controller.scriptPath, error);
        if (!platform.script) {
            std::fprintf(stderr, "yarnrace: %s\n", error.c_str());
            return 2;
        }
    }

    Engine engine(EngineConfig{opt.seed, dataDir});
    bool installed = app::installPlatform(engine, platform);
    if (!installed && raceStartShot && !opt.screenshot) {
        // The picture was only a bonus: play on without drawing.
        std::fprintf(stderr, "yarnrace: offscreen drawing is not available, so no picture of the race start\n");
        platform.draw = false;
        shotPath.reset();
        raceStartShot = false;
        installed = app::installPlatform(engine, platform);
    }
    if (!installed) {
        std::fprintf(stderr, "yarnrace: %s\n", windowed ? "no window could be opened (try --headless)"
                                                        : "offscreen drawing is not available");
        return 1;
    }
    std::unique_ptr<bots::Autopilot> autopilot;
    if (opt.autoplay) {
        auto controller = std::make_unique<ScriptedController>();
        ScriptedController& c = *controller;
        VrRuntime::of(engine).setBackend(std::move(controller));
        autopilot = std::make_unique<bots::Autopilot>(c);
        autopilot->director.onMessage = [](const std::string& text) {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        };
    }
    for (const app::Options::Pref& pref : opt.prefs) {
        switch (pref.type) {
            case keys::KeyType::Int: engine.prefs().setInt(pref.key, pref.intValue); break;
            case keys::KeyType::Float: engine.prefs().setFloat(pref.key, pref.floatValue); break;
            case keys::KeyType::String: engine.prefs().setString(pref.key, pref.text); break;
        }
    }
    app::registerDemoScene(engine);
    // The documents' build order; the demo scene, built by code, comes last.
    // The game starts in the catalogue's start scene, or in the demo without
    // documents. The autopilot starts on the first level.
    std::vector<std::string> order = engine.scenes().buildOrder();
    const std::string& startScene = LevelCatalogue::game().startScene();
    std::string firstScene = engine.scenes().buildIndexOf(startScene) >= 0 ? startScene
                             : order.empty()                          ? app::kDemoSceneName
                                                                      : order.front();
    if (opt.autoplay && engine.scenes().buildIndexOf(LevelCatalogue::game().firstLevelScene()) >= 0) firstScene = LevelCatalogue::game().firstLevelScene();
    std::string sceneName = opt.scene.value_or(firstScene);
    if (engine.scenes().buildIndexOf(app::kDemoSceneName) < 0) order.push_back(app::kDemoSceneName);
    engine.scenes().setBuildOrder(order);
    const auto loadBegan = std::chrono::steady_clock::now();
    if (!engine.scenes().loadScene(sceneName)) return 1;
    ReplayRecorder* recorder = nullptr;
    if (opt.record) {
        std::string error;
        recorder = ReplayRecorder::install(engine, *opt.record, {opt.seed, sceneName, windowed}, error);
        if (!recorder) {
            std::fprintf(stderr, "yarnrace: %s\n", error.c_str());
            return 1;
        }
    }
    GlRenderSystem* gfx = engine.system<GlRenderSystem>();

    // How long to run: --frames or --seconds; headless without them, until
    // the screenshot (or 720 frames); windowed, until the window closes.
    std::optional<long> frameLimit = opt.frames;
    // Headless frames have a fixed length, so seconds are a frame count;
    // windowed frames vary, so the clock decides.
    if (!frameLimit && opt.seconds && !windowed) frameLimit = long(*opt.seconds / opt.dt + 0.5);
    const double timeLimit = windowed && opt.seconds ? *opt.seconds : -1.0;  // -1: none
    const bool stopAtScreenshot = !windowed && shotPath && !opt.autoplay && !opt.frames && !opt.seconds;
    // Headless, the autopilot's run ends when the race has started.
    // Headless, the autopilot's run ends when the results panel shows.
    const bool stopAtResults = !windowed && opt.autoplay && !opt.frames && !opt.seconds;
    if (!frameLimit && !windowed && !stopAtScreenshot && !stopAtResults) frameLimit = 720;
    const double shotAt = opt.screenshotAt.value_or(0.0);
    bool shotPending = shotPath.has_value();
    int exitCode = 0;

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    long frame = 0;
    bool shotFailed = false;
    while (!engine.quitRequested() && (!frameLimit || frame < *frameLimit) &&
           (timeLimit < 0 || double(engine.time().unscaledTime()) < timeLimit)) {
        float dt = opt.dt;
        if (windowed) {
            // Real frame times, paced by vsync; a long stall counts as one slow frame.
            auto now = Clock::now();
            dt = std::clamp(float(std::chrono::duration<double>(now - last).count()), 1e-4f, 0.25f);
            last = now;
            if (frame == 0) dt = opt.dt;
        }
        const bool shootNow =
            shotPending && (raceStartShot ? autopilot->director.outcomeShown()
                                          : engine.time().timeExact() + double(dt) >= shotAt - 1e-9);
        if (shootNow && gfx) gfx->requestScreenshot(*shotPath);
        engine.step(dt);
        ++frame;
        if (frame == 1) {
            // Load times, as a player waits for them.
            const auto now = Clock::now();
            std::fprintf(shotPath && !raceStartShot ? stderr : stdout,
                         "yarnrace: first frame %.3f s after start-up, %.3f s after scene %s began loading\n",
                         std::chrono::duration<double>(now - kStartedAt).count(),
                         std::chrono::duration<double>(now - loadBegan).count(), sceneName.c_str());
        }
        if (shootNow) {
            shotPending = false;
            if (gfx && gfx->lastScreenshot() == *shotPath) {
                if (raceStartShot)
                    std::printf("yarnrace: wrote a picture of the results to %s\n", shotPath->c_str());
                else
                    std::printf("%s\n", shotPath->c_str());
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "yarnrace: the screenshot could not be written: %s\n",
                             gfx ? gfx->lastError().c_str() : "nothing draws");
                shotFailed = true;
            }
            if (stopAtScreenshot || shotFailed) break;
        }
        if (autopilot) {
            // The bots say what happens as it happens; here only whether to go on.
            const std::string failure = autopilot->director.failure(engine);
            if (!failure.empty()) {
                std::fprintf(stderr, "yarnrace: %s\n", failure.c_str());
                exitCode = 1;
                if (!windowed) break;
                autopilot.reset();  // once is enough; the window stays open
            } else if (stopAtResults && autopilot->director.done() && !shotPending) {
                break;
            }
        }
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (autopilot)
        for (const std::string& line : autopilot->director.report()) std::printf("%s\n", line.c_str());
    std::fprintf(shotPath && !raceStartShot ? stderr : stdout,
                 "yarnrace: ran scene %s for %ld frames, %.3f s of game time, in %.3f s of wall time (%.0f× real time)\n",
                 engine.scenes().activeScene().name.c_str(), frame, engine.time().time(), wall,
                 wall > 0 ? double(engine.time().time()) / wall : 0.0);
    if (recorder) {
        const replay::Writer& w = recorder->writer();
        std::printf("yarnrace: recorded %ld frames (%llu bytes) in %s\n", w.frames(),
                    static_cast<unsigned long long>(w.bytes()), w.path().c_str());
        if (!w.error().empty()) exitCode = 1;
    }
    if (shotPending && !windowed && exitCode == 0) {
        if (raceStartShot)
            std::fprintf(stderr, "yarnrace: the run ended before the results, so there is no picture of them\n");
        else
            std::fprintf(stderr, "yarnrace: the run ended before the screenshot time (%.3f s)\n", shotAt);
        return 1;
    }
    return shotFailed ? 1 : exitCode;
}
