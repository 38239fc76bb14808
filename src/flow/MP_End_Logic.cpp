#include "flow/MP_End_Logic.h"

#include <string>

#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "sound/SoundLibrary.h"

namespace yr {

void MP_End_Logic::reflect(Fields<MP_End_Logic>& f) {
    f.add("mainTitle", &MP_End_Logic::mainTitle)
        .add("scoreP1", &MP_End_Logic::scoreP1)
        .add("scoreP2", &MP_End_Logic::scoreP2)
        .add("remoteLine", &MP_End_Logic::remoteLine)
        .add("player1Avatars", &MP_End_Logic::player1Avatars)
        .add("player1Avatars2", &MP_End_Logic::player1Avatars2);
}

namespace {

// Shows the figure of the stored character; an index with no figure shows
// none and says so, since the result would then miss a player.
void showFigure(const std::vector<Ref<GameObject>>& figures, int index, const char* whose) {
    if (index >= 0 && size_t(index) < figures.size() && figures[size_t(index)].get()) {
        figures[size_t(index)]->setActive(true);
        return;
    }
    Log::warning(std::string("hot seat: no figure for ") + whose + "'s character " + std::to_string(index) +
                 " among the result's " + std::to_string(figures.size()));
}

}  // namespace

void MP_End_Logic::onStart() {
    PreferenceStore& store = prefs();
    if (GameObject* lib = findObject("GameManagerLib"))
        if (auto* sound = lib->getComponent<SoundLibrary>()) sound->stopOST();
    loadingMenu = false;
    showFigure(player1Avatars, keys::SelectedCat.read(store), "player 1");
    showFigure(player1Avatars2, keys::SelectedCatP2.read(store), "player 2");
    const int p1 = keys::MP_P1_SCORE.read(store), p2 = keys::MP_P2_SCORE.read(store);
    if (Text3D* t = scoreP1.get()) t->text = std::to_string(p1);
    if (Text3D* t = scoreP2.get()) t->text = std::to_string(p2);
    if (Text3D* t = mainTitle.get()) t->text = std::string(modes::hotSeatTitle(p1, p2));

    const MenuPointer::Sources sources = MenuPointer::sceneSources(engine());
    cam = sources.head;
    rightHandVRThingy = sources.right;
    leftHandVRThingy = sources.left;
    choosePointer();
}

void MP_End_Logic::choosePointer() {
    pointer_.choose(engine(), {rightHandVRThingy, leftHandVRThingy, cam});
    rayCastMe = pointer_.sourceRef();
}

void MP_End_Logic::onFrame() {
    choosePointer();
    const bool click = pointer_.press(engine());
    pointer_.cast(engine(), MenuPointer::kWorld);
    hit = pointer_.hit();
    GameObject* control = pointer_.hitControl();
    if (control && pointer_.controllerIsActive()) pointer_.drawLine(remoteLine.get());
    hover_.follow(loadingMenu ? nullptr : control);
    if (loadingMenu) return;
    if (Input::of(engine()).keyReleased(Key::Escape)) {
        leave();
        return;
    }
    if (click && control && control->name() == "BACK") {
        leave();
        if (Transform* parent = control->transform().parent()) parent->gameObject().setActive(false);
    }
}

void MP_End_Logic::leave() {
    const modes::SceneChange next = modes::leavingHotSeatEnd(LevelCatalogue::game());
    modes::writeChange(prefs(), next, engine().scenes().activeScene().name);
    engine().scenes().loadScene(next.scene);
    loadingMenu = true;
}

}  // namespace yr
