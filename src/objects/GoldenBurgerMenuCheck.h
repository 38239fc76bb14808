#pragma once
// The main menu's shelf of golden burgers: one icon per difficult level,
// shown once that level's burger is stored, and the shortcut that all five
// unlock.
#include "platform/core/Engine.h"

namespace yr {

class GoldenBurgerMenuCheck : public Component {
    YR_COMPONENT(GoldenBurgerMenuCheck)
public:
    // author: icons of the burgers of the catalogue's five levels in the
    // menu's order, each its hard scene's
    Ref<GameObject> burger0, burger1, burger2, burger3, burger4;
    Ref<GameObject> warp;  // author: the shortcut shown when all five are stored

    static void reflect(Fields<GoldenBurgerMenuCheck>& f) {
        f.add("burger0", &GoldenBurgerMenuCheck::burger0)  // author
            .add("burger1", &GoldenBurgerMenuCheck::burger1)  // author
            .add("burger2", &GoldenBurgerMenuCheck::burger2)  // author
            .add("burger3", &GoldenBurgerMenuCheck::burger3)  // author
            .add("burger4", &GoldenBurgerMenuCheck::burger4)  // author
            .add("warp", &GoldenBurgerMenuCheck::warp);  // author
    }

    void onStart() override;
};

}  // namespace yr
