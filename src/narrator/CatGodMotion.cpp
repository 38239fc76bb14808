/*
 * Bobs the object vertically while TalkEngine runs the speech; onStart records the starting
 * position that the bob is measured from.
 */
#include "narrator/CatGodMotion.h"

#include "platform/math/Mathf.h"
#include "platform/render/MeshRenderer.h"

namespace yr {

void CatGodMotion::reflect(Fields<CatGodMotion>& f) {
    reflectEngine(f);
    f.add("amountOfBob", &CatGodMotion::amountOfBob)
        .add("speedOfBob", &CatGodMotion::speedOfBob)
        .add("catGodVideo", &CatGodMotion::catGodVideo);
}

void CatGodMotion::onStart() {
    resetEngine();
    if (auto* mesh = getComponent<MeshRenderer>()) mesh->setEnabled(false);
    originalPosition = transform().position();
    startSequence(scriptedTalkText, cancelScriptedStart);
}

void CatGodMotion::onFrame() {
    Vector3 p = transform().position();
    // Swings between 0 and amountOfBob above the start height: with speed 1 and amount 2, a clock
    // of 3 seconds gives +1.
    p.y = originalPosition.y + mathf::pingPong(time().time() * speedOfBob, amountOfBob);
    transform().setPosition(p);
    TalkEngine::onFrame();
}

}  // namespace yr
