#include "app/Platform.h"

#include "app/Registration.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlEvents.h"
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
    Log::info("audio: " + error + "; the game runs silent");
    return std::make_unique<SilentBackend>();
}

}  // namespace

void installPlatform(Engine& engine, const PlatformOptions& options) {
    registerComponents();
    engine.ensureSystem<SdlEvents>();

    AudioSystem& audio = engine.ensureSystem<AudioSystem>();
    audio.setBackend(chooseAudioBackend(options.headless));
    audio.prepareInBackground(registerSoundSet(engine.assets()));
}

}  // namespace yr::app
