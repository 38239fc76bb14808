#include "app/Platform.h"

#include <memory>

#include "app/Registration.h"
#include "game/CatalogueCheck.h"
#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"
#include "game/art/BurgerArt.h"
#include "game/art/MenuArt.h"
#include "game/art/RadIvoArt.h"
#include "game/art/StandingsArt.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/vr/OpenXrController.h"
#include "platform/vr/VrRuntime.h"
#include "racer/RacerStateHash.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSet.h"

namespace yr::app {

namespace {

// Headless runs never touch a sound device (without one, the audio libraries
// print errors of their own); a window without a device plays silently.
std::unique_ptr<AudioBackend> chooseAudioBackend(bool headless) {
    if (headless) return std::make_unique<SilentBackend>();
    std::string error;
    if (auto openal = OpenAlBackend::openDevice(&error)) {
        Log::info("audio: playing through " + openal->deviceName());
        return openal;
    }
    Log::info("audio: " + error + ", so the game runs without sound");
    return std::make_unique<SilentBackend>();
}

// A headset when one is asked for, or by default in a window when an OpenXR
// runtime has one; else the controls the choice names. Asked for and not
// there, it says why in one line.
std::unique_ptr<ControllerBackend> chooseController(Engine& engine, const PlatformOptions& options) {
    const ControllerKind kind = options.controller.kind;
    // Built first because connect takes ownership of it. After a failed connect this pointer has
    // been moved from, which is why the last line builds a fresh one from the same options.
    auto plain = makeControllerBackend(options.controller, options.headless, options.script);
    // A Default choice looks for a headset only with a window and a GL renderer, so the renderer
    // has to be installed before this runs. An explicit Vr choice tries in either case.
    const bool tryHeadset = kind == ControllerKind::Vr || (kind == ControllerKind::Default && !options.headless &&
                                                           engine.system<GlRenderSystem>());
    if (!tryHeadset) return plain;
    std::string why;
    if (auto headset = OpenXrController::connect(engine, std::move(plain), why)) return headset;
    if (kind == ControllerKind::Vr) Log::warning("headset: " + why + "; playing with the desktop controls");
    else Log::info("headset: " + why);
    return makeControllerBackend(options.controller, options.headless, options.script);
}

}  // namespace

bool installPlatform(Engine& engine, const PlatformOptions& options) {
    registerComponents();
    LevelCatalogue::game();  // read now, so a fault in it is logged at start-up
    // A session that could not read a busy save file must not undo progress
    // in it when it writes its own.
    engine.prefs().setKeepRule([](std::string_view key, const PreferenceStore::Value& inFile,
                                  const PreferenceStore::Value& written) {
        return keys::keptProgress(key, inFile, written);
    });
    engine.ensureSystem<SdlEvents>();
    installRenderAssets(engine, options.contentDir);
    standingsart::install(engine.assets());
    radivoart::install(engine.assets());
    burgerart::install(engine.assets());
    menuart::install(engine.assets());
    // Drawn on a few threads while the first scene builds, not in its first frame.
    prepareGeneratedTextures();
    standingsart::prepareInBackground();
    radivoart::prepareInBackground();
    // The headset draws with the game's GL context: offscreen when headless.
    const bool headset = options.controller.kind == ControllerKind::Vr;
    if ((options.draw || headset) && !engine.system<GlRenderSystem>()) {
        GlRenderOptions gl;
        gl.window = !options.headless;
        std::string error;
        if (!GlRenderSystem::install(engine, gl, &error)) {
            Log::error((gl.window ? "could not open the game window: " : "could not draw offscreen: ") + error);
            return false;
        }
    }
    engine.ensureSystem<PhysicsWorld>();
    engine.ensureSystem<RacerStateHash>();
    engine.ensureSystem<Input>();
    engine.ensureSystem<ScreenOverlay>();
    VrRuntime* vr = engine.system<VrRuntime>();
    if (!vr) vr = &engine.addSystem<VrRuntime>(options.headless);
    vr->setVignetteKey(keys::ComfortVignette.name);
    vr->setBackend(chooseController(engine, options));

    AudioSystem& audio = engine.ensureSystem<AudioSystem>();
    audio.setBackend(chooseAudioBackend(options.headless));
    audio.prepareInBackground(registerSoundSet(engine.assets()));

    if (options.sceneDocuments)
        installSceneDocuments(engine, std::make_shared<FolderSource>(options.contentDir.empty() ? contentDir()
                                                                                               : options.contentDir));
    return true;
}

ContentCheckReport checkContentFolder(const std::string& contentDir) {
    auto source = std::make_shared<FolderSource>(contentDir);
    auto prepare = [&](Engine& engine) {
        PlatformOptions options;
        options.contentDir = contentDir;
        options.sceneDocuments = false;
        installPlatform(engine, options);
    };
    auto checkAssets = [&](Engine& engine, FaultList& faults) {
        for (const std::string& name : source->list("textures", ".png")) {
            const std::string path = source->displayName("textures/" + name + ".png");
            std::string error;
            if (Texture::loadFile(path, &error)) continue;
            if (error.starts_with(path + ": ")) error.erase(0, path.size() + 2);
            faults.add(ContentFault{path, "", error});
        }
        for (const std::string& name : source->list("materials", ".json")) {
            const std::string path = source->displayName("materials/" + name + ".json");
            Material::Fault fault;
            auto material = Material::loadFile(path, engine.assets(), fault);
            if (!material) {
                faults.add(ContentFault{path, fault.where, fault.what});
                material = std::make_shared<Material>();  // what the game draws instead
            }
            material->name = name;
            engine.assets().add(Material::kKind, material);
        }
        // The headset's controller bindings: "FILE: PLACE: what".
        if (source->exists(kXrBindingsFile)) {
            const std::string path = source->displayName(kXrBindingsFile);
            std::vector<std::string> found;
            loadXrBindings(path, found);
            for (const std::string& f : found) {
                std::string rest = f.starts_with(path + ": ") ? f.substr(path.size() + 2) : f;
                const size_t colon = rest.find(": ");
                if (colon == std::string::npos) faults.add(ContentFault{path, "", rest});
                else faults.add(ContentFault{path, rest.substr(0, colon), rest.substr(colon + 2)});
            }
        }
    };
    ContentCheckReport report = checkContent(source, prepare, checkAssets);
    checkLevelCatalogue(*source, {SoundLibrary::kSoundtracks.begin(), SoundLibrary::kSoundtracks.end()}, report);
    return report;
}

}  // namespace yr::app
