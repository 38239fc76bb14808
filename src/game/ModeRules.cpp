/*
 * Decides which scene comes next and which stored keys change when a race ends, a level or result
 * page is left, or a menu control is pressed. The decisions work from the catalogue and the mode
 * flags and hand back a SceneChange or GameStart without touching the store; writeChange() and
 * writeStart() then put the result into it. An optional left unset in such a result means its key
 * keeps the value it has. The rest supplies the texts, labels and keys that the menu and the
 * standings show or step through.
 */
#include "game/ModeRules.h"

#include <algorithm>
#include <vector>

namespace yr::modes {

ModeFlags ModeFlags::read(const PreferenceStore& store) {
    // The values go in by position, so the keys must stay in the order ModeFlags expects.
    return ModeFlags{keys::CUP.read(store), keys::MULTIPLAYER.read(store), keys::CONSTALLATION.read(store),
                     keys::Predrawn.read(store)};
}

bool gridByCupPoints(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m) {
    // The first race has no points yet, so its grid is the level's own.
    return m.cup == 1 && scene != catalogue.cupScene(0);
}

// One session runs: player 1 draws, player 2 drives that track, player 2 draws, player 1 drives,
// over. Any other phase comes back unchanged, so a further call after the end does not restart the
// session.
int nextHotSeatPhase(int phase) {
    switch (phase) {
        case keys::kPlayer1Draws: return keys::kPlayer2DrivesPlayer1;
        case keys::kPlayer2DrivesPlayer1: return keys::kPlayer2Draws;
        case keys::kPlayer2Draws: return keys::kPlayer1DrivesPlayer2;
        case keys::kPlayer1DrivesPlayer2: return keys::kHotSeatOver;
        default: return phase;
    }
}

std::string_view handOverText(int phase) {
    if (phase == keys::kPlayer2DrivesPlayer1) return "GIVE TO PLAYER 2";
    if (phase == keys::kPlayer1DrivesPlayer2) return "GIVE TO PLAYER 1";
    return {};
}

std::string_view hotSeatTitle(int player1Score, int player2Score) {
    if (player1Score > player2Score) return "Player 1 Wins!";
    if (player1Score < player2Score) return "Player 2 Wins!";
    return "Tie!";
}

// The phase is the step to come, not the one just raced. After player 1's drawing race it is
// already kPlayer2DrivesPlayer1, which leads to the hand-over scene; after player 2 has driven it
// is kPlayer2Draws, which reloads the level.
SceneChange afterRace(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m) {
    SceneChange next;
    switch (m.hotSeatPhase) {
        case keys::kHotSeatOver:
            next.hotSeatPhase = keys::kNoHotSeat;
            next.scene = catalogue.hotSeatEndScene();
            break;
        case keys::kNoHotSeat:
            next = afterRaceOutsideHotSeat(catalogue, scene, m);
            // Set after the assignment above, which replaces the whole struct and would wipe a
            // flag set earlier.
            next.outsideHotSeat = true;
            break;
        case keys::kPlayer2DrivesPlayer1:
        case keys::kPlayer1DrivesPlayer2:
            // Makes writeChange() store the running scene, the level that leavingHandOver() is
            // later given to go back to.
            next.storeHotSeatLevel = true;
            next.scene = catalogue.hotSeatHandOverScene();
            break;
        default:
            // Player 2 draws next, on the same level.
            next.reloadLevel = true;
            break;
    }
    return next;
}

SceneChange afterRaceOutsideHotSeat(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m) {
    SceneChange next;
    // Tested before the cup, so the tutorial race returns to the main page even with a cup flag
    // still stored. The empty check stops an empty scene name from matching a catalogue that has
    // no onboarding race.
    if (!scene.empty() && scene == catalogue.onboardingRace()) {
        next.returning = keys::kMainPage;
        next.scene = catalogue.menuScene();
    } else if (m.cup != 0) {
        // A level outside the cup leaves the key as it was.
        if (const int slot = catalogue.cupSlotOf(scene); slot >= 0) next.prevLevel = slot;
        next.gridByCupPoints = true;
        next.scene = catalogue.cupStandingsScene();
    } else {
        next.returning = inHotSeat(m.hotSeatPhase) ? keys::kHotSeatPage : keys::kSingleRacePage;
        next.scene = catalogue.menuScene();
    }
    return next;
}

// The last test that holds wins: cup over hot seat, hot seat over constellation. Onboarding scenes
// return early whatever the flags say. A hot seat past player 1's drawing may match no test; the
// page then stays unset and writeChange() leaves the returning key alone.
std::optional<int> pageOnLeaving(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m) {
    if (catalogue.isOnboarding(scene)) return keys::kOnboardingPage;
    // Each test may write over the one before it, as the menu expects.
    std::optional<int> page;
    if (m.cup == 0 && m.hotSeatPhase == 0 && m.constellation == 0) page = keys::kSingleRacePage;
    if (m.constellation == 1) page = keys::kConstellationPage;
    if (m.hotSeatPhase == keys::kPlayer1Draws) page = keys::kHotSeatPage;
    if (m.cup == 1) page = keys::kCupPage;
    return page;
}

SceneChange leavingLevel(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m) {
    SceneChange next;
    next.returning = pageOnLeaving(catalogue, scene, m);
    next.scene = catalogue.menuScene();
    return next;
}

// Slots count from 0, so in a cup of four scenes slot 3 ends it (3 + 1 == 4). The empty check
// matters for slot -1, which would otherwise end a cup of no scenes (-1 + 1 == 0).
bool endsCup(const LevelCatalogue& catalogue, int finishedSlot) {
    return !catalogue.cupScenes().empty() && finishedSlot + 1 == int(catalogue.cupScenes().size());
}

CupStandingsTitles cupStandingsTitles(const LevelCatalogue& catalogue, int finishedSlot) {
    CupStandingsTitles t;
    const std::string name = catalogue.cupLevelName(finishedSlot);
    // A slot outside the cup has no name and keeps the default titles. Past this line the slot is
    // valid, so when it is not the last one, finishedSlot + 1 is a valid preview too.
    if (name.empty()) return t;
    t.subheadline = "AFTER " + name;
    if (endsCup(catalogue, finishedSlot)) {
        t.headline = "FINAL RESULTS";
        t.captions = false;
    } else {
        t.previousPreview = finishedSlot;
        t.nextPreview = finishedSlot + 1;
    }
    return t;
}

std::string_view cupCountdownText(const LevelCatalogue& catalogue, int finishedSlot) {
    // The size becomes an int before 1 is taken off, so an empty cup compares with -1 instead of a
    // huge unsigned number. Slots past the end also read as trophies, which endsCup() would not
    // say.
    return finishedSlot < int(catalogue.cupScenes().size()) - 1 ? "NEXT LEVEL IN\n" : "TROPHIES IN\n";
}

// In a cup of four, finishing slot 2 opens slot 3, and finishing slot 3 opens the cup's end scene.
// A finished slot of -1 gives slot 0 and leaves the scene empty.
SceneChange afterCupStandings(const LevelCatalogue& catalogue, int finishedSlot) {
    SceneChange next;
    const int slot = finishedSlot + 1;
    if (endsCup(catalogue, finishedSlot)) {
        next.returning = keys::kSingleRacePage;
        next.scene = catalogue.cupEndScene();
    } else if (slot >= 1) {
        // Slot 0 is never reached from the standings: the menu starts the cup.
        next.scene = catalogue.cupScene(slot);
    }
    return next;
}

SceneChange leavingCupEnd(const LevelCatalogue& catalogue) {
    SceneChange next;
    next.returning = keys::kCupPage;
    next.scene = catalogue.menuScene();
    return next;
}

SceneChange leavingHandOver(const std::string& storedLevel) {
    SceneChange next;
    next.scene = storedLevel;
    return next;
}

SceneChange leavingHotSeatEnd(const LevelCatalogue& catalogue) {
    SceneChange next;
    next.returning = keys::kHotSeatPage;
    next.scene = catalogue.menuScene();
    return next;
}

// CONSTALLATION and Predrawn are not reset here; writeStart() writes both at every start.
void writeIntroResets(PreferenceStore& store) {
    keys::returning.write(store, keys::kMainPage);
    keys::CUP.write(store, 0);
    keys::MULTIPLAYER.write(store, keys::kNoHotSeat);
    keys::SelectedCat.write(store, keys::characterIndex("LUDO"));
    keys::SelectedCatP2.write(store, keys::characterIndex("SHADE"));
    keys::KeptTrack.write(store, "");
}

// Works out a start without storing it. An unknown control gives nullopt, while a known control
// with an unknown level, difficulty or figure still gives a GameStart, with an empty scene.
std::optional<GameStart> startGame(const LevelCatalogue& catalogue, std::string_view control, std::string_view level,
                                   std::string_view difficulty, std::string_view figure) {
    GameStart s;
    // The default for every control, so a phase left from an earlier hot seat is cleared unless a
    // branch below says otherwise.
    s.hotSeatPhase = keys::kNoHotSeat;
    auto race = [&](bool hotSeat) {
        if (hotSeat) s.hotSeatPhase = keys::kPlayer1Draws;
        const std::optional<Difficulty> d = difficultyFromLabel(difficulty);
        // ZERO and HARD share one scene, so this flag is what tells them apart. An unknown
        // difficulty is an empty optional, which never equals Zero and gives 0.
        s.predrawn = d == Difficulty::Zero ? 1 : 0;
        if (d) s.scene = catalogue.sceneOf(level, *d);
    };
    if (control == "RACE_CUP") {
        s.cup = 1;
        s.resetsCup = true;
        s.prevLevel = 0;
        s.scene = catalogue.cupScene(0);
    } else if (control == "WARP") {
        // Straight to the standings before the final race; a hot-seat phase
        // still stored stays, and the final race then runs in hot-seat mode.
        s.cup = 1;
        s.hotSeatPhase.reset();
        s.resetsCup = true;
        // Names the race before the last as finished: with four cup scenes this is 2, and
        // afterCupStandings() then opens slot 3. The max keeps a cup of one scene or none at 0.
        s.prevLevel = std::max(0, int(catalogue.cupScenes().size()) - 2);
        s.scene = catalogue.cupStandingsScene();
    } else if (control == "WARP_SINGLE") {
        s.scene = catalogue.finalLevel().scene;
    } else if (control == "WARP_SINGLE_MP") {
        s.hotSeatPhase = keys::kPlayer1Draws;
        s.scene = catalogue.finalLevel().scene;
    } else if (control == "BURGERSTARE") {
        s.scene = catalogue.shootingPractice();
    } else if (control == "RACE_ONBOARDING") {
        s.scene = catalogue.onboardingRace();
    } else if (control == "RACE_CONSTALLATION") {
        s.constellation = 1;
        s.scene = catalogue.constellationScene(figure);
    } else if (control == "RACE") {
        race(false);
    } else if (control == "RACE_MP") {
        race(true);
    } else {
        return std::nullopt;
    }
    return s;
}

// Only constellation scenes can be started by name here. Going through startGame() by label gives
// them the same flags as the menu's own button.
std::optional<GameStart> startOfScene(const LevelCatalogue& catalogue, std::string_view scene) {
    const ConstellationFigure* figure = catalogue.figureOfScene(scene);
    if (!figure) return std::nullopt;
    return startGame(catalogue, "RACE_CONSTALLATION", "", "", figure->label);
}

GameStart startKeptTrack(std::string_view scene, std::string_view file) {
    GameStart s;
    s.scene = std::string(scene);
    s.hotSeatPhase = keys::kNoHotSeat;
    s.keptTrack = std::string(file);
    return s;
}

void writeStart(PreferenceStore& store, const GameStart& s) {
    // Written at every start, so a kept track from an earlier race does not carry over into one
    // that has none.
    keys::KeptTrack.write(store, s.keptTrack);
    keys::CUP.write(store, s.cup);
    // Unset for WARP alone among startGame()'s controls, which is how a stored phase survives it.
    if (s.hotSeatPhase) keys::MULTIPLAYER.write(store, *s.hotSeatPhase);
    keys::CONSTALLATION.write(store, s.constellation);
    keys::Predrawn.write(store, s.predrawn);
    // Scores, award and PrevLevel change only when a cup begins; other starts leave the stored cup
    // results as they are.
    if (s.resetsCup) {
        for (const keys::FloatKey& k : keys::cupScores()) k.write(store, 0.0f);
        keys::CurrentAward.write(store, keys::kNoAward);
        keys::PrevLevel.write(store, s.prevLevel);
    }
}

keys::FloatKey menuBestTimeKey(const LevelCatalogue& catalogue, std::string_view level, std::string_view difficulty) {
    const std::optional<Difficulty> d = difficultyFromLabel(difficulty);
    const std::string scene = d ? catalogue.sceneOf(level, *d) : std::string();
    // An unknown level or difficulty falls back to the first level's key, so the caller gets a key
    // in every case. It also guards the next line: without a difficulty the scene is empty, so `d`
    // is set once this is passed.
    if (scene.empty()) return keys::bestTime(catalogue.firstLevelScene());
    return keys::bestTime(scene, *d == Difficulty::Zero);
}

// Gives the key itself for the caller to clear. Pages without a mode flag give null, so check
// before use.
const keys::IntKey* flagClearedLeavingPage(int page) {
    switch (page) {
        case keys::kCupPage: return &keys::CUP;
        case keys::kHotSeatPage: return &keys::MULTIPLAYER;
        case keys::kConstellationPage: return &keys::CONSTALLATION;
        default: return nullptr;
    }
}

namespace {

// The label `step` places on from `label` in a ring of labels; unknown stays.
template <class List, class Label>
std::string stepRing(const List& list, std::string_view label, int step, Label labelOf) {
    // The remainder of a negative number is negative in C++, hence the added n: with four labels,
    // stepping -1 from place 0 gives (-1 + 4) % 4 = 3. An empty list skips the loop, so nothing is
    // divided by zero. The first equal label counts as the current place.
    const int n = int(list.size());
    for (int i = 0; i < n; ++i)
        if (labelOf(list[size_t(i)]) == label) return labelOf(list[size_t(((i + step) % n + n) % n)]);
    return std::string(label);
}

}  // namespace

std::string nextLevelLabel(const LevelCatalogue& catalogue, std::string_view level, int step) {
    return stepRing(catalogue.levels(), level, step, [](const CatalogueLevel& l) { return l.name; });
}

std::string nextFigureLabel(const LevelCatalogue& catalogue, std::string_view figure, int step) {
    return stepRing(catalogue.constellations(), figure, step, [](const ConstellationFigure& f) { return f.label; });
}

std::string nextDifficultyLabel(const LevelCatalogue& catalogue, std::string_view level, std::string_view difficulty,
                                int step, bool hotSeatPage, bool myTrack) {
    const std::optional<Difficulty> d = difficultyFromLabel(difficulty);
    const bool mine = difficulty == kMyTrackLabel;
    if (!d && !mine) return std::string(difficulty);
    // The hot-seat page offers neither the player's own track nor ZERO, whatever the caller
    // passes.
    myTrack = myTrack && !hotSeatPage;
    const CatalogueLevel* l = catalogue.levelNamed(level);
    const bool zero = !hotSeatPage && l && l->offersZero;
    // With only two labels left the direction of `step` does not matter: EASY goes to HARD,
    // anything else to EASY.
    if (!zero && !myTrack)
        // "ZERO" (and a track no longer offered) is only ever left, never reached.
        return std::string(difficultyLabel(d == Difficulty::Easy ? Difficulty::Hard : Difficulty::Easy));
    // The order here is the order the arrows follow. With all four labels, stepping back from EASY
    // gives ZERO, and stepping on from the player's track wraps round to ZERO.
    std::vector<std::string_view> ring;
    if (zero) ring.push_back(difficultyLabel(Difficulty::Zero));
    ring.push_back(difficultyLabel(Difficulty::Easy));
    ring.push_back(difficultyLabel(Difficulty::Hard));
    if (myTrack) ring.push_back(kMyTrackLabel);
    const auto it = std::find(ring.begin(), ring.end(), difficulty);
    // Reached by a valid label this ring lacks, such as ZERO on a level that does not offer it
    // while the player's track is on offer.
    if (it == ring.end()) return std::string(difficultyLabel(Difficulty::Easy));
    const int n = int(ring.size());
    const int at = int(it - ring.begin());
    return std::string(ring[size_t(((at + step) % n + n) % n)]);
}

// Writes keys only: loading c.scene or reloading the level is left to the caller. `runningScene`
// is the level being left, not the one to come, and is used only for the hand-over.
void writeChange(PreferenceStore& store, const SceneChange& c, std::string_view runningScene) {
    if (c.returning) keys::returning.write(store, *c.returning);
    if (c.prevLevel) keys::PrevLevel.write(store, *c.prevLevel);
    if (c.hotSeatPhase) keys::MULTIPLAYER.write(store, *c.hotSeatPhase);
    if (c.storeHotSeatLevel) keys::MULTIPLAYER_LEVEL.write(store, runningScene);
}

}  // namespace yr::modes
