/*
 * Plays the game through one OpenXR session: sample() advances the session by a frame and turns
 * its head and hands into a ControllerFrame, and OpenXrFrames::render() later draws that same
 * frame and ends it. sample() has to run first, because beginFrame() opens the frame that render()
 * looks for with frameOpen(). The controller holds the session by shared_ptr and the frame system
 * by weak_ptr, so dropping the controller's reference also stops the drawing. After a loss the
 * session is not opened again, and each later sample goes to the fallback controls.
 */
#include "platform/vr/OpenXrController.h"

#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

// The call owns `fallback` from the start, so after a nullptr the caller has to make its desktop
// controls anew. A session that was opened but failed to start is closed by its unique_ptr on
// return.
std::unique_ptr<OpenXrController> OpenXrController::connect(Engine& engine, std::unique_ptr<ControllerBackend> fallback,
                                                            std::string& why, const std::string& bindingsPath) {
    GlRenderSystem* gfx = engine.system<GlRenderSystem>();
    if (!gfx) {
        why = "the headset needs the game to draw with OpenGL";
        return nullptr;
    }
    std::unique_ptr<OpenXrSession> opened = OpenXrSession::open(why);
    if (!opened) return nullptr;
    std::vector<std::string> faults;
    std::vector<XrProfileBindings> profiles = loadXrBindings(bindingsPath, faults);
    // Faults in the bindings file do not stop the headset: the profiles that parsed still go to
    // start(), which accepts an empty list too.
    for (const std::string& f : faults) Log::error(f);
    // start() shares whichever GL context is current, so the game's own must be current before it.
    gfx->makeCurrent();
    std::string startWhy;
    if (!opened->start(profiles, startWhy)) {
        why = opened->describe() + ": " + startWhy;
        return nullptr;
    }
    std::shared_ptr<OpenXrSession> session(std::move(opened));
    // A second connect reuses the installed frame system and points it at the new session, so one
    // system alone draws and ends the frames.
    if (OpenXrFrames* frames = engine.system<OpenXrFrames>()) frames->setSession(session);
    else engine.addSystem<OpenXrFrames>(session);
    return std::unique_ptr<OpenXrController>(new OpenXrController(session, std::move(fallback)));
}

OpenXrController::OpenXrController(std::shared_ptr<OpenXrSession> session, std::unique_ptr<ControllerBackend> fallback)
    : session_(std::move(session)), fallback_(std::move(fallback)) {}

OpenXrController::~OpenXrController() = default;

std::string OpenXrController::describe() const {
    if (session_) return "headset: " + session_->describe();
    return fallback_ ? fallback_->describe() : "no controls";
}

std::vector<std::string> OpenXrController::helpLines() const {
    if (!session_) return fallback_ ? fallback_->helpLines() : std::vector<std::string>{};
    return {"Point with a controller; hold its primary button to roll the yarn",
            "Trigger: drive; roll the controller to lean, flick it to push sideways",
            "Touchpad or thumbstick: swipe and tap",
            "Back button: pause menu; hold it to recentre the view",
            "Take the headset off or open the runtime's menu: the game pauses"};
}

bool OpenXrController::marksGaze() const { return !session_ && fallback_ && fallback_->marksGaze(); }

void OpenXrController::sceneLoaded(Engine& engine) {
    if (fallback_) fallback_->sceneLoaded(engine);
}

// `out` is cleared first, so without a fallback the game reads a default frame.
void OpenXrController::fallBack(const SampleContext& ctx, ControllerFrame& out) {
    out = ControllerFrame{};
    if (fallback_) fallback_->sample(ctx, out);
}

