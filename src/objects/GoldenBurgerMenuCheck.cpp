#include "objects/GoldenBurgerMenuCheck.h"

#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

void GoldenBurgerMenuCheck::onStart() {
    // The catalogue's levels in the menu's order, each by its hard scene.
    const std::vector<CatalogueLevel>& levels = LevelCatalogue::game().levels();
    const Ref<GameObject>* icons[5] = {&burger0, &burger1, &burger2, &burger3, &burger4};
    // An icon whose key is not set is left as the scene has it; the shortcut
    // follows what is shown in the end.
    bool allShown = true;
    for (int i = 0; i < 5; ++i) {
        GameObject* icon = icons[i]->get();
        const bool stored =
            size_t(i) < levels.size() && keys::goldenBurger(levels[size_t(i)].hardScene).read(prefs()) == 1;
        if (icon && stored) icon->setActive(true);
        allShown = allShown && icon && icon->activeSelf();
    }
    if (GameObject* w = warp.get()) w->setActive(allShown);
}

}  // namespace yr
