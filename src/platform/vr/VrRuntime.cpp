#include "platform/vr/VrRuntime.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

namespace {

InputSource sourceOf(Hand h) { return h == Hand::Right ? InputSource::RightHand : InputSource::LeftHand; }

// What the game may see of a button: the device's own state, unless the
// button is hidden (a dialog has the input) or still held from such a time.
// A button that stops being visible reads as let go once.
void publish(ButtonState& shown, const ButtonState& device, bool& swallowed, bool hide) {
    // pressed is checked as well as held, since a tap can go down and up within one frame. The
    // flag outlives the dialog: a button still down when it closes stays hidden until let go.
    if (hide && (device.held || device.pressed)) swallowed = true;
    if (swallowed && !device.held) {
        // Let go at last; this frame still belongs to the dialog.
        swallowed = false;
        shown.set(false);
        return;
    }
    // Also covers a button still held after the dialog has closed. Writing false, rather than
    // skipping the update, lets a button the game saw as held come up.
    if (hide || swallowed) {
        shown.set(false);
        return;
    }
    // A press always ends in one release, also when the hand went away (a
    // pad pulled out) or another device took over while it was held.
    const bool wasHeld = shown.held;
    // The device state is copied whole, edges included, so a tap with pressed and released both
    // set reaches the game unchanged.
    shown = device;
    if (wasHeld && !shown.held) shown.released = true;
}

}  // namespace

VrRuntime::VrRuntime(bool headless) : headless_(headless) {}
VrRuntime::~VrRuntime() = default;

VrRuntime& VrRuntime::of(Engine& engine) {
    Input::of(engine);
    return engine.ensureSystem<VrRuntime>();
}

void VrRuntime::setBackend(std::unique_ptr<ControllerBackend> backend) {
    // A null backend is allowed: beginFrame() then works on an empty frame, and no controls help
    // is drawn.
    backend_ = std::move(backend);
    if (backend_) Log::info("controls: " + backend_->describe());
}

void VrRuntime::setRenderScale(float scale) {
    // NaN fails the isfinite() test; it would slip past the comparison with zero alone. A refused
    // value leaves the earlier scale in force.
    if (!std::isfinite(scale) || scale <= 0.0f) {
        Log::warning("render scale " + std::to_string(scale) + " ignored: it must be a positive number");
        return;
    }
    renderScale_ = scale;
}

void VrRuntime::showConfirmQuit() {
    // Requests are counted even when no dialog opens, as in headless runs or when one is already
    // up.
    ++quitRequests_;
    Log::info("confirm-quit dialog requested");
    if (headless_ || quitPromptOpen_) return;
    quitPromptOpen_ = true;
    // Whatever opened the dialog is still held: it must not answer it.
    if (engine_)
        if (Input* input = engine_->system<Input>()) input->swallowHeld();
    for (int h = 0; h < 2; ++h) {
        HandSwallow& s = swallow_[h];
        const HandState& shown = hands_[h];
        // Or-ed with the old value, so a button already waiting for its release from an earlier
        // dialog keeps waiting.
        s.trigger = s.trigger || shown.triggerButton.held;
        s.primary = s.primary || shown.primary.held;
        s.back = s.back || shown.back.held;
        s.touch = s.touch || shown.touch.held;
    }
}

VrRuntime::PointerSource VrRuntime::pointerSource(Engine& engine) const {
    // The right hand is preferred, then the left. A hand needs both a connection and a live anchor
    // to count; failing that the main camera points, and without a camera the result is empty.
    for (Hand h : {Hand::Right, Hand::Left})
        if (connected(h))
            if (GameObject* a = handAnchor(h); a && !a->isDestroyed()) return {&a->transform(), true};
    if (Camera* cam = Camera::main(engine)) return {&cam->transform(), false};
    return {};
}

void VrRuntime::sceneLoaded(Engine& engine) {
    engine_ = &engine;
    // Drops the old scene's objects; findSceneObjects() looks them up again at the next
    // beginFrame().
    for (auto& a : anchors_) a.reset();
    camera_.reset();
    if (backend_) backend_->sceneLoaded(engine);
}

