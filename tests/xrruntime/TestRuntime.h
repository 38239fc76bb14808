#pragma once
// A headset that is not there: an OpenXR runtime built as a shared library,
// which the real OpenXR loader loads through XR_RUNTIME_JSON. Tests script
// what the headset and its two controllers report (poses, velocities, the
// controls of the interaction profile it plays) and read back what the game
// submitted each frame. Everything runs on the caller's thread, inside the
// game's own calls, as a GL runtime does.
//
// Loaded by the game itself, it plays a headset at rest with both hands
// held out; YARNRACE_TEST_XR_EYE_SIZE=WxH sets the eyes' size,
// YARNRACE_TEST_XR_NO_HEADSET=1 leaves the headset out, and
// YARNRACE_TEST_XR_REPORT=FILE has it write what it was sent when the game
// lets it go.
//
// Poses are in the runtime's LOCAL space: OpenXR's axes, right-handed, x
// right, y up, -z forward, metres. Quaternions are (x, y, z, w).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace xrtest {

struct Pose {
    std::array<float, 4> orientation{0, 0, 0, 1};
    std::array<float, 3> position{0, 0, 0};
};

struct Fov {
    float left = -0.8f, right = 0.75f, up = 0.8f, down = -0.85f;  // radians
};

struct Config {
    bool headset = true;          // false: xrGetSystem finds no head-mounted display
    bool performanceSettings = true;  // offers XR_EXT_performance_settings
    int width = 96, height = 104;     // recommended size of each eye's image
    int maxWidth = 4096, maxHeight = 4096;
    float ipd = 0.064f;           // metres between the eyes
    Fov fov[2];                   // left eye, right eye
    // The controllers it plays; the game's bindings for it decide the rest.
    std::string profile = "/interaction_profiles/oculus/touch_controller";
};

// One view of a projection layer as the game submitted it.
struct SubmittedView {
    Pose pose;                  // in the layer's space
    Fov fov;
    int swapchainWidth = 0, swapchainHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the image rectangle
    uint32_t texture = 0;       // GL name of the image released last
    // RGBA rows top to bottom, when pictures are kept.
    std::vector<uint8_t> rgba;
};

struct SubmittedFrame {
    int64_t displayTime = 0;    // the predicted time the frame was for
    int layers = 0;
    bool layerSpaceIsLocal = false;
    std::vector<SubmittedView> views;  // of the first projection layer
};

enum class Domain { Cpu = 0, Gpu = 1 };

// Forgets everything and starts over with `config` (also on first load).
void reset(const Config& config = {});

// --- What the headset reports ------------------------------------------------
void setHead(const Pose& pose);
// The aim pose of a hand (0 left, 1 right); grip poses are the same.
void setHand(int hand, const Pose& pose);
void setHandActive(int hand, bool active);
void setHandVelocity(int hand, std::array<float, 3> linear);
// A control of the played profile, by its path under the hand:
// "/input/trigger/value" 0..1, "/input/a/click" 0 or 1, ...
void setInput(int hand, const std::string& component, float value);
// A two-axis control: "/input/thumbstick", "/input/trackpad".
void setInput2(int hand, const std::string& component, float x, float y);

// --- What happens to the session --------------------------------------------
void setFocused(bool focused);  // FOCUSED or VISIBLE (another app has the input)
void requestStop();             // the user quits from the runtime's own menu
void loseSession();             // the headset went away
void loseInstance();            // the runtime itself went away
// The runtime's own recentring: LOCAL moves to where the head is now, level
// (its place and heading), from the frame `framesAhead` frames on, and the
// game is told by a reference-space-change event. Poses set afterwards are
// in the new LOCAL.
void recentreLocal(int framesAhead = 1);

// --- What the game did --------------------------------------------------------
const std::vector<SubmittedFrame>& frames();
// Frames submitted from now on keep the pictures of their views.
void keepPictures(bool keep);
// The level last asked for in a domain, -1 when none (XrPerfSettingsLevelEXT).
int performanceLevel(Domain domain);
// Calls the game made that the runtime refused or that break the API's rules.
const std::vector<std::string>& misuse();
bool sessionExists();
bool sessionRunning();
int instancesCreated();
int liveSwapchains();
// The profile bound after the action sets were attached, empty when none.
std::string boundProfile();
// Binding paths the game suggested for a profile.
std::vector<std::string> suggestedBindings(const std::string& profile);

}  // namespace xrtest
