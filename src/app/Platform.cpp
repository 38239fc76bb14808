#include "app/Platform.h"

#include <memory>

#include "app/Registration.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Paths.h"
#include "platform/sdl/SdlEvents.h"

namespace yr::app {

void installPlatform(Engine& engine, const PlatformOptions& options) {
    registerComponents();
    engine.ensureSystem<SdlEvents>();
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
