#include "flow/introjump.h"

#include "game/ModeRules.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

void introjump::onStart() {
    engine().scenes().backgroundLoadingPriority = 0;  // low: the intro keeps its frame rate
    timeBuffer = 0;
    loadingNextLevel = false;
    time().setTimeScale(1);
    modes::writeIntroResets(prefs());
}

void introjump::onFrame() {
    const VrRuntime& vr = VrRuntime::of(engine());
    const Input& in = Input::of(engine());
    GameObject* message = DebugText.get() ? &DebugText->gameObject() : nullptr;
    if (!vr.connected(Hand::Right) && !vr.connected(Hand::Left)) {
        if (message && !message->activeSelf()) message->setActive(true);
        timeBuffer = time().timeSinceLevelLoad();
        // Without a controller the menu is worked by the gaze and a click,
        // so a click leaves here too; otherwise such a player never gets in.
        if (in.pointerPressed(0)) leave();
        return;
    }
    if (message && message->activeSelf()) message->setActive(false);
    if (in.pointerHeld(0)) leave();
    if (time().timeSinceLevelLoad() > timeBuffer + kWaitSeconds) leave();
}

void introjump::leave() {
    if (loadingNextLevel) return;
    loadingNextLevel = true;
    engine().scenes().loadScene(kMenuScene);
}

}  // namespace yr
