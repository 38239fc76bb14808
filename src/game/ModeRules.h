#pragma once
// The rules of the game's modes as small pure functions: what the mode flags
// mean to a level, the hot seat's phases, where the game goes after a race
// and on leaving a level, which page the menu opens on, and which keys each
// start control of the menu writes. Components read the stored keys, ask
// here, and do what the answer says; nothing here touches the store, so
// every rule is tested as a table.
#include <optional>
#include <string>
#include <string_view>

#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"

namespace yr::modes {

// The mode flags a game started from the menu writes ("CUP", "MULTIPLAYER",
// "CONSTALLATION", "Predrawn"), read together. Each rule tests them as the
// game always has: some for 1, some for anything but 0.
struct ModeFlags {
    int cup = 0;
    int hotSeatPhase = 0;
    int constellation = 0;
    int predrawn = 0;

    static ModeFlags read(const PreferenceStore& store);
};

// --- In a level -------------------------------------------------------------------
// Any hot-seat phase but 0 makes a level run in hot-seat mode.
inline bool inHotSeat(int phase) { return phase != keys::kNoHotSeat; }
// The race ends by adding its coins to the cup points.
inline bool scoresCupPoints(const ModeFlags& m) { return m.cup == 1; }
// A constellation level: its loop is kept in its own track file, and its
// race ends without the Rad Ivo's verdict, straight back to the menu.
inline bool isConstellationRun(const ModeFlags& m) { return m.constellation == 1; }
// The race runs on the level's predrawn track, with no drawing phase.
inline bool onPredrawnTrack(const ModeFlags& m) { return m.predrawn == 1; }
// In a cup, every race after the first lines the racers up by cup points.
bool gridByCupPoints(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m);

// --- The hot seat ("MULTIPLAYER") -------------------------------------------------
// The phase after a race in `phase`: 1 -> 11 -> 2 -> 21 -> 3; any other
// value stays.
int nextHotSeatPhase(int phase);
// A player draws a track of their own (1, 2): closing the loop writes the
// shared track file.
inline bool drawsOwnTrack(int phase) { return phase == keys::kPlayer1Draws || phase == keys::kPlayer2Draws; }
// A player drives the other's track (11, 21), read from the shared file.
inline bool drivesOthersTrack(int phase) {
    return phase == keys::kPlayer2DrivesPlayer1 || phase == keys::kPlayer1DrivesPlayer2;
}
// The first race of a hot-seat game, which starts both scores at 0.
inline bool startsHotSeatGame(int phase) { return phase == keys::kPlayer1Draws; }
// The hand-over scene's text by phase; empty leaves the scene's own.
std::string_view handOverText(int phase);
// The hot-seat result's title: "Player 1 Wins!", "Player 2 Wins!" or "Tie!".
std::string_view hotSeatTitle(int player1Score, int player2Score);

// --- Moving on -------------------------------------------------------------------------
// A scene change and the keys written just before it.
struct SceneChange {
    std::string scene;                 // to load; empty: nothing is loaded
    bool reloadLevel = false;          // load the running level again instead
    bool outsideHotSeat = false;       // the flow's own once-only step outside the hot seat
    std::optional<int> returning;      // "returning"
    std::optional<int> prevLevel;      // "PrevLevel"
    std::optional<int> hotSeatPhase;   // "MULTIPLAYER"
    bool storeHotSeatLevel = false;    // "MULTIPLAYER_LEVEL" = the running level
    bool gridByCupPoints = false;      // the racers line up by cup points first

    bool operator==(const SceneChange&) const = default;
};

// After the race's results are confirmed, by the hot-seat phase the race's
// end left: 3 to the hot seat's end (phase 0), 11 and 21 to the hand-over,
// 2 the level again for player 2's drawing, 0 the step outside the hot seat
// (`outsideHotSeat`, which `afterRaceOutsideHotSeat` spells out).
SceneChange afterRace(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m);
// The step after a race outside the hot seat: the tutorial race back to the
// menu's main page; a cup to its standings with the level's cup slot; any
// other race to the single-race page (or the hot-seat page while a phase is
// stored).
SceneChange afterRaceOutsideHotSeat(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m);
// Leaving a level through the pause menu: to the menu, on the page of the
// mode left (none written in hot-seat phases 11, 2, 21 and 3).
SceneChange leavingLevel(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m);
// The menu page leaving a level opens; nullopt writes nothing.
std::optional<int> pageOnLeaving(const LevelCatalogue& catalogue, std::string_view scene, const ModeFlags& m);
// The cup standings' next step, from the slot of the level just finished:
// the next cup race, or after the last one the cup's end (the caller first
// writes the award) with the single-race page; nothing for a slot outside
// the cup.
SceneChange afterCupStandings(const LevelCatalogue& catalogue, int finishedSlot);
// True when the standings after `finishedSlot` end the cup.
bool endsCup(const LevelCatalogue& catalogue, int finishedSlot);
// What the cup standings show after the race of `finishedSlot`: "AFTER"
// and the level's name under the headline, the previews of the level just
// raced and of the next; after the last race "FINAL RESULTS" and no
// previews, their captions put away. A slot outside the cup shows none of it.
struct CupStandingsTitles {
    std::string subheadline;   // empty: the scene's own
    std::string headline;      // empty: the scene's own
    int previousPreview = -1;  // the cup slot whose preview shows; -1 none
    int nextPreview = -1;
    bool captions = true;      // the previews' captions stay shown

