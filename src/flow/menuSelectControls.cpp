// What each control of the main menu does: the page controls open and close
// pages, the start controls write the mode keys and load the game, and the
// selectors step through levels, difficulties, figures, characters and
// presets. Only the labels and the shown objects hold the choices.
#include <cctype>

#include "flow/CharacterDescriptions.h"
#include "flow/menuSelect.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "narrator/CatGodMotion.h"
#include "narrator/CatTalk.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/Comfort.h"
#include "platform/vr/VrRuntime.h"
#include "track/KeptTracks.h"

namespace yr {

namespace {

// One row of the table below, which is searched by name for clicks and by control when a start has
// to be named to the mode rules.
struct ControlName {
    MenuControl control;
    std::string_view name;
};
// Holds one row for each control except None, so both lookups give None or an empty name for
// anything else. A control added to the enum needs a row here too, or its object's name resolves
// to None.
constexpr ControlName kControlNames[] = {
    {MenuControl::SETTINGS, "SETTINGS"},
    {MenuControl::BACK, "BACK"},
    {MenuControl::QUIT, "QUIT"},
    {MenuControl::SINGLE_RACE, "SINGLE_RACE"},
    {MenuControl::MULTIPLAYER, "MULTIPLAYER"},
    {MenuControl::CUP, "CUP"},
    {MenuControl::ONBOARDING, "ONBOARDING"},
    {MenuControl::CONSTALLATION, "CONSTALLATION"},
    {MenuControl::RACE_CUP, "RACE_CUP"},
    {MenuControl::WARP, "WARP"},
    {MenuControl::WARP_SINGLE_MP, "WARP_SINGLE_MP"},
    {MenuControl::WARP_SINGLE, "WARP_SINGLE"},
    {MenuControl::BURGERSTARE, "BURGERSTARE"},
    {MenuControl::RACE_ONBOARDING, "RACE_ONBOARDING"},
    {MenuControl::RACE_CONSTALLATION, "RACE_CONSTALLATION"},
    {MenuControl::RACE, "RACE"},
    {MenuControl::RACE_MP, "RACE_MP"},
    {MenuControl::QUALITY_ARROW_L, "QUALITY_ARROW_L"},
    {MenuControl::QUALITY_ARROW_R, "QUALITY_ARROW_R"},
    {MenuControl::COMFORT_ARROW_L, "COMFORT_ARROW_L"},
    {MenuControl::COMFORT_ARROW_R, "COMFORT_ARROW_R"},
    {MenuControl::GHOST_SWITCH, "GHOST_SWITCH"},
    {MenuControl::LEVELARROW_L_C, "LEVELARROW_L_C"},
    {MenuControl::LEVELARROW_R_C, "LEVELARROW_R_C"},
    {MenuControl::LEVELARROW_R, "LEVELARROW_R"},
    {MenuControl::LEVELARROW_L, "LEVELARROW_L"},
    {MenuControl::DIFFICULTY_ARROW_R, "DIFFICULTY_ARROW_R"},
    {MenuControl::DIFFICULTY_ARROW_L, "DIFFICULTY_ARROW_L"},
    {MenuControl::LEVELARROW_R_MP, "LEVELARROW_R_MP"},
    {MenuControl::LEVELARROW_L_MP, "LEVELARROW_L_MP"},
    {MenuControl::DIFFICULTY_ARROW_R_MP, "DIFFICULTY_ARROW_R_MP"},
    {MenuControl::DIFFICULTY_ARROW_L_MP, "DIFFICULTY_ARROW_L_MP"},
    {MenuControl::CHARACTERARROW_R, "CHARACTERARROW_R"},
    {MenuControl::CHARACTERARROW_L, "CHARACTERARROW_L"},
    {MenuControl::CHARACTERARROW_R_P2, "CHARACTERARROW_R_P2"},
    {MenuControl::CHARACTERARROW_L_P2, "CHARACTERARROW_L_P2"},
};

// Reads the object's own active flag, not its parents'. A reference that is not set counts as
// hidden, so callers can ask about an unassigned page without testing it first.
bool shown(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}

// The view points into the label's own string, so it must be used before that label's text is
// changed. A label that is not set reads as empty text.
std::string_view textOf(const Ref<Text3D>& label) {
    Text3D* t = label.get();
    return t ? std::string_view(t->text) : std::string_view();
}

}  // namespace

// Compares whole names, case included, so "RACE" does not also catch "RACE_MP" or "RACE_CUP".
MenuControl menuControl(std::string_view name) {
    for (const ControlName& c : kControlNames)
        if (c.name == name) return c.control;
    return MenuControl::None;
}

// The reverse lookup. gameStart passes its result on, so the mode rules know a start by the same
// text as its object's name.
std::string_view menuControlName(MenuControl control) {
    for (const ControlName& c : kControlNames)
        if (c.control == control) return c.name;
    return {};
}

// Dispatch rests on the order of the enum: everything from QUALITY_ARROW_L on is a selector, and
// the starts lie between RACE_CUP and there. An enumerator added in the wrong block reaches a
// handler whose switch ignores it. None falls through to pageControl, which does nothing with it.
void menuSelect::run(MenuControl control, GameObject* hitControl) {
    if (isSelector(control))
        selector(control);
    else if (isStart(control))
        startControl(control, hitControl);
    else
        pageControl(control);
}

// --- Pages ------------------------------------------------------------------------

void menuSelect::pageControl(MenuControl control) {
    // May be null when the narrator or its component is absent; the pages still open then, just
    // without a scripted line.
    CatTalk* talk = catGod.get() ? catGod->getComponent<CatTalk>() : nullptr;
    // The opening shared by the four one-player pages. Hiding player 2's chooser also matters to
    // stepCharacter, which skips the other player's character only while that chooser shows.
    auto setupPage = [&](const Ref<GameObject>& page) {
        show(phase1, false);
        show(page, true);
        show(characterSelect, true);
        show(characterSelectP2, false);
        show(quickInstructions, true);
    };
    switch (control) {
        case MenuControl::SETTINGS:
            show(phase2_settings, true);
            show(phase1, false);
            break;
        case MenuControl::BACK: backOneLevel(); break;
        case MenuControl::QUIT: VrRuntime::of(engine()).showConfirmQuit(); break;
        case MenuControl::SINGLE_RACE:
            setupPage(phase2);
            if (talk) talk->callScriptedStartTwo();
            break;
        case MenuControl::MULTIPLAYER:
            show(phase1, false);
            show(phase2_mp, true);
            show(quickInstructions, false);
            show(characterSelect, true);
            show(characterSelectP2, true);
            // On the one-player pages player 1 can step onto any character, player 2's included,
            // because the clash test is off there. The clash is therefore resolved here, as both
            // choosers appear.
            moveP2OffP1();
            if (talk) talk->callScriptedStartMultiplayer();
            break;
        case MenuControl::CUP:
            setupPage(phase2_cup);
            if (talk) talk->callScriptedStartCup();
            break;
        case MenuControl::ONBOARDING:
            setupPage(phase2_onboarding);
            if (talk) talk->callScriptedStartTutorial();
            break;
        case MenuControl::CONSTALLATION:
            setupPage(phase2_constallation);
            if (talk) talk->callScriptedStartConstallation();
            break;
        default: break;
    }
}

// Does nothing unless both cursors agree; otherwise player 2 moves on by one, wrapping at the end.
// With five figures and both cursors on 4, 4 + 1 reaches the size and player 2 goes to 0. Player
// 1's choice is left alone.
void menuSelect::moveP2OffP1() {
    if (characterCursor != characterCursor2) return;
    characterCursor2 = characterCursor2 + 1 >= int(characters2.size()) ? 0 : characterCursor2 + 1;
    showOnly(characters2, characterCursor2);
    if (Text3D* t = characterText2.get()) t->text = figureName(characters2, characterCursor2);
    characterTextCheckup2();
}

void menuSelect::backOneLevel() {
    if (GameObject* g = catGod.get())
        if (auto* talk = g->getComponent<CatTalk>()) talk->callScriptedStartOne();
    // Must be tested before the pages are left: leave() turns the main page on, so a later test
    // would ask about quitting after every step back from a subpage. On the main page itself the
    // calls below find their pages hidden and do nothing.
    if (shown(phase1)) VrRuntime::of(engine()).showConfirmQuit();
    show(characterSelect, false);
    show(characterSelectP2, false);
    show(quickInstructions, false);
    // Acts just for the page that is showing, so calling it for every page in turn closes the
    // current one. The mode rules say which stored flag belongs to a page; a null answer means
    // there is none to clear.
    auto leave = [&](const Ref<GameObject>& page, int which) {
        if (!shown(page)) return;
        show(page, false);
        show(phase1, true);
        if (const keys::IntKey* flag = modes::flagClearedLeavingPage(which)) flag->write(prefs(), 0);
    };
    leave(phase2_settings, keys::kMainPage);
    leave(phase2, keys::kSingleRacePage);
    leave(phase2_cup, keys::kCupPage);
    leave(phase2_onboarding, keys::kOnboardingPage);
    leave(phase2_mp, keys::kHotSeatPage);
    leave(phase2_constallation, keys::kConstellationPage);
}

// --- Starting a game ----------------------------------------------------------------

std::optional<modes::GameStart> menuSelect::gameStart(MenuControl control) const {
    // The player's own track is not a catalogue choice, so it is resolved before the mode rules
    // are asked. The label alone decides; the track comes from what findMyTracks stored for the
    // chosen level.
    if (control == MenuControl::RACE && myTrackChosen()) {
        const MyTrack* mine = myTrackOf(textOf(levelName));
        // With no track for the level the result is an empty start, not a missing one.
        // startControl returns silently on a missing start, whereas an empty one goes on to
        // whyCannotStart, which refuses it for naming no scene, and the narrator answers.
        return mine ? modes::startKeptTrack(mine->scene, mine->file) : modes::GameStart{};
    }
    // RACE_MP alone reads the hot-seat labels. Every other start, WARP_SINGLE_MP included, passes
    // the single-race labels, and the figure label goes along each time for the rules to use where
    // it applies.
    const bool hotSeatPage = control == MenuControl::RACE_MP;
    return modes::startGame(LevelCatalogue::game(), menuControlName(control),
                            textOf(hotSeatPage ? levelName_MP : levelName),
                            textOf(hotSeatPage ? difficultyLevel_MP : difficultyLevel), textOf(levelName_C));
}

std::vector<std::string> menuSelect::scenesNeeded(MenuControl control, const modes::GameStart& start) const {
    const LevelCatalogue& game = LevelCatalogue::game();
    // The scene loaded first heads the list, so it is also the first one reported when several are
    // lacking. A scene may appear twice; the list is just checked for loadability, so repeats do
    // no harm.
    std::vector<std::string> needed{start.scene};
    if (control == MenuControl::RACE_CUP || control == MenuControl::WARP) {
        // The races still to come: all of them, or the warp's last one.
        const int from = control == MenuControl::WARP ? start.prevLevel + 1 : 0;
        // For a warp, prevLevel is the slot counted as already raced. With five cup scenes and a
        // prevLevel of 3, the loop starts at 4 and adds that one race; a full cup starts at 0 and
        // adds all five.
        for (int slot = from; slot < int(game.cupScenes().size()); ++slot) needed.push_back(game.cupScene(slot));
        needed.push_back(game.cupStandingsScene());
        needed.push_back(game.cupEndScene());
    }
    // Both hot-seat starts go through the hand-over and end scenes, so a game that lacks either is
    // refused now instead of stopping after the first player's turn.
    if (control == MenuControl::RACE_MP || control == MenuControl::WARP_SINGLE_MP) {
        needed.push_back(game.hotSeatHandOverScene());
        needed.push_back(game.hotSeatEndScene());
    }
    return needed;
}

std::string menuSelect::whyCannotStart(MenuControl control) const {
    const std::optional<modes::GameStart> start = gameStart(control);
    // No start at all also gives an empty reason, which is why startControl tests gameStart itself
    // before it asks here.
    if (!start) return {};
    for (const std::string& scene : scenesNeeded(control, *start)) {
        // Tested ahead of canLoad so that the message says no scene was named, instead of asking
        // for a scene with a blank name.
        if (scene.empty()) return whatStarts(control) + " names no scene";
        if (!engine().scenes().canLoad(scene))
            return whatStarts(control) + " needs the scene " + scene + ", which is not in the game yet";
    }
    // The track is read again: it may have changed since the menu opened.
    if (!start->keptTrack.empty()) {
        // The second text receives what is wrong with the ghost. It is left unread because a track
        // can be raced without its ghost.
        std::string why, ignored;
        const std::optional<KeptTrack> track = kepttracks::read(engine(), start->keptTrack, &why, &ignored);
        // The start was built from the scene remembered when the menu listed the tracks. If the
        // file now names another scene, loading the remembered one would put the track in the
        // wrong place, so the mismatch counts as a reason to refuse.
        if (track && track->scene != start->scene) why = "/scene: a track of " + track->scene;
        // A track that was read but came with a complaint is refused as well; both a result and an
        // empty reason are needed.
        if (!track || !why.empty())
            return "your track " + kepttracks::pathOf(engine(), start->keptTrack) + " cannot be raced: " + why;
    }
    return {};
}

// Called once nothing stands in the way of the start, since it hides the page the player would
// need to choose again. The loading flag is set first and holds back further clicks while the
// scene changes.
void menuSelect::beginLoading(const Ref<GameObject>& page) {
    loading = true;
    show(phase_loading, true);
    show(page, false);
    show(characterSelect, false);
    show(characterSelectP2, false);
}

void menuSelect::narratorStartLine(const std::string& text) {
    GameObject* g = catGod.get();
    auto* motion = g ? g->getComponent<CatGodMotion>() : nullptr;
    // The line is decoration: without the narrator or its motion component the start goes on in
    // silence.
    if (!motion) return;
    motion->randomnessPaused = true;
    motion->cancelScriptedStart2 = false;
    // Running routines are stopped before the new text is prepared. The other way round, an older
    // routine could write over the line, and one begun for the new text would be stopped with the
    // rest.
    motion->stopAllRoutines();
    motion->prepareText(text);
}

// The order matters: work out the start, refuse it if anything is lacking, hide the page, write
// the keys, let the narrator speak, and load the scene last. Everything before beginLoading leaves
// the page as it was.
void menuSelect::startControl(MenuControl control, GameObject* hitControl) {
    // Kept for the whole method, so the keys written and the scene loaded come from the same
    // reading of the labels.
    const std::optional<modes::GameStart> start = gameStart(control);
    if (!start) return;
    // Said on the page and in one line, and nothing is written: the player
    // stays where they were and can choose again.
    if (const std::string why = whyCannotStart(control); !why.empty()) {
        Log::info("menu: " + why);
        if (GameObject* g = catGod.get())
            if (auto* talk = g->getComponent<CatTalk>()) talk->makeTheCatSaySomething(kNotReadyLine);
        return;
    }
    const bool hotSeatPage = control == MenuControl::RACE_MP;

    // Hides the group the clicked control sits in. A press made by name without an object, or a
    // control with no parent, hides nothing.
    auto hideParent = [&] {
        if (hitControl)
            if (Transform* p = hitControl->transform().parent()) p->gameObject().setActive(false);
    };
    switch (control) {
        case MenuControl::RACE_CUP: beginLoading(phase2_cup); break;
        case MenuControl::WARP: beginLoading(phase2_cup); break;
        case MenuControl::WARP_SINGLE_MP:
        // Both single warps leave from the single-race page, the hot-seat one too, so it is phase2
        // that has to go.
        case MenuControl::WARP_SINGLE: beginLoading(phase2); break;
        case MenuControl::BURGERSTARE:
        case MenuControl::RACE_ONBOARDING: beginLoading(phase2_onboarding); break;
        case MenuControl::RACE_CONSTALLATION: beginLoading(phase2_constallation); break;
        case MenuControl::RACE: beginLoading(phase2); break;
        case MenuControl::RACE_MP: beginLoading(phase2_mp); break;
        default: break;
    }
    // Written before the scene is loaded, because the game about to start takes its mode from
    // these keys.
    modes::writeStart(prefs(), *start);
    switch (control) {
        case MenuControl::RACE_CUP:
            hideParent();
            narratorStartLine("STARTING CUP ...");
            break;
        case MenuControl::WARP:
            // The cup's own start control is looked up by name, since the control that was hit
            // here is the warp's.
            if (GameObject* raceCup = findObject("RACE_CUP")) raceCup->setActive(false);
            narratorStartLine("STARTING CUP FROM FINAL LEVEL ...");
            break;
        case MenuControl::WARP_SINGLE_MP:
        case MenuControl::WARP_SINGLE: show(analyticsObject, false); break;
        case MenuControl::BURGERSTARE:
        case MenuControl::RACE_ONBOARDING:
            hideParent();
            narratorStartLine("LET'S LEARN!");
            break;
        case MenuControl::RACE_CONSTALLATION:
            hideParent();
            narratorStartLine("CONSTALLATIONS!");
            break;
        case MenuControl::RACE:
        case MenuControl::RACE_MP: {
            show(analyticsObject, false);
            hideParent();
            // A label that is no difficulty gives an empty value, which equals neither Zero nor
            // Easy and so ends at the last line. That is why the player's own track is tested
            // before the difficulties.
            const std::optional<Difficulty> d =
                difficultyFromLabel(textOf(hotSeatPage ? difficultyLevel_MP : difficultyLevel));
            narratorStartLine(!start->keptTrack.empty() ? "Loadinz . . . Yor Own"
                              : d == Difficulty::Zero   ? "Loadinz . . . Zero"
                              : d == Difficulty::Easy   ? "Loadingz . . . Eezy"
                                                        : "Loadinz . . . Difficults");
            break;
        }
        default: break;
    }
    engine().scenes().loadScene(start->scene);
}

// Gives the subject of the refusal messages, as in "the hot seat" followed by " needs the scene
// ...". Of the start controls just RACE reaches the default, which is why that one reads the
// single-race labels.
std::string menuSelect::whatStarts(MenuControl control) const {
    switch (control) {
        case MenuControl::RACE_CUP: return "the cup";
        case MenuControl::WARP: return "the cup's final level";
        case MenuControl::WARP_SINGLE: return "the final level";
        case MenuControl::WARP_SINGLE_MP:
        case MenuControl::RACE_MP: return "the hot seat";
        case MenuControl::BURGERSTARE:
        case MenuControl::RACE_ONBOARDING: return "onboarding";
        case MenuControl::RACE_CONSTALLATION: return std::string("the constellation ") + std::string(textOf(levelName_C));
        default: return std::string(textOf(levelName)) + " " + std::string(textOf(difficultyLevel));
    }
}

// --- Selectors ----------------------------------------------------------------------

void menuSelect::selector(MenuControl control) {
    switch (control) {
        case MenuControl::QUALITY_ARROW_L: stepPreset(false); break;
        case MenuControl::QUALITY_ARROW_R: stepPreset(true); break;
        case MenuControl::COMFORT_ARROW_L: stepComfort(false); break;
        case MenuControl::COMFORT_ARROW_R: stepComfort(true); break;
        case MenuControl::GHOST_SWITCH: switchGhost(); break;
        // The flag says which arrow was pressed, not the direction of the step: stepFigure turns
        // left into +1 and right into -1.
        case MenuControl::LEVELARROW_L_C: stepFigure(true); break;
        case MenuControl::LEVELARROW_R_C: stepFigure(false); break;
        case MenuControl::LEVELARROW_R: stepLevel(levelName.get(), difficultyLevel.get(), true, false); break;
        case MenuControl::LEVELARROW_L: stepLevel(levelName.get(), difficultyLevel.get(), false, false); break;
        case MenuControl::DIFFICULTY_ARROW_R: stepDifficulty(levelName.get(), difficultyLevel.get(), true, false); break;
        case MenuControl::DIFFICULTY_ARROW_L:
            stepDifficulty(levelName.get(), difficultyLevel.get(), false, false);
            break;
        case MenuControl::LEVELARROW_R_MP: stepLevel(levelName_MP.get(), difficultyLevel_MP.get(), true, true); break;
        case MenuControl::LEVELARROW_L_MP: stepLevel(levelName_MP.get(), difficultyLevel_MP.get(), false, true); break;
        // Both hot-seat arrows step forwards, so either one walks through the choices in the same
        // order.
        case MenuControl::DIFFICULTY_ARROW_R_MP:
        case MenuControl::DIFFICULTY_ARROW_L_MP:
            stepDifficulty(levelName_MP.get(), difficultyLevel_MP.get(), true, true);
            break;
        // The chooser's own cursor goes in by reference and is moved; the other player's is passed
        // by value, for the clash test.
        case MenuControl::CHARACTERARROW_R: stepCharacter(characterCursor, characterCursor2, +1, false); break;
        case MenuControl::CHARACTERARROW_L: stepCharacter(characterCursor, characterCursor2, -1, false); break;
        case MenuControl::CHARACTERARROW_R_P2: stepCharacter(characterCursor2, characterCursor, +1, true); break;
        case MenuControl::CHARACTERARROW_L_P2: stepCharacter(characterCursor2, characterCursor, -1, true); break;
        default: break;
    }
}

// The visible marker is the menu's record of the current preset: the first one found showing is
// the starting point, and with none showing nothing changes or is written.
void menuSelect::stepPreset(bool up) {
    // Preset n's marker, 1 `retro` to 5 `highroller`.
    const Ref<GameObject>* markers[5] = {&retro, &turbo, &crisp, &basic, &highroller};
    for (int i = 0; i < 5; ++i) {
        if (!shown(*markers[i])) continue;
        // Steps around the ring of five. Up from index 4 gives 5 % 5 = 0 and stores 1; down from
        // index 0 gives 4 % 5 = 4 and stores 5. Adding 4 instead of subtracting 1 keeps the
        // remainder from going negative.
        const int next = up ? (i + 1) % 5 : (i + 4) % 5;
        show(*markers[i], false);
        show(*markers[next], true);
        keys::IngameQuality.write(prefs(), next + 1);
        return;
    }
}

void menuSelect::stepComfort(bool right) {
    // Steps from the setting the runtime is applying, not from the stored key, so the first press
    // moves on from what the player actually sees.
    const VignetteSetting inForce = VrRuntime::of(engine()).vignetteInForce(engine());
    const VignetteSetting next = right ? nextVignette(inForce) : previousVignette(inForce);
    keys::ComfortVignette.write(prefs(), int(next));
    showComfort();
}

void menuSelect::showComfort() {
    Text3D* label = comfortLevel.get();
    if (!label) return;
    // Asks the runtime again instead of taking the value just written, so the label shows the
    // setting that is in force.
    std::string name = vignetteName(VrRuntime::of(engine()).vignetteInForce(engine()));
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    label->text = name;
}

// The key stores hiding, so it runs opposite to the label: 1 reads "OFF". Any other value counts
// as shown, and the first press from there writes 1.
void menuSelect::switchGhost() {
    keys::GhostHidden.write(prefs(), keys::GhostHidden.read(prefs()) == 1 ? 0 : 1);
    showGhostSwitch();
}

void menuSelect::showGhostSwitch() {
    if (Text3D* label = ghostSwitch.get()) label->text = keys::GhostHidden.read(prefs()) == 1 ? "OFF" : "ON";
}

void menuSelect::stepFigure(bool left) {
    if (Text3D* label = levelName_C.get())
        label->text = modes::nextFigureLabel(LevelCatalogue::game(), label->text, left ? +1 : -1);
}

// Returns the address of the member itself, so callers can use the reference in place. Null means
// the catalogue named a preview this menu has no field for.
Ref<GameObject>* menuSelect::previewNamed(std::string_view name) {
    struct Field {
        std::string_view name;
        Ref<GameObject> menuSelect::*field;
    };
    // Ties the catalogue's texts to the fields. A new level's preview needs both a field and a row
    // here; without the row stepLevel changes the label but shows no picture for it.
    static constexpr Field kPreviews[] = {
        {"shoeMountain", &menuSelect::shoeMountain},       {"shaveIce", &menuSelect::shaveIce},
        {"pikeLake", &menuSelect::pikeLake},               {"castleMaze", &menuSelect::castleMaze},
        {"doggoPeak", &menuSelect::doggoPeak},             {"shoeMountain_MP", &menuSelect::shoeMountain_MP},
        {"shaveIce_MP", &menuSelect::shaveIce_MP},         {"pikeLake_MP", &menuSelect::pikeLake_MP},
        {"castleMaze_MP", &menuSelect::castleMaze_MP},     {"doggoPeak_MP", &menuSelect::doggoPeak_MP},
    };
    for (const Field& f : kPreviews)
        if (f.name == name) return &(this->*f.field);
    return nullptr;
}

void menuSelect::stepLevel(Text3D* level, Text3D* difficulty, bool forwards, bool hotSeat) {
    const LevelCatalogue& game = LevelCatalogue::game();
    // Zero does not carry over to another level: the label falls back to Easy and the predrawn key
    // is cleared with it, so that the two agree. This comes before the level is looked up, so it
    // happens even if the level label cannot step.
    if (difficulty && difficultyFromLabel(difficulty->text) == Difficulty::Zero) {
        difficulty->text = difficultyLabel(Difficulty::Easy);
        keys::Predrawn.write(prefs(), 0);
    }
    if (!level) return;
    // The level on show is found by its label's text. A text the catalogue does not know stops the
    // step, leaving the previews and the level label as they were.
    const CatalogueLevel* from = game.levelNamed(level->text);
    if (!from) return;
    const std::string next = modes::nextLevelLabel(game, level->text, forwards ? +1 : -1);
    // "MY TRACK" stays while the next level has one of the player's too.
    if (difficulty && difficulty->text == modes::kMyTrackLabel && !myTrackOf(next))
        difficulty->text = difficultyLabel(Difficulty::Easy);
    const CatalogueLevel* to = game.levelNamed(next);
    if (!to) return;
    // The old preview is hidden before the new one is shown. If the step comes round to the same
    // level, as with a single-level catalogue, the preview therefore ends up visible.
    if (Ref<GameObject>* p = previewNamed(hotSeat ? from->hotSeatPreview : from->preview)) show(*p, false);
    if (Ref<GameObject>* p = previewNamed(hotSeat ? to->hotSeatPreview : to->preview)) show(*p, true);
    // Changed last, since this text is the record of the chosen level and the lookups above start
    // from the old one.
    level->text = next;
}

void menuSelect::stepDifficulty(Text3D* level, Text3D* difficulty, bool right, bool hotSeat) {
    if (!difficulty) return;
    const std::string_view levelLabel = level ? std::string_view(level->text) : std::string_view();
    // The last argument offers "MY TRACK" as a further choice: off the hot seat, and just where
    // findMyTracks found a track for this level. A missing level label reads as empty text and
    // leaves the decision to the rules.
    difficulty->text = modes::nextDifficultyLabel(LevelCatalogue::game(), levelLabel, difficulty->text, right ? +1 : -1,
                                                  hotSeat, !hotSeat && myTrackOf(levelLabel));
}

void menuSelect::stepCharacter(int& cursor, int otherCursor, int step, bool player2) {
    std::vector<Ref<GameObject>>& figures = player2 ? characters2 : characters;
    const int n = int(figures.size());
    // With no figures a step to the left would give n - 1 = -1, and that would be stored as the
    // player's character.
    if (n == 0) return;
    // One step with wrap-around. With five figures, right from 4 gives 0 and left from 0 gives 4.
    auto next = [&](int c) { return step > 0 ? (c + 1 >= n ? 0 : c + 1) : (c - 1 < 0 ? n - 1 : c - 1); };
    // Moves the member behind the reference. With player 1 on 2 and player 2 on 3, a step right
    // lands on 3, clashes, and goes on to 4; with player 2's chooser hidden it stays on 3.
    cursor = next(cursor);
    // While both choosers show, the two players never share a character.
    if (shown(characterSelectP2) && cursor == otherCursor) cursor = next(cursor);
    if (player2) {
        characterTextCheckup2();
        keys::SelectedCatP2.write(prefs(), cursor);
    } else {
        characterTextCheckup();
        // What is stored is the index into the figure list, so reordering the figures changes
        // which character a saved number means.
        keys::SelectedCat.write(prefs(), cursor);
        Log::diagnostic("L: " + std::to_string(n));
        Log::diagnostic("Cursor: " + std::to_string(cursor));
    }
}

// --- The player's own tracks --------------------------------------------------------

void menuSelect::findMyTracks() {
    // Emptied first so that a second search replaces the old findings. Each level gets at most one
    // entry, because its search ends at the first track that passes.
    myTracks_.clear();
    const std::vector<kepttracks::Entry> entries = kepttracks::list(engine());
    for (const CatalogueLevel& level : LevelCatalogue::game().levels()) {
        const std::string scenes[] = {level.easyScene, level.hardScene};
        // Newest first, down to the first one that can be raced.
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            // Shared tracks are left out, since the choice stands for the player's own drawings. A
            // track on either of the level's two scenes will do, whichever is newer.
            if (e->shared || (e->scene != scenes[0] && e->scene != scenes[1])) continue;
            // Just the first text can rule a track out. Trouble with the ghost lands in the
            // second, which is not consulted, so such a track is still offered.
            std::string why, ghostWhy;
            const std::optional<KeptTrack> track = kepttracks::read(engine(), e->file, &why, &ghostWhy);
            // The listing and the file must agree on the scene, because the scene taken from the
            // listing is the one that will be loaded for this track.
            if (track && track->scene != e->scene) why = "/scene: a track of " + track->scene + ", not " + e->scene;
            if (!track || !why.empty()) {
                Log::warning(kepttracks::pathOf(engine(), e->file) + ": " + why + "; \"MY TRACK\" on " + level.name +
                             " offers the track before it");
                continue;
            }
            // A track without a ghost gets a best run of 0, the value that stands for no time yet.
            myTracks_.push_back({level.name, MyTrack{e->file, e->scene, track->ghost ? track->ghost->time : 0}});
            break;
        }
    }
}

// The pointer leads into the stored list and holds until findMyTracks fills it again. Levels are
// matched by exact label text, so an empty or unknown label gives null.
const menuSelect::MyTrack* menuSelect::myTrackOf(std::string_view levelLabel) const {
    for (const auto& [level, track] : myTracks_)
        if (level == levelLabel) return &track;
    return nullptr;
}

// Looks at the single-race label and no other, so gameStart asks it for RACE alone.
bool menuSelect::myTrackChosen() const { return textOf(difficultyLevel) == modes::kMyTrackLabel; }

}  // namespace yr
