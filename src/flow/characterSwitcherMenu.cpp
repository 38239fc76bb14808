/*
 * Alternates two child objects on a timer that each switch starts again, with no stored turn: the
 * first figure's active state decides the next step.
 */
#include "flow/characterSwitcherMenu.h"

namespace yr {

void characterSwitcherMenu::onStart() {
    const auto& children = transform().children();
    if (children.size() > 0) character1 = children[0]->gameObject().ref();
    if (children.size() > 1) character2 = children[1]->gameObject().ref();
    invoke("switchCharacter", switchInterval, &characterSwitcherMenu::switchCharacter);
}

// With both figures present, the first switch leaves exactly one active, whichever of them the
// scene started with.
void characterSwitcherMenu::switchCharacter() {
    GameObject* one = character1.get();
    if (one && one->activeSelf()) {
        one->setActive(false);
        show(character2, true);
    } else {
        show(character2, false);
        show(character1, true);
    }
    invoke("switchCharacter", switchInterval, &characterSwitcherMenu::switchCharacter);
}

}  // namespace yr
