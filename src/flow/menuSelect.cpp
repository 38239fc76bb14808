/*
 * Sets up the main menu from the stored preferences and then turns pointer clicks into menu
 * actions. The start applies the picture quality, opens the page the player should return to and
 * restores both character choices. Each frame handles the back key, picks the pointing device,
 * casts its ray, tints the control it meets and passes a click on by the control's name. The
 * loading flag holds back the back key and the selectors while a game is starting. The two
 * character cursors are kept different when the menu opens.
 */
#include "flow/menuSelect.h"

#include "flow/FirstRunQuality.h"
#include "game/StoredKeys.h"
#include "narrator/CatTalk.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

// Scene references are registered here; working state such as the character cursors, the loading
// flag and the hovered control is not.
void menuSelect::reflect(Fields<menuSelect>& f) {
    f.add("goldTrophy", &menuSelect::goldTrophy)
        .add("silverTrophy", &menuSelect::silverTrophy)
        .add("bronzeTrophy", &menuSelect::bronzeTrophy)
        .add("ParticipationAward", &menuSelect::ParticipationAward)
        .add("analyticsObject", &menuSelect::analyticsObject)
        .add("quickInstructions", &menuSelect::quickInstructions)
        .add("characterSelect", &menuSelect::characterSelect)
        .add("characterSelectP2", &menuSelect::characterSelectP2)
        .add("phase1", &menuSelect::phase1)
        .add("phase2", &menuSelect::phase2)
        .add("phase2_cup", &menuSelect::phase2_cup)
        .add("phase2_mp", &menuSelect::phase2_mp)
        .add("phase2_onboarding", &menuSelect::phase2_onboarding)
        .add("phase2_constallation", &menuSelect::phase2_constallation)
        .add("phase_loading", &menuSelect::phase_loading)
        .add("phase2_settings", &menuSelect::phase2_settings)
        .add("highroller", &menuSelect::highroller)
        .add("basic", &menuSelect::basic)
        .add("crisp", &menuSelect::crisp)
        .add("turbo", &menuSelect::turbo)
        .add("retro", &menuSelect::retro)
        .add("whyIsThisLockedText", &menuSelect::whyIsThisLockedText)
        .add("bestTimeText", &menuSelect::bestTimeText)
        .add("descriptionP1", &menuSelect::descriptionP1)
        .add("descriptionP2", &menuSelect::descriptionP2)
        .add("catGod", &menuSelect::catGod)
        .add("remoteLine", &menuSelect::remoteLine)
        .add("rightHandVRThingy", &menuSelect::rightHandVRThingy)
        .add("leftHandVRThingy", &menuSelect::leftHandVRThingy)
        .add("shoeMountain", &menuSelect::shoeMountain)
        .add("shaveIce", &menuSelect::shaveIce)
        .add("pikeLake", &menuSelect::pikeLake)
        .add("castleMaze", &menuSelect::castleMaze)
        .add("doggoPeak", &menuSelect::doggoPeak)
        .add("shoeMountain_MP", &menuSelect::shoeMountain_MP)
        .add("shaveIce_MP", &menuSelect::shaveIce_MP)
        .add("pikeLake_MP", &menuSelect::pikeLake_MP)
        .add("castleMaze_MP", &menuSelect::castleMaze_MP)
        .add("doggoPeak_MP", &menuSelect::doggoPeak_MP)
        .add("characters", &menuSelect::characters)
        .add("characters2", &menuSelect::characters2)
        .add("difficultyLevel", &menuSelect::difficultyLevel)
        .add("levelName", &menuSelect::levelName)
        .add("difficultyLevel_MP", &menuSelect::difficultyLevel_MP)
        .add("levelName_MP", &menuSelect::levelName_MP)
        .add("levelName_C", &menuSelect::levelName_C)
        .add("characterText", &menuSelect::characterText)
        .add("characterText2", &menuSelect::characterText2)
        .add("cam", &menuSelect::cam)
        .add("comfortLevel", &menuSelect::comfortLevel)
        .add("ghostSwitch", &menuSelect::ghostSwitch);
}

