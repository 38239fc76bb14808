/*
 * Keeps one table that pairs each sound's name, rate, length and flags with a function that
 * renders it. The metadata is read from the table without rendering an effect or a song, and clips
 * get a callback that does the costly work later. Registration walks the same table, so its order
 * is also the order of soundSet and of the returned clips.
 */
#include "sound/SoundSet.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "sound/SoundEffects.h"
#include "sound/Soundtracks.h"

namespace yr {

namespace {

constexpr int kEffectRate = 44100;

// The frame count in info is a promise made before make has run; makeSoundClip forces the rendered
// buffer to that length.
struct Recipe {
    SoundInfo info;
    std::function<synth::Buffer()> make;
};

// Rounding instead of truncating keeps a product that lands just below a whole number from losing
// a frame: 0.65 s at 44100 Hz gives 28665. The same count goes to the generator and into the info.
Recipe effect(const char* name, double seconds, bool loops, synth::Buffer (*fn)(size_t, int)) {
    size_t frames = size_t(std::lround(seconds * kEffectRate));
    return Recipe{SoundInfo{name, kEffectRate, frames, loops, false}, [fn, frames] { return fn(frames, kEffectRate); }};
}

Recipe tune(const char* name, synth::Song (*song)()) {
    // Writing a song down is cheap; only rendering it costs.
    synth::Song s = song();
    // Captures just the function pointer, so the song is written a second time when rendered and
    // its notes are not kept in memory until then.
    return Recipe{SoundInfo{name, s.sampleRate(), s.frames(), true, true}, [song] { return song().render(); }};
}

const std::vector<Recipe>& recipes() {
    namespace fx = synth::effects;
    // Built once, on first use, and then shared by all lookups.
    static const std::vector<Recipe> all = {
        effect(sounds::catMeow1, 0.65, false, fx::catMeow1),
        effect(sounds::catMeow2, 0.35, false, fx::catMeow2),
        effect(sounds::catMeow3, 0.9, false, fx::catMeow3),
        effect(sounds::catBump1, 0.3, false, fx::catBump1),
        effect(sounds::catBump2, 0.32, false, fx::catBump2),
        effect(sounds::catBump3, 0.45, false, fx::catBump3),
        effect(sounds::catSwipe1, 0.3, false, fx::catSwipe1),
        effect(sounds::catSwipe2, 0.34, false, fx::catSwipe2),
        effect(sounds::burgerThrow, 0.42, false, fx::burgerThrow),
        effect(sounds::burgerCollect, 0.45, false, fx::burgerCollect),
        effect(sounds::burgerHit, 0.5, false, fx::burgerHit),
        effect(sounds::burgerLocking, 0.04, false, fx::burgerLocking),
        effect(sounds::burgerLocked, 0.4, false, fx::burgerLocked),
        effect(sounds::buttonPress, 0.09, false, fx::buttonPress),
        effect(sounds::select, 0.85, false, fx::select),
        effect(sounds::coinCollect, 0.42, false, fx::coinCollect),
        effect(sounds::goldenBurgerCollect, 0.75, false, fx::goldenBurgerCollect),
        effect(sounds::yarnRoll, 2.0, true, fx::yarnRoll),
        effect(sounds::racerPurr, 1.2, true, fx::racerPurr),
        effect(sounds::narratorBabble, 1.8, true, fx::narratorBabble),
        tune(sounds::footHillsOST, synth::footHillsSong),
        tune(sounds::shaveIceOST, synth::shaveIceSong),
        tune(sounds::pikeLakeOST, synth::pikeLakeSong),
        tune(sounds::doggoPeakOST, synth::doggoPeakSong),
        tune(sounds::finalCastleOST, synth::finalCastleSong),
        tune(sounds::radIvoOST, synth::radIvoSong),
    };
    return all;
}

}  // namespace

const std::vector<SoundInfo>& soundSet() {
    static const std::vector<SoundInfo> infos = [] {
        std::vector<SoundInfo> out;
        for (const Recipe& r : recipes()) out.push_back(r.info);
        return out;
    }();
    return infos;
}

// A linear search by exact name. Each call builds a separate clip with its own copies of the
// recipe, name and length.
std::shared_ptr<AudioClip> makeSoundClip(std::string_view name) {
    for (const Recipe& r : recipes()) {
        if (r.info.name != name) continue;
        size_t frames = r.info.frames;
        auto make = r.make;
        std::string clipName = r.info.name;
        return std::make_shared<AudioClip>(clipName, r.info.sampleRate, frames, [make, frames, clipName] {
            synth::Buffer b;
            try {
                b = make();
            } catch (const std::exception& e) {
                // A fault in a sound's recipe costs that sound, not the game.
                Log::error("sound '" + clipName + "' could not be made: " + e.what());
            }
            // After a failure the buffer is empty, so this turns it into silence of the announced
            // length; otherwise it pads or cuts to match what the clip was told.
            b.resize(frames, 0.0f);
            return synth::toPcm16(b);
        });
    }
    return nullptr;
}

std::vector<std::shared_ptr<AudioClip>> registerSoundSet(AssetLibrary& assets) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const SoundInfo& info : soundSet()) {
        auto clip = makeSoundClip(info.name);
        // Must come before the move below, which leaves the local pointer empty.
        assets.add(AudioClip::kKind, clip);
        clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace yr
