/*
 * Reads a JSON script of timed input steps and plays it back as keyboard, pointer, head and
 * hand-controller input. Loading goes from text through one checking reader per kind of value; the
 * first fault is thrown, and parse() turns it into an error naming the place. The player keeps
 * frame steps and time steps in two sorted lists, each with an index to the next unplayed one.
 * Each sample() advances the clock, applies the due steps to the live state, runs the driver if
 * one is set, then hands that state to the input system and the controller frame.
 */
#include "platform/vr/ScriptedController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/TextPlace.h"
#include "platform/render/Camera.h"
#include "platform/storage/Files.h"

namespace yr {

// --- Reading a script --------------------------------------------------------

namespace {

using nlohmann::json;

// Thrown inside the parser only; parse() turns it into the error text.
struct ScriptFault {
    // `where` is a path into the document, such as steps[2].right.trigger, built up as the readers
    // descend; `what` is the complaint about the value there.
    std::string where, what;
};

// Keeps a quoted value short in an error: a dump of more than 40 characters is cut to 37 plus
// three dots, so the result is at most 40.
std::string brief(const json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

std::string shortNumber(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(f));
    return buf;
}

// Being noreturn, it lets a reader carry on after its check as if the value had the right type.
[[noreturn]] void fault(const std::string& where, const std::string& what, const json& got) {
    throw ScriptFault{where, what + " (got " + brief(got) + ")"};
}

// Refuses a misspelt member, which would otherwise have no effect and leave the script's writer
// puzzled. "comment" is in each list of allowed names, since JSON has no comments of its own.
void onlyMembers(const json& obj, const std::string& where, std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            throw ScriptFault{where + "." + it.key(), "unknown member"};
}

double number(const json& v, const std::string& where) {
    if (!v.is_number()) fault(where, "must be a number", v);
    double d = v.get<double>();
    if (!std::isfinite(d)) fault(where, "must be a finite number", v);
    return d;
}

bool boolean(const json& v, const std::string& where) {
    if (!v.is_boolean()) fault(where, "must be true or false", v);
    return v.get<bool>();
}

// Reads exactly N numbers, each within lo to hi with both ends allowed. A bad element is named by
// its index, as in steps[0].pointer[1].
template <size_t N>
std::array<float, N> numbers(const json& v, const std::string& where, float lo = -1e9f, float hi = 1e9f) {
    if (!v.is_array() || v.size() != N) fault(where, "must be a list of " + std::to_string(N) + " numbers", v);
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        double d = number(v[i], where + "[" + std::to_string(i) + "]");
        // Compared as a double, before narrowing to float, so a value just past the limit cannot
        // round onto it and pass.
        if (d < lo || d > hi)
            fault(where + "[" + std::to_string(i) + "]",
                  "must be from " + shortNumber(lo) + " to " + shortNumber(hi), v[i]);
        out[i] = float(d);
    }
    return out;
}

Vector2 vec2(const json& v, const std::string& where, float lo = -1e9f, float hi = 1e9f) {
    auto a = numbers<2>(v, where, lo, hi);
    return {a[0], a[1]};
}

Vector3 vec3(const json& v, const std::string& where) {
    auto a = numbers<3>(v, where);
    return {a[0], a[1], a[2]};
}

std::vector<ScriptButton> buttons(const json& v, const std::string& where) {
    if (!v.is_array()) fault(where, "must be a list of key names", v);
    std::vector<ScriptButton> out;
    for (size_t i = 0; i < v.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!v[i].is_string()) fault(at, "must be a key name", v[i]);
        std::string name = v[i].get<std::string>();
        // Takes "pointer" and a single digit below kPointerButtons. Other names, including longer
        // ones such as "pointer12", go on to the key names and are refused if they aren't found
        // there.
        if (name.size() == 8 && name.rfind("pointer", 0) == 0 && name[7] >= '0' &&
            name[7] < char('0' + Input::kPointerButtons)) {
            out.push_back(ScriptButton::ofPointer(name[7] - '0'));
        } else if (auto k = keyFromName(name)) {
            out.push_back(ScriptButton::ofKey(*k));
        } else {
            fault(at, "is not a key (names like \"escape\", \"space\", \"left\", \"a\", \"f1\") or \"pointer0\" to \"pointer2\"",
                  v[i]);
        }
    }
    return out;
}

