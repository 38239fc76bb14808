#pragma once
// Swaps two stand-ins when the space key is let go: whichever of `cat1` and
// `cat2` is shown is hidden and the other shown (with `cat1` hidden, `cat2`
// counts as the one shown).
#include "platform/core/Engine.h"

namespace yr {

class switchControllerForCharacters : public Component {
    YR_COMPONENT(switchControllerForCharacters)
public:
    Ref<GameObject> cat1, cat2;  // author

    static void reflect(Fields<switchControllerForCharacters>& f) {
        f.add("cat1", &switchControllerForCharacters::cat1).add("cat2", &switchControllerForCharacters::cat2);
    }
    void onFrame() override;
};

}  // namespace yr
