// What each control of the main menu does: the page controls open and close
// pages, the start controls write the mode keys and load the game, and the
// selectors step through levels, difficulties, figures, characters and
// presets. Only the labels and the shown objects hold the choices.
#include "flow/MenuTables.h"
#include "game/StoredKeys.h"
#include "flow/menuSelect.h"
#include "narrator/CatGodMotion.h"
#include "narrator/CatTalk.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/vr/VrRuntime.h"

namespace yr {

namespace {

struct ControlName {
    MenuControl control;
    std::string_view name;
};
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

bool shown(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g && g->activeSelf();
}

std::string_view textOf(const Ref<Text3D>& label) {
    Text3D* t = label.get();
    return t ? std::string_view(t->text) : std::string_view();
}

// The mode flags a start writes; -1 leaves a key as it is.
struct StartKeys {
    int cup = 0, multiplayer = 0, constellation = 0, predrawn = 0;
    int prevLevel = -1;     // with the cup's fresh scores and award
};

void writeStartKeys(PreferenceStore& prefs, const StartKeys& k) {
    keys::CUP.write(prefs, k.cup);
    if (k.multiplayer >= 0) keys::MULTIPLAYER.write(prefs, k.multiplayer);
    keys::CONSTALLATION.write(prefs, k.constellation);
    keys::Predrawn.write(prefs, k.predrawn);
    if (k.prevLevel < 0) return;
    for (const keys::FloatKey& score : keys::cupScores()) score.write(prefs, 0.0f);
    keys::CurrentAward.write(prefs, keys::kNoAward);
    keys::PrevLevel.write(prefs, k.prevLevel);
}

}  // namespace

MenuControl menuControl(std::string_view name) {
    for (const ControlName& c : kControlNames)
        if (c.name == name) return c.control;
    return MenuControl::None;
}

std::string_view menuControlName(MenuControl control) {
    for (const ControlName& c : kControlNames)
        if (c.control == control) return c.name;
    return {};
}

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
    CatTalk* talk = catGod.get() ? catGod->getComponent<CatTalk>() : nullptr;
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
    if (shown(phase1)) VrRuntime::of(engine()).showConfirmQuit();
    show(characterSelect, false);
    show(characterSelectP2, false);
    show(quickInstructions, false);
    auto leave = [&](const Ref<GameObject>& page, const keys::IntKey* flag) {
        if (!shown(page)) return;
        show(page, false);
        show(phase1, true);
        if (flag) flag->write(prefs(), 0);
    };
    leave(phase2_settings, nullptr);
    leave(phase2, nullptr);
    leave(phase2_cup, &keys::CUP);
    leave(phase2_onboarding, nullptr);
    leave(phase2_mp, &keys::MULTIPLAYER);
    leave(phase2_constallation, &keys::CONSTALLATION);
}

// --- Starting a game ----------------------------------------------------------------

bool menuSelect::canStart(std::string_view what, std::initializer_list<std::string_view> scenes) {
    for (std::string_view scene : scenes) {
        if (!scene.empty() && engine().scenes().canLoad(scene)) continue;
        // Said on the page and in one line, and nothing is written: the
        // player stays where they were and can choose again.
        const std::string line = scene.empty() ? std::string(what) + " names no level"
                                               : std::string(what) + " needs the scene " + std::string(scene) +
                                                     ", which is not in the game yet";
        Log::info("menu: " + line);
        if (GameObject* g = catGod.get())
            if (auto* talk = g->getComponent<CatTalk>()) talk->makeTheCatSaySomething(kNotReadyLine);
        return false;
    }
    return true;
}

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
    if (!motion) return;
    motion->randomnessPaused = true;
    motion->cancelScriptedStart2 = false;
    motion->stopAllRoutines();
    motion->prepareText(text);
}

