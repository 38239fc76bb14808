// The generated sounds: named in the asset library, the right lengths, really
// made (not silent, not clipped), the same on every run, and loops that join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>

#include "platform/core/AssetLibrary.h"
#include "sound/Music.h"
#include "sound/SoundSet.h"

using namespace yr;

namespace {

TEST(SoundSet, EverySoundIsAClipInTheLibraryWithItsLength) {
    AssetLibrary assets;
    auto clips = registerSoundSet(assets);
    ASSERT_EQ(clips.size(), soundSet().size());
    int tunes = 0;
    for (const SoundInfo& info : soundSet()) {
        SCOPED_TRACE(info.name);
        auto clip = assets.get<AudioClip>(info.name);
        ASSERT_NE(clip, nullptr);
        // This has to come before anything asks for samples. The length checked next must be known
        // without them.
        EXPECT_FALSE(clip->hasSamples()) << "nothing is made until it is needed";
        EXPECT_GT(clip->length(), 0.0f);
        if (info.soundtrack) {
            ++tunes;
            EXPECT_TRUE(info.loops);
            EXPECT_GE(clip->length(), 20.0f);
            EXPECT_LE(clip->length(), 40.0f);
        }
    }
    EXPECT_EQ(tunes, 6);
    // Their objects vanish soon after they are taken, silencing the sound.
    EXPECT_LT(assets.get<AudioClip>(sounds::coinCollect)->length(), 0.5f);
    EXPECT_LT(assets.get<AudioClip>(sounds::goldenBurgerCollect)->length(), 0.8f);
}

// What a job hands back. It holds its own copy of the samples, since the clip they come from is a
// temporary inside the job.
struct Made {
    std::string name;
    bool loops;
    std::vector<int16_t> pcm;
};

TEST(SoundSet, EverySoundIsMadeCleanly) {
    // The tunes take a while; make them side by side.
    std::vector<std::future<Made>> jobs;
    // The async policy gives each sound its own thread, where a deferred job would only run at
    // get(). `info` is captured by value, and the checks stay on the test's thread.
    for (const SoundInfo& info : soundSet())
        jobs.push_back(std::async(std::launch::async, [info] {
            return Made{info.name, info.loops, makeSoundClip(info.name)->samples()};
        }));
    for (auto& job : jobs) {
        // An exception thrown while making a sound is thrown again here, in the order of the list.
        Made m = job.get();
        SCOPED_TRACE(m.name);
        ASSERT_FALSE(m.pcm.empty());
        double sum = 0;
        int peak = 0;
        for (int16_t v : m.pcm) {
            // Summed as double, because two full-scale squares, 2 x 32768 x 32768, already exceed
            // a 32-bit int.
            sum += double(v) * v;
            peak = std::max(peak, std::abs(int(v)));
        }
        double rms = std::sqrt(sum / double(m.pcm.size())) / 32768.0;
        // The level is relative to full scale, so 0.02 is about 655 in sample units.
        EXPECT_GT(rms, 0.02) << "silent";
        // Widened to int, a sample of -32768 counts as 32768, so touching either limit fails.
        EXPECT_LT(peak, 32767) << "clipped";
        int first = std::abs(int(m.pcm.front())), last = std::abs(int(m.pcm.back()));
        // A loop need not begin or end near zero; what matters there is that its two ends meet.
        if (!m.loops) {
            EXPECT_LT(first, 400) << "starts with a click";
            EXPECT_LT(last, 400) << "ends with a click";
        }
    }
}

TEST(SoundSet, SoundsAreTheSameOnEveryRun) {
    for (const char* name : {sounds::catMeow3, sounds::yarnRoll, sounds::pikeLakeOST}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(makeSoundClip(name)->samples(), makeSoundClip(name)->samples());
    }
}

// The jump from the last sample back to the first is treated as one more step between neighbours,
// and may not be larger than the steps the sound makes anyway.
TEST(SoundSet, LoopedEffectsJoinWithoutAStep) {
    for (const char* name : {sounds::yarnRoll, sounds::racerPurr, sounds::narratorBabble}) {
        SCOPED_TRACE(name);
        auto clip = makeSoundClip(name);
        const std::vector<int16_t>& pcm = clip->samples();
        std::vector<int> steps;
        for (size_t i = 1; i < pcm.size(); ++i) steps.push_back(std::abs(pcm[i] - pcm[i - 1]));
        // Puts the 99th percentile in its place without a full sort. Of 1000 steps it is the one
        // at index 990, so a few rare jumps do not loosen the limit.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        int typical = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(pcm.front() - pcm.back()), typical);
    }
}

// --- The notation and the loop of the soundtracks ------------------------------

TEST(Music, NotesAndChordsAreRead) {
    using synth::parseChord;
    using synth::parseNote;
    // The number is 12 x (octave + 1) plus the semitone above C: A4 is 60 + 9 = 69.
    EXPECT_EQ(parseNote("C4"), 60);
    EXPECT_EQ(parseNote("A4"), 69);
    EXPECT_EQ(parseNote("F#5"), 78);
    EXPECT_EQ(parseNote("Bb3"), 58);
    // The octave belongs to the letter, before the accidental is applied: Cb4 is 60 - 1 = 59, and
    // B#3 is 48 + 11 + 1 = 60.
    EXPECT_EQ(parseNote("Cb4"), 59);
    EXPECT_EQ(parseNote("B#3"), 60);
    EXPECT_EQ(parseNote("C10"), 132);
    for (const char* bad : {"H4", "C", "C#", "c4", "C4x"}) EXPECT_THROW(parseNote(bad), std::invalid_argument) << bad;

    synth::Chord slash = parseChord("D/F#");
    // Root and bass are semitones above C without an octave, while the intervals count from the
    // root.
    EXPECT_EQ(slash.root, 2);
    EXPECT_EQ(slash.bass, 6);
    EXPECT_EQ(slash.intervals, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(parseChord("Am7").intervals, (std::vector<int>{0, 3, 7, 10}));
    EXPECT_EQ(parseChord("Bbmaj7").root, 10);
    for (const char* bad : {"Cmaj13", "X", "Gm/"}) EXPECT_THROW(parseChord(bad), std::invalid_argument) << bad;

    synth::Song song(120, 4, 1, 8000);
    auto& p = song.part("p", synth::instrument::flute(), 1.0f);
    // Each mark lasts half a beat, starting at beat 1. C4 with its hold fills 1 to 2, D4 fills 2
    // to 2.5, and the rest ends at 3. The bar line takes no time, so E4 starts at 3 and its two
    // holds make it 1.5 beats.
    synth::melody(p, "C4 - D4 .|E4 - -", 0.5, 1.0);
    ASSERT_EQ(p.hits.size(), 3u);
    EXPECT_DOUBLE_EQ(p.hits[0].beat, 1.0);
    EXPECT_DOUBLE_EQ(p.hits[0].beats, 1.0);
    EXPECT_DOUBLE_EQ(p.hits[1].beat, 2.0);
    EXPECT_DOUBLE_EQ(p.hits[1].beats, 0.5);
    EXPECT_DOUBLE_EQ(p.hits[2].beat, 3.0);
    EXPECT_DOUBLE_EQ(p.hits[2].midi, 64);
    EXPECT_DOUBLE_EQ(p.hits[2].beats, 1.5);
}

TEST(Music, ANoteHeldOverTheEndGoesOnAtTheStart) {
    // One bar of 2 s with one long note from beat 3 that rings over the end.
    synth::Song song(120, 4, 1, 8000);
    song.humanizeSeconds = 0;
    song.humanizeVelocity = 0;
    song.roomLevel = 0;
    // Four marks of half a beat from beat 3 end at beat 5, one beat past the bar. At 4000 samples
    // a beat the note starts at 12000 and its last 4000 samples wrap to the start.
    synth::melody(song.part("organ", synth::instrument::organ(), 1.0f, 0.0f), "C5 - - -", 0.5, 3.0);
    synth::Buffer loop = song.render();
    ASSERT_EQ(loop.size(), 16000u);
    auto level = [&](size_t from, size_t to) {
        double s = 0;
        for (size_t i = from; i < to; ++i) s += double(loop[i]) * loop[i];
        return std::sqrt(s / double(to - from));
    };
    EXPECT_GT(level(0, 1600), 0.1) << "the note's second half is at the start";
    // This stretch begins 2000 samples after the wrapped part ends, leaving time to fade, and
    // stops before the note starts at 12000.
    EXPECT_LT(level(6000, 10000), 0.01) << "and nothing in the middle";
    float steepest = 0;
    // Starting at 12001 keeps both samples of each difference inside the note, so its own steepest
    // slope sets the limit for the join.
    for (size_t i = 12001; i < loop.size(); ++i) steepest = std::max(steepest, std::fabs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::fabs(loop.front() - loop.back()), steepest) << "the loop joins without a step";
}

}  // namespace
