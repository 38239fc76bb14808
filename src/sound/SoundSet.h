#pragma once
// The game's sounds, all made by code. Each is a clip in the engine's asset
// library under the name below, so scene documents can name it:
//     { "type": "AudioSource", "clip": "coinCollect" }
// Registering is cheap: a clip's samples are made the first time something
// needs to hear them (or ahead of time on a worker, see AudioSystem).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"

namespace yr {

namespace sounds {
inline constexpr const char* catMeow1 = "catMeow1";
inline constexpr const char* catMeow2 = "catMeow2";
inline constexpr const char* catMeow3 = "catMeow3";
inline constexpr const char* catBump1 = "catBump1";
inline constexpr const char* catBump2 = "catBump2";
inline constexpr const char* catBump3 = "catBump3";
inline constexpr const char* catSwipe1 = "catSwipe1";
inline constexpr const char* catSwipe2 = "catSwipe2";
inline constexpr const char* burgerThrow = "burgerThrow";
inline constexpr const char* burgerCollect = "burgerCollect";
inline constexpr const char* burgerHit = "burgerHit";
inline constexpr const char* burgerLocking = "burgerLocking";
inline constexpr const char* burgerLocked = "burgerLocked";
inline constexpr const char* buttonPress = "buttonPress";
inline constexpr const char* select = "select";
// Coins vanish 0.5 s after they are taken and golden burgers 0.8 s after,
// silencing their sources, so these two are shorter than that.
inline constexpr const char* coinCollect = "coinCollect";
inline constexpr const char* goldenBurgerCollect = "goldenBurgerCollect";
// Loops.
inline constexpr const char* yarnRoll = "yarnRoll";
inline constexpr const char* racerPurr = "racerPurr";  // a racer's engine: pitch follows its speed
inline constexpr const char* narratorBabble = "narratorBabble";
// Level soundtracks, loops of 20 to 40 seconds.
inline constexpr const char* footHillsOST = "footHillsOST";
inline constexpr const char* shaveIceOST = "shaveIceOST";
inline constexpr const char* pikeLakeOST = "pikeLakeOST";
inline constexpr const char* doggoPeakOST = "doggoPeakOST";
inline constexpr const char* finalCastleOST = "finalCastleOST";
inline constexpr const char* radIvoOST = "radIvoOST";
}  // namespace sounds

struct SoundInfo {
    std::string name;
    int sampleRate;
    size_t frames;
    bool loops;
    bool soundtrack;
};

// Every sound of the set, in a fixed order.
const std::vector<SoundInfo>& soundSet();
// A new clip for one sound of the set (its samples not made yet); null for a
// name outside the set.
std::shared_ptr<AudioClip> makeSoundClip(std::string_view name);
// Adds every sound to the library and returns the clips.
std::vector<std::shared_ptr<AudioClip>> registerSoundSet(AssetLibrary& assets);

}  // namespace yr