    bool operator==(const CupStandingsTitles&) const = default;
};
CupStandingsTitles cupStandingsTitles(const LevelCatalogue& catalogue, int finishedSlot);
// The countdown's first line: "NEXT LEVEL IN\n" while a cup race is still to
// come (a slot before the last), "TROPHIES IN\n" otherwise.
std::string_view cupCountdownText(const LevelCatalogue& catalogue, int finishedSlot);
// The cup's end back to the menu, on the cup page.
SceneChange leavingCupEnd(const LevelCatalogue& catalogue);
// The hand-over's "BACK": into the level stored under "MULTIPLAYER_LEVEL";
// nothing when it names none.
SceneChange leavingHandOver(const std::string& storedLevel);
// The hot seat's result back to the menu, on the hot-seat page.
SceneChange leavingHotSeatEnd(const LevelCatalogue& catalogue);
// The intro's resets, every time it runs: the menu's main page, no cup, no
// hot seat, "LUDO" for player 1 and "SHADE" for player 2. The constellation
// and predrawn flags stay.
void writeIntroResets(PreferenceStore& store);

// --- The menu ---------------------------------------------------------------------------
// The keys a start control writes and the scene it loads.
struct GameStart {
    std::string scene;                  // empty: the labels name no scene, nothing is loaded
    int cup = 0;                        // "CUP"
    std::optional<int> hotSeatPhase;    // "MULTIPLAYER"; nullopt: left as it is ("WARP")
    int constellation = 0;              // "CONSTALLATION"
    int predrawn = 0;                   // "Predrawn"
    bool resetsCup = false;             // five cup scores 0, "CurrentAward" 0, "PrevLevel" `prevLevel`
    int prevLevel = 0;
    std::string keptTrack;              // "KeptTrack": the kept track raced; empty: the player draws

    bool operator==(const GameStart&) const = default;
};
// The start controls: "RACE_CUP", "WARP", "WARP_SINGLE", "WARP_SINGLE_MP",
// "BURGERSTARE", "RACE_ONBOARDING", "RACE_CONSTALLATION", "RACE", "RACE_MP".
// `level` and `difficulty` are the labels of the race's page, `figure` the
// constellation page's. nullopt for a name that is no start control.
std::optional<GameStart> startGame(const LevelCatalogue& catalogue, std::string_view control, std::string_view level,
                                   std::string_view difficulty, std::string_view figure);
// The single-race page's own track: "MY TRACK" beside the difficulties
// races the level's last drawn track, kept in `file`, on the scene it was
// drawn on, with no drawing and the mode flags of a single race.
inline constexpr std::string_view kMyTrackLabel = "MY TRACK";
GameStart startKeptTrack(std::string_view scene, std::string_view file);
// Writes a start's keys.
void writeStart(PreferenceStore& store, const GameStart& start);
// A scene started straight away (a command line's scene), as the menu would
// start it: a constellation's scene as its figure's "RACE_CONSTALLATION",
// so its figure is kept. nullopt for every other scene, which runs in the
// modes the stored keys say.
std::optional<GameStart> startOfScene(const LevelCatalogue& catalogue, std::string_view scene);
// The best-time key the menu shows for its level and difficulty labels; any
// other combination reads the first level's easy scene.
keys::FloatKey menuBestTimeKey(const LevelCatalogue& catalogue, std::string_view level, std::string_view difficulty);
// The mode flag stepping back out of a setup page writes 0 to: "CUP" on the
// cup page, "MULTIPLAYER" on the hot-seat page, "CONSTALLATION" on the
// constellation page; none on the others.
const keys::IntKey* flagClearedLeavingPage(int page);
// The menu's selectors, by label. A label the catalogue does not know stays.
// The level arrows (`step` +1 right, -1 left) in the catalogue's order.
std::string nextLevelLabel(const LevelCatalogue& catalogue, std::string_view level, int step);
// The figure arrows: left (+1) in the catalogue's order, right (-1) back.
std::string nextFigureLabel(const LevelCatalogue& catalogue, std::string_view figure, int step);
// The difficulty arrows. On a level offering "ZERO" on the single-race page,
// right steps ZERO -> EASY -> HARD -> ZERO and left the other way; everywhere
// else both step ZERO -> EASY -> HARD -> EASY. A level with a track of the
// player's (`myTrack`, the single-race page only) has "MY TRACK" after
// "HARD" in the ring, and there left steps back the other way round.
std::string nextDifficultyLabel(const LevelCatalogue& catalogue, std::string_view level, std::string_view difficulty,
                                int step, bool hotSeatPage, bool myTrack = false);

// Applies a scene change's keys (not the load itself).
void writeChange(PreferenceStore& store, const SceneChange& change, std::string_view runningScene);

}  // namespace yr::modes
