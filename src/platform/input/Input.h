#pragma once
// The frame's input snapshot: pointer buttons, the pointer's screen position,
// keys and mouse movement. It is taken once, at the start of each frame,
// from the window's events and from the controller runtime, and it does not
// change while the frame's hooks read it.
//
// Edges are exact: a button that went down and up again between two frames
// reads as both pressed and released in the one frame, and not held.
//
// Several sources can hold the same button: the keyboard and mouse, either
// hand-held controller (whose primary button is pointer button 0 and whose
// back button is the escape key) and an input script. A button is held while
// any source holds it; it is pressed when the first source takes it and
// released when the last one lets go.
#include <array>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/input/Keys.h"
#include "platform/math/Vector.h"

namespace yr {

enum class InputSource : uint8_t {
    Device = 1,     // keyboard and mouse of the window
    RightHand = 2,  // controller buttons that stand for keys and pointer buttons
    LeftHand = 4,
    Script = 8,
};

// One button seen from one frame.
struct ButtonEdges {
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

class Input : public EngineSystem {
public:
    static constexpr int kPointerButtons = 3;  // 0 left, 1 right, 2 middle
    // Mouse axes: one unit per this many pixels of movement.
    static constexpr float kPixelsPerAxisUnit = 10.0f;

    // The engine's input; installed on first use when the platform set-up
    // has not done it already.
    static Input& of(Engine& engine);

    // After the SDL event pump (-200), before the controller runtime (-90).
    int order() const override { return -100; }
    void beginFrame(Engine& engine) override;

    // --- What the game reads -------------------------------------------------
    bool keyHeld(Key k) const { return visible(keys_[idx(k)]).held; }
    bool keyPressed(Key k) const { return visible(keys_[idx(k)]).pressed; }
    bool keyReleased(Key k) const { return visible(keys_[idx(k)]).released; }
    ButtonEdges key(Key k) const { return visible(keys_[idx(k)]); }

    bool pointerHeld(int button = 0) const { return pointer(button).held; }
    bool pointerPressed(int button = 0) const { return pointer(button).pressed; }
    bool pointerReleased(int button = 0) const { return pointer(button).released; }
    ButtonEdges pointer(int button) const;

    // Pixels from the window's top-left corner.
    Vector2 pointerPosition() const { return pointerPosition_; }
    // This frame's mouse movement in axis units (x right, y up).
    Vector2 mouseAxes() const { return hidden_ ? Vector2{} : Vector2{motion_.x, -motion_.y} / kPixelsPerAxisUnit; }
    // This frame's mouse movement in pixels (x right, y down).
    Vector2 mouseMotion() const { return hidden_ ? Vector2{} : motion_; }

    // --- One source on its own, for the controller backends ------------------
    // What a single source did, ignoring the others; never hidden.
    ButtonEdges keyFrom(Key k, InputSource s) const { return keys_[idx(k)].from(s); }
    ButtonEdges pointerFrom(int button, InputSource s) const;

    // --- Feeding (platform only) --------------------------------------------
    // Transitions are taken in the order they are fed.
    void feedKey(Key k, InputSource s, bool down) { keys_[idx(k)].feed(s, down); }
    void feedPointer(int button, InputSource s, bool down);
    // Replays one source's frame of a button: the transitions that lead from
    // its previous state through the given edges to the given held state.
    void feedKeyEdges(Key k, InputSource s, ButtonEdges e) { keys_[idx(k)].feedEdges(s, e); }
    void feedPointerEdges(int button, InputSource s, ButtonEdges e);
    void setPointerPosition(Vector2 p) { pointerPosition_ = p; }
    void addMouseMotion(Vector2 pixels) { motion_ += pixels; }
    // While muted, the window's keys, buttons and mouse are not taken in (a
    // replay plays the recorded ones instead); closing the window still works.
    void setDeviceMuted(bool muted) { deviceMuted_ = muted; }
    // Lets every source of every button go (the window lost focus).
    void releaseSource(InputSource s);

    // The game sees nothing pressed, held or moved this frame (a system
    // dialog has the input).
    void hideFrame() { hidden_ = true; }
    // Everything held now stays invisible until it is let go, so a key that
    // answered a dialog does not reach the game when it comes up.
    void swallowHeld();

private:
    struct Track {
        uint8_t held = 0;      // sources holding it
        uint8_t pressed = 0;   // sources that went down this frame
        uint8_t released = 0;  // sources that went up this frame
        bool anyPressed = false, anyReleased = false;
        bool swallowed = false;

        void newFrame() { pressed = released = 0, anyPressed = anyReleased = false; }
        void feed(InputSource s, bool down);
        void feedEdges(InputSource s, ButtonEdges e);
        ButtonEdges from(InputSource s) const {
            auto b = uint8_t(s);
            return {(held & b) != 0, (pressed & b) != 0, (released & b) != 0};
        }
        ButtonEdges combined() const {
            if (swallowed) return {};
            return {held != 0, anyPressed, anyReleased};
        }
    };

    static int idx(Key k) { return int(k); }
    ButtonEdges visible(const Track& t) const { return hidden_ ? ButtonEdges{} : t.combined(); }
    void readEvents(Engine& engine);

    std::array<Track, kKeyCount> keys_{};
    std::array<Track, kPointerButtons> pointers_{};
    Vector2 pointerPosition_;
    Vector2 motion_;
    bool hidden_ = false;
    bool deviceMuted_ = false;
};

}  // namespace yr
