#pragma once
// Controls played from a timeline, for tests, demos and bots. Deterministic:
// the same script and frame times give the same input, frame for frame.
//
// The controller state persists from frame to frame; a step of the timeline
// changes part of it from its frame on (frame 0 is the first frame the
// script plays) or from its time on (seconds of unscaled game time since
// that first frame). Key and pointer-button events go to the input snapshot
// in the order given, a step's "up" before its "down"; a tap goes down and
// up within its one frame.
//
// A bot drives the same state from code: a driver called at the start of
// every frame, before the frame is read, sets what the controller does now.
//
// The file form, all members optional except "steps":
//   { "steps": [
//       { "frame": 0, "right": { "connected": true } },
//       { "frame": 10, "right": { "aimAt": [0, 0, 12], "primary": true } },
//       { "frame": 40, "right": { "primary": false, "tap": ["touch"] } },
//       { "time": 2.5, "tap": ["escape"], "pointer": [640, 360] } ] }
// A step: "frame" (whole number) or "time" (seconds); "down", "up", "tap":
// key names (see Keys.h) or "pointer0".."pointer2"; "pointer": [x, y] pixels;
// "mouse": [dx, dy] pixels of movement in that frame; "head": [x, y, z]
// degrees of head turn; "right", "left": a hand with "connected",
// "primary", "back", "touch" (true or false), "trigger" (0 to 1, or true or
// false), "touchPosition" [x, y] (-1 to 1), "acceleration" [x, y, z] (m/s²),
// "orientation" [x, y, z] (degrees, in the camera rig) or "aimAt" [x, y, z]
// (a world point to point at), "roll" (degrees), "position" [x, y, z] (in
// the camera rig; the default is at the eyes), and "tap": a list of
// "primary", "back", "trigger", "touch". "comment" is allowed anywhere.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vr/ControllerBackend.h"

namespace yr {

// A key or a pointer button, as a script names it.
struct ScriptButton {
    bool pointer = false;
    int button = 0;  // pointer button
    Key key = Key::A;

    static ScriptButton ofKey(Key k) { return {false, 0, k}; }
    static ScriptButton ofPointer(int b) { return {true, b, Key::A}; }
};

enum class HandButton { Trigger, Primary, Back, Touch };

struct ScriptHandStep {
    std::optional<bool> connected, primary, back, touch;
    std::optional<float> trigger;
    std::optional<Vector2> touchPosition;
    std::optional<Vector3> acceleration, orientation, aimAt, position;
    std::optional<float> roll;
    std::vector<HandButton> taps;
};

struct ScriptStep {
    std::optional<long> frame;
    std::optional<double> time;
    std::vector<ScriptButton> down, up, tap;
    std::optional<Vector2> pointer, mouse;
    std::optional<Vector3> head;
    ScriptHandStep hands[2];  // indexed by Hand

    ScriptHandStep& hand(Hand h) { return hands[int(h)]; }
};

struct ControllerScript {
    std::string name;  // where it came from, for messages
    std::vector<ScriptStep> steps;

    // Faults come back as "NAME: steps[2].right.trigger: what is wrong".
    static std::optional<ControllerScript> parse(std::string_view text, const std::string& name, std::string& error);
    static std::optional<ControllerScript> load(const std::string& path, std::string& error);
};

class ScriptedController : public ControllerBackend {
public:
    // The controller as it stands; what the next frame reports.
    struct LiveHand {
        bool connected = false;
        float trigger = 0;
        bool primary = false, back = false, touch = false;
        Vector2 touchPosition;
        Vector3 acceleration;
        Vector3 orientation;           // Euler degrees in the camera rig; z is the roll
        std::optional<Vector3> aimAt;  // when set, points here instead (keeping the roll)
        std::optional<Vector3> position;
    };
    using Driver = std::function<void(Engine&, ScriptedController&)>;

    ScriptedController() = default;
    explicit ScriptedController(ControllerScript script);

    // --- Timeline ------------------------------------------------------------
    void add(ScriptStep step);
    // A new step to fill in; the reference holds until the next step is added.
    ScriptStep& atFrame(long frame);
    ScriptStep& atTime(double seconds);
    // Every step has been played.
    bool finished() const { return nextFrameStep_ >= frameSteps_.size() && nextTimeStep_ >= timeSteps_.size(); }
    // The frame being played (0 for the first) and its time.
    long frame() const { return frame_; }
    double time() const { return time_; }

    // --- Live control (bots) -------------------------------------------------
    void setDriver(Driver driver) { driver_ = std::move(driver); }
    LiveHand& hand(Hand h) { return hands_[int(h)]; }
    std::optional<Vector3>& head() { return head_; }
    // Plays a headset: the frames come out levelled (ControllerFrame), the
    // head and the hands in a level tracking space.
    bool& levelled() { return levelled_; }
    void press(ScriptButton b) { events_.push_back({b, true}); }
    void release(ScriptButton b) { events_.push_back({b, false}); }
    void tap(ScriptButton b) { press(b), release(b); }
    void press(Key k) { press(ScriptButton::ofKey(k)); }
    void release(Key k) { release(ScriptButton::ofKey(k)); }
    void tap(Key k) { tap(ScriptButton::ofKey(k)); }
    void setPointer(Vector2 pixels) { pointer_ = pixels; }
    void moveMouse(Vector2 pixels) { mouse_ += pixels; }
    void tapHand(Hand h, HandButton b) { handTaps_[int(h)].push_back(b); }

    // --- Backend -------------------------------------------------------------
    std::string describe() const override;
    void sample(const SampleContext& ctx, ControllerFrame& out) override;
    std::vector<std::string> helpLines() const override;

private:
    struct Event {
        ScriptButton button;
        bool down;
    };
    struct Buttons {
        ButtonState trigger, primary, back, touch;
    };

    void apply(const ScriptStep& step);
    void makeHand(const SampleContext& ctx, Hand h, HandState& out);

    std::string name_ = "code";
    std::vector<ScriptStep> frameSteps_, timeSteps_;
    size_t nextFrameStep_ = 0, nextTimeStep_ = 0;
    long frame_ = -1;
    double time_ = 0;
    Driver driver_;

    LiveHand hands_[2];
    Buttons buttons_[2];
    std::vector<HandButton> handTaps_[2];
    std::optional<Vector3> head_;
    bool levelled_ = false;
    std::vector<Event> events_;
    std::optional<Vector2> pointer_;
    Vector2 mouse_;
};

}  // namespace yr