void VrRuntime::findSceneObjects(Engine& engine) {
    for (Hand h : {Hand::Right, Hand::Left}) {
        GameObject* a = anchors_[int(h)].get();
        if (!a || a->isDestroyed()) anchors_[int(h)] = engine.find(handAnchorName(h));
    }
    Camera* cam = camera_.get();
    if (!cam || cam->isDestroyed() || !cam->isActiveAndEnabled() || !cam->isMain) {
        cam = Camera::main(engine);
        camera_ = cam;
        // A camera already in the tracking space keeps the pose it had in the rig.
        if (cam && !tracking_.contains(cam->transform())) {
            cameraBase_ = cam->transform().localRotation();
            cameraBasePosition_ = cam->transform().localPosition();
        }
    }
}

void VrRuntime::beginFrame(Engine& engine) {
    engine_ = &engine;
    Input* inputSystem = engine.system<Input>();
    Input& input = inputSystem ? *inputSystem : fallbackInput_;
    findSceneObjects(engine);

    SampleContext ctx{engine, input, engine.time().unscaledDeltaTime()};
    ctx.gazeOnly = gazeAims_ > 0;
    for (Hand h : {Hand::Right, Hand::Left})
        if (GameObject* a = anchors_[int(h)].get()) ctx.handSpace[int(h)] = a->transform().parent();
    if (Camera* cam = camera_.get()) {
        ctx.camera = cam;
        ctx.cameraTransform = &cam->transform();
        ctx.cameraBaseRotation = cameraBase_;
        ctx.cameraBasePosition = cameraBasePosition_;
    }

    ControllerFrame frame;
    if (backend_) backend_->sample(ctx, frame);
    sampled_ = frame;
    levelled_ = frame.levelled;
    track(engine);

    bool hide = false;
    if (quitPromptOpen_) {
        answerQuitPrompt(engine, input, frame);
        hide = true;  // the answering frame belongs to the dialog too
    }

    for (int h = 0; h < 2; ++h) {
        HandState& device = frame.hands[h];
        HandState& shown = hands_[h];
        if (!device.connected) device = HandState{};  // what was held reads as let go below
        HandSwallow& s = swallow_[h];
        publish(shown.triggerButton, device.triggerButton, s.trigger, hide);
        publish(shown.primary, device.primary, s.primary, hide);
        publish(shown.back, device.back, s.back, hide);
        publish(shown.touch, device.touch, s.touch, hide);
        shown.connected = device.connected;
        shown.trigger = hide || s.trigger ? 0.0f : device.trigger;
        shown.touchPosition = shown.touch.held ? device.touchPosition : Vector2{};
        shown.linearAcceleration = hide ? Vector3{} : device.linearAcceleration;
        shown.orientation = device.orientation;
        shown.position = device.position;
    }

    writeAnchors();
    writeHead(frame);
    feedInput(input);
    if (hide) input.hideFrame();

    if (input.keyPressed(Key::F1)) {
        helpShown_ = !helpShown_;
        helpEverShown_ = true;
    }
    if (input.keyPressed(Key::F4) && !vignetteKey_.empty()) cycleVignette(engine);
    queueOverlay(engine);
}

void VrRuntime::answerQuitPrompt(Engine& engine, Input& input, const ControllerFrame& frame) {
    bool yes = input.keyPressed(Key::Y) || input.keyPressed(Key::Enter);
    bool no = input.keyPressed(Key::N) || input.keyPressed(Key::Escape);
    for (int h = 0; h < 2; ++h) {
        const HandState& d = frame.hands[h];
        const HandSwallow& s = swallow_[h];
        if (!d.connected) continue;
        // Not the trigger: it is held down to drive, too easily pressed by habit.
        yes = yes || (d.primary.pressed && !s.primary);
        // A button still swallowed from opening the dialog cannot answer it; it has to be let go
        // and pressed again.
        no = no || (d.back.pressed && !s.back);
    }
    if (!yes && !no) return;
    // Any answer closes the dialog, but quitting needs a yes with no "no" beside it: Y and N
    // pressed in the same frame keep the game going.
    quitPromptOpen_ = false;
    if (yes && !no) {
        Log::info("quit confirmed");
        engine.requestQuit();
    }
    // The answer is held for a while yet: keep it from the game.
    input.swallowHeld();
}

