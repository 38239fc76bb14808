#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/storage/AppData.h"

namespace {

// --check-content: every fault on its own line, then a summary.
int checkContent(const std::string& dir) {
    using namespace yr;
    ContentCheckReport report = app::checkContentFolder(dir);
    for (const ContentFault& f : report.faults.all()) std::printf("%s\n", f.text().c_str());
    std::printf("yarnrace: checked %zu scenes and %zu prefabs in %s: %s\n", report.scenes, report.prefabs, dir.c_str(),
                report.faults.empty()       ? "no faults"
                : report.faults.size() == 1 ? "1 fault"
                                            : (std::to_string(report.faults.size()) + " faults").c_str());
    return report.faults.empty() ? 0 : 1;
}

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

    if (opt.checkContent) return checkContent(opt.checkContent->empty() ? contentDir() : *opt.checkContent);

    std::string dataDir = storage::resolveDataDir(opt.dataDir);
    if (!storage::ensureDirectory(dataDir)) return 1;

    // Headless frames are drawn offscreen, whatever display there is.
    const bool windowed = !opt.headless;
    if (!windowed && opt.screenshot) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    app::PlatformOptions platform;
    platform.headless = opt.headless;
    platform.draw = windowed || opt.screenshot.has_value();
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
    if (!app::installPlatform(engine, platform)) {
        std::fprintf(stderr, "yarnrace: %s\n", windowed ? "no window could be opened (try --headless)"
                                                        : "offscreen drawing is not available");
        return 1;
    }
    app::registerDemoScene(engine);
    // The documents' build order, intro first; the demo scene, built by code,
    // comes last. Without documents the game starts in the demo.
    std::vector<std::string> order = engine.scenes().buildOrder();
    std::string sceneName = opt.scene.value_or(order.empty() ? app::kDemoSceneName : order.front());
    if (engine.scenes().buildIndexOf(app::kDemoSceneName) < 0) order.push_back(app::kDemoSceneName);
    engine.scenes().setBuildOrder(order);
    if (!engine.scenes().loadScene(sceneName)) return 1;
    GlRenderSystem* gfx = engine.system<GlRenderSystem>();

    // How long to run: --frames or --seconds; headless without them, until
    // the screenshot (or 720 frames); windowed, until the window closes.
    std::optional<long> frameLimit = opt.frames;
    if (!frameLimit && opt.seconds) frameLimit = long(*opt.seconds / opt.dt + 0.5);
    const bool stopAtScreenshot = !windowed && opt.screenshot && !opt.frames && !opt.seconds;
    if (!frameLimit && !windowed && !stopAtScreenshot) frameLimit = 720;
    const double shotAt = opt.screenshotAt.value_or(0.0);
    bool shotPending = opt.screenshot.has_value();

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    long frame = 0;
    bool shotFailed = false;
    while (!engine.quitRequested() && (!frameLimit || frame < *frameLimit)) {
        float dt = opt.dt;
        if (windowed) {
            // Real frame times, paced by vsync; a long stall counts as one slow frame.
            auto now = Clock::now();
            dt = std::clamp(float(std::chrono::duration<double>(now - last).count()), 1e-4f, 0.25f);
            last = now;
            if (frame == 0) dt = opt.dt;
        }
        const bool shootNow = shotPending && engine.time().timeExact() + double(dt) >= shotAt - 1e-9;
        if (shootNow && gfx) gfx->requestScreenshot(*opt.screenshot);
        engine.step(dt);
        ++frame;
        if (shootNow) {
            shotPending = false;
            if (gfx && gfx->lastScreenshot() == *opt.screenshot) {
                std::printf("%s\n", opt.screenshot->c_str());
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "yarnrace: the screenshot could not be written: %s\n",
                             gfx ? gfx->lastError().c_str() : "nothing draws");
                shotFailed = true;
            }
            if (stopAtScreenshot || shotFailed) break;
        }
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(opt.screenshot ? stderr : stdout,
                 "yarnrace: ran scene %s for %ld frames, %.3f s of game time, in %.3f s of wall time\n",
                 engine.scenes().activeScene().name.c_str(), frame, engine.time().time(), wall);
    if (shotPending && !windowed) {
        std::fprintf(stderr, "yarnrace: the run ended before the screenshot time (%.3f s)\n", shotAt);
        return 1;
    }
    return shotFailed ? 1 : 0;
}
