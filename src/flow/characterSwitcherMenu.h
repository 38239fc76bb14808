#pragma once
// Two character figures that take turns: its object's first and second
// child, swapped every `switchInterval` seconds.
#include "platform/core/Engine.h"

namespace yr {

class characterSwitcherMenu : public Component {
    YR_COMPONENT(characterSwitcherMenu)
public:
    Ref<GameObject> character1, character2;  // the first and second child, taken at start
    float switchInterval = 3;                // author: seconds

    static void reflect(Fields<characterSwitcherMenu>& f) {
        f.add("switchInterval", &characterSwitcherMenu::switchInterval);
    }

    void onStart() override;
    void switchCharacter();
};

}  // namespace yr
