#pragma once
// Puts a scene's opening animation away when the scene starts, so the scene
// shows what comes after it.
#include "platform/core/Engine.h"

namespace yr {

class NextScene : public Component {
    YR_COMPONENT(NextScene)
public:
    Ref<GameObject> mainAnimation;  // author

    static void reflect(Fields<NextScene>& f) { f.add("mainAnimation", &NextScene::mainAnimation); }
    void onStart() override { show(mainAnimation, false); }
};

}  // namespace yr