// With dt 0.3 a held button counts 0, 0.3, 0.6, 0.9: the fourth frame passes kRecentreHold and
// recentres once, since `before` is true from then on. Let go at 0.6 it clicks; let go at 0.9 it
// does nothing more.
void OpenXrController::readBack(int h, bool down, float dt) {
    // Clears the edges of the last frame's click, which would otherwise be reported again.
    back_[h].set(false);
    if (down) {
        const bool before = backHeld_[h] >= kRecentreHold;
        // The first frame of a press adds nothing, as its dt lies before the press was seen.
        backHeld_[h] += backDown_[h] ? dt : 0.0f;
        backDown_[h] = true;
        if (!before && backHeld_[h] >= kRecentreHold) session_->recentre();
        return;
    }
    if (backDown_[h] && backHeld_[h] < kRecentreHold) back_[h].click();
    backDown_[h] = false;
    backHeld_[h] = 0;
}

void OpenXrController::readHand(int h, HandState& out, float dt) {
    const OpenXrSession::Hand& hand = session_->hand(h);
    out.connected = hand.active;
    // In the tracking space, as the headset has it.
    out.position = hand.aim.position;
    out.orientation = hand.aim.rotation;
    out.trigger = hand.trigger;
    // Two thresholds keep the trigger from flickering: from rest 0.5 leaves it up and 0.55 clicks
    // it; once held, 0.5 keeps it down and 0.45 lets it go.
    trigger_[h].set(trigger_[h].held ? hand.trigger > kTriggerOff : hand.trigger >= kTriggerOn);
    primary_[h].set(hand.primary);
    readBack(h, hand.back, dt);
    touch_[h].set(hand.padTouch);
    out.triggerButton = trigger_[h];
    out.primary = primary_[h];
    out.back = back_[h];
    out.touch = touch_[h];
    out.touchPosition = hand.pad;
    // What the game reads as the controller's acceleration: the change of
    // the velocity the runtime reports, in the controller's own axes.
    const float interval = session_->frameInterval();
    // Needs valid velocities in two readings running and a known interval; otherwise the
    // acceleration keeps its default. A change of 0.2 m/s over 0.01 s gives 20 m/s², then turned
    // into the controller's axes.
    if (hand.velocityValid && haveVelocity_[h] && interval > 0) {
        Vector3 a = (hand.velocity - lastVelocity_[h]) / interval;
        out.linearAcceleration = Quaternion::inverse(hand.aim.rotation) * a;
    }
    haveVelocity_[h] = hand.velocityValid;
    lastVelocity_[h] = hand.velocity;
}

HeadsetEyes OpenXrController::eyes() const { return session_ ? session_->eyes() : HeadsetEyes{}; }

void OpenXrController::sample(const SampleContext& ctx, ControllerFrame& out) {
    if (!session_) return fallBack(ctx, out);
    // Everything read below, the state included, is what this call stores.
    session_->beginFrame();
    switch (session_->state()) {
        case OpenXrSession::State::Lost:
            Log::warning("headset: the OpenXR session was lost; playing on with " +
                         (fallback_ ? fallback_->describe() : std::string("no controls")));
            // Frees the session unless someone else holds it; from the next frame on, the test at
            // the top goes straight to the fallback.
            session_.reset();
            return fallBack(ctx, out);
        case OpenXrSession::State::Ended:
            // The state stays Ended while the engine winds down, so this keeps the log line and
            // the request to one.
            if (!ctx.engine.quitRequested()) {
                Log::info("headset: the runtime ended the session; the run is over");
                ctx.engine.requestQuit();
            }
            return;
        case OpenXrSession::State::Waiting:
        case OpenXrSession::State::Running: break;
    }

    out.levelled = true;
    if (const OpenXrSession::Pose& head = session_->head(); head.valid) {
        out.head = head.rotation;
        out.headPosition = head.position;
    }

    const bool focused = session_->focused();
    if (focused) {
        for (int h = 0; h < 2; ++h) {
            readHand(h, out.hands[h], ctx.dt);
            // Kept for the frames without focus, which take the hands' last place from here.
            held_[h] = out.hands[h];
        }
        focused_ = true;
        return;
    }

    // Without the focus: the hands stay where they were, let go.
    for (int h = 0; h < 2; ++h) {
        HandState& hand = out.hands[h];
        // Drops the trigger, the touch position and the acceleration; the connection and the pose
        // are put back from held_.
        hand = HandState{};
        hand.connected = held_[h].connected;
        hand.position = held_[h].position;
        hand.orientation = held_[h].orientation;
        // set(false) rather than a blank state, so a button that was down reports its release
        // once.
        for (ButtonState* b : {&trigger_[h], &primary_[h], &back_[h], &touch_[h]}) b->set(false);
        // A back press cut off by the focus loss is forgotten, so it neither clicks nor recentres
        // later.
        backDown_[h] = false;
        backHeld_[h] = 0;
        hand.triggerButton = trigger_[h];
        hand.primary = primary_[h];
        hand.back = back_[h];
        hand.touch = touch_[h];
        // The first reading after the focus returns gives no acceleration, as the stored velocity
        // may be old.
        haveVelocity_[h] = false;
    }
    // focused_ is set by a focused frame, so this runs once for each loss and not while the
    // session is still starting.
    if (focused_) {
        focused_ = false;
        // The pause is the back button's: one click, unless the game stands
        // still already (paused, or a menu has stopped time).
        if (ctx.engine.time().timeScale() > 0) {
            int h = out.hands[1].connected ? 1 : out.hands[0].connected ? 0 : -1;
            if (h >= 0) {
                // Written to `out` alone, not to back_, so nothing is left over for the next
                // frame. The right hand is preferred; with no hand connected, an Escape tap does
                // the same job.
                out.hands[h].back.click();
            } else {
                ButtonState tap;
                tap.click();
                ctx.input.feedKeyEdges(Key::Escape, InputSource::Script, tap);
            }
            Log::info("headset: the game lost the focus; paused");
        }
    }
}

