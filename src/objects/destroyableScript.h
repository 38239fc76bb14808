#pragma once
// A destroyable object's look-at mark: focus drops kFocusSeconds after it was
// last set. Nothing in the game sets it yet; the materials are for whoever
// shows the focus.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace yr {

class destroyableScript : public Component {
    YR_COMPONENT(destroyableScript)
public:
    bool focus = false;
    float focusTimestamp = 0;  // level time focus was last set, s
    std::shared_ptr<Material> focusMaterial, regularMaterial, handlingMaterial;  // author; not used here

    static void reflect(Fields<destroyableScript>& f) {
        f.add("focusMaterial", &destroyableScript::focusMaterial)  // author
            .add("regularMaterial", &destroyableScript::regularMaterial)  // author
            .add("handlingMaterial", &destroyableScript::handlingMaterial);  // author
    }

    void onStart() override { focus = false; }
    void onFrame() override;

    static constexpr float kFocusSeconds = 0.5f;
};

}  // namespace yr
