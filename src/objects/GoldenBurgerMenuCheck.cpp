#include "objects/GoldenBurgerMenuCheck.h"

#include "game/StoredKeys.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

void GoldenBurgerMenuCheck::onStart() {
    static constexpr const char* kLevels[5] = {"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT",
                                               "DOGGO_DIFFICULT", "CASTLE_DIFFICULT"};
    const Ref<GameObject>* icons[5] = {&burger0, &burger1, &burger2, &burger3, &burger4};
    // An icon whose key is not set is left as the scene has it; the shortcut
    // follows what is shown in the end.
    bool allShown = true;
    for (int i = 0; i < 5; ++i) {
        GameObject* icon = icons[i]->get();
        if (icon && keys::goldenBurger(kLevels[i]).read(prefs()) == 1) icon->setActive(true);
        allShown = allShown && icon && icon->activeSelf();
    }
    if (GameObject* w = warp.get()) w->setActive(allShown);
}

}  // namespace yr