void OpenXrFrames::render(Engine& engine) {
    std::shared_ptr<OpenXrSession> session = session_.lock();
    if (!session || !session->frameOpen()) return;
    VrRuntime& vr = VrRuntime::of(engine);
    session->setPerformanceLevels(vr.cpuLevel(), vr.gpuLevel());
    GlRenderSystem* gfx = engine.system<GlRenderSystem>();
    Camera* camera = Camera::main(engine);
    bool drawn = false;
    if (gfx && camera) {
        gfx->makeCurrent();
        std::vector<OpenXrSession::Eye> eyes = session->acquireEyes(vr.renderScale());
        if (!eyes.empty()) {
            // Each eye sits where the runtime puts it relative to the head,
            // and the head is the camera.
            const Transform& t = camera->transform();
            const Vector3 camPos = t.position();
            const Quaternion camRot = t.rotation();
            // An eye's pose is taken relative to the head and then laid onto the camera. With an
            // unturned head at (0, 0.1, 0) and an eye at (0.03, 0.1, 0), the eye sits 0.03 to the
            // camera's right, wherever the camera is. Without a valid head, the eye's pose from
            // the view's origin is used as it is.
            const OpenXrSession::Pose& head = session->head();
            const Quaternion headInv = head.valid ? Quaternion::inverse(head.rotation) : Quaternion::identity();
            const Vector3 headPos = head.valid ? head.position : Vector3{};
            std::vector<EyeView> views;
            for (const OpenXrSession::Eye& e : eyes) {
                EyeView v;
                v.position = camPos + camRot * (headInv * (e.pose.position - headPos));
                v.rotation = camRot * (headInv * e.pose.rotation);
                v.tanLeft = e.tanLeft, v.tanRight = e.tanRight, v.tanDown = e.tanDown, v.tanUp = e.tanUp;
                v.texture = e.texture;
                v.internalFormat = e.internalFormat;
                v.width = e.width;
                v.height = e.height;
                views.push_back(v);
            }
            drawn = gfx->drawEyes(engine, views);
        }
    }
    // Called even when nothing was drawn: a begun frame must be ended, and this also gives back
    // acquired images.
    session->endFrame(drawn);
    // endFrame() sets Lost when the runtime refuses the frame, so the count has to come after it.
    if (drawn && session->state() != OpenXrSession::State::Lost) ++submitted_;
}

}  // namespace yr
