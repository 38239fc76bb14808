// The test runtime: the OpenXR functions the game calls, answering from a
// scripted headset. It keeps the rules the game must keep (graphics
// requirements asked before the session, images acquired, waited and
// released in turn, frames waited, begun and ended in turn) and notes every
// breach in misuse().
#include "TestRuntime.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

// OpenXR structures are filled by naming their type alone.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_EGL
#define XR_USE_PLATFORM_XLIB
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>

// --- The loader's side of the negotiation (the loader ships no header) -------
extern "C" {
// The loader writes one of these tags into each struct it passes, and the negotiation at the end
// compares them. The numbers cross a library boundary, so they have to stay equal to the loader's
// own.
enum XrLoaderInterfaceStructs {
    XR_LOADER_INTERFACE_STRUCT_UNINTIALIZED = 0,
    XR_LOADER_INTERFACE_STRUCT_LOADER_INFO = 1,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST = 2,
    XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST = 3,
};
// Filled by the loader and only read here. Field order and types are a binary contract: the
// negotiation compares structSize with sizeof this struct, so an added field would make it refuse
// the loader.
struct XrNegotiateLoaderInfo {
    XrLoaderInterfaceStructs structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t minInterfaceVersion;
    uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};
// The loader fills the first three fields, and the negotiation checks them and writes the last
// three as its answer.
struct XrNegotiateRuntimeRequest {
    XrLoaderInterfaceStructs structType;
    uint32_t structVersion;
    size_t structSize;
    uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};
}

// The handles are pointers to these.
struct XrInstance_T {
    // Extensions the game enabled in createInstance. Each gates one thing: egl the EGL binding in
    // createSession, opengl the graphics requirements query, perf the performance level call.
    bool egl = false, opengl = false, perf = false;
    // Set by getOpenGLGraphicsRequirementsKHR; createSession refuses to go on while it is false.
    bool requirementsAsked = false;
};
// At most one session lives at a time, owned by State::session. Its state changes only through
// pushState, so a state change and its event come together.
struct XrSession_T {
    XrSessionState state = XR_SESSION_STATE_IDLE;
    // True from beginSession to endSession. waitFrame and beginFrame refuse to work outside that
    // span.
    bool running = false;
    // Makes endSession queue EXITING after IDLE, which tells the game to quit and not to wait for
    // another READY.
    bool exitRequested = false;
    // Set by loseSession. From then on checkSession answers XR_ERROR_SESSION_LOST for this
    // session.
    bool lost = false;
    // The frame order as two flags: waitFrame sets the first, beginFrame uses it up and sets the
    // second, endFrame clears the second.
    bool frameWaited = false, frameBegun = false;
    // Counts calls of waitFrame; the predicted display time is computed from it, not from a clock.
    int64_t frameIndex = 0;
    // Action sets can be attached once per session. Syncing and asking for the current profile
    // need it to have happened.
    bool attached = false;
};
// A space stores what it follows, not where it is. poseOf works the pose out anew at each locate,
// from the head and hands as they are then.
struct XrSpace_T {
    enum Kind { Local, Stage, View, Action } kind = Local;
    XrPosef offset{{0, 0, 0, 1}, {0, 0, 0}};
    // Both are used only when kind is Action. A null subaction leaves the hand to be found from
    // the action's bindings.
    XrAction action = XR_NULL_HANDLE;
    XrPath subaction = XR_NULL_PATH;
};
struct XrActionSet_T {
    std::string name;
    // Once true, createAction adds no more actions to this set.
    bool attached = false;
};
struct XrAction_T {
    XrActionSet set = XR_NULL_HANDLE;
    std::string name;
    XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
    // The subaction paths declared at creation. syncActions keeps one state for each, and
    // syncedState refuses a path that is not among them.
    std::vector<XrPath> subactions;
};
// A ring of GL textures owned by this struct. An image goes through acquire, wait and release, and
// the release makes it the one endFrame reads.
struct XrSwapchain_T {
    int64_t format = 0;
    int width = 0, height = 0;
    std::vector<GLuint> images;
    std::deque<uint32_t> acquired;  // in acquire order
    // Whether the oldest acquired image has been waited for. One flag is enough, because a second
    // wait is refused until that image is released.
    bool waited = false;
    // Stays -1 until the first release, which is how endFrame tells that a swapchain has nothing
    // to show yet.
    int lastReleased = -1;
};

