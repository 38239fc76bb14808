/*
 * Reads the state of cat1 once before changing either object, then gives cat2 that state and cat1
 * the opposite. With cat1 missing, cat2 is hidden.
 */
#include "cosmetics/switchControllerForCharacters.h"

#include "platform/input/Input.h"

namespace yr {

void switchControllerForCharacters::onFrame() {
    if (!Input::of(engine()).keyReleased(Key::Space)) return;
    GameObject* a = cat1.get();
    GameObject* b = cat2.get();
    const bool firstShown = a && a->activeSelf();
    if (b) b->setActive(firstShown);
    if (a) a->setActive(!firstShown);
}

}  // namespace yr
