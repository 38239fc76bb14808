// The sound library: which pool source an effect takes, which clip and pitch
// it plays with, and how the soundtrack operations treat the music source.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "sound/SoundLibrary.h"

using namespace yr;

namespace {

constexpr float kDt = 0.02f;

// At 1000 samples a second the length is easy to work out: the default 0.2 s is 200 samples, all
// zero.
std::shared_ptr<AudioClip> clip(const std::string& name, double seconds = 0.2) {
    return std::make_shared<AudioClip>(name, 1000, std::vector<int16_t>(size_t(seconds * 1000), 0));
}

// A library with a pool of sources on objects with the given names, and every
// clip field filled with a clip named after the field.
struct Rig {
    // The engine owns the objects, so the raw pointers below are good for as long as the rig
    // lives.
    Engine engine;
    SoundLibrary* lib = nullptr;
    AudioSource* music = nullptr;
    std::vector<AudioSource*> pool;
    // At 60 s it outlasts the few short steps a test makes, so a source playing it stays busy.
    std::shared_ptr<AudioClip> longClip = clip("long", 60);

    // Everything is wired before the first step, because the library plays its cat sound then. A
    // test that wants quiet voices has to step once and then call stopAll.
    explicit Rig(std::vector<std::string> poolNames, bool musicPlaysWhenAssigned = false) {
        Engine::BuildScope scope(engine);
        GameObject& root = engine.createObject("GameManagerLib");
        lib = &root.addComponent<SoundLibrary>();
        for (const FieldDesc& f : SoundLibrary::staticType().fields)
            if (f.type->kind == FieldKind::Asset) f.type->assignAsset(f.address(*lib), clip(f.name));
        GameObject& m = engine.createObject("Soundtrack", &root.transform());
        music = &m.addComponent<AudioSource>();
        // One flag switches both looping and playing on assignment, giving either a plain source
        // or one set up as a music player.
        music->setLoop(musicPlaysWhenAssigned);
        music->playWhenClipAssigned = musicPlaysWhenAssigned;
        lib->soundtrackPlayer = music;
        for (size_t i = 0; i < poolNames.size(); ++i) {
            GameObject& holder = engine.createObject("Voice" + std::to_string(i), &root.transform());
            GameObject& o = engine.createObject(poolNames[i], &holder.transform());
            pool.push_back(&o.addComponent<AudioSource>());
            // Both lists are filled in the same order, so an index found by indexOf is also the
            // position in the library's own pool.
            lib->availableAudioSources.push_back(pool.back());
        }
    }

    // Only the effect voices are stopped; the music source is left as it is.
    void stopAll() {
        for (AudioSource* s : pool) s->stop();
    }
    int indexOf(const AudioSource* s) const {
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i] == s) return int(i);
        // A null pointer or the music source also ends up here, and -1 matches no expected index.
        return -1;
    }
};

// The entries of `names` and `busy` belong together by position, and `chosen` is an index into the
// same pool.
struct ChoiceCase {
    const char* what;
    std::vector<std::string> names;
    std::vector<bool> busy;
    int chosen;
};

