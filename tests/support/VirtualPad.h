#pragma once
// A gamepad that exists only in SDL: plugged in while it lives, its buttons
// and axes set by the test.
#include <SDL.h>

namespace yr::test {

struct VirtualPad {
    int index = -1;
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test Pad";
        index = SDL_JoystickAttachVirtualEx(&d);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    void unplug() {
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
    SDL_Joystick* joystick() const { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }
    void set(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick(), b, down ? 1 : 0); }
    void set(SDL_GameControllerAxis a, float v) { SDL_JoystickSetVirtualAxis(joystick(), a, Sint16(v * 32767)); }
};

}  // namespace yr::test
