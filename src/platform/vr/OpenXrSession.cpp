/*
 * Runs a headset through OpenXR, from finding the runtime to handing over finished frames. The
 * order is open(), then start() with the game's GL context current, then for each frame
 * beginFrame(), acquireEyes() if there is something to draw, and endFrame(). beginFrame() polls
 * events, waits for the runtime and stores the head, the eyes and the hands; acquireEyes() lends
 * out two textures; endFrame() returns and submits them. Poses meant for the game pass through
 * toGame() and, where they are in LOCAL space, fromCentre(), while the runtime gets its own poses
 * back unchanged. State Lost or Ended is final, as beginFrame() then returns at once.
 */
#include "platform/vr/OpenXrSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/vr/Comfort.h"

// The GL and window-system headers OpenXR's platform header needs, last:
// X11's macros must not reach anything above.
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

namespace yr {

namespace {

// OpenXR is right-handed with -z forward; the game is left-handed with +z
// forward: mirror z.
Vector3 toGame(XrVector3f v) { return {v.x, v.y, -v.z}; }
// Mirroring z reverses turns about x and y and keeps those about z. A quarter turn to the left,
// (0, 0.707, 0, 0.707) in OpenXR, becomes (0, -0.707, 0, 0.707) and still points left.
Quaternion toGame(XrQuaternionf q) { return {-q.x, -q.y, q.z, q.w}; }

// The runtime can name a result only through an instance; without one the bare number is given,
// such as "error -2".
std::string resultText(XrInstance instance, XrResult r) {
    char buf[XR_MAX_RESULT_STRING_SIZE] = {};
    if (instance && XR_SUCCEEDED(xrResultToString(instance, r, buf))) return buf;
    return "error " + std::to_string(int(r));
}

// The error_code form makes a path that cannot be examined count as absent instead of throwing.
bool fileExists(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Game levels 0..3 as the extension's levels.
XrPerfSettingsLevelEXT perfLevel(int level) {
    // Levels outside the range go to the nearest end: -1 becomes power savings, 7 becomes boost.
    switch (std::clamp(level, 0, 3)) {
        case 0: return XR_PERF_SETTINGS_LEVEL_POWER_SAVINGS_EXT;
        case 1: return XR_PERF_SETTINGS_LEVEL_SUSTAINED_LOW_EXT;
        case 2: return XR_PERF_SETTINGS_LEVEL_SUSTAINED_HIGH_EXT;
        default: return XR_PERF_SETTINGS_LEVEL_BOOST_EXT;
    }
}

}  // namespace

// Returns the manifest of the active runtime, or an empty string when there is none. The order in
// which folders are added is their precedence: the user's, the system's configuration folders,
// then /etc.
std::string openXrRuntimeManifest() {
    // A non-empty XR_RUNTIME_JSON decides alone: if it names no file the answer is empty, and the
    // folders are not searched.
    if (const char* env = std::getenv("XR_RUNTIME_JSON"); env && *env) return fileExists(env) ? env : "";
    const std::string tail = "/openxr/1/active_runtime.json";
    std::vector<std::string> dirs;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) dirs.push_back(x);
    else if (const char* home = std::getenv("HOME"); home && *home) dirs.push_back(std::string(home) + "/.config");
    std::string sys = std::getenv("XDG_CONFIG_DIRS") && *std::getenv("XDG_CONFIG_DIRS") ? std::getenv("XDG_CONFIG_DIRS")
                                                                                        : "/etc/xdg";
    // Splits the list at colons and skips empty parts. "/a::/b" gives "/a" (0 to 2), nothing at 3,
    // then "/b" (4 to 6); start becomes 7, past the size of 6, and the loop ends.
    for (size_t start = 0; start <= sys.size();) {
        size_t end = sys.find(':', start);
        if (end == std::string::npos) end = sys.size();
        if (end > start) dirs.push_back(sys.substr(start, end - start));
        start = end + 1;
    }
    dirs.push_back("/etc");
    for (const std::string& d : dirs)
        if (fileExists(d + tail)) return d + tail;
    return "";
}

// The OpenXR handles and the state of the frame in progress. Handles start as null and are set as
// they are made, so the destructor can take down an Impl that open() or start() left half built.
struct OpenXrSession::Impl {
    XrInstance instance = XR_NULL_HANDLE;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    XrSession session = XR_NULL_HANDLE;
    XrSpace local = XR_NULL_HANDLE, view = XR_NULL_HANDLE;
    // The runtime's last reported state, apart from the simpler state_ that the game reads.
    XrSessionState state = XR_SESSION_STATE_UNKNOWN;
    // True from a successful xrBeginSession until the session is ended; frames may be waited for
    // only in between.
    bool running = false;
    bool eglOffered = false, perfOffered = false;
    XrEnvironmentBlendMode blend = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    XrViewConfigurationView views[2] = {{XR_TYPE_VIEW_CONFIGURATION_VIEW}, {XR_TYPE_VIEW_CONFIGURATION_VIEW}};
    // 0 stands for no limit known, in which case makeSwapchains() uses 16384.
    uint32_t maxWidth = 0, maxHeight = 0;
    int64_t format = 0;

    struct Swapchain {
        XrSwapchain handle = XR_NULL_HANDLE;
        int width = 0, height = 0;
        std::vector<XrSwapchainImageOpenGLKHR> images;
        // Set between acquiring an image and releasing it; endFrame() releases by this flag.
        bool acquired = false;
    };
    Swapchain swapchains[2];
    // The scale the images were made for. 0 means there are none, and since acquireEyes() asks for
    // at least 0.25, it makes them on first use.
    float swapchainScale = 0;

