/*
 * Acts on the release of Escape or pointer button 0 and loads the active build index plus one.
 */
#include "flow/SkipScene.h"

#include "platform/input/Input.h"

namespace yr {

void SkipScene::onFrame() {
    const Input& in = Input::of(engine());
    if (!in.keyReleased(Key::Escape) && !in.pointerReleased(0)) return;
    engine().scenes().loadScene(engine().scenes().activeScene().buildIndex + 1);
}

}  // namespace yr
