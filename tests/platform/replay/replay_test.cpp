// Recording a run and playing it back: a small world in which the controls,
// the random source and the physics all count. The replay is identical frame
// for frame, and when a replay parts from its recording the first frame that
// differs is found and the object and field are named.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "platform/physics/Physics.h"
#include "platform/replay/Replay.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/ScriptedController.h"
#include "platform/vr/VrRuntime.h"
#include "support/TempDir.h"

using namespace yr;

namespace {

constexpr float kDt = 1.0f / 72.0f;
constexpr uint64_t kSeed = 77;
constexpr int kFrames = 150;

// Pushes the ball by the right trigger, by the space bar and by a random
// amount, so every input and the random source show in where it goes.
class Pusher : public Component {
    YR_COMPONENT(Pusher)
public:
    void onFixedStep() override {
        auto* rb = gameObject().getComponent<Rigidbody>();
        const float trigger = VrRuntime::of(engine()).hand(Hand::Right).trigger;
        const bool space = Input::of(engine()).keyHeld(Key::Space);
        const float jitter = engine().random().range(-1.0f, 1.0f);
        rb->addForce({trigger * 20.0f + jitter, space ? 30.0f : 0.0f, 0});
    }
};

const char* kScript = R"({"steps": [
    {"frame": 0, "right": {"connected": true}},
    {"frame": 10, "right": {"trigger": 0.8, "orientation": [10, 20, 0]}},
    {"frame": 40, "tap": ["escape"], "down": ["pointer1"]},
    {"frame": 60, "right": {"trigger": 0.1, "primary": true}},
    {"frame": 90, "up": ["pointer1"], "right": {"tap": ["back"]}}]})";

struct World {
    Engine engine{EngineConfig{kSeed, ""}};
    SdlEvents& events = engine.addSystem<SdlEvents>();
    GameObject* ball = nullptr;

    World() {
        Input::of(engine);
        std::string error;
        auto script = ControllerScript::parse(kScript, "test", error);
        EXPECT_TRUE(script) << error;
        VrRuntime::of(engine).setBackend(std::make_unique<ScriptedController>(*script));
        GameObject& ground = engine.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {100, 1, 100};
        GameObject& b = engine.createObject("Ball");
        b.transform().setPosition({0, 0.6f, 0});
        b.addComponent<SphereCollider>().radius = 0.5f;
        b.addComponent<Rigidbody>();
        b.addComponent<Pusher>();
        ball = &b;
    }
    // The window's own keyboard: space down at frame `down`, up at `up`.
    void keyboard(long frame, long down, long up) {
        if (frame != down && frame != up) return;
        SDL_Event e{};
        e.type = frame == down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLK_SPACE;
        events.inject(e);
    }
};

std::string record(const test::TempDir& dir, bool windowed = false) {
    const std::string path = dir.file("run.yrr");
    World w;
    w.engine.prefs().setInt("MULTIPLAYER", 11);
    w.engine.prefs().setString("SelectedCat", "SCRAM");
    files::writeTextAtomic(w.engine.dataDir() + "/savedTrack.json", "{\"savedPositionsJSON\":[]}");
    files::writeTextAtomic(w.engine.dataDir() + "/notes.txt", "not a document");
    std::string error;
    EXPECT_TRUE(ReplayRecorder::install(w.engine, path, {kSeed, "", windowed}, error)) << error;
    for (long f = 0; f < kFrames; ++f) {
        w.keyboard(f, 20, 70);
        w.engine.step(kDt);
    }
    return path;
}

std::unique_ptr<replay::Reader> open(const std::string& path) {
    std::string error;
    auto r = replay::Reader::open(path, YARNRACE_VERSION, error);
    EXPECT_TRUE(r) << error;
    return r;
}

// Plays the file back; `tweak` runs before frame `at` is stepped.
struct Played {
    long frames = 0;
    std::optional<ReplayPlayer::Difference> difference;
};
Played play(const std::string& path, long at = -1, const std::function<void(World&)>& tweak = {}) {
    auto reader = open(path);
    World w;  // same seed: the header's
    ReplayPlayer& p = ReplayPlayer::install(w.engine, std::move(reader));
    long frame = 0;
    while (p.nextFrame()) {
        ++frame;
        w.keyboard(frame, 5, 100);  // the window's keys do not reach a replay
        if (frame == at) tweak(w);
        w.engine.step(p.frameTime());
        if (p.difference()) break;
    }
    return {p.framesPlayed(), p.difference()};
}