void menuSelect::onStart() {
    VrRuntime& vr = VrRuntime::of(engine());
    const GlRenderSystem* gfx = engine().system<GlRenderSystem>();
    // Without a GL render system the renderer name passed in is empty, and the scene's own scale
    // and anti-aliasing are handed over as well.
    const keys::QualityPreset q =
        keys::sceneQuality(prefs(), gfx ? gfx->rendererName() : std::string(), kRenderScale, kAntiAliasing);
    // The headset runtime and the camera get the same scale, so the two do not disagree.
    vr.setRenderScale(q.renderScale);
    if (Camera* c = cam.get()) {
        c->renderScale = q.renderScale;
        c->antiAliasing = q.antiAliasing;
    }
    vr.setGpuLevel(kGpuLevel);
    vr.setCpuLevel(kCpuLevel);

    // The preset markers: each known preset shows its own and hides the rest.
    const Ref<GameObject>* markers[5] = {&retro, &turbo, &crisp, &basic, &highroller};
    // Presets count from 1 in the order of the array: 3 shows index 2, crisp, and hides the other
    // four. A value outside 1 to 5 leaves the markers as the scene has them.
    const int preset = keys::IngameQuality.read(prefs());
    if (preset >= 1 && preset <= 5)
        for (int i = 0; i < 5; ++i) show(*markers[i], i == preset - 1);

    if (GameObject* lib = findObject("GameManagerLib")) soundlib = lib->getComponent<SoundLibrary>();
    if (SoundLibrary* s = soundlib.get()) s->stopOST();

    showTrophies();
    findMyTracks();
    showComfort();
    showGhostSwitch();
    checkForHighScore();
    // Pausing a level stops the clock through the time scale, so the menu sets it running again in
    // case it was entered from a paused level.
    time().setTimeScale(1);
    openReturningPage();
    // Cleared after openReturningPage has read it; the other way round every visit would open the
    // main page. From here on the menu opens on its main page unless a later scene change writes
    // another one.
    keys::returning.write(prefs(), keys::kMainPage);

    characterCursor = keys::SelectedCat.read(prefs());
    showOnly(characters, characterCursor);
    if (Text3D* t = characterText.get()) t->text = figureName(characters, characterCursor);
    characterTextCheckup();

    // Player 2's stored choice gives way if it equals player 1's, which is why characterCursor has
    // to be read first. With five figures, 2 and 2 become 2 and 3, while 4 and 4 wrap to 4 and 0.
    // The new choice is held in the cursor and not stored at this point.
    characterCursor2 = keys::SelectedCatP2.read(prefs());
    if (characterCursor2 == characterCursor)
        characterCursor2 = characterCursor2 + 1 >= int(characters2.size()) ? 0 : characterCursor2 + 1;
    showOnly(characters2, characterCursor2);
    if (Text3D* t = characterText2.get()) t->text = figureName(characters2, characterCursor2);
    characterTextCheckup2();
}

// A trophy shows when its key holds exactly 1, the value the cup standings write. Any other value
// hides it, whatever the scene had.
void menuSelect::showTrophies() {
    show(goldTrophy, keys::GoldTrophy.read(prefs()) == 1);
    show(silverTrophy, keys::SilverTrophy.read(prefs()) == 1);
    show(bronzeTrophy, keys::BronzeTrophy.read(prefs()) == 1);
    show(ParticipationAward, keys::ParticipationAward.read(prefs()) == 1);
}

