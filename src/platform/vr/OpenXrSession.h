#pragma once
// The connection to a headset through the OpenXR loader: the instance, the
// head-mounted system, an OpenGL session on the game's own GL context (EGL
// where the runtime offers it, else GLX), the LOCAL reference space, the
// stereo views with one swapchain per eye, the controls of
// OpenXrBindings.h, and the frame loop (wait and begin when the frame
// starts, acquire, draw and release both eyes, end with a projection
// layer).
//
// Poses come out in the game's axes: left-handed, +z forward, so OpenXR's
// z is mirrored (a position's z, a rotation's x and y). They are relative
// to the view's origin, which the session puts where the head is, at its
// height and heading (never its pitch or roll): when the session starts,
// when the runtime moves its LOCAL space (its own recentring), and when the
// game asks (recentre()). So a seated player and a standing one both see the
// world from the rig's eye height.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/vr/EyeField.h"
#include "platform/vr/OpenXrBindings.h"

namespace yr {

class OpenXrSession {
public:
    enum class State {
        Waiting,   // no frames yet (not ready, or stopped by the runtime for a while)
        Running,   // frames flow
        Ended,     // the runtime stopped the session for good: the run is over
        Lost,      // the session or the runtime went away
    };

    struct Pose {
        Vector3 position;
        Quaternion rotation;
        bool valid = false;
    };

    struct Hand {
        bool active = false;  // its aim pose is tracked
        Pose aim;
        Vector3 velocity;     // m/s in the game's axes of the tracking space
        bool velocityValid = false;
        float trigger = 0;
        bool primary = false, back = false, padTouch = false;
        Vector2 pad;
    };

    // One eye of the frame being drawn, in the tracking space.
    struct Eye {
        Pose pose;
        float tanLeft = 0, tanRight = 0, tanDown = 0, tanUp = 0;
        unsigned texture = 0;         // the swapchain image to draw into this frame
        unsigned internalFormat = 0;
        int width = 0, height = 0;
    };

    // A runtime with a headset, or nullptr and `why` (one line: no runtime,
    // no headset, ...). Nothing is printed by the loader when no runtime is
    // installed at all.
    static std::unique_ptr<OpenXrSession> open(std::string& why);
    ~OpenXrSession();
    OpenXrSession(const OpenXrSession&) = delete;
    OpenXrSession& operator=(const OpenXrSession&) = delete;

    // What the runtime and headset are called, for the log.
    const std::string& describe() const { return description_; }

    // Makes the session on the GL context current now, with the controls of
    // `profiles` suggested. False and `why` when it cannot.
    bool start(const std::vector<XrProfileBindings>& profiles, std::string& why);

    // Events first, then, while running, the frame's wait and begin, the
    // controls and the poses. Call once at the start of every game frame.
    void beginFrame();
    State state() const { return state_; }
    bool focused() const { return focused_; }
    // A frame is open (begun and not yet ended).
    bool frameOpen() const { return frameOpen_; }
    // The runtime shows what this frame draws.
    bool shouldRender() const { return shouldRender_; }
    // Seconds from the last frame's display time to this one's.
    float frameInterval() const { return frameInterval_; }

    const Pose& head() const { return head_; }
    // Each eye relative to the head, located with the head at the frame's
    // start; the last ones the runtime gave are kept.
    const HeadsetEyes& eyes() const { return eyes_; }
    const Hand& hand(int h) const { return hands_[h]; }  // 0 left, 1 right

    // The view's origin moves to the head's place and heading, at the next
    // frame in which the head is tracked.
    void recentre() { recentreAsked_ = true; }
    // Where the view's origin lies in the runtime's LOCAL space (game axes),
    // and how many times it was put there.
    const Pose& centre() const { return centre_; }
    int recentres() const { return recentres_; }

    // The eyes to draw this frame (their images acquired), sized at the
    // recommended size times `renderScale`. Empty when nothing should be
    // drawn.
    std::vector<Eye> acquireEyes(float renderScale);
    // Ends the open frame: with the eyes of acquireEyes() as the projection
    // layer when `drawn`, else with no layer.
    void endFrame(bool drawn);

    // Headset performance levels 0 (power saving) to 3 (boost), when the
    // runtime offers them; the last level asked for is kept.
    void setPerformanceLevels(int cpu, int gpu);
    bool offersPerformanceLevels() const;

    // Recommended eye size (before the render scale).
    int recommendedWidth() const { return recommended_[0]; }
    int recommendedHeight() const { return recommended_[1]; }

private:
    OpenXrSession();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string description_;
    State state_ = State::Waiting;
    bool focused_ = false;
    bool frameOpen_ = false;
    bool shouldRender_ = false;
    float frameInterval_ = 0;
    Pose head_;
    HeadsetEyes eyes_;
    Hand hands_[2];
    Pose centre_;               // the view's origin in LOCAL
    int recentres_ = 0;
    bool recentreAsked_ = true;  // the first tracked head puts the origin there
    bool localMoving_ = false;   // the runtime moves LOCAL at localMovesAt_
    int64_t localMovesAt_ = 0;
    // From LOCAL to the view's origin.
    Pose fromCentre(Vector3 position, Quaternion rotation) const;
    int recommended_[2] = {0, 0};
};

// Where the OpenXR loader would find its runtime: $XR_RUNTIME_JSON, else
// the active runtime of the user's or the system's configuration. Empty
// when there is none.
std::string openXrRuntimeManifest();

}  // namespace yr
