#pragma once
// Which decoration a weapon crate shows: the star decoration, or in
// indicator mode one chosen object of a set (a bottle, say) in its place.
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

class SabotageVisuals : public Component {
    YR_COMPONENT(SabotageVisuals)
public:
    bool indicatorMode = false;            // author
    int indicatorNumber = -1;              // author; object shown at start, -1 none
    Ref<GameObject> starstuff;             // author: the star decoration
    std::vector<Ref<GameObject>> objects;  // author: the selectable decorations
    float changeSpeed = 0;                 // author; not used
    float timeStamp = 0;
    int arrayPos = 0;

    static void reflect(Fields<SabotageVisuals>& f);
    void onStart() override;
    // Shows objects[which] alone in indicator mode; otherwise, or for -1, hides them all.
    void setIndicatorTo(int which);

private:
    void hideAll();
};

}  // namespace yr
