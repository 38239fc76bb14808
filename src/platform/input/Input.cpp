/*
 * Turns SDL events and input fed by other sources into per-key and per-pointer-button state. Each
 * frame beginFrame resets the tracks and the motion, then readEvents feeds the device events in
 * the order they arrived. All sources meet in Track, which keeps one bit per source, so that a key
 * held by two of them counts as one press and one release. Held input can also be swallowed, which
 * hides its release.
 */
#include "platform/input/Input.h"

#include <optional>

#include "platform/sdl/SdlEvents.h"

namespace yr {

namespace {

std::optional<Key> keyFromSdl(SDL_Keycode sym) {
    // Relies on Key listing letters, digits and function keys in SDL's order without gaps: SDLK_c
    // is SDLK_a + 2 and so becomes Key::A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return Key(int(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return Key(int(Key::Num0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return Key(int(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        default: return std::nullopt;
    }
}

int pointerFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // Other buttons give -1, which validPointer rejects, so feedPointer drops them.
        default: return -1;
    }
}

bool validPointer(int button) { return button >= 0 && button < Input::kPointerButtons; }

}  // namespace

Input& Input::of(Engine& engine) { return engine.ensureSystem<Input>(); }

// Works on changes only: repeating a source's current state does nothing. With sources of bits 1
// and 2, held may go 0, 1, 3, 2, 0; anyPressed is set at the first step and anyReleased at the
// last.
void Input::Track::feed(InputSource s, bool down) {
    auto bit = uint8_t(s);
    bool before = held != 0;
    if (down) {
        if (held & bit) return;
        held |= bit;
        pressed |= bit;
        // Pressing from a second source while a swallowed key is still held must not bring it
        // back, so no overall press is reported.
        if (!before && !swallowed) anyPressed = true;
    } else {
        if (!(held & bit)) return;
        held &= uint8_t(~bit);
        released |= bit;
        if (before && held == 0) {
            if (swallowed)
                swallowed = false;  // let go at last: usable again, silently
            else
                anyReleased = true;
        }
    }
}

// Replays one frame's edges as single changes so that short taps survive. From up, pressed and
// released without held gives down, then up; with held as well, a third step presses again.
void Input::Track::feedEdges(InputSource s, ButtonEdges e) {
    bool state = (held & uint8_t(s)) != 0;
    auto go = [&](bool down) {
        feed(s, down);
        state = down;
    };
    if (!state && e.pressed) go(true);
    if (state && e.released) go(false);
    // These last two steps bring the track in line with e.held even when the matching edge was not
    // reported.
    if (!state && e.held) go(true);
    if (state && !e.held) go(false);
}

ButtonEdges Input::pointer(int button) const {
    return validPointer(button) ? visible(pointers_[size_t(button)]) : ButtonEdges{};
}

ButtonEdges Input::pointerFrom(int button, InputSource s) const {
    return validPointer(button) ? pointers_[size_t(button)].from(s) : ButtonEdges{};
}

void Input::feedPointer(int button, InputSource s, bool down) {
    if (validPointer(button)) pointers_[size_t(button)].feed(s, down);
}

void Input::feedPointerEdges(int button, InputSource s, ButtonEdges e) {
    if (validPointer(button)) pointers_[size_t(button)].feedEdges(s, e);
}

// Goes through feed, so real holds end with a normal release, while tracks the source does not
// hold stay untouched.
void Input::releaseSource(InputSource s) {
    for (Track& t : keys_) t.feed(s, false);
    for (Track& t : pointers_) t.feed(s, false);
}

// Marks only what is down now. The mark lasts until every source has let go, and feed then clears
// it without setting anyReleased.
void Input::swallowHeld() {
    for (Track& t : keys_)
        if (t.held) t.swallowed = true;
    for (Track& t : pointers_)
        if (t.held) t.swallowed = true;
}

void Input::beginFrame(Engine& engine) {
    for (Track& t : keys_) t.newFrame();
    for (Track& t : pointers_) t.newFrame();
    motion_ = {};
    hidden_ = false;
    // Events must be read after the resets above, or this frame's motion would be wiped as soon as
    // it was summed.
    readEvents(engine);
}

void Input::readEvents(Engine& engine) {
    const SdlEvents* pump = engine.system<SdlEvents>();
    // Without an event pump, or while the device is muted, tracks, pointer position and motion get
    // nothing from SDL; other sources can still feed.
    if (!pump || deviceMuted_) return;
    for (const SDL_Event& e : pump->events()) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Held keys repeat; only the first down counts.
                if (e.key.repeat) break;
                if (auto k = keyFromSdl(e.key.keysym.sym)) feedKey(*k, InputSource::Device, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A click carries its own position, so the pointer is right even if no motion
                // event came before it.
                pointerPosition_ = {float(e.button.x), float(e.button.y)};
                feedPointer(pointerFromSdl(e.button.button), InputSource::Device, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                pointerPosition_ = {float(e.motion.x), float(e.motion.y)};
                // A frame may hold several motion events, so they are summed: 3 and then 4 to the
                // right give 7.
                motion_ += Vector2{float(e.motion.xrel), float(e.motion.yrel)};
                break;
            case SDL_WINDOWEVENT:
                // Keys let go while another window has the focus never send
                // their up event to us.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseSource(InputSource::Device);
                break;
            default: break;
        }
    }
}

}  // namespace yr
