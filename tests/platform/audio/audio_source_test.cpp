// The playing state of sources follows the engine's unscaled clock, with no
// sound device involved.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

using namespace yr;

namespace {

constexpr float kDt = 0.02f;

// Length is what these tests look at, so a thousand zero samples a second will do: 0.5 s gives
// 500.
std::shared_ptr<AudioClip> silentClip(double seconds, const char* name = "clip") {
    const int rate = 1000;
    return std::make_shared<AudioClip>(name, rate, std::vector<int16_t>(size_t(seconds * rate), 0));
}

// Rounds to the nearest whole frame, 0.5 s being 25 of them. Without the half added, a quotient a
// hair below a whole number would lose a frame.
void run(Engine& e, double seconds) {
    for (int i = 0, n = int(seconds / kDt + 0.5); i < n; ++i) e.step(kDt);
}

struct ClockCase {
    const char* what;
    double length;
    float pitch;
    bool loop;
    float timeScale;
    double after;
    bool playing;
};

// A clip ends after length / pitch seconds of unscaled time: 0.5 s at pitch 0.25 lasts 2 s. The
// table looks one or two frames before and after that moment, so a drift of a few frames fails. A
// loop and pitch 0 have no end, and a time scale of 0 must make no difference.
TEST(AudioSource, PlayingStateFollowsTheUnscaledClock) {
    const ClockCase cases[] = {
        {"pitch 1, just before the end", 1.0, 1.0f, false, 1.0f, 0.96, true},
        {"pitch 1, just after the end", 1.0, 1.0f, false, 1.0f, 1.04, false},
        {"pitch 2 halves the time", 1.0, 2.0f, false, 1.0f, 0.48, true},
        {"pitch 2 halves the time, after", 1.0, 2.0f, false, 1.0f, 0.52, false},
        {"pitch 0.25 takes four times as long", 0.5, 0.25f, false, 1.0f, 1.96, true},
        {"pitch 0.25, after", 0.5, 0.25f, false, 1.0f, 2.04, false},
        {"a loop never ends", 0.5, 1.0f, true, 1.0f, 10.0, true},
        {"a paused game does not hold a sound", 1.0, 1.0f, false, 0.0f, 1.04, false},
        {"pitch 0 holds it", 0.5, 0.0f, false, 1.0f, 3.0, true},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        auto& s = e.createObject("src").addComponent<AudioSource>();
        s.setClip(silentClip(c.length));
        s.setPitch(c.pitch);
        s.setLoop(c.loop);
        e.time().setTimeScale(c.timeScale);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        run(e, c.after);
        EXPECT_EQ(s.isPlaying(), c.playing);
    }
}

TEST(AudioSource, ChangesWhilePlayingKeepThePlaceInTheClip) {
    Engine e;
    auto& s = e.createObject("src").addComponent<AudioSource>();
    s.setClip(silentClip(1.0));

    // Half played at pitch 1, the other half at pitch 2 takes a quarter second.
    s.play();
    run(e, 0.5);
    s.setPitch(2.0f);
    // The half second was played at the old pitch. Applying the new pitch to the whole time since
    // play() would give 1.0 and end the clip early.
    EXPECT_NEAR(s.playbackTime(), 0.5, 1e-6);
    run(e, 0.2);
    EXPECT_TRUE(s.isPlaying());
    run(e, 0.1);
    EXPECT_FALSE(s.isPlaying());

    // Loop 2.3 times round, then stop looping: the rest of the round plays.
    s.setPitch(1.0f);
    s.setLoop(true);
    s.play();
    run(e, 2.3);
    s.setLoop(false);
    // Two full rounds are dropped and 0.3 of the third is left. Were the place kept as 2.3 s, the
    // clip would count as over as soon as looping stops.
    EXPECT_NEAR(s.playbackTime(), 0.3, 1e-6);
    // 0.3 + 0.66 = 0.96, still inside the clip; another 0.08 makes 1.04, past its end.
    run(e, 0.66);
    EXPECT_TRUE(s.isPlaying());
    run(e, 0.08);
    EXPECT_FALSE(s.isPlaying());

    // Looping again after the end does not bring it back.
    s.setLoop(true);
    EXPECT_FALSE(s.isPlaying());
}

// One source goes through the whole sequence, so an expectation rests on the state left by the
// lines before it; moving or removing a step changes what the later ones test.
TEST(AudioSource, PlayStopAndClipAssignment) {
    Engine e;
    GameObject& obj = e.createObject("src");
    auto& s = obj.addComponent<AudioSource>();
    auto a = silentClip(1.0, "a"), b = silentClip(1.0, "b");

    s.play();  // nothing to play yet
    EXPECT_FALSE(s.isPlaying());

    s.setClip(a);
    EXPECT_FALSE(s.isPlaying()) << "assigning a clip does not start it by default";
    s.play();
    run(e, 0.4);
    s.setClip(a);
    EXPECT_TRUE(s.isPlaying()) << "the same clip again changes nothing";
    EXPECT_NEAR(s.playbackTime(), 0.4, 1e-6);
    s.play();
    EXPECT_NEAR(s.playbackTime(), 0.0, 1e-9) << "play restarts from the beginning";
    s.setClip(b);
    EXPECT_FALSE(s.isPlaying()) << "another clip stops the old one";

    s.playWhenClipAssigned = true;
    s.setClip(a);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    s.setClip(a);
    EXPECT_TRUE(s.isPlaying()) << "a stopped source starts again when given its clip";
    // Off again, so that from here on the source starts by play() alone.
    s.playWhenClipAssigned = false;

    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying()) << "disabling stops";
    s.setEnabled(true);
    EXPECT_FALSE(s.isPlaying()) << "and enabling does not resume";
    s.play();
    obj.setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "deactivating the object stops";
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive object cannot play";
}

TEST(AudioSource, CopiesStartSilentAndTheSystemSeesOnlyPlayingSources) {
    Engine e;
    GameObject& obj = e.createObject("src");
    auto& s = obj.addComponent<AudioSource>();
    s.setClip(silentClip(1.0));
    s.volume = 0.3f;
    s.play();
    GameObject& copy = e.instantiate(obj);
    auto* c = copy.getComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->clip(), s.clip());
    EXPECT_FLOAT_EQ(c->volume, 0.3f);

    EXPECT_EQ(e.system<AudioSystem>(), nullptr) << "sources need no audio system to keep their state";
    auto* system = &e.addSystem<AudioSystem>();  // installed late: takes in the sources there are
    e.step(kDt);
    // The copy is silent, so the playing original is the one voice. It has played for a single
    // frame, hence a cursor of 0.02 s.
    ASSERT_EQ(system->voices().size(), 1u);
    EXPECT_NEAR(system->voices()[0].cursor, kDt, 1e-6);
    EXPECT_FALSE(system->listener().audible) << "no listener, nothing heard";

    e.destroy(obj);
    e.step(kDt);
    EXPECT_TRUE(system->voices().empty()) << "a destroyed source falls silent at once";
}

}  // namespace
