#pragma once
// Instructions worded for the controls in hand. The author's text names the
// headset's (the button, the trigger, rolling the hand, a double tap on the
// touchpad); played with the keyboard and mouse, `desktopText` names the
// keys and buttons the desktop binds to them instead.
#include <string>

#include "platform/core/Engine.h"

namespace yr {

class ControlsWording : public Component {
    YR_COMPONENT(ControlsWording)
public:
    std::string desktopText;  // author; empty keeps the headset's wording on the desktop too

    static void reflect(Fields<ControlsWording>& f);
    void onStart() override;
};

}  // namespace yr