// Members that are absent stay empty in the result, which apply() takes as "leave this as it is".
// Each lookup comes after a contains() check, because operator[] on a const json must not be given
// a missing key.
ScriptHandStep handStep(const json& v, const std::string& where) {
    if (!v.is_object()) fault(where, "must be an object", v);
    onlyMembers(v, where,
                {"connected", "primary", "back", "touch", "trigger", "touchPosition", "acceleration", "orientation",
                 "aimAt", "roll", "position", "tap", "comment"});
    ScriptHandStep h;
    auto flag = [&](const char* key, std::optional<bool>& out) {
        if (v.contains(key)) out = boolean(v[key], where + "." + key);
    };
    flag("connected", h.connected);
    flag("primary", h.primary);
    flag("back", h.back);
    flag("touch", h.touch);
    if (v.contains("trigger")) {
        const json& t = v["trigger"];
        if (t.is_boolean()) {
            h.trigger = t.get<bool>() ? 1.0f : 0.0f;
        } else {
            // The -1 only keeps number() from being called on something that isn't one; the next
            // check then faults with this member's own message.
            double d = t.is_number() ? number(t, where + ".trigger") : -1;
            if (!t.is_number() || d < 0 || d > 1)
                fault(where + ".trigger", "must be a number from 0 to 1, or true or false", t);
            h.trigger = float(d);
        }
    }
    if (v.contains("touchPosition")) h.touchPosition = vec2(v["touchPosition"], where + ".touchPosition", -1, 1);
    if (v.contains("acceleration")) h.acceleration = vec3(v["acceleration"], where + ".acceleration");
    // Both set where the hand points, so a step giving the two would be ambiguous. "roll" may go
    // with either.
    if (v.contains("orientation") && v.contains("aimAt"))
        throw ScriptFault{where, "give either \"orientation\" or \"aimAt\", not both"};
    if (v.contains("orientation")) h.orientation = vec3(v["orientation"], where + ".orientation");
    if (v.contains("aimAt")) h.aimAt = vec3(v["aimAt"], where + ".aimAt");
    if (v.contains("roll")) h.roll = float(number(v["roll"], where + ".roll"));
    if (v.contains("position")) h.position = vec3(v["position"], where + ".position");
    if (v.contains("tap")) {
        const json& t = v["tap"];
        if (!t.is_array()) fault(where + ".tap", "must be a list of \"primary\", \"back\", \"trigger\" or \"touch\"", t);
        for (size_t i = 0; i < t.size(); ++i) {
            std::string at = where + ".tap[" + std::to_string(i) + "]";
            std::string n = t[i].is_string() ? t[i].get<std::string>() : "";
            if (n == "primary")
                h.taps.push_back(HandButton::Primary);
            else if (n == "back")
                h.taps.push_back(HandButton::Back);
            else if (n == "trigger")
                h.taps.push_back(HandButton::Trigger);
            else if (n == "touch")
                h.taps.push_back(HandButton::Touch);
            else
                fault(at, "must be \"primary\", \"back\", \"trigger\" or \"touch\"", t[i]);
        }
    }
    return h;
}

