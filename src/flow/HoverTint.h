#pragma once
// The label of the control under the pointer turns cyan, as in the pause
// menu and the main menu, so a player sees what a click would press; it
// gets its own colour back when the pointer moves off.
#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/render/Text3D.h"

namespace yr {

class HoverTint {
public:
    // The control now under the pointer, or none.
    void follow(GameObject* control) {
        GameObject* before = hovered_.get();
        if (control == before) return;
        if (before)
            if (Text3D* label = before->getComponentInChildren<Text3D>()) label->color = colour_;
        hovered_ = control ? control->ref() : Ref<GameObject>();
        if (control)
            if (Text3D* label = control->getComponentInChildren<Text3D>()) {
                colour_ = label->color;
                label->color = Color::cyan();
            }
    }

private:
    Ref<GameObject> hovered_;
    Color colour_;
};

}  // namespace yr