void menuSelect::startControl(MenuControl control, GameObject* hitControl) {
    auto hideParent = [&] {
        if (hitControl)
            if (Transform* p = hitControl->transform().parent()) p->gameObject().setActive(false);
    };
    switch (control) {
        case MenuControl::RACE_CUP: {
            if (!canStart("the cup", {keys::kCupLevels[0], keys::kCupLevels[1], keys::kCupLevels[2],
                                      keys::kCupLevels[3], keys::kCupLevels[4], keys::kCupLevels[5],
                                      menu::kCupStandings, menu::kCupEnd}))
                return;
            beginLoading(phase2_cup);
            writeStartKeys(prefs(), {.cup = 1, .prevLevel = 0});
            hideParent();
            narratorStartLine("STARTING CUP ...");
            engine().scenes().loadScene(keys::kCupLevels[0]);
            break;
        }
        case MenuControl::WARP: {
            if (!canStart("the cup's final level", {menu::kCupStandings, menu::kFinalLevel, menu::kCupEnd})) return;
            beginLoading(phase2_cup);
            // The hot-seat phase stays as it is.
            writeStartKeys(prefs(), {.cup = 1, .multiplayer = -1, .prevLevel = 4});
            if (GameObject* raceCup = findObject("RACE_CUP")) raceCup->setActive(false);
            narratorStartLine("STARTING CUP FROM FINAL LEVEL ...");
            engine().scenes().loadScene(menu::kCupStandings);
            break;
        }
        case MenuControl::WARP_SINGLE_MP:
        case MenuControl::WARP_SINGLE: {
            const bool hotSeat = control == MenuControl::WARP_SINGLE_MP;
            if (hotSeat ? !canStart("the hot seat", {menu::kFinalLevel, menu::kSwitchPlayers, menu::kMultiPlayerEnd})
                        : !canStart("the final level", {menu::kFinalLevel}))
                return;
            beginLoading(phase2);
            writeStartKeys(prefs(), {.multiplayer = hotSeat ? int(keys::kPlayer1Draws) : 0});
            show(analyticsObject, false);
            engine().scenes().loadScene(menu::kFinalLevel);
            break;
        }
        case MenuControl::BURGERSTARE:
        case MenuControl::RACE_ONBOARDING: {
            const std::string_view scene =
                control == MenuControl::BURGERSTARE ? "ONBOARDING_PLAIN_SHOOTER" : "ONBOARDING_EASY";
            if (!canStart("onboarding", {scene})) return;
            beginLoading(phase2_onboarding);
            writeStartKeys(prefs(), {});
            hideParent();
            narratorStartLine("LET'S LEARN!");
            engine().scenes().loadScene(scene);
            break;
        }
        case MenuControl::RACE_CONSTALLATION: {
            const int figure = menu::figureIndex(textOf(levelName_C));
            const std::string_view scene = figure < 0 ? std::string_view() : menu::kFigures[size_t(figure)].scene;
            if (!canStart("the constellation", {scene})) return;
            beginLoading(phase2_constallation);
            writeStartKeys(prefs(), {.constellation = 1});
            hideParent();
            narratorStartLine("CONSTALLATIONS!");
            engine().scenes().loadScene(scene);
            break;
        }
        case MenuControl::RACE:
        case MenuControl::RACE_MP: {
            const bool hotSeat = control == MenuControl::RACE_MP;
            const std::string_view level = textOf(hotSeat ? levelName_MP : levelName);
            const std::string_view difficulty = textOf(hotSeat ? difficultyLevel_MP : difficultyLevel);
            const std::string_view scene = menu::levelScene(level, difficulty);
            if (hotSeat ? !canStart("the hot seat", {scene, menu::kSwitchPlayers, menu::kMultiPlayerEnd})
                        : !canStart(std::string(level) + " " + std::string(difficulty), {scene}))
                return;
            beginLoading(hotSeat ? phase2_mp : phase2);
            const bool zero = difficulty == menu::kZero;
            writeStartKeys(prefs(), {.multiplayer = hotSeat ? int(keys::kPlayer1Draws) : 0, .predrawn = zero ? 1 : 0});
            show(analyticsObject, false);
            hideParent();
            narratorStartLine(zero ? "Loadinz . . . Zero"
                                   : difficulty == menu::kEasy ? "Loadingz . . . Eezy" : "Loadinz . . . Difficults");
            engine().scenes().loadScene(scene);
            break;
        }
        default: break;
    }
}

// --- Selectors ----------------------------------------------------------------------