    XrFrameState frame{XR_TYPE_FRAME_STATE};
    XrTime lastDisplayTime = 0;
    // The eye views acquireEyes() located for this frame, kept in OpenXR's own axes because
    // endFrame() must submit them as given.
    XrView located[2] = {{XR_TYPE_VIEW}, {XR_TYPE_VIEW}};
    bool eyesAcquired = false;

    XrActionSet actionSet = XR_NULL_HANDLE;
    XrAction actions[kXrControlCount] = {};
    // Index 0 is left and 1 is right, as in the Hand enum; aimSpaces uses the same order.
    XrPath handPaths[2] = {XR_NULL_PATH, XR_NULL_PATH};
    XrSpace aimSpaces[2] = {XR_NULL_HANDLE, XR_NULL_HANDLE};

    // -1 means no level has been accepted yet, so the first levels from 0 to 3 count as a change.
    int cpuLevel = -1, gpuLevel = -1;
    PFN_xrPerfSettingsSetPerformanceLevelEXT setPerf = nullptr;

    // Works from children to parents: a parent's destruction takes its children's handles with it,
    // so destroying a child afterwards would use a dead handle.
    ~Impl() {
        for (Swapchain& s : swapchains)
            if (s.handle) xrDestroySwapchain(s.handle);
        for (XrSpace s : aimSpaces)
            if (s) xrDestroySpace(s);
        if (view) xrDestroySpace(view);
        if (local) xrDestroySpace(local);
        if (actionSet) xrDestroyActionSet(actionSet);  // its actions go with it
        if (session) {
            // A session about to be lost is not asked to stop, as it will not go through the
            // normal stopping states.
            if (running && state != XR_SESSION_STATE_LOSS_PENDING) stopRunning();
            xrDestroySession(session);
        }
        if (instance) xrDestroyInstance(instance);
    }

    // The game quits while the session runs: ask the runtime to stop it and
    // end it once it says so, as the API wants. A runtime that does not
    // answer within a few polls gets its session destroyed running.
    void stopRunning() {
        if (XR_FAILED(xrRequestExitSession(session))) return;
        // The limit keeps quitting from hanging on a runtime that goes on sending other events;
        // each of those uses up one poll.
        for (int poll = 0; poll < 64 && running; ++poll) {
            XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
            XrResult r = xrPollEvent(instance, &event);
            // An empty queue returns XR_EVENT_UNAVAILABLE, which is a success code but not
            // XR_SUCCESS, so it ends the loop as an error does.
            if (r != XR_SUCCESS) break;
            if (event.type != XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) continue;
            state = reinterpret_cast<const XrEventDataSessionStateChanged&>(event).state;
            // xrEndSession is valid only in the STOPPING state, hence the wait for it.
            if (state == XR_SESSION_STATE_STOPPING) {
                xrEndSession(session);
                running = false;
            }
        }
    }

    // Passes qualified successes (positive codes) as well, and writes `why` only on failure.
    bool check(XrResult r, const char* what, std::string& why) {
        if (XR_SUCCEEDED(r)) return true;
        why = std::string(what) + " failed: " + resultText(instance, r);
        return false;
    }

    // Each entry is reset after its handle is destroyed, so neither a second call nor the
    // destructor destroys it again. The scale of 0 makes acquireEyes() build new images.
    void destroySwapchains() {
        for (Swapchain& s : swapchains) {
            if (s.handle) xrDestroySwapchain(s.handle);
            s = Swapchain{};
        }
        swapchainScale = 0;
    }