// The choice looks for a source that is free and sits on an object named exactly "A1", and the
// last such one wins. With {false, false, true} busy, 0 and 1 are free and 1 is taken. With A1,
// A2, A1 and only the A2 free, nothing qualifies and the result is 0, although that one is busy.
TEST(SoundLibrary, ReturnsTheLastFreeA1SourceElseTheFirstSource) {
    const ChoiceCase cases[] = {
        {"every source busy: the first", {"A1", "A1", "A1"}, {true, true, true}, 0},
        {"two free A1: the later", {"A1", "A1", "A1"}, {false, false, true}, 1},
        {"free A1 at both ends: the last", {"A1", "A1", "A1"}, {false, true, false}, 2},
        {"a free source of another name is passed over", {"A1", "A2", "A1"}, {true, false, true}, 0},
        {"another name first is only the fallback", {"A2", "A1", "A1"}, {false, true, true}, 0},
        {"another name first, a free A1 later", {"A2", "A1", "A2"}, {false, false, false}, 1},
        {"names are compared exactly", {"a1", "A1 ", "A1(Clone)"}, {false, false, false}, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(c.names);
        rig.engine.step(kDt);
        rig.stopAll();  // the cat sound at start
        for (size_t i = 0; i < c.busy.size(); ++i) {
            // An odd pitch, as an earlier effect could leave it. The check for 1.0 below then
            // shows that the choice resets it, on the busy fallback too.
            rig.pool[i]->setPitch(1.7f);
            if (c.busy[i]) {
                rig.pool[i]->setClip(rig.longClip);
                rig.pool[i]->play();
            }
        }
        AudioSource* s = rig.lib->returnAvailableAudioSource();
        // indexOf copes with a null result, so this can come before the assertion that guards the
        // pitch check.
        EXPECT_EQ(rig.indexOf(s), c.chosen);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
    }
}

TEST(SoundLibrary, WithEveryVoiceBusyAnEffectCutsOffTheFirst) {
    Rig rig({"A1", "A1"});
    rig.engine.step(kDt);
    // This also replaces the cat sound that the first step started.
    for (AudioSource* s : rig.pool) {
        s->setClip(rig.longClip);
        s->play();
    }
    // Moves both voices past time zero. Otherwise a time of 0 on the first could not be told from
    // a restart, nor a later time on the second from playing on.
    rig.engine.step(kDt);
    rig.lib->playButtonSound();
    EXPECT_EQ(rig.pool[0]->clip(), rig.lib->buttonPressSound);
    EXPECT_TRUE(rig.pool[0]->isPlaying());
    EXPECT_NEAR(rig.pool[0]->playbackTime(), 0.0, 1e-9);
    EXPECT_EQ(rig.pool[1]->clip(), rig.longClip) << "the others play on";
    EXPECT_GT(rig.pool[1]->playbackTime(), 0.0);
}

// `clips` holds every clip the operation may pick from. Where `low` equals `high` the pitch is
// fixed.
struct EffectCase {
    const char* operation;
    void (SoundLibrary::*play)();
    std::vector<std::shared_ptr<AudioClip> SoundLibrary::*> clips;
    float low, high;
};

TEST(SoundLibrary, EffectsPlayTheirClipsAtTheirPitches) {
    using L = SoundLibrary;
    const EffectCase cases[] = {
        {"playCatSound", &L::playCatSound, {&L::catMeow1, &L::catMeow2, &L::catMeow3}, 1, 1},
        {"playCatSwipe", &L::playCatSwipe, {&L::catSwipe1, &L::catSwipe2}, 0.25f, 0.5f},
        {"playCatBump", &L::playCatBump, {&L::catBumpSound1, &L::catBumpSound2, &L::catBumpSound3}, 1, 1},
        {"playBurgerThrowSound", &L::playBurgerThrowSound, {&L::burgerThrowSound}, 0.5f, 1.5f},
        {"playBurgerCollectSound", &L::playBurgerCollectSound, {&L::burgerCollectSound}, 0.9f, 1.6f},
        {"playBurgerHitSound", &L::playBurgerHitSound, {&L::burgerHitSound}, 0.9f, 1.6f},
        {"playBurgerLockingSound", &L::playBurgerLockingSound, {&L::burgerLocking}, 1, 1},
        {"playBurgerLockedSound", &L::playBurgerLockedSound, {&L::burgerLocked}, 1, 1},
        {"playButtonSound", &L::playButtonSound, {&L::buttonPressSound}, 1, 1},
        {"playSelectSound", &L::playSelectSound, {&L::selectSound}, 1, 1},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.operation);
        // The expected voice is index 1. Index 0 would reveal a choice of the first free "A1", and
        // index 2 a choice that ignores the name.
        Rig rig({"A1", "A1", "A2"});
        // The fixed seed makes the draws, and so the checks on clips and range below, come out the
        // same on each run.
        rig.engine.random().setSeed(7);
        rig.engine.step(kDt);
        std::set<const AudioClip*> heard;
        // Both start outside every range in the table, so the first draw replaces them.
        float lowest = 10, highest = -10;
        for (int draw = 0; draw < 300; ++draw) {
            // Without this the voice of the previous draw would still be busy, and the next effect
            // would go to index 0.
            rig.stopAll();
            (rig.lib->*c.play)();
            AudioSource* s = rig.pool[1];  // the last free "A1"
            ASSERT_TRUE(s->isPlaying());
            EXPECT_NEAR(s->playbackTime(), 0.0, 1e-9);
            bool allowed = false;
            for (auto field : c.clips) allowed |= s->clip() == rig.lib->*field;
            ASSERT_TRUE(allowed) << "played " << (s->clip() ? s->clip()->name : "nothing");
            // The set keeps distinct clips, so its size can be compared with the number of
            // choices.
            heard.insert(s->clip().get());
            lowest = std::min(lowest, s->pitch());
            highest = std::max(highest, s->pitch());
            EXPECT_FALSE(rig.pool[0]->isPlaying());
            EXPECT_FALSE(rig.pool[2]->isPlaying());
        }
        EXPECT_EQ(heard.size(), c.clips.size()) << "every clip of the choice comes up";
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        // Over 300 draws a range shows most of its width.
        EXPECT_LT(lowest, c.low + 0.1f * (c.high - c.low) + 1e-6f);
        // For 0.5 to 1.5 the lowest pitch must be under 0.6 and the highest over 1.4. For a fixed
        // pitch the width is zero, and the 1e-6 alone lets the strict comparisons pass.
        EXPECT_GT(highest, c.high - 0.1f * (c.high - c.low) - 1e-6f);
    }
}