namespace {

using namespace xrtest;

constexpr int64_t kPeriod = 13888889;  // ns: 72 frames a second
// Applied as a negative y in poseOf. A head at the LOCAL origin is therefore located at y = 1.6 in
// STAGE.
constexpr float kStageHeight = 1.6f;   // the floor below the LOCAL origin

// One scripted hand, index 0 for left and 1 for right as in handOfPath. Inputs are keyed by the
// part of a binding from "/input" on, so the same key serves either hand.
struct HandState {
    bool active = true;
    Pose aim;
    // In LOCAL's axes; locateSpace turns it into those of the base space asked for.
    std::array<float, 3> velocity{0, 0, 0};
    std::map<std::string, float> inputs;
    std::map<std::string, std::array<float, 2>> inputs2;
};

// The state of one action for one subaction path as of the last syncActions. The getActionState
// functions read this copy, so an input set by a test shows only after the next sync.
struct Synced {
    float value[2] = {0, 0};  // bool or float in [0], vector in both
    bool active = false;
    // True only when the action was active in both the previous and the latest sync and its value
    // differs between them.
    bool changed = false;
    int64_t changedAt = 0;
};

// Everything the runtime remembers, kept in one struct so that reset can start over by assigning a
// fresh one. Session and instance are raw pointers, which reset deletes first.
struct State {
    Config config;
    Pose head;
    HandState hands[2];
    std::vector<std::string> paths;  // XrPath n is paths[n - 1]
    std::vector<SubmittedFrame> frames;
    std::vector<std::string> misuse;
    // First in, first out: the game receives events in the order they were pushed, one per
    // pollEvent.
    std::deque<XrEventDataBuffer> events;
    bool keepPictures = false;
    // Index 0 is the CPU level, 1 the GPU level; -1 means the game has not set it.
    int perf[2] = {-1, -1};
    int instancesCreated = 0;
    int liveSwapchains = 0;
    XrInstance instance = XR_NULL_HANDLE;
    XrSession session = XR_NULL_HANDLE;
    // Set by loseInstance and cleared when the next instance is created, so a game can recover by
    // destroying the old one and starting again.
    bool instanceLost = false;
    // The interaction profile in force, chosen when the action sets are attached. Empty when the
    // game suggested nothing for the configured profile, and then actions evaluate as inactive.
    std::string bound;
    // Bindings by profile path, each an action with the path of the control it reads. evaluate
    // uses the list of the bound profile alone.
    std::map<std::string, std::vector<std::pair<XrAction, std::string>>> suggested;
    // Keyed by action and subaction path; XR_NULL_PATH holds the action's state over both hands
    // together.
    std::map<std::pair<XrAction, XrPath>, Synced> synced;
    // The live actions. syncActions walks them, and destroyActionSet searches them for its own.
    std::set<XrAction> actions;
    // The runtime's clock. waitFrame moves it on, and event times, input change times and the
    // recentring schedule are taken from it.
    int64_t lastDisplayTime = 0;
    // A recentring of LOCAL due at a display time: the new origin in the old.
    bool localMoving = false;
    int64_t localMovesAt = 0;
    XrPosef newLocal{{0, 0, 0, 1}, {0, 0, 0}};
};

// A function-local static is built at its first use, so the startUp object can already reach it
// while the library is being loaded.
State& S() {
    static State s;
    return s;
}

// Back to an untouched headset. Assigning a fresh HandState also clears inputs and velocity. The
// hands are placed 0.25 to each side of the LOCAL origin, 0.4 below it and 0.35 in front, since
// forward is -z.
void defaultPoses(State& s) {
    s.head = Pose{};
    for (int h = 0; h < 2; ++h) {
        s.hands[h] = HandState{};
        s.hands[h].aim.position = {h == 1 ? 0.25f : -0.25f, -0.4f, -0.35f};
    }
}

// Only records the breach. Whether the call also fails is up to the caller: most return an error
// next, while endFrame notes a still acquired image and carries on.
void note(const std::string& what) { S().misuse.push_back(what); }

// --- Pose arithmetic ----------------------------------------------------------
XrQuaternionf mul(XrQuaternionf a, XrQuaternionf b) {
    // The Hamilton product, stored x, y, z, w. Used as a rotation it applies b first and then a,
    // so the arguments cannot be swapped.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Equals the inverse only for a unit quaternion. Nothing here normalizes, so the poses a test sets
// must have unit orientations.
XrQuaternionf conj(XrQuaternionf q) { return {-q.x, -q.y, -q.z, q.w}; }
// Computes q v q*. A quarter turn about +y, (0, 0.7071, 0, 0.7071), takes forward (0, 0, -1) to
// (-1, 0, 0), a turn to the left.
XrVector3f rotate(XrQuaternionf q, XrVector3f v) {
    XrQuaternionf p{v.x, v.y, v.z, 0};
    XrQuaternionf r = mul(mul(q, p), conj(q));
    return {r.x, r.y, r.z};
}
XrPosef compose(const XrPosef& a, const XrPosef& b) {  // b given in a's frame
    XrVector3f p = rotate(a.orientation, b.position);
    return {mul(a.orientation, b.orientation), {a.position.x + p.x, a.position.y + p.y, a.position.z + p.z}};
}
// The position has to be turned back as well as negated. With that, compose(invert(a), a) is the
// identity, and compose(invert(base), p) gives p as seen from base.
XrPosef invert(const XrPosef& a) {
    XrQuaternionf c = conj(a.orientation);
    XrVector3f p = rotate(c, a.position);
    return {c, {-p.x, -p.y, -p.z}};
}
// The arrays of Pose are ordered x, y, z, w like OpenXR's struct; fromXr is the exact reverse.
XrPosef toXr(const Pose& p) {
    return {{p.orientation[0], p.orientation[1], p.orientation[2], p.orientation[3]},
            {p.position[0], p.position[1], p.position[2]}};
}
Pose fromXr(const XrPosef& p) {
    return {{p.orientation.x, p.orientation.y, p.orientation.z, p.orientation.w},
            {p.position.x, p.position.y, p.position.z}};
}

// --- Paths --------------------------------------------------------------------
const std::string* pathText(XrPath p) {
    State& s = S();
    // Numbers start at 1, so XR_NULL_PATH, which is 0, and numbers never handed out both give
    // null.
    if (p == XR_NULL_PATH || p > s.paths.size()) return nullptr;
    // The pointer holds only until the next new path is interned, as push_back can move the
    // strings.
    return &s.paths[p - 1];
}
// Equal text gives the same number, so paths can be compared as integers. The first text gets 1, a
// second one 2, and the first asked again gets 1 once more.
XrPath intern(const std::string& text) {
    State& s = S();
    auto it = std::find(s.paths.begin(), s.paths.end(), text);
    if (it != s.paths.end()) return XrPath(it - s.paths.begin() + 1);
    s.paths.push_back(text);
    return XrPath(s.paths.size());
}
// A prefix test, so it accepts both the bare "/user/hand/left" and a full binding below it.
// Anything not under a hand gives -1.
int handOfPath(const std::string& p) {
    if (p.rfind("/user/hand/left", 0) == 0) return 0;
    if (p.rfind("/user/hand/right", 0) == 0) return 1;
    return -1;
}

// --- Events -------------------------------------------------------------------
void pushState(XrSessionState state) {
    State& s = S();
    // Without a session there is nobody to tell, so the event is dropped.
    if (!s.session) return;
    // The state changes at once, while the game learns of it only when it polls. Calls are judged
    // by this state, not by the last event the game has seen.
    s.session->state = state;
    // Events of different types share one queue by being written into the generic buffer, which is
    // large enough for each of them and starts with the same type and next fields.
    XrEventDataBuffer b{};
    auto* e = reinterpret_cast<XrEventDataSessionStateChanged*>(&b);
    e->type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
    e->session = s.session;
    e->state = state;
    e->time = s.lastDisplayTime;
    s.events.push_back(b);
}

// --- Actions ------------------------------------------------------------------
// What one binding path reads from the hand's controls.
bool readBinding(const std::string& binding, float out[2], bool& isPose) {
    // Returns false for a hand that is switched off, which evaluate takes as this binding being
    // inactive.
    int hand = handOfPath(binding);
    if (hand < 0) return false;
    const HandState& h = S().hands[hand];
    if (!h.active) return false;
    // Cuts "/user/hand/left/input/trigger/value" down to "/input/trigger/value". The binding must
    // contain "/input", as substr throws otherwise; suggestInteractionProfileBindings turns away
    // paths without it.
    std::string component = binding.substr(binding.find("/input"));
    isPose = component.size() > 5 && component.compare(component.size() - 5, 5, "/pose") == 0;
    // A pose has no numbers to read: being active is the whole answer, and poseOf supplies the
    // place.
    if (isPose) return true;
    // Two-axis values are looked up first, so a component set through both setInput and setInput2
    // reads as the two-axis one.
    if (auto it = h.inputs2.find(component); it != h.inputs2.end()) {
        out[0] = it->second[0];
        out[1] = it->second[1];
        return true;
    }
    auto it = h.inputs.find(component);
    // A control the test never touched reads as 0 on an active hand, not as inactive.
    out[0] = it == h.inputs.end() ? 0.0f : it->second;
    out[1] = 0;
    return true;
}

// The action's state from the bound profile's bindings, limited to one
// hand's when `subaction` names one.
Synced evaluate(XrAction action, XrPath subaction) {
    State& s = S();
    Synced r;
    auto it = s.suggested.find(s.bound);
    // No usable profile is bound, so the default result stands: inactive, with zero values.
    if (it == s.suggested.end()) return r;
    // Null when subaction is XR_NULL_PATH, and then bindings of both hands take part.
    const std::string* sub = pathText(subaction);
    for (const auto& [a, binding] : it->second) {
        if (a != action) continue;
        if (sub && binding.rfind(*sub, 0) != 0) continue;
        float v[2] = {0, 0};
        bool pose = false;
        if (!readBinding(binding, v, pose)) continue;
        // One readable binding is enough to make the action active, even if its other hand is
        // switched off.
        r.active = true;
        switch (action->type) {
            // Bindings are joined by "or", each with a strict threshold: 0.5 reads as off, 0.6 as
            // on.
            case XR_ACTION_TYPE_BOOLEAN_INPUT: r.value[0] = std::max(r.value[0], v[0] > 0.5f ? 1.0f : 0.0f); break;
            case XR_ACTION_TYPE_FLOAT_INPUT:
                // The binding pushed furthest wins and keeps its sign: with -0.8 and 0.5 the
                // result is -0.8.
                if (std::fabs(v[0]) > std::fabs(r.value[0])) r.value[0] = v[0];
                break;
            case XR_ACTION_TYPE_VECTOR2F_INPUT:
                // The longer vector wins whole, the axes are never mixed: (0.6, 0) with 0.36 beats
                // (0.3, 0.4) with 0.25. On a tie the earlier binding stays.
                if (v[0] * v[0] + v[1] * v[1] > r.value[0] * r.value[0] + r.value[1] * r.value[1])
                    r.value[0] = v[0], r.value[1] = v[1];
                break;
            // Pose actions carry no value here, only the active flag set above.
            default: break;
        }
    }
    return r;
}

XrResult checkSession(XrSession session) {
    State& s = S();
    // Tested before the handle, so after an instance loss a stale session handle gives the loss
    // error and is not noted as misuse.
    if (s.instanceLost) return XR_ERROR_INSTANCE_LOST;
    if (!session || session != s.session) {
        note("a call with a session handle that is not live");
        return XR_ERROR_HANDLE_INVALID;
    }
    if (session->lost) return XR_ERROR_SESSION_LOST;
    return XR_SUCCESS;
}

// OpenXR's two-call pattern. The count is written first, so a caller with capacity 0 learns the
// size and one with too little room learns what it needed. For three values, capacity 0 succeeds
// with count 3, capacity 2 fails with nothing copied, capacity 3 fills the array.
template <class T>
XrResult fillArray(uint32_t capacity, uint32_t* count, T* out, const std::vector<T>& values) {
    if (!count) return XR_ERROR_VALIDATION_FAILURE;
    *count = uint32_t(values.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < values.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    for (size_t i = 0; i < values.size(); ++i) out[i] = values[i];
    return XR_SUCCESS;
}

// --- Instance -----------------------------------------------------------------
std::vector<std::pair<std::string, uint32_t>> offeredExtensions() {
    std::vector<std::pair<std::string, uint32_t>> e = {{XR_KHR_OPENGL_ENABLE_EXTENSION_NAME, 10},
                                                       {XR_MNDX_EGL_ENABLE_EXTENSION_NAME, 1}};
    // Offered only when the configuration says so, which lets a test run the game against a
    // headset without it. createInstance checks against this same list.
    if (S().config.performanceSettings) e.push_back({XR_EXT_PERFORMANCE_SETTINGS_EXTENSION_NAME, 3});
    return e;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateInstanceExtensionProperties(const char* layer, uint32_t capacity,
                                                                     uint32_t* count, XrExtensionProperties* props) {
    if (layer) return XR_ERROR_API_LAYER_NOT_PRESENT;
    auto offered = offeredExtensions();
    if (!count) return XR_ERROR_VALIDATION_FAILURE;
    *count = uint32_t(offered.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < offered.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    for (size_t i = 0; i < offered.size(); ++i) {
        // The length limit cuts an overlong name and still ends it with a zero.
        std::snprintf(props[i].extensionName, sizeof props[i].extensionName, "%s", offered[i].first.c_str());
        props[i].extensionVersion = offered[i].second;
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createInstance(const XrInstanceCreateInfo* info, XrInstance* instance) {
    State& s = S();
    // One instance at a time; the game has to destroy the old one first, even after losing it.
    if (s.instance) {
        note("a second instance");
        return XR_ERROR_LIMIT_REACHED;
    }
    auto* inst = new XrInstance_T;
    auto offered = offeredExtensions();
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        std::string name = info->enabledExtensionNames[i];
        bool known = std::any_of(offered.begin(), offered.end(), [&](const auto& e) { return e.first == name; });
        if (!known) {
            // The instance is not yet stored in the state, so nothing else would free it.
            delete inst;
            return XR_ERROR_EXTENSION_NOT_PRESENT;
        }
        // Or-ing keeps what earlier names set. A plain assignment would leave just the answer for
        // the last name in the list.
        inst->egl |= name == XR_MNDX_EGL_ENABLE_EXTENSION_NAME;
        inst->opengl |= name == XR_KHR_OPENGL_ENABLE_EXTENSION_NAME;
        inst->perf |= name == XR_EXT_PERFORMANCE_SETTINGS_EXTENSION_NAME;
    }
    s.instance = inst;
    s.instanceLost = false;
    ++s.instancesCreated;
    *instance = inst;
    return XR_SUCCESS;
}

// Lets a run of the whole game be judged from outside the process. Nothing is written unless the
// environment variable names a file.
void writeReport() {
    const char* path = std::getenv("YARNRACE_TEST_XR_REPORT");
    if (!path || !*path) return;
    State& s = S();
    // Opening with "w" replaces an earlier report. Frames and breaches pile up until reset, so the
    // report of a later instance still covers those before it.
    FILE* f = std::fopen(path, "w");
    if (!f) return;
    size_t stereo = 0;
    // Adds 1 for a frame with two views. endFrame stores either none or two, so this counts the
    // frames that had a projection layer.
    for (const SubmittedFrame& fr : s.frames) stereo += fr.views.size() == 2;
    std::fprintf(f, "frames %zu\nstereo frames %zu\n", s.frames.size(), stereo);
    // Taken from the left view of the last frame, and left out when that frame carried no
    // projection layer.
    if (!s.frames.empty() && !s.frames.back().views.empty())
        std::fprintf(f, "eye size %dx%d\n", s.frames.back().views[0].width, s.frames.back().views[0].height);
    for (const std::string& m : s.misuse) std::fprintf(f, "misuse: %s\n", m.c_str());
    std::fclose(f);
}

XRAPI_ATTR XrResult XRAPI_CALL destroyInstance(XrInstance instance) {
    State& s = S();
    if (!instance || instance != s.instance) return XR_ERROR_HANDLE_INVALID;
    // A session left open is freed here without a misuse note.
    if (s.session) {
        // Destroying the instance takes its session along.
        delete s.session;
        s.session = XR_NULL_HANDLE;
    }
    writeReport();
    delete instance;
    s.instance = XR_NULL_HANDLE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getInstanceProperties(XrInstance, XrInstanceProperties* props) {
    props->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
    std::snprintf(props->runtimeName, sizeof props->runtimeName, "yarnrace test runtime");
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL pollEvent(XrInstance instance, XrEventDataBuffer* buffer) {
    State& s = S();
    if (instance != s.instance) return XR_ERROR_HANDLE_INVALID;
    // Waiting events are handed out even after a loss, so the game still gets the loss event
    // before polling starts to fail. XR_EVENT_UNAVAILABLE is a success code in OpenXR, not an
    // error.
    if (s.events.empty()) return s.instanceLost ? XR_ERROR_INSTANCE_LOST : XR_EVENT_UNAVAILABLE;
    *buffer = s.events.front();
    s.events.pop_front();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL resultToString(XrInstance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]) {
    // Gives the number and not the constant's name: XR_SUCCESS becomes "XR_RESULT_0".
    std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_RESULT_%d", int(value));
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL structureTypeToString(XrInstance, XrStructureType value,
                                                      char buffer[XR_MAX_STRUCTURE_NAME_SIZE]) {
    std::snprintf(buffer, XR_MAX_STRUCTURE_NAME_SIZE, "XR_TYPE_%d", int(value));
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL stringToPath(XrInstance, const char* text, XrPath* path) {
    if (!text || text[0] != '/') return XR_ERROR_PATH_FORMAT_INVALID;
    *path = intern(text);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL pathToString(XrInstance, XrPath path, uint32_t capacity, uint32_t* count, char* out) {
    const std::string* t = pathText(path);
    if (!t) return XR_ERROR_PATH_INVALID;
    *count = uint32_t(t->size() + 1);
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < t->size() + 1) return XR_ERROR_SIZE_INSUFFICIENT;
    std::memcpy(out, t->c_str(), t->size() + 1);
    return XR_SUCCESS;
}

// --- System -------------------------------------------------------------------
constexpr XrSystemId kSystem = 1;

XRAPI_ATTR XrResult XRAPI_CALL getSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* system) {
    State& s = S();
    if (instance != s.instance) return XR_ERROR_HANDLE_INVALID;
    if (s.instanceLost) return XR_ERROR_INSTANCE_LOST;
    // Any other form factor is unsupported for good, while the next test's "unavailable" means a
    // headset that is merely not connected. A game may treat the second as worth retrying.
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    if (!s.config.headset) return XR_ERROR_FORM_FACTOR_UNAVAILABLE;
    *system = kSystem;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getSystemProperties(XrInstance, XrSystemId system, XrSystemProperties* props) {
    if (system != kSystem) return XR_ERROR_SYSTEM_INVALID;
    props->systemId = kSystem;
    props->vendorId = 0;
    std::snprintf(props->systemName, sizeof props->systemName, "scripted headset");
    // The same limits that createSwapchain enforces, so a game that respects them is not refused
    // there.
    props->graphicsProperties.maxSwapchainImageWidth = uint32_t(S().config.maxWidth);
    props->graphicsProperties.maxSwapchainImageHeight = uint32_t(S().config.maxHeight);
    props->graphicsProperties.maxLayerCount = 16;
    props->trackingProperties.orientationTracking = XR_TRUE;
    props->trackingProperties.positionTracking = XR_TRUE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateViewConfigurations(XrInstance, XrSystemId, uint32_t capacity, uint32_t* count,
                                                            XrViewConfigurationType* out) {
    // Stereo is the one view configuration, which is why beginSession and endFrame can insist on
    // it.
    return fillArray<XrViewConfigurationType>(capacity, count, out, {XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO});
}

XRAPI_ATTR XrResult XRAPI_CALL getViewConfigurationProperties(XrInstance, XrSystemId, XrViewConfigurationType type,
                                                               XrViewConfigurationProperties* props) {
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    props->viewConfigurationType = type;
    props->fovMutable = XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateViewConfigurationViews(XrInstance, XrSystemId, XrViewConfigurationType type,
                                                                uint32_t capacity, uint32_t* count,
                                                                XrViewConfigurationView* out) {
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    const Config& c = S().config;
    XrViewConfigurationView v{XR_TYPE_VIEW_CONFIGURATION_VIEW};
    v.recommendedImageRectWidth = uint32_t(c.width);
    v.recommendedImageRectHeight = uint32_t(c.height);
    v.maxImageRectWidth = uint32_t(c.maxWidth);
    v.maxImageRectHeight = uint32_t(c.maxHeight);
    // One sample is both advice and limit: createSwapchain refuses any other count, so smoothing
    // has to happen in the game's own targets.
    v.recommendedSwapchainSampleCount = 1;
    v.maxSwapchainSampleCount = 1;
    *count = 2;
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    // Both eyes get the same size; only their fields of view are configured separately.
    out[0] = out[1] = v;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateEnvironmentBlendModes(XrInstance, XrSystemId, XrViewConfigurationType,
                                                               uint32_t capacity, uint32_t* count,
                                                               XrEnvironmentBlendMode* out) {
    // The single mode on offer, and endFrame rejects frames that name a different one.
    return fillArray<XrEnvironmentBlendMode>(capacity, count, out, {XR_ENVIRONMENT_BLEND_MODE_OPAQUE});
}

XRAPI_ATTR XrResult XRAPI_CALL getOpenGLGraphicsRequirementsKHR(XrInstance instance, XrSystemId,
                                                                 XrGraphicsRequirementsOpenGLKHR* req) {
    if (instance != S().instance) return XR_ERROR_HANDLE_INVALID;
    if (!instance->opengl) {
        note("OpenGL requirements asked without XR_KHR_opengl_enable");
        return XR_ERROR_FUNCTION_UNSUPPORTED;
    }
    // Opens the way for createSession. The version range written below is only reported; nothing
    // here compares it with the game's GL context.
    instance->requirementsAsked = true;
    req->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    req->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    return XR_SUCCESS;
}

// --- Session ------------------------------------------------------------------
XRAPI_ATTR XrResult XRAPI_CALL createSession(XrInstance instance, const XrSessionCreateInfo* info,
                                              XrSession* session) {
    State& s = S();
    if (instance != s.instance) return XR_ERROR_HANDLE_INVALID;
    if (s.instanceLost) return XR_ERROR_INSTANCE_LOST;
    if (info->systemId != kSystem) return XR_ERROR_SYSTEM_INVALID;
    // OpenXR demands this query before a session. Skipping it is both noted and refused, so it
    // shows up even if the game ignores the result.
    if (!instance->requirementsAsked) {
        note("session created before the graphics requirements were asked");
        return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
    }
    if (s.session) return XR_ERROR_LIMIT_REACHED;
    // Looks only at the first struct of the next chain, so the graphics binding has to stand
    // there.
    auto* binding = static_cast<const XrBaseInStructure*>(info->next);
    bool ok = false;
    if (binding && binding->type == XR_TYPE_GRAPHICS_BINDING_EGL_MNDX) {
        auto* b = reinterpret_cast<const XrGraphicsBindingEGLMNDX*>(binding);
        // The EGL binding counts only if its extension was enabled on the instance and its
        // display, context and function loader are all set.
        ok = instance->egl && b->display && b->context && b->getProcAddress;
    } else if (binding && binding->type == XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR) {
        auto* b = reinterpret_cast<const XrGraphicsBindingOpenGLXlibKHR*>(binding);
        ok = b->xDisplay && b->glxContext;
    }
    if (!ok) {
        note("session without a usable graphics binding");
        return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    }
    s.session = new XrSession_T;
    *session = s.session;
    // The session is READY as soon as this call returns, with both steps queued for the game to
    // poll in order.
    pushState(XR_SESSION_STATE_IDLE);
    pushState(XR_SESSION_STATE_READY);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySession(XrSession session) {
    State& s = S();
    if (!session || session != s.session) return XR_ERROR_HANDLE_INVALID;
    // A breach of order, but the session is destroyed all the same. A lost session or instance is
    // exempt, because the game can no longer end it properly.
    if (session->running && !session->lost && !s.instanceLost) note("session destroyed while running");
    delete session;
    s.session = XR_NULL_HANDLE;
    // Events about it go with it.
    std::erase_if(s.events, [&](const XrEventDataBuffer& b) {
        return b.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED &&
               reinterpret_cast<const XrEventDataSessionStateChanged*>(&b)->session == session;
    });
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL beginSession(XrSession session, const XrSessionBeginInfo* info) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (session->running) return XR_ERROR_SESSION_RUNNING;
    // READY is reached in createSession alone, so a session that has ended cannot be begun again.
    if (session->state != XR_SESSION_STATE_READY) {
        note("session begun before it was ready");
        return XR_ERROR_SESSION_NOT_READY;
    }
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    session->running = true;
    // The scripted headset goes straight to focus. Rendering and input are therefore on from the
    // first frame, and a test that wants otherwise calls setFocused.
    pushState(XR_SESSION_STATE_SYNCHRONIZED);
    pushState(XR_SESSION_STATE_VISIBLE);
    pushState(XR_SESSION_STATE_FOCUSED);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL endSession(XrSession session) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    // The game has to wait for STOPPING, which comes from requestExitSession or from a test's
    // requestStop.
    if (session->state != XR_SESSION_STATE_STOPPING) {
        note("session ended before it was stopping");
        return XR_ERROR_SESSION_NOT_STOPPING;
    }
    session->running = false;
    pushState(XR_SESSION_STATE_IDLE);
    // Must follow IDLE, since the game reads the events in the order they are pushed.
    if (session->exitRequested) pushState(XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL requestExitSession(XrSession session) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    session->exitRequested = true;
    // Jumps to STOPPING from whatever state the session is in, where requestStop steps down
    // through the states between.
    pushState(XR_SESSION_STATE_STOPPING);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL perfSettingsSetPerformanceLevelEXT(XrSession session, XrPerfSettingsDomainEXT domain,
                                                                   XrPerfSettingsLevelEXT level) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!S().instance->perf) {
        note("performance level set without XR_EXT_performance_settings");
        return XR_ERROR_FUNCTION_UNSUPPORTED;
    }
    // Turns the domain into the index of State::perf; anything but CPU or GPU becomes -1 and is
    // refused.
    int d = domain == XR_PERF_SETTINGS_DOMAIN_CPU_EXT ? 0 : domain == XR_PERF_SETTINGS_DOMAIN_GPU_EXT ? 1 : -1;
    if (d < 0) return XR_ERROR_VALIDATION_FAILURE;
    S().perf[d] = int(level);
    return XR_SUCCESS;
}

// --- Spaces -------------------------------------------------------------------
XRAPI_ATTR XrResult XRAPI_CALL enumerateReferenceSpaces(XrSession session, uint32_t capacity, uint32_t* count,
                                                         XrReferenceSpaceType* out) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    return fillArray<XrReferenceSpaceType>(
        capacity, count, out, {XR_REFERENCE_SPACE_TYPE_VIEW, XR_REFERENCE_SPACE_TYPE_LOCAL, XR_REFERENCE_SPACE_TYPE_STAGE});
}

XRAPI_ATTR XrResult XRAPI_CALL createReferenceSpace(XrSession session, const XrReferenceSpaceCreateInfo* info,
                                                     XrSpace* space) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    auto* sp = new XrSpace_T;
    switch (info->referenceSpaceType) {
        case XR_REFERENCE_SPACE_TYPE_VIEW: sp->kind = XrSpace_T::View; break;
        case XR_REFERENCE_SPACE_TYPE_LOCAL: sp->kind = XrSpace_T::Local; break;
        case XR_REFERENCE_SPACE_TYPE_STAGE: sp->kind = XrSpace_T::Stage; break;
        // The space was allocated before the type was known, so it has to be freed on this way
        // out.
        default: delete sp; return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    }
    // The caller's own shift, which poseOf applies in the frame of the space it follows.
    sp->offset = info->poseInReferenceSpace;
    *space = sp;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createActionSpace(XrSession session, const XrActionSpaceCreateInfo* info,
                                                  XrSpace* space) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    // Only pose actions can be located. A null action gives the same mismatch error.
    if (!info->action || info->action->type != XR_ACTION_TYPE_POSE_INPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    auto* sp = new XrSpace_T;
    sp->kind = XrSpace_T::Action;
    sp->action = info->action;
    sp->subaction = info->subactionPath;
    sp->offset = info->poseInActionSpace;
    *space = sp;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySpace(XrSpace space) {
    // The caller's handle owns the space, and deleting a null one does nothing.
    delete space;
    return XR_SUCCESS;
}

// The space's pose in LOCAL, or false when it is not tracked now.
bool poseOf(const XrSpace_T& sp, XrPosef& out) {
    State& s = S();
    XrPosef base{{0, 0, 0, 1}, {0, 0, 0}};
    switch (sp.kind) {
        case XrSpace_T::Local: break;
        // The floor lies 1.6 below the LOCAL origin, level with it and facing the same way.
        case XrSpace_T::Stage: base.position.y = -kStageHeight; break;
        case XrSpace_T::View: base = toXr(s.head); break;
        case XrSpace_T::Action: {
            // Reads the hands as they are now, not the synced copy, so a hand switched off stops
            // being located without waiting for syncActions.
            Synced st = evaluate(sp.action, sp.subaction);
            if (!st.active) return false;
            int hand = sp.subaction ? handOfPath(*pathText(sp.subaction)) : -1;
            // With no subaction path the hand is taken from the action's first binding in the
            // bound profile.
            if (hand < 0) {
                auto it = s.suggested.find(s.bound);
                if (it != s.suggested.end())
                    for (const auto& [a, b] : it->second)
                        if (a == sp.action) {
                            hand = handOfPath(b);
                            break;
                        }
            }
            // evaluate is content with either hand being active, but the pose needs this
            // particular one.
            if (hand < 0 || !s.hands[hand].active) return false;
            base = toXr(s.hands[hand].aim);
            break;
        }
    }
    // The offset comes second because it is given in the base's frame: an offset of 0.1 forward on
    // a hand moves along where the hand points.
    out = compose(base, sp.offset);
    return true;
}

int handOfSpace(const XrSpace_T& sp) {
    if (sp.kind != XrSpace_T::Action) return -1;
    if (sp.subaction) return handOfPath(*pathText(sp.subaction));
    // Without a subaction path no hand is named, and locateSpace then reports a velocity of zero.
    return -1;
}

// The time asked for is ignored: the answer is the pose set at this moment, with no prediction.
XRAPI_ATTR XrResult XRAPI_CALL locateSpace(XrSpace space, XrSpace baseSpace, XrTime, XrSpaceLocation* location) {
    if (S().instanceLost) return XR_ERROR_INSTANCE_LOST;
    if (!space || !baseSpace) return XR_ERROR_HANDLE_INVALID;
    XrPosef a, b;
    auto* velocity = static_cast<XrSpaceVelocity*>(const_cast<void*>(location->next));
    // Velocity is optional, and is filled in only when its struct is the first one chained to the
    // location.
    if (velocity && velocity->type != XR_TYPE_SPACE_VELOCITY) velocity = nullptr;
    // An untracked space is not an error. The call succeeds with the flags cleared and the pose
    // left unwritten, so the game has to read the flags before the pose.
    if (!poseOf(*space, a) || !poseOf(*baseSpace, b)) {
        location->locationFlags = 0;
        if (velocity) velocity->velocityFlags = 0;
        return XR_SUCCESS;
    }
    // Both poses are in LOCAL, so undoing the base gives the relative one. With the head at the
    // LOCAL origin, VIEW located in STAGE gives y = 0 + 1.6.
    location->pose = compose(invert(b), a);
    location->locationFlags = XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT |
                              XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT | XR_SPACE_LOCATION_POSITION_TRACKED_BIT;
    if (velocity) {
        int hand = handOfSpace(*space);
        std::array<float, 3> v = hand >= 0 ? S().hands[hand].velocity : std::array<float, 3>{0, 0, 0};
        // A velocity has direction but no place, so it is turned into the base's axes and not
        // shifted.
        velocity->linearVelocity = rotate(conj(b.orientation), {v[0], v[1], v[2]});
        velocity->angularVelocity = {0, 0, 0};
        velocity->velocityFlags = XR_SPACE_VELOCITY_LINEAR_VALID_BIT | XR_SPACE_VELOCITY_ANGULAR_VALID_BIT;
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL locateViews(XrSession session, const XrViewLocateInfo* info, XrViewState* state,
                                            uint32_t capacity, uint32_t* count, XrView* views) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    State& s = S();
    *count = 2;
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < 2) return XR_ERROR_SIZE_INSUFFICIENT;
    XrPosef base;
    if (!poseOf(*info->space, base)) {
        state->viewStateFlags = 0;
        return XR_SUCCESS;
    }
    // The head as seen from the space asked for; each eye is then placed in the head's own frame.
    XrPosef head = compose(invert(base), toXr(s.head));
    for (int i = 0; i < 2; ++i) {
        // Half the eye distance to each side along the head's x axis: an ipd of 0.064 puts the
        // eyes at -0.032 and 0.032. Index 0 is the left eye.
        XrPosef eye{{0, 0, 0, 1}, {(i == 0 ? -0.5f : 0.5f) * s.config.ipd, 0, 0}};
        views[i].pose = compose(head, eye);
        const Fov& f = s.config.fov[i];
        views[i].fov = {f.left, f.right, f.up, f.down};
    }
    state->viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT |
                            XR_VIEW_STATE_ORIENTATION_TRACKED_BIT | XR_VIEW_STATE_POSITION_TRACKED_BIT;
    return XR_SUCCESS;
}

// --- Swapchains ---------------------------------------------------------------
XRAPI_ATTR XrResult XRAPI_CALL enumerateSwapchainFormats(XrSession session, uint32_t capacity, uint32_t* count,
                                                          int64_t* formats) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    // OpenXR lists formats by preference, so sRGB is the first choice here.
    return fillArray<int64_t>(capacity, count, formats, {GL_SRGB8_ALPHA8, GL_RGBA8});
}

XRAPI_ATTR XrResult XRAPI_CALL createSwapchain(XrSession session, const XrSwapchainCreateInfo* info,
                                                XrSwapchain* swapchain) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    const Config& c = S().config;
    if (info->format != GL_SRGB8_ALPHA8 && info->format != GL_RGBA8) return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    // Zero or oversized requests are also noted, since the limits are told to the game through the
    // system properties and the view configuration.
    if (info->width == 0 || info->height == 0 || int(info->width) > c.maxWidth || int(info->height) > c.maxHeight) {
        note("swapchain of " + std::to_string(info->width) + "x" + std::to_string(info->height));
        return XR_ERROR_VALIDATION_FAILURE;
    }
    if (info->sampleCount != 1 || info->arraySize != 1 || info->mipCount != 1 || info->faceCount != 1)
        return XR_ERROR_FEATURE_UNSUPPORTED;
    auto* sc = new XrSwapchain_T;
    sc->format = info->format;
    sc->width = int(info->width);
    sc->height = int(info->height);
    sc->images.resize(3);
    // The textures are made in the game's current GL context, so the binding it had is saved here
    // and put back below.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(3, sc->images.data());
    for (GLuint t : sc->images) {
        glBindTexture(GL_TEXTURE_2D, t);
        // Reserves storage without content; the pixels are undefined until the game draws.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(info->format), sc->width, sc->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists. GL's default minifying filter expects mipmaps, and without this the
        // textures would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // Paired with the decrement in destroySwapchain, so a test can check that the game gave back
    // each swapchain it made.
    ++S().liveSwapchains;
    *swapchain = sc;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroySwapchain(XrSwapchain swapchain) {
    if (!swapchain) return XR_ERROR_HANDLE_INVALID;
    // Needs a current GL context that knows these textures, so the game has to destroy its
    // swapchains before its context.
    glDeleteTextures(GLsizei(swapchain->images.size()), swapchain->images.data());
    delete swapchain;
    --S().liveSwapchains;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL enumerateSwapchainImages(XrSwapchain swapchain, uint32_t capacity, uint32_t* count,
                                                         XrSwapchainImageBaseHeader* images) {
    *count = uint32_t(swapchain->images.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < swapchain->images.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    for (size_t i = 0; i < swapchain->images.size(); ++i) {
        // The caller has to mark each element's type beforehand. This shows that the array really
        // holds OpenGL image structs before it is written as such.
        if (gl[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) return XR_ERROR_VALIDATION_FAILURE;
        gl[i].image = swapchain->images[i];
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL acquireSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageAcquireInfo*,
                                                      uint32_t* index) {
    // All images may be held at once, but no more than that.
    if (swapchain->acquired.size() >= swapchain->images.size()) {
        note("every image of a swapchain acquired");
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    // The next image in the ring after those already held. At the start (-1 + 1 + 0) % 3 = 0; with
    // image 0 held, 1; after 0 is released while 1 is still held, (0 + 1 + 1) % 3 = 2.
    uint32_t next = uint32_t((swapchain->lastReleased + 1 + int(swapchain->acquired.size())) % int(swapchain->images.size()));
    swapchain->acquired.push_back(next);
    *index = next;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL waitSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageWaitInfo*) {
    // Fails with nothing acquired, and also when the oldest image has already been waited for.
    if (swapchain->acquired.empty() || swapchain->waited) {
        note("swapchain image waited without one acquired");
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    swapchain->waited = true;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL releaseSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageReleaseInfo*) {
    if (swapchain->acquired.empty() || !swapchain->waited) {
        note("swapchain image released without one waited for");
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    // Images leave in the order they were acquired, and the one released now is what endFrame will
    // read.
    swapchain->lastReleased = int(swapchain->acquired.front());
    swapchain->acquired.pop_front();
    // The next image in the queue needs a wait of its own.
    swapchain->waited = false;
    return XR_SUCCESS;
}

// --- Frames -------------------------------------------------------------------
XRAPI_ATTR XrResult XRAPI_CALL waitFrame(XrSession session, const XrFrameWaitInfo*, XrFrameState* state) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    // Permits one beginFrame. The call returns at once without pacing, so tests run as fast as
    // they can.
    session->frameWaited = true;
    ++session->frameIndex;
    // Simulated time in nanoseconds, starting from one second: the first frame is due at
    // 1,013,888,889, the second at 1,027,777,778.
    state->predictedDisplayTime = XrTime(1000000000LL + session->frameIndex * kPeriod);
    state->predictedDisplayPeriod = kPeriod;
    if (State& s = S(); s.localMoving && state->predictedDisplayTime >= s.localMovesAt) {
        // From now on every pose is in the recentred LOCAL.
        s.localMoving = false;
        // Takes a pose from the old LOCAL to the new. A head that stood where the new origin is
        // ends up at (0, 0, 0).
        const XrPosef toNew = invert(s.newLocal);
        s.head = fromXr(compose(toNew, toXr(s.head)));
        for (HandState& h : s.hands) h.aim = fromXr(compose(toNew, toXr(h.aim)));
    }
    // A session that is merely SYNCHRONIZED or already STOPPING still gets its frames, but is told
    // not to draw them.
    state->shouldRender =
        session->state == XR_SESSION_STATE_VISIBLE || session->state == XR_SESSION_STATE_FOCUSED ? XR_TRUE : XR_FALSE;
    S().lastDisplayTime = state->predictedDisplayTime;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL beginFrame(XrSession session, const XrFrameBeginInfo*) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!session->running) return XR_ERROR_SESSION_NOT_RUNNING;
    if (!session->frameWaited) {
        note("frame begun without a wait");
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    // Each wait allows a single begin.
    session->frameWaited = false;
    // Beginning again before endFrame drops the earlier frame. OpenXR treats that as a success
    // code, so it is not noted as misuse.
    XrResult r = session->frameBegun ? XR_FRAME_DISCARDED : XR_SUCCESS;
    session->frameBegun = true;
    return r;
}

std::vector<uint8_t> readImage(GLuint texture, int x, int y, int w, int h) {
    GLint previous = 0;
    // A temporary framebuffer does the reading, and the game's own read framebuffer is bound again
    // afterwards.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4), out(raw.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fbo);
    const size_t row = size_t(w) * 4;
    // GL delivers the bottom row first, and this turns the picture so that the top row comes
    // first: with h = 4, row 0 of out is row 3 of raw.
    for (int r = 0; r < h; ++r) std::memcpy(&out[size_t(r) * row], &raw[size_t(h - 1 - r) * row], row);
    return out;
}

XRAPI_ATTR XrResult XRAPI_CALL endFrame(XrSession session, const XrFrameEndInfo* info) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    State& s = S();
    if (!session->frameBegun) {
        note("frame ended without a begin");
        return XR_ERROR_CALL_ORDER_INVALID;
    }
    // Cleared before the checks below, so a frame that is refused has still ended and the next one
    // needs its own wait and begin.
    session->frameBegun = false;
    if (info->environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE) return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    SubmittedFrame frame;
    frame.displayTime = info->displayTime;
    frame.layers = int(info->layerCount);
    for (uint32_t i = 0; i < info->layerCount; ++i) {
        const XrCompositionLayerBaseHeader* layer = info->layers[i];
        if (!layer) return XR_ERROR_LAYER_INVALID;
        // Only the first projection layer is examined. Other layers count in frame.layers and are
        // otherwise passed over.
        if (layer->type != XR_TYPE_COMPOSITION_LAYER_PROJECTION || !frame.views.empty()) continue;
        auto* p = reinterpret_cast<const XrCompositionLayerProjection*>(layer);
        if (p->viewCount != 2) {
            note("a projection layer with " + std::to_string(p->viewCount) + " views");
            return XR_ERROR_VALIDATION_FAILURE;
        }
        // Noted for the tests, as submitting in another space is allowed.
        frame.layerSpaceIsLocal = p->space && p->space->kind == XrSpace_T::Local;
        for (uint32_t v = 0; v < 2; ++v) {
            const XrCompositionLayerProjectionView& pv = p->views[v];
            XrSwapchain sc = pv.subImage.swapchain;
            // With no release so far there is no finished image to show.
            if (!sc || sc->lastReleased < 0) {
                note("a view whose swapchain has no released image");
                return XR_ERROR_LAYER_INVALID;
            }
            // Noted but not refused: the view still shows the last released image.
            if (!sc->acquired.empty()) note("a swapchain image still acquired at the end of the frame");
            SubmittedView out;
            out.pose = fromXr(pv.pose);
            out.fov = {pv.fov.angleLeft, pv.fov.angleRight, pv.fov.angleUp, pv.fov.angleDown};
            out.swapchainWidth = sc->width;
            out.swapchainHeight = sc->height;
            out.x = pv.subImage.imageRect.offset.x;
            out.y = pv.subImage.imageRect.offset.y;
            out.width = pv.subImage.imageRect.extent.width;
            out.height = pv.subImage.imageRect.extent.height;
            // The rectangle may touch the edge but not cross it: in a swapchain 1440 wide, x = 720
            // with width 720 fits and x = 721 does not.
            if (out.x < 0 || out.y < 0 || out.width <= 0 || out.height <= 0 || out.x + out.width > sc->width ||
                out.y + out.height > sc->height) {
                note("an image rectangle outside its swapchain");
                return XR_ERROR_SWAPCHAIN_RECT_INVALID;
            }
            out.texture = sc->images[size_t(sc->lastReleased)];
            // Copied now, because the game will draw over this texture when its turn in the ring
            // comes again.
            if (s.keepPictures) out.rgba = readImage(out.texture, out.x, out.y, out.width, out.height);
            frame.views.push_back(std::move(out));
        }
    }
    // Reached only when no check has failed, so the tests see accepted frames alone, including
    // those without layers.
    s.frames.push_back(std::move(frame));
    return XR_SUCCESS;
}

// --- Actions ------------------------------------------------------------------
XRAPI_ATTR XrResult XRAPI_CALL createActionSet(XrInstance, const XrActionSetCreateInfo* info, XrActionSet* set) {
    auto* a = new XrActionSet_T;
    a->name = info->actionSetName;
    *set = a;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroyAction(XrAction action);

XRAPI_ATTR XrResult XRAPI_CALL destroyActionSet(XrActionSet set) {
    // Its actions go with it.
    std::vector<XrAction> mine;
    // Gathers the handles first, because destroyAction erases from this very set and would break a
    // loop running over it.
    for (XrAction a : S().actions)
        if (a->set == set) mine.push_back(a);
    for (XrAction a : mine) destroyAction(a);
    delete set;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL createAction(XrActionSet set, const XrActionCreateInfo* info, XrAction* action) {
    // OpenXR freezes a set once it is attached, so the game has to create its actions before that.
    if (set->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    auto* a = new XrAction_T;
    a->set = set;
    a->name = info->actionName;
    a->type = info->actionType;
    // Copied out of the caller's array; a count of 0 leaves the list empty.
    a->subactions.assign(info->subactionPaths, info->subactionPaths + info->countSubactionPaths);
    S().actions.insert(a);
    *action = a;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL destroyAction(XrAction action) {
    // The handle is removed from the action set, the synced states and the suggested bindings
    // before the delete. Otherwise syncActions or evaluate would meet a dangling pointer, or a new
    // action at the same address would inherit the old bindings.
    S().actions.erase(action);
    std::erase_if(S().synced, [&](const auto& kv) { return kv.first.first == action; });
    for (auto& [profile, list] : S().suggested)
        std::erase_if(list, [&](const auto& b) { return b.first == action; });
    delete action;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL suggestInteractionProfileBindings(XrInstance,
                                                                  const XrInteractionProfileSuggestedBinding* info) {
    const std::string* profile = pathText(info->interactionProfile);
    if (!profile) return XR_ERROR_PATH_INVALID;
    // Built on the side, so a refused path leaves the profile's earlier suggestions as they were.
    std::vector<std::pair<XrAction, std::string>> list;
    for (uint32_t i = 0; i < info->countSuggestedBindings; ++i) {
        const std::string* b = pathText(info->suggestedBindings[i].binding);
        if (!b) return XR_ERROR_PATH_INVALID;
        // Bindings must belong to a hand and name an input. readBinding relies on this when it
        // cuts the path at "/input".
        if (handOfPath(*b) < 0 || b->find("/input/") == std::string::npos) return XR_ERROR_PATH_UNSUPPORTED;
        list.push_back({info->suggestedBindings[i].action, *b});
    }
    // A later suggestion for the same profile replaces the earlier one; the two are not merged.
    S().suggested[*profile] = std::move(list);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL attachSessionActionSets(XrSession session, const XrSessionActionSetsAttachInfo* info) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (session->attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    session->attached = true;
    // From here on createAction refuses these sets.
    for (uint32_t i = 0; i < info->countActionSets; ++i) info->actionSets[i]->attached = true;
    State& s = S();
    // Binds the configured profile only if the game suggested bindings for it. The choice is made
    // here, so suggesting a profile for the first time afterwards does not bind it.
    s.bound = s.suggested.count(s.config.profile) ? s.config.profile : "";
    if (!s.bound.empty()) {
        XrEventDataBuffer b{};
        auto* e = reinterpret_cast<XrEventDataInteractionProfileChanged*>(&b);
        e->type = XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED;
        e->session = session;
        s.events.push_back(b);
    }
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getCurrentInteractionProfile(XrSession session, XrPath topLevel,
                                                             XrInteractionProfileState* state) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!session->attached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    const std::string* t = pathText(topLevel);
    if (!t || handOfPath(*t) < 0) return XR_ERROR_PATH_UNSUPPORTED;
    const std::string& bound = S().bound;
    // Both hands are given the same profile. No match is reported as XR_NULL_PATH and not as an
    // error.
    state->interactionProfile = bound.empty() ? XR_NULL_PATH : intern(bound);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL syncActions(XrSession session, const XrActionsSyncInfo*) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    if (!session->attached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    State& s = S();
    if (session->state != XR_SESSION_STATE_FOCUSED) {
        // Not focused: every action reads inactive.
        for (auto& [key, st] : s.synced) st = Synced{};
        // A success code in OpenXR, so XR_FAILED does not catch it. As the states were cleared,
        // the first sync after focus returns reports no changes.
        return XR_SESSION_NOT_FOCUSED;
    }
    for (XrAction a : s.actions) {
        std::vector<XrPath> subs = a->subactions;
        // Adds the whole action to its declared subactions: one made for the left and right hand
        // gets three states.
        subs.push_back(XR_NULL_PATH);
        for (XrPath p : subs) {
            Synced now = evaluate(a, p);
            Synced& old = s.synced[{a, p}];
            // Compared with the previous sync. Going from 0 to 1 on an active hand is a change; a
            // hand that comes back with its trigger already at 1 is not, as the old state was
            // inactive.
            now.changed = old.active && now.active && (now.value[0] != old.value[0] || now.value[1] != old.value[1]);
            // evaluate leaves the time at 0, so without a change the earlier time has to be
            // carried over before old is replaced.
            now.changedAt = now.changed ? s.lastDisplayTime : old.changedAt;
            old = now;
        }
    }
    return XR_SUCCESS;
}

// The common part of the getActionState functions. It returns null with the error in r, or else a
// state that may be an inactive one.
const Synced* syncedState(const XrActionStateGetInfo* info, XrActionType type, XrResult& r) {
    r = XR_SUCCESS;
    if (!info->action) {
        r = XR_ERROR_HANDLE_INVALID;
        return nullptr;
    }
    if (info->action->type != type) {
        note("state of action '" + info->action->name + "' read as the wrong type");
        r = XR_ERROR_ACTION_TYPE_MISMATCH;
        return nullptr;
    }
    // A subaction path has to be declared when the action is created; a null path is always
    // accepted.
    if (info->subactionPath && std::find(info->action->subactions.begin(), info->action->subactions.end(),
                                         info->subactionPath) == info->action->subactions.end()) {
        r = XR_ERROR_PATH_UNSUPPORTED;
        return nullptr;
    }
    // Stands for an action that has not been synced yet. Static, since its address is returned.
    static const Synced none;
    auto it = S().synced.find({info->action, info->subactionPath});
    return it == S().synced.end() ? &none : &it->second;
}

XRAPI_ATTR XrResult XRAPI_CALL getActionStateBoolean(XrSession session, const XrActionStateGetInfo* info,
                                                      XrActionStateBoolean* state) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    XrResult r;
    const Synced* s = syncedState(info, XR_ACTION_TYPE_BOOLEAN_INPUT, r);
    if (!s) return r;
    // evaluate has already reduced booleans to 0 or 1, so the 0.5 here only tells the two apart.
    state->currentState = s->value[0] > 0.5f ? XR_TRUE : XR_FALSE;
    state->changedSinceLastSync = s->changed ? XR_TRUE : XR_FALSE;
    state->lastChangeTime = s->changedAt;
    state->isActive = s->active ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getActionStateFloat(XrSession session, const XrActionStateGetInfo* info,
                                                    XrActionStateFloat* state) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    XrResult r;
    const Synced* s = syncedState(info, XR_ACTION_TYPE_FLOAT_INPUT, r);
    if (!s) return r;
    state->currentState = s->value[0];
    state->changedSinceLastSync = s->changed ? XR_TRUE : XR_FALSE;
    state->lastChangeTime = s->changedAt;
    state->isActive = s->active ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getActionStateVector2f(XrSession session, const XrActionStateGetInfo* info,
                                                       XrActionStateVector2f* state) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    XrResult r;
    const Synced* s = syncedState(info, XR_ACTION_TYPE_VECTOR2F_INPUT, r);
    if (!s) return r;
    state->currentState = {s->value[0], s->value[1]};
    state->changedSinceLastSync = s->changed ? XR_TRUE : XR_FALSE;
    state->lastChangeTime = s->changedAt;
    state->isActive = s->active ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL getActionStatePose(XrSession session, const XrActionStateGetInfo* info,
                                                   XrActionStatePose* state) {
    if (XrResult r = checkSession(session); XR_FAILED(r)) return r;
    XrResult r;
    const Synced* s = syncedState(info, XR_ACTION_TYPE_POSE_INPUT, r);
    if (!s) return r;
    // Tells only whether a hand was there at the last sync; where it is comes from locateSpace.
    state->isActive = s->active ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

// --- Dispatch -----------------------------------------------------------------
XRAPI_ATTR XrResult XRAPI_CALL getInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function);

// One function the loader can ask for by name. Those marked withoutInstance are also found with a
// null instance, as the game needs them before it has one.
struct Entry {
    const char* name;
    PFN_xrVoidFunction fn;
    bool withoutInstance;
};

// The name is turned into the string that gets looked up, so it must be spelled exactly as in
// OpenXR.
#define YR_ENTRY(xrName, impl, free) \
    Entry { #xrName, reinterpret_cast<PFN_xrVoidFunction>(&impl), free }

const std::vector<Entry>& entries() {
    // A function added to this runtime also needs a row here. Without one getInstanceProcAddr
    // calls it unsupported and the game cannot reach it.
    static const std::vector<Entry> e = {
        YR_ENTRY(xrGetInstanceProcAddr, getInstanceProcAddr, true),
        YR_ENTRY(xrEnumerateInstanceExtensionProperties, enumerateInstanceExtensionProperties, true),
        YR_ENTRY(xrCreateInstance, createInstance, true),
        YR_ENTRY(xrDestroyInstance, destroyInstance, false),
        YR_ENTRY(xrGetInstanceProperties, getInstanceProperties, false),
        YR_ENTRY(xrPollEvent, pollEvent, false),
        YR_ENTRY(xrResultToString, resultToString, false),
        YR_ENTRY(xrStructureTypeToString, structureTypeToString, false),
        YR_ENTRY(xrStringToPath, stringToPath, false),
        YR_ENTRY(xrPathToString, pathToString, false),
        YR_ENTRY(xrGetSystem, getSystem, false),
        YR_ENTRY(xrGetSystemProperties, getSystemProperties, false),
        YR_ENTRY(xrEnumerateViewConfigurations, enumerateViewConfigurations, false),
        YR_ENTRY(xrGetViewConfigurationProperties, getViewConfigurationProperties, false),
        YR_ENTRY(xrEnumerateViewConfigurationViews, enumerateViewConfigurationViews, false),
        YR_ENTRY(xrEnumerateEnvironmentBlendModes, enumerateEnvironmentBlendModes, false),
        YR_ENTRY(xrGetOpenGLGraphicsRequirementsKHR, getOpenGLGraphicsRequirementsKHR, false),
        YR_ENTRY(xrCreateSession, createSession, false),
        YR_ENTRY(xrDestroySession, destroySession, false),
        YR_ENTRY(xrBeginSession, beginSession, false),
        YR_ENTRY(xrEndSession, endSession, false),
        YR_ENTRY(xrRequestExitSession, requestExitSession, false),
        YR_ENTRY(xrPerfSettingsSetPerformanceLevelEXT, perfSettingsSetPerformanceLevelEXT, false),
        YR_ENTRY(xrEnumerateReferenceSpaces, enumerateReferenceSpaces, false),
        YR_ENTRY(xrCreateReferenceSpace, createReferenceSpace, false),
        YR_ENTRY(xrCreateActionSpace, createActionSpace, false),
        YR_ENTRY(xrDestroySpace, destroySpace, false),
        YR_ENTRY(xrLocateSpace, locateSpace, false),
        YR_ENTRY(xrLocateViews, locateViews, false),
        YR_ENTRY(xrEnumerateSwapchainFormats, enumerateSwapchainFormats, false),
        YR_ENTRY(xrCreateSwapchain, createSwapchain, false),
        YR_ENTRY(xrDestroySwapchain, destroySwapchain, false),
        YR_ENTRY(xrEnumerateSwapchainImages, enumerateSwapchainImages, false),
        YR_ENTRY(xrAcquireSwapchainImage, acquireSwapchainImage, false),
        YR_ENTRY(xrWaitSwapchainImage, waitSwapchainImage, false),
        YR_ENTRY(xrReleaseSwapchainImage, releaseSwapchainImage, false),
        YR_ENTRY(xrWaitFrame, waitFrame, false),
        YR_ENTRY(xrBeginFrame, beginFrame, false),
        YR_ENTRY(xrEndFrame, endFrame, false),
        YR_ENTRY(xrCreateActionSet, createActionSet, false),
        YR_ENTRY(xrDestroyActionSet, destroyActionSet, false),
        YR_ENTRY(xrCreateAction, createAction, false),
        YR_ENTRY(xrDestroyAction, destroyAction, false),
        YR_ENTRY(xrSuggestInteractionProfileBindings, suggestInteractionProfileBindings, false),
        YR_ENTRY(xrAttachSessionActionSets, attachSessionActionSets, false),
        YR_ENTRY(xrGetCurrentInteractionProfile, getCurrentInteractionProfile, false),
        YR_ENTRY(xrSyncActions, syncActions, false),
        YR_ENTRY(xrGetActionStateBoolean, getActionStateBoolean, false),
        YR_ENTRY(xrGetActionStateFloat, getActionStateFloat, false),
        YR_ENTRY(xrGetActionStateVector2f, getActionStateVector2f, false),
        YR_ENTRY(xrGetActionStatePose, getActionStatePose, false),
    };
    return e;
}

XRAPI_ATTR XrResult XRAPI_CALL getInstanceProcAddr(XrInstance instance, const char* name, PFN_xrVoidFunction* function) {
    *function = nullptr;
    for (const Entry& e : entries())
        if (std::strcmp(e.name, name) == 0) {
            // The name is known, but a null instance may ask only for the functions marked so in
            // the table.
            if (!instance && !e.withoutInstance) return XR_ERROR_HANDLE_INVALID;
            *function = e.fn;
            return XR_SUCCESS;
        }
    return XR_ERROR_FUNCTION_UNSUPPORTED;
}

// Runs when the library is loaded, which lets a run of the whole game be set up through the
// environment. Tests replace this configuration by calling reset.
struct StartUp {
    StartUp() {
        Config c;
        if (const char* v = std::getenv("YARNRACE_TEST_XR_NO_HEADSET"); v && *v == '1') c.headset = false;
        // A headset of another size, such as "1440x1584", for runs of the game.
        if (const char* v = std::getenv("YARNRACE_TEST_XR_EYE_SIZE"); v && *v) {
            int w = 0, h = 0;
            // Both numbers must be read, positive and within the configured maximum. Otherwise the
            // default size stays, without a message.
            if (std::sscanf(v, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= c.maxWidth && h <= c.maxHeight)
                c.width = w, c.height = h;
        }
        reset(c);
    }
} startUp;

}  // namespace

// The symbol the loader looks up in the library. The runtime's functions sit in an unnamed
// namespace, so the pointer handed back here is the loader's way to them.
extern "C" __attribute__((visibility("default"))) XrResult xrNegotiateLoaderRuntimeInterface(
    const XrNegotiateLoaderInfo* loaderInfo, XrNegotiateRuntimeRequest* request) {
    // Nothing is written to the request unless tags, struct versions and sizes match and interface
    // version 1 lies in the loader's range; a range of 1 to 3 passes, 2 to 3 does not.
    if (!loaderInfo || !request || loaderInfo->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loaderInfo->structVersion != 1 || loaderInfo->structSize != sizeof(XrNegotiateLoaderInfo) ||
        request->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST || request->structVersion != 1 ||
        request->structSize != sizeof(XrNegotiateRuntimeRequest) || loaderInfo->minInterfaceVersion > 1 ||
        loaderInfo->maxInterfaceVersion < 1)
        return XR_ERROR_INITIALIZATION_FAILED;
    request->runtimeInterfaceVersion = 1;
    request->runtimeApiVersion = XR_CURRENT_API_VERSION;
    request->getInstanceProcAddr = &getInstanceProcAddr;
    return XR_SUCCESS;
}

// --- The tests' side ------------------------------------------------------------
namespace xrtest {

void reset(const Config& config) {
    State& s = S();
    // Deleted directly, without events, misuse notes or a report. Session and instance handles
    // from before the reset are dead afterwards.
    if (s.session) delete s.session;
    if (s.instance) delete s.instance;
    // Also empties frames, events, misuse, paths and bindings, so path numbers from before no
    // longer mean anything.
    s = State{};
    s.config = config;
    // Comes after the assignment, which would otherwise put the hands back to their plain
    // defaults.
    defaultPoses(s);
}

// Poses are in LOCAL and take effect at the next locate, with no sync needed. A hand is 0 for left
// or 1 for right, used as an index without a range check.
void setHead(const Pose& pose) { S().head = pose; }
void setHand(int hand, const Pose& pose) { S().hands[hand].aim = pose; }
void setHandActive(int hand, bool active) { S().hands[hand].active = active; }
void setHandVelocity(int hand, std::array<float, 3> linear) { S().hands[hand].velocity = linear; }
// The component is the part after the hand, such as "/input/trigger/value", and has to match the
// game's binding from "/input" on.
void setInput(int hand, const std::string& component, float value) { S().hands[hand].inputs[component] = value; }
void setInput2(int hand, const std::string& component, float x, float y) {
    S().hands[hand].inputs2[component] = {x, y};
}

// Moves only between VISIBLE and FOCUSED and does nothing in any other state. Without focus the
// game is still asked to draw, but its actions read as inactive.
void setFocused(bool focused) {
    State& s = S();
    if (!s.session || !s.session->running) return;
    XrSessionState now = s.session->state;
    if (focused && now == XR_SESSION_STATE_VISIBLE) pushState(XR_SESSION_STATE_FOCUSED);
    if (!focused && now == XR_SESSION_STATE_FOCUSED) pushState(XR_SESSION_STATE_VISIBLE);
}

void requestStop() {
    State& s = S();
    if (!s.session || !s.session->running) return;
    // Set so that the game's endSession leads on to EXITING.
    s.session->exitRequested = true;
    // Each pushState changes the state the next test reads, so a focused session passes VISIBLE,
    // SYNCHRONIZED and STOPPING, while a visible one starts at SYNCHRONIZED.
    if (s.session->state == XR_SESSION_STATE_FOCUSED) pushState(XR_SESSION_STATE_VISIBLE);
    if (s.session->state == XR_SESSION_STATE_VISIBLE) pushState(XR_SESSION_STATE_SYNCHRONIZED);
    pushState(XR_SESSION_STATE_STOPPING);
}

void loseSession() {
    State& s = S();
    if (!s.session) return;
    // The event is queued before the flag is set. pollEvent does not ask for a live session, so
    // the game can still read it although its session calls already fail.
    pushState(XR_SESSION_STATE_LOSS_PENDING);
    s.session->lost = true;
}

void loseInstance() {
    State& s = S();
    if (!s.instance) return;
    XrEventDataBuffer b{};
    auto* e = reinterpret_cast<XrEventDataInstanceLossPending*>(&b);
    e->type = XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING;
    e->lossTime = s.lastDisplayTime;
    s.events.push_back(b);
    // The loss takes effect at once, ahead of the game polling the event that announces it.
    s.instanceLost = true;
}

void recentreLocal(int framesAhead) {
    State& s = S();
    if (!s.session) return;
    // The head, level: its place, and its forward (-z) turned about +y only.
    const XrPosef head = toXr(s.head);
    // Follows the head's forward direction, because its sideways part gives the turn without pitch
    // or roll.
    const XrVector3f f = rotate(head.orientation, {0, 0, -1});
    // Zero when looking along -z. A head turned a quarter to the left has f = (-1, 0, 0), and
    // atan2(1, 0) gives +90 degrees.
    const float yaw = std::atan2(-f.x, -f.z);
    // A quaternion takes half the angle: 90 degrees gives (0, 0.7071, 0, 0.7071). Leaving out tilt
    // keeps the new LOCAL upright.
    s.newLocal = {{0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}, head.position};
    s.localMoving = true;
    // Once frames are running, 3 means the third waitFrame from now applies the move. Until then
    // poses stay in the old LOCAL, though the event can be read already.
    s.localMovesAt = s.lastDisplayTime + framesAhead * kPeriod;
    XrEventDataBuffer b{};
    auto* e = reinterpret_cast<XrEventDataReferenceSpaceChangePending*>(&b);
    e->type = XR_TYPE_EVENT_DATA_REFERENCE_SPACE_CHANGE_PENDING;
    e->session = s.session;
    e->referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    e->changeTime = s.localMovesAt;
    e->poseValid = XR_TRUE;
    // The new origin as seen from the old LOCAL, the same pose waitFrame inverts to convert the
    // head and hands.
    e->poseInPreviousSpace = s.newLocal;
    s.events.push_back(b);
}

// A reference to the live list: it grows with each accepted endFrame and is emptied by reset.
const std::vector<SubmittedFrame>& frames() { return S().frames; }
// Off by default, as it reads back the pixels of each view. Turn it on before the frame whose
// picture is wanted.
void keepPictures(bool keep) { S().keepPictures = keep; }
int performanceLevel(Domain domain) { return S().perf[int(domain)]; }
// Stays empty for as long as the game keeps the rules this runtime checks.
const std::vector<std::string>& misuse() { return S().misuse; }
bool sessionExists() { return S().session != XR_NULL_HANDLE; }
bool sessionRunning() { return S().session && S().session->running; }
int instancesCreated() { return S().instancesCreated; }
int liveSwapchains() { return S().liveSwapchains; }
std::string boundProfile() { return S().bound; }
std::vector<std::string> suggestedBindings(const std::string& profile) {
    std::vector<std::string> out;
    auto it = S().suggested.find(profile);
    // find is used because the map's operator[] would add an empty entry for an unknown profile,
    // and attachSessionActionSets would then take it as suggested.
    if (it != S().suggested.end())
        for (const auto& [a, b] : it->second) out.push_back(b);
    return out;
}

}  // namespace xrtest
