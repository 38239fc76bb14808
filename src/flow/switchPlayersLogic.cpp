/*
 * Runs the hand-over scene: it writes who gets the headset, then each frame picks a pointer, casts
 * it and looks for a press on "BACK". That press goes to leave, which works out the next scene
 * from the stored level, writes the change to the preferences and asks for the load. loadingYet
 * joins the two halves: once set, presses and hover are ignored.
 */
#include "flow/switchPlayersLogic.h"

#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace yr {

void switchPlayersLogic::reflect(Fields<switchPlayersLogic>& f) {
    f.add("playerText", &switchPlayersLogic::playerText).add("remoteLine", &switchPlayersLogic::remoteLine);
}

void switchPlayersLogic::onStart() {
    loadingYet = false;
    const std::string_view text = modes::handOverText(keys::MULTIPLAYER.read(prefs()));
    // With no text for the stored value, the text authored in the scene stays.
    if (!text.empty())
        if (Text3D* t = playerText.get()) t->text = std::string(text);
    const MenuPointer::Sources sources = MenuPointer::sceneSources(engine());
    cam = sources.head;
    rightHandVRThingy = sources.right;
    leftHandVRThingy = sources.left;
    choosePointer();
}

void switchPlayersLogic::choosePointer() {
    pointer_.choose(engine(), {rightHandVRThingy, leftHandVRThingy, cam});
    rayCastMe = pointer_.sourceRef();
}

void switchPlayersLogic::onFrame() {
    choosePointer();
    // Asked every frame, so the click that confirmed the last race's
    // results presses nothing here.
    const bool click = pointer_.press(engine());
    // The cast comes before hit and hitControl, which report what it found.
    pointer_.cast(engine(), MenuPointer::kWorld);
    hit = pointer_.hit();
    GameObject* control = pointer_.hitControl();
    if (control && pointer_.controllerIsActive()) pointer_.drawLine(remoteLine.get());
    // Following nothing once loading has begun takes the hover off the control.
    hover_.follow(loadingYet ? nullptr : control);
    if (!loadingYet && click && control && control->name() == "BACK") leave(*control);
}

void switchPlayersLogic::leave(GameObject& back) {
    // Set before anything else, so that later frames cannot start a second load.
    loadingYet = true;
    const std::string level = keys::MULTIPLAYER_LEVEL.read(prefs());
    const modes::SceneChange next = modes::leavingHandOver(level);
    // The preferences are written before the load is requested, so the change is already in place
    // for the next scene.
    modes::writeChange(prefs(), next, engine().scenes().activeScene().name);
    if (next.scene.empty())
        Log::warning("hot seat: no level is stored under \"MULTIPLAYER_LEVEL\", so the hand-over has nowhere to go");
    else
        engine().scenes().loadScene(next.scene);  // a name that is no scene is refused in its own line
    if (Transform* parent = back.transform().parent()) parent->gameObject().setActive(false);
}

}  // namespace yr
