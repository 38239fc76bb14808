#include "app/Platform.h"

#include <memory>

#include "app/Registration.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/VrRuntime.h"

namespace yr::app {

void installPlatform(Engine& engine, const PlatformOptions& options) {
    registerComponents();
    engine.ensureSystem<SdlEvents>();
    engine.ensureSystem<Input>();
    engine.ensureSystem<ScreenOverlay>();
    VrRuntime* vr = engine.system<VrRuntime>();
    if (!vr) vr = &engine.addSystem<VrRuntime>(options.headless);
    vr->setBackend(makeControllerBackend(options.controller, options.headless, options.script));
    if (options.sceneDocuments)
        installSceneDocuments(engine, std::make_shared<FolderSource>(options.contentDir.empty() ? contentDir()
                                                                                               : options.contentDir));
}

ContentCheckReport checkContentFolder(const std::string& contentDir) {
    return checkContent(std::make_shared<FolderSource>(contentDir), [&](Engine& engine) {
        PlatformOptions options;
        options.contentDir = contentDir;
        options.sceneDocuments = false;
        installPlatform(engine, options);
    });
}

}  // namespace yr::app