void VrRuntime::writeAnchors() {
    for (int h = 0; h < 2; ++h) {
        // An anchor whose hand is away keeps its last pose, instead of jumping to the blank one in
        // hands_.
        if (!hands_[h].connected) continue;
        GameObject* a = anchors_[h].get();
        if (!a || a->isDestroyed()) continue;
        a->transform().setLocalPosition(hands_[h].position);
        a->transform().setLocalRotation(hands_[h].orientation);
    }
}

void VrRuntime::track(Engine& engine) {
    Camera* cam = camera_.get();
    if (!cam) return;
    if (!levelled_) {
        if (tracking_.attached()) tracking_.detach(engine);
        return;
    }
    GameObject* anchors[2] = {anchors_[0].get(), anchors_[1].get()};
    if (tracking_.holds(cam->gameObject(), anchors)) tracking_.follow();
    else tracking_.attach(engine, cam->gameObject(), anchors, cameraBasePosition_, cameraBase_);
}

void VrRuntime::render(Engine& engine) {
    // The game may have turned or tilted the rig since the frame began.
    if (levelled_ && tracking_.attached()) tracking_.follow();
    setVeil(engine);
}

void VrRuntime::setVeil(Engine& engine) {
    Camera* cam = camera_.get();
    if (!cam || cam->isDestroyed()) return;
    // The view without the head: the tracking space in a headset, else the
    // camera's own pose in the rig.
    Vector3 position = tracking_.position();
    Quaternion rotation = tracking_.rotation();
    if (!levelled_ || !tracking_.attached()) {
        const Transform* rig = cam->transform().parent();
        position = rig ? rig->transformPoint(cameraBasePosition_) : cameraBasePosition_;
        rotation = rig ? rig->rotation() * cameraBase_ : cameraBase_;
    }
    const float reach = vignetteReach(vignetteInForce(engine));
    cam->veil = comfort_.update(position, rotation, engine.time().unscaledDeltaTime(), reach, levelled_);
}

VignetteSetting VrRuntime::vignetteStored(Engine& engine) const {
    if (vignetteKey_.empty()) return VignetteSetting::Default;
    return vignetteSetting(engine.prefs().getInt(vignetteKey_));
}

VignetteSetting VrRuntime::vignetteInForce(Engine& engine) const {
    return yr::vignetteInForce(vignetteStored(engine), levelled_);
}

void VrRuntime::cycleVignette(Engine& engine) {
    if (vignetteKey_.empty()) return;
    const VignetteSetting next = nextVignette(vignetteInForce(engine));
    engine.prefs().setInt(vignetteKey_, int(next));
    ScreenOverlay::notice(engine, std::string("Comfort vignette: ") + vignetteName(next));
}

void VrRuntime::writeHead(const ControllerFrame& frame) {
    Camera* cam = camera_.get();
    if (!cam) return;
    if (frame.levelled) {
        // In the tracking space the head is the camera's whole local pose.
        cam->transform().setLocalRotation(frame.head.value_or(Quaternion::identity()));
        cam->transform().setLocalPosition(frame.headPosition.value_or(Vector3{}));
        return;
    }
    if (frame.head) cam->transform().setLocalRotation(cameraBase_ * *frame.head);
    if (frame.headPosition) cam->transform().setLocalPosition(cameraBasePosition_ + cameraBase_ * *frame.headPosition);
}

void VrRuntime::feedInput(Input& input) {
    for (Hand h : {Hand::Right, Hand::Left}) {
        // Uses the published state, so presses swallowed by the dialog do not come back as clicks
        // or Escape. The two hands are separate sources.
        const HandState& s = hands_[int(h)];
        input.feedPointerEdges(0, sourceOf(h), s.primary);
        input.feedKeyEdges(Key::Escape, sourceOf(h), s.back);
    }
}

