// What the game sounds like, heard through OpenAL's loopback device: it mixes
// on request, with no sound card and no real time involved.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Engine.h"

using namespace yr;

namespace {

constexpr int kRate = 48000;
constexpr float kDt = 0.02f;

// Peaks at 16000 of 32767, about half of full scale. The clip has the same rate as the device, so
// the tone needs no conversion of rate.
std::shared_ptr<AudioClip> sine(double hz, double seconds) {
    std::vector<int16_t> pcm(size_t(seconds * kRate));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(16000 * std::sin(2 * M_PI * hz * double(i) / kRate));
    return std::make_shared<AudioClip>("sine", kRate, std::move(pcm));
}

struct Levels {
    double left = 0, right = 0, peak = 0;
    int crossings = 0;  // of the left channel, upwards and downwards
};

// Takes interleaved stereo, left sample first, and gives the root mean square of each channel and
// the highest peak of both. Needs at least one frame, as the sums are divided by the number of
// frames. A sample of exactly zero counts as positive when crossings are counted.
Levels measure(const std::vector<float>& stereo) {
    Levels l;
    size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        float a = stereo[2 * i], b = stereo[2 * i + 1];
        l.left += double(a) * a;
        l.right += double(b) * b;
        l.peak = std::max({l.peak, double(std::fabs(a)), double(std::fabs(b))});
        if (i > 0 && (stereo[2 * i - 2] < 0) != (a < 0)) ++l.crossings;
    }
    l.left = std::sqrt(l.left / double(frames));
    l.right = std::sqrt(l.right / double(frames));
    return l;
}

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto backend = OpenAlBackend::openLoopback(kRate, &error);
        ASSERT_TRUE(backend) << error;
        // The audio system takes over the backend in the next statement, so the plain pointer is
        // read out first; it is good for as long as the engine keeps that system.
        device = backend.get();
        engine.addSystem<AudioSystem>(std::move(backend));
        listener = &engine.createObject("Camera").addComponent<AudioListener>();
        source = &engine.createObject("Speaker").addComponent<AudioSource>();
        source->setClip(sine(440, 2.0));
    }

    Engine engine;
    OpenAlBackend* device = nullptr;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(Loopback, APlayedClipIsHeardInTuneAndStopSilencesIt) {
    source->play();
    // The step passes the game's state on to the device; render then mixes the number of frames
    // asked for, here 4800 for a tenth of a second.
    engine.step(kDt);
    Levels on = measure(device->render(kRate / 10));
    EXPECT_GT(on.left, 0.1);
    EXPECT_NEAR(on.left, on.right, 0.01) << "a sound that is not placed is heard in the middle";
    // 440 Hz crosses zero 88 times in a tenth of a second.
    EXPECT_NEAR(on.crossings, 88, 3);

    source->stop();
    engine.step(kDt);
    device->render(kRate / 50);  // the mixer's own short fade
    EXPECT_EQ(measure(device->render(kRate / 10)).peak, 0.0);
}

TEST_F(Loopback, ADisabledListenerSilencesTheGameUntilItIsBack) {
    listener->setEnabled(false);
    source->setLoop(true);
    source->play();
    engine.step(kDt);
    EXPECT_EQ(measure(device->render(kRate / 10)).peak, 0.0);
    EXPECT_TRUE(source->isPlaying()) << "the game's state goes on while nothing is heard";

    listener->setEnabled(true);
    engine.step(kDt);
    device->render(kRate / 50);
    EXPECT_GT(measure(device->render(kRate / 10)).left, 0.1);
}

struct PanCase {
    const char* what;
    bool positioned;
    Vector3 sourceAt;
    float listenerYaw;
    int louder;  // -1 left, +1 right, 0 even, 2 silent
};

// Source and listener are used again from case to case, so a pass sets their placing anew and
// drops the first 960 frames, in which the sound before may still be fading. Yaw turns to the
// right: at 90 the listener faces +x, which puts a source at +z on its left.
TEST_F(Loopback, PlacedSourcesAreHeardFromTheirSide) {
    const PanCase cases[] = {
        {"to the right", true, {3, 0, 0}, 0, +1},
        {"to the left", true, {-3, 0, 0}, 0, -1},
        {"to the right of a listener turned round", true, {3, 0, 0}, 180, -1},
        {"ahead of a listener turned right", true, {0, 0, 3}, 90, -1},
        {"not placed", false, {3, 0, 0}, 0, 0},
        {"beyond its fading distance", true, {0, 0, 80}, 0, 2},
    };
    source->setLoop(true);
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.what);
        source->positioned = c.positioned;
        source->minDistance = 1;
        source->maxDistance = 50;
        source->transform().setPosition(c.sourceAt);
        listener->transform().setEulerAngles({0, c.listenerYaw, 0});
        source->play();
        engine.step(kDt);
        device->render(kRate / 50);
        Levels l = measure(device->render(kRate / 20));
        if (c.louder == 2) {
            EXPECT_LT(l.peak, 1e-4);
        } else if (c.louder == 0) {
            EXPECT_NEAR(l.left, l.right, 0.01);
            EXPECT_GT(l.left, 0.05);
        } else {
            // The ear expected to be louder must have more than twice the level of the other, so a
            // faint leaning to one side is not enough.
            double near = c.louder > 0 ? l.right : l.left, far = c.louder > 0 ? l.left : l.right;
            EXPECT_GT(near, 0.05);
            EXPECT_GT(near, 2 * far);
        }
    }
}

}  // namespace