    // Makes the images of both eyes or of neither: if the second eye fails, the first eye's are
    // destroyed too. Existing images go first, so textures handed out earlier are no longer valid
    // after this.
    bool makeSwapchains(float scale) {
        destroySwapchains();
        for (int e = 0; e < 2; ++e) {
            Swapchain& s = swapchains[e];
            // A recommended width of 1800 gives 900 at scale 0.5; at scale 2 it would be 3600, cut
            // to 3000 if that is the smaller of the view's and the system's limits. The lower
            // bound of 1 avoids an empty image.
            s.width = std::clamp(int(std::lround(float(views[e].recommendedImageRectWidth) * scale)), 1,
                                 int(std::min(views[e].maxImageRectWidth, maxWidth ? maxWidth : 16384)));
            s.height = std::clamp(int(std::lround(float(views[e].recommendedImageRectHeight) * scale)), 1,
                                  int(std::min(views[e].maxImageRectHeight, maxHeight ? maxHeight : 16384)));
            XrSwapchainCreateInfo info{XR_TYPE_SWAPCHAIN_CREATE_INFO};
            // Beyond being drawn into, the images may be copied to and from.
            info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT |
                              XR_SWAPCHAIN_USAGE_TRANSFER_SRC_BIT;
            info.format = format;
            info.sampleCount = 1;
            info.width = uint32_t(s.width);
            info.height = uint32_t(s.height);
            info.faceCount = 1;
            info.arraySize = 1;
            info.mipCount = 1;
            XrResult r = xrCreateSwapchain(session, &info, &s.handle);
            if (XR_FAILED(r)) {
                Log::error("headset: could not make the eye images: " + resultText(instance, r));
                destroySwapchains();
                return false;
            }
            // The usual two calls: the first asks for the number of images, the second fills them
            // in.
            uint32_t n = 0;
            xrEnumerateSwapchainImages(s.handle, 0, &n, nullptr);
            // Each element needs its type set before the runtime fills it, which is why the vector
            // is assigned from a typed value.
            s.images.assign(n, {XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
            xrEnumerateSwapchainImages(s.handle, n, &n, reinterpret_cast<XrSwapchainImageBaseHeader*>(s.images.data()));
        }
        swapchainScale = scale;
        return true;
    }

    // Fills the one struct that matches the current context and points `next` at it. Both structs
    // belong to the caller and must live until xrCreateSession has read them.
    bool graphicsBinding(XrGraphicsBindingEGLMNDX& egl, XrGraphicsBindingOpenGLXlibKHR& glx, const void*& next,
                         std::string& why) {
        // SDL made the context: EGL offscreen (and on some desktops), GLX in
        // an X11 window. Whichever is current is the one to share.
        if (eglOffered && eglGetCurrentContext() != EGL_NO_CONTEXT) {
            egl.display = eglGetCurrentDisplay();
            egl.context = eglGetCurrentContext();
            // EGL tells the id of the context's configuration but not its handle; choosing by that
            // id alone gets the handle back.
            EGLint id = 0, count = 0;
            eglQueryContext(egl.display, egl.context, EGL_CONFIG_ID, &id);
            const EGLint attribs[] = {EGL_CONFIG_ID, id, EGL_NONE};
            eglChooseConfig(egl.display, attribs, &egl.config, 1, &count);
            egl.getProcAddress = eglGetProcAddress;
            next = &egl;
            return true;
        }
        if (glXGetCurrentContext()) {
            glx.xDisplay = glXGetCurrentDisplay();
            glx.glxContext = glXGetCurrentContext();
            glx.glxDrawable = glXGetCurrentDrawable();
            // The same detour as for EGL: from the context's configuration id and screen to the
            // configuration itself.
            int id = 0, screen = 0, count = 0;
            glXQueryContext(glx.xDisplay, glx.glxContext, GLX_FBCONFIG_ID, &id);
            glXQueryContext(glx.xDisplay, glx.glxContext, GLX_SCREEN, &screen);
            const int attribs[] = {GLX_FBCONFIG_ID, id, 0};
            GLXFBConfig* configs = glXChooseFBConfig(glx.xDisplay, screen, attribs, &count);
            if (!configs || count < 1) {
                why = "the game's GL context has no frame buffer configuration to share";
                return false;
            }
            glx.glxFBConfig = configs[0];
            if (XVisualInfo* vi = glXGetVisualFromFBConfig(glx.xDisplay, configs[0])) {
                glx.visualid = uint32_t(vi->visualid);
                XFree(vi);
            }
            // The array is the caller's to free, while the configuration copied out of it stays
            // valid.
            XFree(configs);
            next = &glx;
            return true;
        }
        why = eglOffered ? "no GL context is current" : "the runtime offers no EGL and the game has no GLX context";
        return false;
    }

    // Creates one action per control, suggests bindings for them, makes an aim space for each hand
    // and attaches the set. The suggestions must come before the attaching, after which OpenXR
    // accepts no more of them.
    bool makeActions(const std::vector<XrProfileBindings>& profiles, std::string& why) {
        XrActionSetCreateInfo set{XR_TYPE_ACTION_SET_CREATE_INFO};
        std::strcpy(set.actionSetName, "gameplay");
        std::strcpy(set.localizedActionSetName, "Gameplay");
        if (!check(xrCreateActionSet(instance, &set, &actionSet), "xrCreateActionSet", why)) return false;
        xrStringToPath(instance, "/user/hand/left", &handPaths[0]);
        xrStringToPath(instance, "/user/hand/right", &handPaths[1]);
        struct Def {
            const char* name;
            const char* label;
            XrActionType type;
        };
        // The rows follow XrControl, because actions[] is indexed by the control's number: Trigger
        // is 0, Aim is 5. The names are lower case with an underscore, as OpenXR permits no
        // capitals in them.
        const Def defs[kXrControlCount] = {
            {"trigger", "Drive", XR_ACTION_TYPE_FLOAT_INPUT},
            {"primary", "Draw and click", XR_ACTION_TYPE_BOOLEAN_INPUT},
            {"back", "Back", XR_ACTION_TYPE_BOOLEAN_INPUT},
            {"pad", "Touchpad", XR_ACTION_TYPE_VECTOR2F_INPUT},
            {"pad_touch", "Touchpad touch", XR_ACTION_TYPE_BOOLEAN_INPUT},
            {"aim", "Aim", XR_ACTION_TYPE_POSE_INPUT},
        };
        for (int c = 0; c < kXrControlCount; ++c) {
            XrActionCreateInfo a{XR_TYPE_ACTION_CREATE_INFO};
            std::strcpy(a.actionName, defs[c].name);
            std::strcpy(a.localizedActionName, defs[c].label);
            a.actionType = defs[c].type;
            // With both hands as subaction paths a single action serves left and right, and
            // beginFrame() can ask for each hand's value separately.
            a.countSubactionPaths = 2;
            a.subactionPaths = handPaths;
            if (!check(xrCreateAction(actionSet, &a, &actions[c]), "xrCreateAction", why)) return false;
        }
        int suggested = 0;
        for (const XrProfileBindings& p : profiles) {
            XrPath profile = XR_NULL_PATH;
            std::vector<XrActionSuggestedBinding> list;
            // One path that cannot be converted drops the whole profile: after the first failure
            // the remaining paths are not tried, and the profile is reported as refused without
            // being sent.
            bool pathsOk = XR_SUCCEEDED(xrStringToPath(instance, p.path.c_str(), &profile));
            for (const XrProfileBindings::Binding& b : p.bindings) {
                XrPath path = XR_NULL_PATH;
                pathsOk = pathsOk && XR_SUCCEEDED(xrStringToPath(instance, b.path.c_str(), &path));
                list.push_back({actions[int(b.control)], path});
            }
            XrInteractionProfileSuggestedBinding s{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
            s.interactionProfile = profile;
            s.countSuggestedBindings = uint32_t(list.size());
            s.suggestedBindings = list.data();
            XrResult r = pathsOk ? xrSuggestInteractionProfileBindings(instance, &s) : XR_ERROR_PATH_FORMAT_INVALID;
            // A refusal costs that profile alone. Even with none accepted the session goes on,
            // just without usable controllers.
            if (XR_FAILED(r)) Log::warning("headset: the runtime refused the bindings of the " + p.name + " (" +
                                           resultText(instance, r) + "); those controllers are not used");
            else ++suggested;
        }
        if (suggested == 0) Log::warning("headset: no controller bindings were taken; the gaze is the pointer");
        for (int h = 0; h < 2; ++h) {
            XrActionSpaceCreateInfo s{XR_TYPE_ACTION_SPACE_CREATE_INFO};
            s.action = actions[int(XrControl::Aim)];
            s.subactionPath = handPaths[h];
            // The rest of the quaternion is zero, so w = 1 makes it the identity; all zeros would
            // not be a valid rotation.
            s.poseInActionSpace.orientation.w = 1;
            if (!check(xrCreateActionSpace(session, &s, &aimSpaces[h]), "xrCreateActionSpace", why)) return false;
        }
        // A session takes its action sets once, and they cannot be changed afterwards, so every
        // action has to exist by now.
        XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
        attach.countActionSets = 1;
        attach.actionSets = &actionSet;
        return check(xrAttachSessionActionSets(session, &attach), "xrAttachSessionActionSets", why);
    }
};

OpenXrSession::OpenXrSession() : impl_(std::make_unique<Impl>()) {}
OpenXrSession::~OpenXrSession() = default;

// Finds out whether there is a headset to play in, without needing a GL context. It makes the
// instance and picks the system; the session is left to start(). Every early return destroys `s`,
// and with it whatever was already made.
std::unique_ptr<OpenXrSession> OpenXrSession::open(std::string& why) {
    // Without a runtime the loader would print errors of its own: ask first.
    if (openXrRuntimeManifest().empty()) {
        why = "no OpenXR runtime is installed (none is active and XR_RUNTIME_JSON names none)";
        return nullptr;
    }
    std::unique_ptr<OpenXrSession> s(new OpenXrSession);
    Impl& I = *s->impl_;

    uint32_t count = 0;
    // With no buffer the call just reports how many extensions there are.
    if (XR_FAILED(xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr))) {
        why = "the OpenXR runtime did not answer";
        return nullptr;
    }
    std::vector<XrExtensionProperties> props(count, {XR_TYPE_EXTENSION_PROPERTIES});
    xrEnumerateInstanceExtensionProperties(nullptr, count, &count, props.data());
    bool opengl = false;
    for (const XrExtensionProperties& p : props) {
        opengl |= std::strcmp(p.extensionName, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME) == 0;
        I.eglOffered |= std::strcmp(p.extensionName, XR_MNDX_EGL_ENABLE_EXTENSION_NAME) == 0;
        I.perfOffered |= std::strcmp(p.extensionName, XR_EXT_PERFORMANCE_SETTINGS_EXTENSION_NAME) == 0;
    }
    if (!opengl) {
        why = "the OpenXR runtime does not draw OpenGL (no " XR_KHR_OPENGL_ENABLE_EXTENSION_NAME ")";
        return nullptr;
    }
    // xrCreateInstance fails if it is asked for an extension the runtime lacks, so the two
    // optional ones are added only when offered.
    std::vector<const char*> enabled = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    if (I.eglOffered) enabled.push_back(XR_MNDX_EGL_ENABLE_EXTENSION_NAME);
    if (I.perfOffered) enabled.push_back(XR_EXT_PERFORMANCE_SETTINGS_EXTENSION_NAME);

    XrInstanceCreateInfo info{XR_TYPE_INSTANCE_CREATE_INFO};
    std::strcpy(info.applicationInfo.applicationName, "Yarn Race");
    info.applicationInfo.applicationVersion = 1;
    std::strcpy(info.applicationInfo.engineName, "yarnrace");
    info.applicationInfo.engineVersion = 1;
    info.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 0);
    info.enabledExtensionCount = uint32_t(enabled.size());
    info.enabledExtensionNames = enabled.data();
    if (XrResult r = xrCreateInstance(&info, &I.instance); XR_FAILED(r)) {
        // Keeps the handle null after a failure, so the destructor does not try to destroy an
        // instance.
        I.instance = XR_NULL_HANDLE;
        why = "the OpenXR runtime would not start (" + resultText(XR_NULL_HANDLE, r) + ")";
        return nullptr;
    }
    XrInstanceProperties ip{XR_TYPE_INSTANCE_PROPERTIES};
    xrGetInstanceProperties(I.instance, &ip);

    XrSystemGetInfo sys{XR_TYPE_SYSTEM_GET_INFO};
    sys.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    if (XrResult r = xrGetSystem(I.instance, &sys, &I.system); XR_FAILED(r)) {
        // This code means the runtime supports headsets but none is available now; other failures
        // are reported with their own text.
        why = r == XR_ERROR_FORM_FACTOR_UNAVAILABLE ? std::string("no headset is connected to ") + ip.runtimeName
                                                    : std::string(ip.runtimeName) + " has no headset (" +
                                                          resultText(I.instance, r) + ")";
        return nullptr;
    }
    XrSystemProperties sp{XR_TYPE_SYSTEM_PROPERTIES};
    xrGetSystemProperties(I.instance, I.system, &sp);
    I.maxWidth = sp.graphicsProperties.maxSwapchainImageWidth;
    I.maxHeight = sp.graphicsProperties.maxSwapchainImageHeight;

    uint32_t nViews = 0;
    // The views, swapchains and located poses are arrays of two, so any other number of views is
    // refused before they are filled.
    if (XR_FAILED(xrEnumerateViewConfigurationViews(I.instance, I.system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0,
                                                    &nViews, nullptr)) ||
        nViews != 2) {
        why = std::string(sp.systemName) + " shows no stereo views";
        return nullptr;
    }
    xrEnumerateViewConfigurationViews(I.instance, I.system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 2, &nViews,
                                      I.views);
    s->recommended_[0] = int(I.views[0].recommendedImageRectWidth);
    s->recommended_[1] = int(I.views[0].recommendedImageRectHeight);

    uint32_t nBlend = 0;
    xrEnumerateEnvironmentBlendModes(I.instance, I.system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &nBlend,
                                     nullptr);
    std::vector<XrEnvironmentBlendMode> blends(nBlend);
    xrEnumerateEnvironmentBlendModes(I.instance, I.system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, nBlend, &nBlend,
                                     blends.data());
    // The runtime lists its blend modes in order of preference, so the first is taken; with an
    // empty list the opaque default stays.
    if (!blends.empty()) I.blend = blends.front();

    s->description_ = std::string(sp.systemName) + " through " + ip.runtimeName;
    return s;
}

// Builds the session on the GL context that is current on this thread, then the spaces, the image
// format and the actions. The eye images wait until acquireEyes() knows the scale. On failure the
// object is fit only to be destroyed.
bool OpenXrSession::start(const std::vector<XrProfileBindings>& profiles, std::string& why) {
    Impl& I = *impl_;
    PFN_xrGetOpenGLGraphicsRequirementsKHR requirements = nullptr;
    // Extension functions have to be looked up through the instance; a null pointer here means the
    // runtime cannot be used.
    xrGetInstanceProcAddr(I.instance, "xrGetOpenGLGraphicsRequirementsKHR",
                          reinterpret_cast<PFN_xrVoidFunction*>(&requirements));
    XrGraphicsRequirementsOpenGLKHR req{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    // OpenXR refuses to create an OpenGL session unless the requirements have been asked for
    // first, so this call is needed for more than the version test.
    if (!requirements || !I.check(requirements(I.instance, I.system, &req), "xrGetOpenGLGraphicsRequirementsKHR", why))
        return false;
    // epoxy packs the version into one number: 46 is 4 and 6, that is OpenGL 4.6.
    const XrVersion have = XR_MAKE_VERSION(epoxy_gl_version() / 10, epoxy_gl_version() % 10, 0);
    if (have < req.minApiVersionSupported) {
        why = "the headset needs a newer OpenGL than the game's " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    if (I.perfOffered)
        xrGetInstanceProcAddr(I.instance, "xrPerfSettingsSetPerformanceLevelEXT",
                              reinterpret_cast<PFN_xrVoidFunction*>(&I.setPerf));

    // Both bindings live in this function because info.next points at one of them until
    // xrCreateSession returns.
    XrGraphicsBindingEGLMNDX egl{XR_TYPE_GRAPHICS_BINDING_EGL_MNDX};
    XrGraphicsBindingOpenGLXlibKHR glx{XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR};
    XrSessionCreateInfo info{XR_TYPE_SESSION_CREATE_INFO};
    if (!I.graphicsBinding(egl, glx, info.next, why)) return false;
    info.systemId = I.system;
    if (!I.check(xrCreateSession(I.instance, &info, &I.session), "xrCreateSession", why)) return false;

    XrReferenceSpaceCreateInfo space{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    space.poseInReferenceSpace.orientation.w = 1;
    // LOCAL: the origin is where the head was at the start, which is where
    // the game's camera stands.
    space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    if (!I.check(xrCreateReferenceSpace(I.session, &space, &I.local), "xrCreateReferenceSpace", why)) return false;
    // VIEW moves with the head, so locating it in LOCAL gives the head's pose.
    space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    if (!I.check(xrCreateReferenceSpace(I.session, &space, &I.view), "xrCreateReferenceSpace", why)) return false;

    uint32_t n = 0;
    xrEnumerateSwapchainFormats(I.session, 0, &n, nullptr);
    std::vector<int64_t> formats(n);
    xrEnumerateSwapchainFormats(I.session, n, &n, formats.data());
    // sRGB storage, written without conversion, shows the colours the game
    // draws for a screen; plain RGBA8 otherwise.
    for (int64_t want : {int64_t(GL_SRGB8_ALPHA8), int64_t(GL_RGBA8)})
        if (!I.format && std::find(formats.begin(), formats.end(), want) != formats.end()) I.format = want;
    if (!I.format) {
        why = "the headset offers no colour format the game draws";
        return false;
    }
    return I.makeActions(profiles, why);
}

// Polls events, opens a frame if the session is running, and stores the head, the eyes and the
// hands for it. It returns early with state Waiting when there is no frame to open. Once the frame
// is open, endFrame() has to follow before the next call.
void OpenXrSession::beginFrame() {
    Impl& I = *impl_;
    if (state_ == State::Ended || state_ == State::Lost) return;

    XrEventDataBuffer event{XR_TYPE_EVENT_DATA_BUFFER};
    for (;;) {
        // xrPollEvent overwrites the buffer, type included, so the type must be set again for each
        // poll.
        event = {XR_TYPE_EVENT_DATA_BUFFER};
        XrResult r = xrPollEvent(I.instance, &event);
        if (r == XR_EVENT_UNAVAILABLE) break;
        if (XR_FAILED(r)) {
            state_ = State::Lost;
            return;
        }
        if (event.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) {
            state_ = State::Lost;
            return;
        }
        if (event.type == XR_TYPE_EVENT_DATA_REFERENCE_SPACE_CHANGE_PENDING) {
            // The runtime recentres: its LOCAL space moves at changeTime, and
            // the view's origin follows the head again from then on.
            const auto& e = reinterpret_cast<const XrEventDataReferenceSpaceChangePending&>(event);
            if (e.referenceSpaceType == XR_REFERENCE_SPACE_TYPE_LOCAL) {
                // Only noted here: the move takes effect with the first frame shown at or after
                // changeTime.
                localMoving_ = true;
                localMovesAt_ = e.changeTime;
            }
            continue;
        }
        if (event.type != XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) continue;
        const auto& e = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
        I.state = e.state;
        switch (e.state) {
            // READY is the runtime's permission to begin; until xrBeginSession succeeds no frame
            // may be waited for.
            case XR_SESSION_STATE_READY: {
                XrSessionBeginInfo b{XR_TYPE_SESSION_BEGIN_INFO};
                b.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
                XrResult br = xrBeginSession(I.session, &b);
                I.running = XR_SUCCEEDED(br);
                if (!I.running) Log::error("headset: the session would not begin: " + resultText(I.instance, br));
                break;
            }
            case XR_SESSION_STATE_STOPPING:
                xrEndSession(I.session);
                I.running = false;
                // The runtime asked the game to stop: the run ends.
                state_ = State::Ended;
                break;
            case XR_SESSION_STATE_EXITING: state_ = State::Ended; break;
            case XR_SESSION_STATE_LOSS_PENDING: state_ = State::Lost; break;
            default: break;
        }
        // No frame is opened after this, and the events still in the queue are left unread.
        if (state_ == State::Ended || state_ == State::Lost) {
            focused_ = false;
            return;
        }
    }
    // Taken from the last state known, so the focus carries over frames in which no state event
    // arrives.
    focused_ = I.state == XR_SESSION_STATE_FOCUSED;
    if (!I.running) {
        state_ = State::Waiting;
        return;
    }
    state_ = State::Running;

    I.frame = {XR_TYPE_FRAME_STATE};
    XrFrameWaitInfo wait{XR_TYPE_FRAME_WAIT_INFO};
    // Blocks until the runtime wants the next frame, which sets the game's pace in the headset,
    // and predicts when that frame will be seen.
    XrResult r = xrWaitFrame(I.session, &wait, &I.frame);
    if (XR_FAILED(r)) {
        state_ = State::Lost;
        return;
    }
    XrFrameBeginInfo begin{XR_TYPE_FRAME_BEGIN_INFO};
    r = xrBeginFrame(I.session, &begin);
    if (XR_FAILED(r)) {
        state_ = State::Lost;
        return;
    }
    frameOpen_ = true;
    shouldRender_ = I.frame.shouldRender == XR_TRUE;
    // XrTime counts nanoseconds: a step of 11,111,111 becomes about 0.0111 s. The difference is
    // taken in whole numbers, so no precision is lost on large times. The first frame has nothing
    // to compare with and gives 0.
    frameInterval_ = I.lastDisplayTime ? float(double(I.frame.predictedDisplayTime - I.lastDisplayTime) * 1e-9) : 0.0f;
    I.lastDisplayTime = I.frame.predictedDisplayTime;

    // The head, and the view's origin where it is when that is due.
    XrSpaceLocation loc{XR_TYPE_SPACE_LOCATION};
    // Cleared first, so a failed location leaves the head marked invalid instead of passing off
    // the last pose as new.
    head_.valid = false;
    if (XR_SUCCEEDED(xrLocateSpace(I.view, I.local, I.frame.predictedDisplayTime, &loc)) &&
        (loc.locationFlags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT)) {
        const Quaternion rotation = toGame(loc.pose.orientation);
        // A headset that tracks only rotation still counts; its head stays at zero.
        const Vector3 position =
            (loc.locationFlags & XR_SPACE_LOCATION_POSITION_VALID_BIT) ? toGame(loc.pose.position) : Vector3{};
        if (localMoving_ && I.frame.predictedDisplayTime >= localMovesAt_) {
            localMoving_ = false;
            recentreAsked_ = true;
        }
        // Sits inside the branch for a valid head, so a request made while tracking is lost waits
        // until the head is found again.
        if (recentreAsked_) {
            recentreAsked_ = false;
            // Set before head_ is worked out, so the recentred view holds from this very frame. A
            // head at (0.2, 1.5, 0) becomes the centre, and head_ then has position (0, 0, 0).
            centre_ = {position, levelled(rotation), true};
            ++recentres_;
            char where[96];
            std::snprintf(where, sizeof where, "head %.2f m %s the runtime's origin", std::fabs(position.y),
                          position.y < 0 ? "below" : "above");
            Log::info(std::string("headset: view recentred on the head (") + where + ")");
        }
        head_ = fromCentre(position, rotation);
    }
    // The eyes from the head, for what is laid out at the head (the HUD).
    {
        XrViewLocateInfo locate{XR_TYPE_VIEW_LOCATE_INFO};
        locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        locate.displayTime = I.frame.predictedDisplayTime;
        // Measured from the head itself, so neither head movement nor recentring changes these
        // values. If the call fails, the last known eyes are kept.
        locate.space = I.view;
        XrViewState viewState{XR_TYPE_VIEW_STATE};
        XrView views[2] = {{XR_TYPE_VIEW}, {XR_TYPE_VIEW}};
        uint32_t n = 0;
        if (XR_SUCCEEDED(xrLocateViews(I.session, &locate, &viewState, 2, &n, views)) && n == 2 &&
            (viewState.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT)) {
            const bool placed = (viewState.viewStateFlags & XR_VIEW_STATE_POSITION_VALID_BIT) != 0;
            for (int e = 0; e < 2; ++e) {
                EyeField& f = eyes_.eye[e];
                f.position = placed ? toGame(views[e].pose.position) : Vector3{};
                f.rotation = toGame(views[e].pose.orientation);
                // OpenXR gives signed angles from straight ahead, so the left and lower tangents
                // are normally negative: -45 degrees gives -1.
                f.tanLeft = std::tan(views[e].fov.angleLeft);
                f.tanRight = std::tan(views[e].fov.angleRight);
                f.tanDown = std::tan(views[e].fov.angleDown);
                f.tanUp = std::tan(views[e].fov.angleUp);
            }
            eyes_.known = true;
        }
    }

    // The controls: only while the game has the input.
    for (Hand& h : hands_) h = Hand{};
    // The hands have just been cleared, so without the focus they read as inactive with nothing
    // pressed.
    if (!focused_) return;
    XrActiveActionSet active{I.actionSet, XR_NULL_PATH};
    XrActionsSyncInfo sync{XR_TYPE_ACTIONS_SYNC_INFO};
    sync.countActiveActionSets = 1;
    sync.activeActionSets = &active;
    r = xrSyncActions(I.session, &sync);
    if (XR_FAILED(r)) {
        state_ = State::Lost;
        return;
    }
    // XR_SESSION_NOT_FOCUSED is a success code, so XR_FAILED lets it through; the hands then stay
    // empty for this frame.
    if (r != XR_SUCCESS) return;  // not focused after all
    for (int h = 0; h < 2; ++h) {
        Hand& hand = hands_[h];
        XrActionStateGetInfo get{XR_TYPE_ACTION_STATE_GET_INFO};
        // Limits the queries below to one hand; from here only `get.action` changes between them.
        get.subactionPath = I.handPaths[h];
        get.action = I.actions[int(XrControl::Aim)];
        XrActionStatePose pose{XR_TYPE_ACTION_STATE_POSE};
        xrGetActionStatePose(I.session, &get, &pose);
        if (pose.isActive) {
            XrSpaceVelocity velocity{XR_TYPE_SPACE_VELOCITY};
            XrSpaceLocation hl{XR_TYPE_SPACE_LOCATION};
            // Chaining the velocity onto the location gets both from one call, for the same
            // moment.
            hl.next = &velocity;
            if (XR_SUCCEEDED(xrLocateSpace(I.aimSpaces[h], I.local, I.frame.predictedDisplayTime, &hl)) &&
                (hl.locationFlags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT)) {
                hand.active = true;
                // Puts the hand in the same recentred space as head_. Without a tracked position,
                // the LOCAL origin stands in for it.
                hand.aim = fromCentre(
                    (hl.locationFlags & XR_SPACE_LOCATION_POSITION_VALID_BIT) ? toGame(hl.pose.position) : Vector3{},
                    toGame(hl.pose.orientation));
                // A velocity has a direction but no place, so it is turned by the centre's
                // rotation and the centre's position is not subtracted.
                hand.velocityValid = (velocity.velocityFlags & XR_SPACE_VELOCITY_LINEAR_VALID_BIT) != 0;
                if (hand.velocityValid)
                    hand.velocity = Quaternion::inverse(centre_.rotation) * toGame(velocity.linearVelocity);
            }
        }
        XrActionStateFloat f{XR_TYPE_ACTION_STATE_FLOAT};
        get.action = I.actions[int(XrControl::Trigger)];
        xrGetActionStateFloat(I.session, &get, &f);
        // An action with no active source reads as let go, and the clamp keeps the promised 0 to
        // 1.
        hand.trigger = f.isActive ? std::clamp(f.currentState, 0.0f, 1.0f) : 0.0f;
        XrActionStateBoolean b{XR_TYPE_ACTION_STATE_BOOLEAN};
        get.action = I.actions[int(XrControl::Primary)];
        xrGetActionStateBoolean(I.session, &get, &b);
        hand.primary = b.isActive && b.currentState;
        // Starts from a blank state, so a failed query cannot pass on the previous button's value.
        b = {XR_TYPE_ACTION_STATE_BOOLEAN};
        get.action = I.actions[int(XrControl::Back)];
        xrGetActionStateBoolean(I.session, &get, &b);
        hand.back = b.isActive && b.currentState;
        b = {XR_TYPE_ACTION_STATE_BOOLEAN};
        get.action = I.actions[int(XrControl::PadTouch)];
        xrGetActionStateBoolean(I.session, &get, &b);
        hand.padTouch = b.isActive && b.currentState;
        XrActionStateVector2f v{XR_TYPE_ACTION_STATE_VECTOR2F};
        get.action = I.actions[int(XrControl::Pad)];
        xrGetActionStateVector2f(I.session, &get, &v);
        hand.pad = v.isActive ? Vector2{v.currentState.x, v.currentState.y} : Vector2{};
    }
}

// Gives two eyes ready to be drawn into, or an empty list when the frame is not to be drawn or a
// step fails. The textures are on loan until endFrame() releases them.
std::vector<OpenXrSession::Eye> OpenXrSession::acquireEyes(float renderScale) {
    Impl& I = *impl_;
    std::vector<Eye> eyes;
    if (!frameOpen_ || !shouldRender_) return eyes;
    const float scale = std::clamp(renderScale, 0.25f, 2.0f);
    // Any change of the clamped scale rebuilds the images of both eyes: 3.0 and 2.5 both become
    // 2.0 and share the same ones, while going from 1.0 to 0.9 makes new ones.
    if (scale != I.swapchainScale && !I.makeSwapchains(scale)) return eyes;

    XrViewLocateInfo locate{XR_TYPE_VIEW_LOCATE_INFO};
    locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    locate.displayTime = I.frame.predictedDisplayTime;
    // In LOCAL this time, not from the head as in beginFrame(), because endFrame() submits these
    // poses in that space.
    locate.space = I.local;
    XrViewState state{XR_TYPE_VIEW_STATE};
    uint32_t n = 0;
    I.located[0] = I.located[1] = {XR_TYPE_VIEW};
    if (XR_FAILED(xrLocateViews(I.session, &locate, &state, 2, &n, I.located)) || n != 2 ||
        !(state.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT))
        return eyes;
    for (int e = 0; e < 2; ++e) {
        Impl::Swapchain& s = I.swapchains[e];
        uint32_t index = 0;
        XrSwapchainImageAcquireInfo acquire{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
        if (XR_FAILED(xrAcquireSwapchainImage(s.handle, &acquire, &index))) break;
        s.acquired = true;
        // Acquiring only names the next image; the compositor may still be reading it, so drawing
        // has to wait for this call.
        XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
        wait.timeout = XR_INFINITE_DURATION;
        if (XR_FAILED(xrWaitSwapchainImage(s.handle, &wait))) break;
        Eye eye;
        const XrView& v = I.located[e];
        // The game gets the recentred pose, while I.located keeps the runtime's own for
        // submission.
        eye.pose = fromCentre(toGame(v.pose.position), toGame(v.pose.orientation));
        eye.tanLeft = std::tan(v.fov.angleLeft);
        eye.tanRight = std::tan(v.fov.angleRight);
        eye.tanDown = std::tan(v.fov.angleDown);
        eye.tanUp = std::tan(v.fov.angleUp);
        eye.texture = s.images[index].image;
        eye.internalFormat = unsigned(I.format);
        eye.width = s.width;
        eye.height = s.height;
        eyes.push_back(eye);
    }
    I.eyesAcquired = true;
    // One eye alone is not drawn. Its image stays marked as acquired, so endFrame() still gives it
    // back.
    if (eyes.size() != 2) eyes.clear();
    return eyes;
}

// Releases the images and ends the frame, with a picture only if `drawn` is true and both eyes
// were acquired. It must be called for every open frame, drawn or not.
void OpenXrSession::endFrame(bool drawn) {
    Impl& I = *impl_;
    if (!frameOpen_) return;
    // Cleared before anything else, so a second call for the same frame does nothing.
    frameOpen_ = false;
    bool complete = drawn && I.eyesAcquired;
    for (Impl::Swapchain& s : I.swapchains) {
        if (!s.acquired) {
            // A missing eye image turns the whole submission into an empty one, but the other
            // eye's is still released.
            complete = false;
            continue;
        }
        XrSwapchainImageReleaseInfo release{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
        // Images must be back with the runtime before xrEndFrame refers to their swapchains.
        xrReleaseSwapchainImage(s.handle, &release);
        s.acquired = false;
    }
    I.eyesAcquired = false;

    XrCompositionLayerProjectionView views[2] = {{XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW},
                                                 {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW}};
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    const XrCompositionLayerBaseHeader* layers[1] = {reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
    // When nothing was completed the layer count stays 0: the frame ends properly but shows
    // nothing from the game.
    XrFrameEndInfo end{XR_TYPE_FRAME_END_INFO};
    end.displayTime = I.frame.predictedDisplayTime;
    end.environmentBlendMode = I.blend;
    if (complete) {
        // The poses and fields of view the runtime gave, exactly.
        for (int e = 0; e < 2; ++e) {
            views[e].pose = I.located[e].pose;
            views[e].fov = I.located[e].fov;
            views[e].subImage.swapchain = I.swapchains[e].handle;
            views[e].subImage.imageRect.extent = {I.swapchains[e].width, I.swapchains[e].height};
        }
        // The space the poses were located in. The view's centre plays no part here, as it exists
        // on the game's side alone.
        layer.space = I.local;
        layer.viewCount = 2;
        layer.views = views;
        end.layerCount = 1;
        end.layers = layers;
    }
    if (XR_FAILED(xrEndFrame(I.session, &end))) state_ = State::Lost;
}

// Expresses a pose, already in game axes, relative to the view's centre: first the shift, then the
// turn. With a centre at (1, 0, 0) facing +x, a point at (3, 0, 0) is 2 m straight ahead and comes
// out as (0, 0, 2).
OpenXrSession::Pose OpenXrSession::fromCentre(Vector3 position, Quaternion rotation) const {
    const Quaternion inverse = Quaternion::inverse(centre_.rotation);
    return {inverse * (position - centre_.position), inverse * rotation, true};
}

// May be called each frame: the runtime is told only about a level that differs from the last one
// it accepted. A refused level is not stored, so it is tried again on the next call.
void OpenXrSession::setPerformanceLevels(int cpu, int gpu) {
    Impl& I = *impl_;
    if (!I.setPerf || !I.session || state_ == State::Lost) return;
    if (cpu != I.cpuLevel && XR_SUCCEEDED(I.setPerf(I.session, XR_PERF_SETTINGS_DOMAIN_CPU_EXT, perfLevel(cpu))))
        I.cpuLevel = cpu;
    if (gpu != I.gpuLevel && XR_SUCCEEDED(I.setPerf(I.session, XR_PERF_SETTINGS_DOMAIN_GPU_EXT, perfLevel(gpu))))
        I.gpuLevel = gpu;
}

bool OpenXrSession::offersPerformanceLevels() const { return impl_->perfOffered; }

}  // namespace yr