void VrRuntime::addHelpLine(const std::string& line) {
    // Lines are counted: two callers adding the same text show it once, and it stays until both
    // have removed it.
    for (auto& [text, count] : gameHelp_)
        if (text == line) {
            ++count;
            return;
        }
    gameHelp_.emplace_back(line, 1);
}

void VrRuntime::removeHelpLine(const std::string& line) {
    // The count drops inside the condition, and only for the matching line. A line that was never
    // added changes nothing.
    for (size_t i = 0; i < gameHelp_.size(); ++i)
        if (gameHelp_[i].first == line && --gameHelp_[i].second == 0) {
            gameHelp_.erase(gameHelp_.begin() + long(i));
            return;
        }
}

std::vector<std::string> VrRuntime::helpLines() const {
    std::vector<std::string> lines;
    if (backend_) lines = backend_->helpLines();
    if (!vignetteKey_.empty() && engine_)
        lines.push_back(std::string("F4: comfort vignette off / light / strong (now ") +
                        vignetteName(vignetteInForce(*engine_)) + ")");
    for (auto& entry : gameHelp_) lines.push_back(entry.first);
    return lines;
}

void VrRuntime::queueOverlay(Engine& engine) {
    auto* overlay = engine.system<ScreenOverlay>();
    if (!overlay) return;
    const Screen& screen = engine.screen();
    const Color panel{0, 0, 0, 0.6f};

    const float k = ScreenOverlay::scaleFor(screen);
    if (helpShown_ && backend_) {
        // In the lower left, sized with the window, clear of the level's
        // banner and counter at the top: it may take the lower part of the
        // height only, and shrinks to fit there.
        const std::vector<std::string> lines = helpLines();
        const float rows = 1.4f + float(lines.size()) + 1.0f;  // title, the lines, the hide hint
        const float room = float(screen.height) * kHelpHeightShare;
        // Two help lines make 4.4 rows. At scale 1 with enough room, a step is 24 and the text 18;
        // on a height of 720 the title starts at 720 - 24 - 105.6 = 590.4 and the lines at 624 and
        // 648.
        const float step = std::min(24 * k, room / rows), size = step * 0.75f, margin = 24 * k;
        float y = float(screen.height) - margin - step * rows;
        overlay->text({"Controls: " + backend_->describe(), margin, y, size * 1.2f, Color::white(), panel});
        y += step * 1.4f;
        for (const std::string& line : lines) {
            overlay->text({line, margin, y, size, Color::white(), panel});
            y += step;
        }
        overlay->text({"F1: hide this help", margin, y, size, Color{0.8f, 0.8f, 0.8f, 1}, panel});
    } else if (!helpEverShown_ && backend_ && engine.time().unscaledTime() < 10.0f) {
        overlay->text({"F1: controls", 16 * k, float(screen.height) - 36 * k, 18 * k, Color{1, 1, 1, 0.8f}, panel});
    }

    // The centre mark is for aiming by gaze, so it goes away as soon as either hand is connected.
    if (backend_ && backend_->marksGaze() && !hands_[0].connected && !hands_[1].connected)
        overlay->text({"+", float(screen.width) / 2 - 6, float(screen.height) / 2 - 12, 24, Color::white()});

    if (quitPromptOpen_) {
        const float cx = float(screen.width) / 2, cy = float(screen.height) / 2;
        const std::string hint = "Y, Enter or primary button: quit    N, Escape or back: keep playing";
        overlay->text({"quit?", cx - 40, cy - 44, 36, Color::white(), Color{0.1f, 0.1f, 0.15f, 0.85f}});
        // Centres the hint by estimate, taking half a character as 0.28 of the text size: 67
        // characters at size 18 start about 338 pixels left of the middle.
        overlay->text({hint, cx - float(hint.size()) * 18 * 0.28f, cy + 8, 18, Color::white(),
                       Color{0.1f, 0.1f, 0.15f, 0.85f}});
    }
}

}  // namespace yr