ScriptStep step(const json& v, const std::string& where) {
    if (!v.is_object()) fault(where, "must be an object", v);
    onlyMembers(v, where, {"frame", "time", "down", "up", "tap", "pointer", "mouse", "head", "right", "left", "comment"});
    ScriptStep s;
    // Equal means both are there or neither is, so this one test refuses the two cases together.
    if (v.contains("frame") == v.contains("time"))
        throw ScriptFault{where, "needs either \"frame\" or \"time\", not both"};
    if (v.contains("frame")) {
        const json& f = v["frame"];
        // The type must be an integer in the JSON, so 5.0 is refused as well as 5.5. The upper
        // limit keeps the cast to long within range even where long has 32 bits.
        if (!f.is_number_integer() || f.get<long long>() < 0 || f.get<long long>() > 1'000'000'000LL)
            fault(where + ".frame", "must be a whole number of frames, 0 or more", f);
        s.frame = long(f.get<long long>());
    } else {
        double t = number(v["time"], where + ".time");
        if (t < 0) fault(where + ".time", "must be 0 seconds or more", v["time"]);
        s.time = t;
    }
    if (v.contains("down")) s.down = buttons(v["down"], where + ".down");
    if (v.contains("up")) s.up = buttons(v["up"], where + ".up");
    if (v.contains("tap")) s.tap = buttons(v["tap"], where + ".tap");
    if (v.contains("pointer")) s.pointer = vec2(v["pointer"], where + ".pointer");
    if (v.contains("mouse")) s.mouse = vec2(v["mouse"], where + ".mouse");
    if (v.contains("head")) s.head = vec3(v["head"], where + ".head");
    if (v.contains("right")) s.hand(Hand::Right) = handStep(v["right"], where + ".right");
    if (v.contains("left")) s.hand(Hand::Left) = handStep(v["left"], where + ".left");
    return s;
}

}  // namespace

// All or nothing: the first fault gives nullopt and sets `error`, and a script is returned only
// when each step was read. An empty list of steps is accepted. `name` begins each error and stays
// with the script.
std::optional<ControllerScript> ControllerScript::parse(std::string_view text, const std::string& name,
                                                        std::string& error) {
    json doc;
    if (auto fault = parseJsonText(text, doc)) {
        error = name + ": " + lineAndColumn(text, fault->offset) + ": not valid JSON: " + fault->what;
        return std::nullopt;
    }
    try {
        if (!doc.is_object()) fault("(top)", "must be an object with a \"steps\" list", doc);
        onlyMembers(doc, "(top)", {"steps", "comment"});
        if (!doc.contains("steps") || !doc["steps"].is_array())
            throw ScriptFault{"steps", "a list of steps is needed"};
        ControllerScript script;
        script.name = name;
        const json& steps = doc["steps"];
        for (size_t i = 0; i < steps.size(); ++i) script.steps.push_back(step(steps[i], "steps[" + std::to_string(i) + "]"));
        return script;
    } catch (const ScriptFault& f) {
        // Faults of the document as a whole name no place inside it.
        std::string where = f.where.rfind("(top).", 0) == 0 ? f.where.substr(6) : f.where;
        // An unknown top-level member "(top).foo" is reported as "foo: unknown member", while a
        // fault of the whole document gives just the name and the complaint.
        error = name + ": " + (where == "(top)" ? "" : where + ": ") + f.what;
        return std::nullopt;
    }
}

std::optional<ControllerScript> ControllerScript::load(const std::string& path, std::string& error) {
    std::string why;
    auto text = files::readText(path, &why);
    if (!text) {
        // Drops the path from the front of the reason when it is there, since the next line puts
        // it in front again.
        if (why.rfind(path + ": ", 0) == 0) why = why.substr(path.size() + 2);
        error = path + ": cannot read the input script: " + why;
        return std::nullopt;
    }
    return parse(*text, path, error);
}

// --- Playing a script --------------------------------------------------------

ScriptedController::ScriptedController(ControllerScript script) : name_(std::move(script.name)) {
    // Goes through add(), so a script need not list its steps in order: frames 5, 3, 5 play as 3,
    // then the first 5, then the second.
    for (ScriptStep& s : script.steps) add(std::move(s));
}

void ScriptedController::add(ScriptStep s) {
    // Kept in order of when, stable, and never before what has been played.
    if (s.frame) {
        // The search covers unplayed steps only. A step for frame 3 added after frame 10 has been
        // played therefore lands at the front of those still to come, and plays at the next
        // sample.
        auto begin = frameSteps_.begin() + long(nextFrameStep_);
        auto at = std::upper_bound(begin, frameSteps_.end(), *s.frame,
                                   [](long f, const ScriptStep& x) { return f < *x.frame; });
        frameSteps_.insert(at, std::move(s));
    } else {
        // A step with neither frame nor time counts as due at once. If both are set, the frame
        // decides and the time is not looked at.
        if (!s.time) s.time = 0.0;
        auto begin = timeSteps_.begin() + long(nextTimeStep_);
        auto at = std::upper_bound(begin, timeSteps_.end(), *s.time,
                                   [](double t, const ScriptStep& x) { return t < *x.time; });
        timeSteps_.insert(at, std::move(s));
    }
}

