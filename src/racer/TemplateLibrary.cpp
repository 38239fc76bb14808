#include "racer/TemplateLibrary.h"

namespace yr {

void TemplateLibrary::onCreate() {
    // A library kept from the last level points at templates that went with
    // that level's scene; the one this level brings replaces it, so there is
    // never more than one "GameManagerLib" to find.
    for (TemplateLibrary* other : engine().findObjectsOfType<TemplateLibrary>())
        if (other != this && other->gameObject().survivesSceneLoads()) destroy(other->gameObject());
    // Children come along with their top-level parent.
    gameObject().markSurvivesSceneLoads();
}

TemplateLibrary* TemplateLibrary::of(const Component& asker) {
    GameObject* lib = asker.findObject("GameManagerLib");
    return lib ? lib->getComponent<TemplateLibrary>() : nullptr;
}

}  // namespace yr