TEST(Replay, APlayedBackRunIsIdenticalEveryFrame) {
    test::TempDir dir;
    const Played p = play(record(dir));
    EXPECT_EQ(p.frames, kFrames);
    EXPECT_FALSE(p.difference) << p.difference->what;
}

TEST(Replay, TheFirstFrameThatDiffersIsFoundAndItsFieldNamed) {
    test::TempDir dir;
    const std::string path = record(dir);
    // Frame 66 runs no physics step (65/72 s and 66/72 s lie within one
    // 0.02 s step), so a push shows in the velocity before it moves the ball;
    // frame 64 runs one, which takes a moved transform in.
    struct Case {
        const char* what;
        long at;
        std::function<void(World&)> tweak;
        std::string named;
        double gameTime;
    } cases[] = {
        {"a push", 66, [](World& w) { w.ball->getComponent<Rigidbody>()->setVelocity({0, 0, 1e-4f}); },
         "/Ball (Rigidbody) velocity", 66 * kDt},
        {"a move", 64,
         [](World& w) { w.ball->transform().setPosition(w.ball->transform().position() + Vector3(0, 0, 1e-3f)); },
         "/Ball (Rigidbody) position", 64 * kDt},
        {"a random draw", 64, [](World& w) { w.engine.random().nextU32(); }, "random state", 64 * kDt},
        {"an object more", 64, [](World& w) { w.engine.createObject("Stray"); }, "objects count", 64 * kDt},
        {"a slower clock", 64, [](World& w) { w.engine.time().setTimeScale(0.5f); }, "clock time", 63.5 * kDt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played p = play(path, c.at, c.tweak);
        ASSERT_TRUE(p.difference);
        EXPECT_EQ(p.difference->frame, c.at);
        EXPECT_EQ(p.difference->what, c.named);
        EXPECT_NEAR(p.difference->gameTime, c.gameTime, 1e-5);
    }
}

TEST(Replay, APlayerStartsFromTheRecordedKeysFilesAndWay) {
    test::TempDir dir;
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed);
        World w;
        ReplayPlayer::install(w.engine, open(record(dir, windowed)));
        EXPECT_EQ(w.engine.prefs().getInt("MULTIPLAYER"), 11);
        EXPECT_EQ(w.engine.prefs().getString("SelectedCat"), "SCRAM");
        EXPECT_EQ(w.engine.prefs().rows().size(), 2u);
        // The track files, and nothing else of the recorded data folder.
        EXPECT_EQ(files::readText(w.engine.dataDir() + "/savedTrack.json"), "{\"savedPositionsJSON\":[]}");
        EXPECT_FALSE(files::exists(w.engine.dataDir() + "/notes.txt"));
        // The quit dialog opens where the recorded run had a window.
        VrRuntime::of(w.engine).showConfirmQuit();
        EXPECT_EQ(VrRuntime::of(w.engine).quitPromptOpen(), windowed);
    }
}

TEST(Replay, TheControlsReachTheGameAsTheyWereRecorded) {
    // The window's space bar (down at frame 20, up at 70), the script's
    // escape tap and pointer button, the hand: read back in the replay.
    test::TempDir dir;
    auto reader = open(record(dir));
    World w;
    ReplayPlayer& p = ReplayPlayer::install(w.engine, std::move(reader));
    Input& input = Input::of(w.engine);
    const VrRuntime& vr = VrRuntime::of(w.engine);
    long frame = 0;
    while (p.nextFrame()) {
        ++frame;
        w.keyboard(frame, 5, 100);
        w.engine.step(p.frameTime());
        SCOPED_TRACE(frame);
        EXPECT_EQ(input.keyHeld(Key::Space), frame > 20 && frame <= 70);
        EXPECT_EQ(input.keyPressed(Key::Escape), frame == 41 || frame == 91);  // the back button is escape too
        EXPECT_EQ(input.pointerHeld(1), frame > 40 && frame <= 90);
        EXPECT_EQ(vr.hand(Hand::Right).trigger, frame <= 10 ? 0.0f : frame <= 60 ? 0.8f : 0.1f);
        EXPECT_EQ(vr.hand(Hand::Right).back.pressed, frame == 91);
    }
    EXPECT_FALSE(p.difference());
}

}  // namespace