// Adds an empty step for the caller to fill in. Because add() puts it after others of the same
// frame, the last step not later than `frame` is the new one. Use the reference before adding
// another step: an insert may move the stored ones.
ScriptStep& ScriptedController::atFrame(long frame) {
    ScriptStep s;
    s.frame = frame;
    add(std::move(s));
    auto it = std::upper_bound(frameSteps_.begin() + long(nextFrameStep_), frameSteps_.end(), frame,
                               [](long f, const ScriptStep& x) { return f < *x.frame; });
    return *(it - 1);
}

ScriptStep& ScriptedController::atTime(double seconds) {
    ScriptStep s;
    s.time = seconds;
    add(std::move(s));
    auto it = std::upper_bound(timeSteps_.begin() + long(nextTimeStep_), timeSteps_.end(), seconds,
                               [](double t, const ScriptStep& x) { return t < *x.time; });
    return *(it - 1);
}

// Changes the live state only by what the step gives, so hand settings last until a later step
// changes them. Pointer, mouse motion and taps wait here for sample() to send them on and clear
// them.
void ScriptedController::apply(const ScriptStep& s) {
    // Letting go first: within one step "up" then "down" takes a held button
    // again, and a press and release is what "tap" is for.
    for (const ScriptButton& b : s.up) release(b);
    for (const ScriptButton& b : s.down) press(b);
    for (const ScriptButton& b : s.tap) tap(b);
    if (s.pointer) pointer_ = s.pointer;
    // Adds up, so two steps due in the same sample move the mouse by their sum, whereas for the
    // pointer the later position replaces the earlier.
    if (s.mouse) mouse_ += *s.mouse;
    if (s.head) head_ = s.head;
    for (int h = 0; h < 2; ++h) {
        const ScriptHandStep& d = s.hands[h];
        LiveHand& live = hands_[h];
        if (d.connected) live.connected = *d.connected;
        if (d.primary) live.primary = *d.primary;
        if (d.back) live.back = *d.back;
        if (d.touch) live.touch = *d.touch;
        if (d.trigger) live.trigger = *d.trigger;
        if (d.touchPosition) live.touchPosition = *d.touchPosition;
        if (d.acceleration) live.acceleration = *d.acceleration;
        if (d.orientation) {
            live.orientation = *d.orientation;
            // A new orientation ends an earlier aimAt, which would otherwise keep winning in
            // makeHand().
            live.aimAt.reset();
        }
        if (d.aimAt) live.aimAt = d.aimAt;
        // Must follow the orientation, so that the step's own roll wins: orientation [10, 20, 30]
        // with roll 5 leaves z at 5. The z also serves as the roll while aiming, so it carries
        // over when a later step gives only aimAt.
        if (d.roll) live.orientation.z = *d.roll;
        if (d.position) live.position = d.position;
        for (HandButton b : d.taps) handTaps_[h].push_back(b);
    }
}

