/*
 * Picks the crate's decoration at start: the star outside indicator mode, otherwise the object
 * that indicatorNumber selects from the set.
 */
#include "objects/SabotageVisuals.h"

namespace yr {

void SabotageVisuals::reflect(Fields<SabotageVisuals>& f) {
    f.add("indicatorMode", &SabotageVisuals::indicatorMode)
        .add("indicatorNumber", &SabotageVisuals::indicatorNumber)
        .add("starstuff", &SabotageVisuals::starstuff)
        .add("objects", &SabotageVisuals::objects)
        .add("changeSpeed", &SabotageVisuals::changeSpeed);
}

void SabotageVisuals::onStart() {
    timeStamp = 0;
    arrayPos = 0;
    setIndicatorTo(indicatorNumber);
    if (GameObject* star = starstuff.get()) star->setActive(!indicatorMode);
}

void SabotageVisuals::hideAll() {
    for (Ref<GameObject>& o : objects)
        if (GameObject* g = o.get()) g->setActive(false);
}

void SabotageVisuals::setIndicatorTo(int which) {
    // Hiding comes before the range check, so a rejected number still clears the previous choice.
    hideAll();
    // A number past the set shows nothing rather than reading past its end.
    if (!indicatorMode || which < 0 || size_t(which) >= objects.size()) return;
    // With three objects, 2 shows the last one, while 3 or -1 has already returned with all
    // hidden.
    if (GameObject* g = objects[size_t(which)].get()) g->setActive(true);
}

}  // namespace yr