// With both voices free the later one is taken, hence index 1. The meow is a random pick, so any
// of the three will do.
TEST(SoundLibrary, CatSoundAtStart) {
    Rig rig({"A1", "A1"});
    rig.engine.step(kDt);
    AudioSource* s = rig.pool[1];
    ASSERT_TRUE(s->isPlaying());
    std::string name = s->clip()->name;
    EXPECT_TRUE(name == "catMeow1" || name == "catMeow2" || name == "catMeow3") << name;
}

struct TrackCase {
    void (SoundLibrary::*op)();
    std::shared_ptr<AudioClip> SoundLibrary::*clip;
};

// Each operation hands its clip to the music source and does not start it. Whether it is heard
// depends on the source's playWhenClipAssigned, so both settings are run.
TEST(SoundLibrary, SoundtrackOperationsOnlyAssignTheClip) {
    using L = SoundLibrary;
    const TrackCase cases[] = {{&L::playSoundrackFoot, &L::footOST},     {&L::playSoundrackShave, &L::shaveOST},
                               {&L::playSoundrackPike, &L::pikeOST},     {&L::playSoundrackDoggo, &L::doggoOST},
                               {&L::playSoundrackCastle, &L::castleOST}, {&L::playSoundrackCatgod, &L::catgodOST}};
    for (bool playsWhenAssigned : {false, true}) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const TrackCase& c = cases[i];
            SCOPED_TRACE(std::string("soundtrack operation ") + std::to_string(i) +
                         (playsWhenAssigned ? ", music plays when assigned" : ""));
            Rig rig({"A1"}, playsWhenAssigned);
            rig.engine.step(kDt);
            // The cat sound has to be silenced first, or the check that the pool is untouched
            // would find it playing.
            rig.stopAll();
            (rig.lib->*c.op)();
            EXPECT_EQ(rig.music->clip(), rig.lib->*c.clip);
            EXPECT_FALSE(rig.pool[0]->isPlaying()) << "the effect pool is not touched";
            if (!playsWhenAssigned) {
                EXPECT_FALSE(rig.music->isPlaying());
                continue;
            }
            EXPECT_TRUE(rig.music->isPlaying());
            for (int f = 0; f < 30; ++f) rig.engine.step(kDt);  // three times round the 0.2 s clip
            EXPECT_TRUE(rig.music->isPlaying()) << "the music loops";
            rig.lib->stopOST();
            EXPECT_FALSE(rig.music->isPlaying());
            (rig.lib->*c.op)();
            // This is the same clip the source was given before the stop, so assigning has to
            // start it even when the clip is not a new one.
            EXPECT_TRUE(rig.music->isPlaying()) << "assigning it again brings the music back";
        }
    }
}

}  // namespace
