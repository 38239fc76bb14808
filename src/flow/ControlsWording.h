#pragma once
// Words for the controls in hand. The author's texts name the headset's (the
// button, the trigger, rolling the hand, a double tap on the touchpad);
// played with the keyboard and mouse, the object's label shows
// `desktopText` instead, and the narrator on the object says each of
// `headsetLines` as the `desktopLines` entry at the same place, in every
// sequence and among its random lines.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

class ControlsWording : public Component {
    YR_COMPONENT(ControlsWording)
public:
    std::string desktopText;                // author; empty keeps the label's wording on the desktop too
    std::vector<std::string> headsetLines;  // author; narrator lines that name the headset's controls
    std::vector<std::string> desktopLines;  // author; the same lines for the keyboard and mouse

    static void reflect(Fields<ControlsWording>& f);
    // Before any component starts, so the narrator's first line is already
    // the desktop's.
    void onCreate() override;
};

}  // namespace yr