void menuSelect::selector(MenuControl control) {
    switch (control) {
        case MenuControl::QUALITY_ARROW_L: stepPreset(false); break;
        case MenuControl::QUALITY_ARROW_R: stepPreset(true); break;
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
        case MenuControl::DIFFICULTY_ARROW_R_MP:
        case MenuControl::DIFFICULTY_ARROW_L_MP:
            stepDifficulty(levelName_MP.get(), difficultyLevel_MP.get(), true, true);
            break;
        case MenuControl::CHARACTERARROW_R: stepCharacter(characterCursor, characterCursor2, +1, false); break;
        case MenuControl::CHARACTERARROW_L: stepCharacter(characterCursor, characterCursor2, -1, false); break;
        case MenuControl::CHARACTERARROW_R_P2: stepCharacter(characterCursor2, characterCursor, +1, true); break;
        case MenuControl::CHARACTERARROW_L_P2: stepCharacter(characterCursor2, characterCursor, -1, true); break;
        default: break;
    }
}

void menuSelect::stepPreset(bool up) {
    // Preset n's marker, 1 `retro` to 5 `highroller`.
    const Ref<GameObject>* markers[5] = {&retro, &turbo, &crisp, &basic, &highroller};
    for (int i = 0; i < 5; ++i) {
        if (!shown(*markers[i])) continue;
        const int next = up ? (i + 1) % 5 : (i + 4) % 5;
        show(*markers[i], false);
        show(*markers[next], true);
        keys::IngameQuality.write(prefs(), next + 1);
        return;
    }
}

void menuSelect::stepFigure(bool left) {
    Text3D* label = levelName_C.get();
    const int i = label ? menu::figureIndex(label->text) : -1;
    if (i < 0) return;
    const int n = int(menu::kFigures.size());
    label->text = menu::kFigures[size_t(left ? (i + 1) % n : (i + n - 1) % n)].label;
}

void menuSelect::stepLevel(Text3D* level, Text3D* difficulty, bool forwards, bool hotSeat) {
    if (difficulty && difficulty->text == menu::kZero) {
        difficulty->text = menu::kEasy;
        keys::Predrawn.write(prefs(), 0);
    }
    const int i = level ? menu::levelIndex(level->text) : -1;
    if (i < 0) return;
    const Ref<GameObject>* single[5] = {&shoeMountain, &shaveIce, &pikeLake, &doggoPeak, &castleMaze};
    const Ref<GameObject>* mp[5] = {&shoeMountain_MP, &shaveIce_MP, &pikeLake_MP, &doggoPeak_MP, &castleMaze_MP};
    const Ref<GameObject>* const* previews = hotSeat ? mp : single;
    const int n = int(keys::kMenuLevels.size());
    const int next = forwards ? (i + 1) % n : (i + n - 1) % n;
    show(*previews[i], false);
    show(*previews[next], true);
    level->text = keys::kMenuLevels[size_t(next)].menuName;
}

void menuSelect::stepDifficulty(Text3D* level, Text3D* difficulty, bool right, bool hotSeat) {
    if (!difficulty) return;
    std::string& d = difficulty->text;
    const bool zeroOffered = !hotSeat && level && menu::offersZero(level->text);
    if (d == menu::kZero) {
        d = zeroOffered && !right ? menu::kHard : menu::kEasy;
    } else if (d == menu::kEasy) {
        d = zeroOffered && !right ? menu::kZero : menu::kHard;
    } else if (d == menu::kHard) {
        d = zeroOffered && right ? menu::kZero : menu::kEasy;
    }
}

void menuSelect::stepCharacter(int& cursor, int otherCursor, int step, bool player2) {
    std::vector<Ref<GameObject>>& figures = player2 ? characters2 : characters;
    const int n = int(figures.size());
    if (n == 0) return;
    auto next = [&](int c) { return step > 0 ? (c + 1 >= n ? 0 : c + 1) : (c - 1 < 0 ? n - 1 : c - 1); };
    cursor = next(cursor);
    // While both choosers show, the two players never share a character.
    if (shown(characterSelectP2) && cursor == otherCursor) cursor = next(cursor);
    if (player2) {
        characterTextCheckup2();
        keys::SelectedCatP2.write(prefs(), cursor);
    } else {
        characterTextCheckup();
        keys::SelectedCat.write(prefs(), cursor);
        Log::diagnostic("L: " + std::to_string(n));
        Log::diagnostic("Cursor: " + std::to_string(cursor));
    }
}

}  // namespace yr
