/*
 * Signs the listener in with the audio system on enable and out on disable; with no system
 * installed both do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace yr {

void AudioListener::onEnable() {
    if (auto* system = engine().system<AudioSystem>()) system->addListener(*this);
}

void AudioListener::onDisable() {
    if (auto* system = engine().system<AudioSystem>()) system->removeListener(*this);
}

}  // namespace yr
