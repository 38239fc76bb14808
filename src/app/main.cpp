#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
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

    app::PlatformOptions platform;
    platform.headless = opt.headless;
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
    app::installPlatform(engine, platform);
    app::registerDemoScene(engine);
    // The documents' build order, intro first; the demo scene, built by code,
    // comes last. Without documents the game starts in the demo.
    std::vector<std::string> order = engine.scenes().buildOrder();
    std::string sceneName = opt.scene.value_or(order.empty() ? app::kDemoSceneName : order.front());
    if (engine.scenes().buildIndexOf(app::kDemoSceneName) < 0) order.push_back(app::kDemoSceneName);
    engine.scenes().setBuildOrder(order);
    if (!engine.scenes().loadScene(sceneName)) return 1;

    long frames = opt.frames.value_or(opt.seconds ? long(*opt.seconds / opt.dt + 0.5) : 720);
    auto start = std::chrono::steady_clock::now();
    long ran = 0;
    // The player may say yes to the quit dialog (or close the window) before then.
    for (; ran < frames && !engine.quitRequested(); ++ran) engine.step(opt.dt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("yarnrace: ran scene %s for %ld frames, %.3f s of game time, in %.3f s of wall time\n",
                engine.scenes().activeScene().name.c_str(), ran, engine.time().time(), wall);
    return 0;
}