// Each case names what to hide and what to show. An object in neither list keeps its state from
// the scene: the onboarding page, for instance, is not touched when the cup page opens.
void menuSelect::openReturningPage() {
    // The lists hold pointers to the member references, so no reference is copied. Hiding comes
    // first, so an object named in both lists would end up shown.
    auto page = [&](std::initializer_list<const Ref<GameObject>*> hidden,
                    std::initializer_list<const Ref<GameObject>*> shown) {
        for (const Ref<GameObject>* o : hidden) show(*o, false);
        for (const Ref<GameObject>* o : shown) show(*o, true);
    };
    switch (keys::returning.read(prefs())) {
        case keys::kSingleRacePage:
            page({&phase1, &phase2_cup, &phase2_mp, &characterSelectP2}, {&phase2, &characterSelect, &quickInstructions});
            break;
        case keys::kCupPage:
            page({&phase1, &phase2, &phase2_mp, &characterSelectP2}, {&phase2_cup, &characterSelect, &quickInstructions});
            break;
        // The hot seat is the one page with a second character selection, and the one that hides
        // the quick instructions to go with it.
        case keys::kHotSeatPage:
            page({&phase1, &phase2, &phase2_cup, &quickInstructions}, {&phase2_mp, &characterSelect, &characterSelectP2});
            break;
        case keys::kConstellationPage:
            page({&phase1, &phase2, &phase2_cup, &phase2_mp, &phase2_onboarding, &characterSelectP2},
                 {&phase2_constallation, &characterSelect, &quickInstructions});
            break;
        case keys::kOnboardingPage:
            page({&phase1, &phase2, &phase2_cup, &phase2_mp, &phase2_constallation, &characterSelectP2},
                 {&phase2_onboarding, &characterSelect, &quickInstructions});
            break;
        default: break;  // the scene opens on its main page
    }
}

void menuSelect::onFrame() {
    const Input& in = Input::of(engine());
    // Comes before the pointer work, so a step back has changed the page by the time the ray is
    // cast. While a game is starting the key does nothing.
    if (in.keyReleased(Key::Escape) && !loading) backOneLevel();
    choosePointer();
    pointAndClick();
    // Both checks follow the click, so they see the state that this frame's press left behind.
    checkWhyIsThisLocked();
    checkForHighScore();
}

// Must run before pointAndClick, which casts from the source chosen here and uses
// controllerIsActive to decide about the line. The sources are gathered anew each frame, with an
// empty reference in place of a missing camera.
void menuSelect::choosePointer() {
    const MenuPointer::Sources sources{rightHandVRThingy, leftHandVRThingy,
                                       cam.get() ? cam->gameObject().ref() : Ref<GameObject>()};
    controllerIsActive = pointer_.choose(engine(), sources);
    rayCastMe = pointer_.sourceRef();
}

void menuSelect::pointAndClick() {
    // Asked every frame, so a click whose press came before this scene (the
    // one that left the intro or a level) presses nothing here.
    const bool click = pointer_.press(engine());
    pointer_.cast(engine(), MenuPointer::kWorld);
    hit = pointer_.hit();
    GameObject* control = pointer_.hitControl();
    // The line is drawn just while a controller points at a control; gaze pointing gets the tint
    // alone.
    if (control && controllerIsActive) pointer_.drawLine(remoteLine.get());
    highlight(control);
    // The tint is already updated at this point. If the press hides the page, the next call of
    // highlight still has the old control in hovered_ and can restore its label.
    if (click && control) press(control->name(), control);
}

void menuSelect::highlight(GameObject* control) {
    GameObject* before = hovered_.get();
    // Nothing to do while the pointer rests on the same control, or on none.
    if (control == before) return;
    // The label of the control under the pointer turns cyan, as in the
    // pause menu, so a player sees what a click would press. The control a
    // click put away with its page gets its colour back all the same.
    if (before)
        if (Text3D* label = before->getComponentInChildren<Text3D>(true)) label->color = hoveredColor_;
    // The old label is restored before this point because hoveredColor_ has room for one colour.
    // Going from a white label to a yellow one, the first gets white back, then yellow is saved
    // and the second turns cyan. Saving first would give the old label the wrong colour.
    hovered_ = control ? control->ref() : Ref<GameObject>();
    if (control)
        if (Text3D* label = control->getComponentInChildren<Text3D>(true)) {
            hoveredColor_ = label->color;
            label->color = Color::cyan();
        }
}

// Returns true if an action was run. A name that matches no control gives false, and so does a
// selector while a game is starting; controls that are not selectors still run then.
bool menuSelect::press(std::string_view name, GameObject* hitControl) {
    const MenuControl control = menuControl(name);
    if (control == MenuControl::None) return false;
    // Selectors wait while a game is being started.
    if (isSelector(control) && loading) return false;
    Log::diagnostic("menu: " + std::string(name));
    run(control, hitControl);
    return true;
}

}  // namespace yr