void ScriptedController::sample(const SampleContext& ctx, ControllerFrame& out) {
    // The first sample is frame 0 at time 0 and its dt is not counted, so steps at 0 play in it.
    if (frame_ < 0) {
        frame_ = 0;
        time_ = 0;
    } else {
        ++frame_;
        time_ += double(ctx.dt);
    }
    // A loop, because several steps may be due at once. Frame steps go before time steps, so where
    // both set the same thing in one sample, the time step's value stands.
    while (nextFrameStep_ < frameSteps_.size() && *frameSteps_[nextFrameStep_].frame <= frame_)
        apply(frameSteps_[nextFrameStep_++]);
    // The small allowance absorbs rounding in the summed dt. A hundred frames of 0.01f add up to
    // about 0.99999998, and a step at 1.0 should still play on that frame rather than the next.
    while (nextTimeStep_ < timeSteps_.size() && *timeSteps_[nextTimeStep_].time <= time_ + 1e-6)
        apply(timeSteps_[nextTimeStep_++]);
    // Runs after the due steps, so it can override them, and before the state is sent, so its
    // changes count this frame. A step it adds for the current frame waits for the next sample.
    if (driver_) driver_(ctx.engine, *this);

    for (const Event& e : events_) {
        if (e.button.pointer)
            ctx.input.feedPointer(e.button.button, InputSource::Script, e.down);
        else
            ctx.input.feedKey(e.button.key, InputSource::Script, e.down);
    }
    events_.clear();
    // Set only in a sample where a new position was given, so the script does not hold the pointer
    // in place between steps.
    if (pointer_) ctx.input.setPointerPosition(*pointer_);
    pointer_.reset();
    ctx.input.addMouseMotion(mouse_);
    mouse_ = {};

    for (Hand h : {Hand::Right, Hand::Left}) makeHand(ctx, h, out.hand(h));
    // Unlike the pointer, the head's angles are kept and sent again in each sample once a step has
    // given them.
    if (head_) out.head = Quaternion::euler(*head_);
    out.levelled = levelled_;
}

void ScriptedController::makeHand(const SampleContext& ctx, Hand h, HandState& out) {
    LiveHand& live = hands_[int(h)];
    Buttons& b = buttons_[int(h)];
    std::vector<HandButton>& taps = handTaps_[int(h)];
    bool on = live.connected;
    // The analogue trigger also acts as a button, down from 0.5 upwards. Each button is ANDed with
    // `on`, so disconnecting a hand lets go of what it held, although the live values stay for
    // when it is connected again.
    b.trigger.set(on && live.trigger >= 0.5f);
    b.primary.set(on && live.primary);
    b.back.set(on && live.back);
    b.touch.set(on && live.touch);
    for (HandButton t : taps) {
        ButtonState& x = t == HandButton::Trigger ? b.trigger
                         : t == HandButton::Primary ? b.primary
                         : t == HandButton::Back    ? b.back
                                                    : b.touch;
        // A tap is pressed and released within one frame without being held. It comes after the
        // set() calls, which work on the same states, and does nothing to a button already held
        // down.
        if (on && !x.held) x.pressed = x.released = true;
    }
    // Cleared before the early return, so taps on a disconnected hand are dropped rather than
    // played when it comes back.
    taps.clear();
    if (!on) return;  // a disconnected hand reports nothing

    out.connected = true;
    out.trigger = live.trigger;
    out.triggerButton = b.trigger;
    out.primary = b.primary;
    out.back = b.back;
    out.touch = b.touch;
    // `pressed` is tested too because a tapped touch is never `held`, and its position would
    // otherwise be lost.
    out.touchPosition = b.touch.held || b.touch.pressed ? live.touchPosition : Vector2{};
    out.linearAcceleration = live.acceleration;

    Transform* space = ctx.handSpace[int(h)];
    Vector3 worldPos;
    // A scripted position is in the hand's space, or taken as a world position where there is no
    // such space. Without one, the hand sits at the camera. worldPos is kept alongside for aiming.
    if (live.position) {
        out.position = *live.position;
        worldPos = space ? space->transformPoint(*live.position) : *live.position;
    } else if (ctx.cameraTransform) {
        worldPos = ctx.cameraTransform->position();
        out.position = pointIn(space, worldPos);
    }
    // aimAt is a point in the world, and the rotation towards it is worked out anew in each
    // sample, so the hand stays on target while the camera or its space moves. Only the roll of
    // the live orientation is used then.
    if (live.aimAt)
        out.orientation = aimRotation(space, *live.aimAt - worldPos, live.orientation.z);
    else
        out.orientation = Quaternion::euler(live.orientation);
}

std::string ScriptedController::describe() const { return "input script (" + name_ + ")"; }

// For a script read by load(), the name shown here is the path of its file.
std::vector<std::string> ScriptedController::helpLines() const {
    return {"The controls are played from " + name_ + ";", "the keyboard and mouse still work alongside."};
}

}  // namespace yr
