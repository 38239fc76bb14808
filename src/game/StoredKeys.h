#pragma once
// Every key the game keeps in the preference store, with its type, and the
// values that carry meaning. Components read and write the store directly
// with these keys, at the moments their own behaviour says:
//
//     prefs().setInt(keys::CUP, 1);
//     if (keys::MULTIPLAYER.read(prefs()) != 0) ...
//
// An absent key reads as 0, 0.0 or the empty string, and that means the same
// as a stored 0, 0.0 or empty string everywhere. No key is ever deleted or
// read with another default.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/LevelCatalogue.h"
#include "platform/storage/PreferenceStore.h"

namespace yr::keys {

enum class KeyType { Int, Float, String };

template <class T>
struct Key;

template <>
struct Key<int> {
    std::string name;
    static constexpr KeyType type = KeyType::Int;
    static constexpr int absent = 0;
    int read(const PreferenceStore& s) const { return s.getInt(name, absent); }
    void write(PreferenceStore& s, int v) const { s.setInt(name, v); }
    operator std::string_view() const { return name; }
};

template <>
struct Key<float> {
    std::string name;
    static constexpr KeyType type = KeyType::Float;
    static constexpr float absent = 0.0f;
    float read(const PreferenceStore& s) const { return s.getFloat(name, absent); }
    void write(PreferenceStore& s, float v) const { s.setFloat(name, v); }
    operator std::string_view() const { return name; }
};

template <>
struct Key<std::string> {
    std::string name;
    static constexpr KeyType type = KeyType::String;
    std::string read(const PreferenceStore& s) const { return s.getString(name, {}); }
    void write(PreferenceStore& s, std::string_view v) const { s.setString(name, v); }
    operator std::string_view() const { return name; }
};

using IntKey = Key<int>;
using FloatKey = Key<float>;
using StringKey = Key<std::string>;

// --- Flow state, carried from one scene to the next ------------------------------
inline const IntKey returning{"returning"};  // page the main menu opens on next (Page)
inline const IntKey CUP{"CUP"};              // 1 while a cup runs
inline const IntKey MULTIPLAYER{"MULTIPLAYER"};  // hot-seat phase (HotSeat)
inline const IntKey CONSTALLATION{"CONSTALLATION"};  // 1 while a constellation level runs
inline const IntKey Predrawn{"Predrawn"};    // 1: the next race runs on the predrawn track
inline const IntKey PrevLevel{"PrevLevel"};  // cup level index of the cup level just finished
inline const IntKey CurrentAward{"CurrentAward"};  // award of the cup just finished (Award)
inline const StringKey MULTIPLAYER_LEVEL{"MULTIPLAYER_LEVEL"};  // scene name of the hot-seat level
// The kept track the next race runs on, by its file name in the data
// folder's "tracks/" ("SHOEMOUNTAIN_EASY-000012.json"); empty: the player
// draws. Written by the menu's "MY TRACK" and by --track; every other start
// and the intro write it empty.
inline const StringKey KeptTrack{"KeptTrack"};

// --- Choices and settings ---------------------------------------------------------
inline const IntKey SelectedCat{"SelectedCat"};      // character index of player 1
inline const IntKey SelectedCatP2{"SelectedCatP2"};  // character index of player 2
inline const IntKey IngameQuality{"IngameQuality"};  // graphics preset 1-5
// The comfort vignette: 0 (absent) the default, light in a headset and off
// on a desktop; 1 off, 2 light, 3 strong (VignetteSetting in
// platform/vr/Comfort.h, which reads it every frame).
inline const IntKey ComfortVignette{"ComfortVignette"};
// 1: a race on a kept track shows no ghost of its best run; 0 (absent) shows it.
inline const IntKey GhostHidden{"GhostHidden"};

// --- Scores of the running cup or hot-seat game ----------------------------------
inline const FloatKey LUDO_SCORE{"LUDO_SCORE"};
inline const FloatKey SHADE_SCORE{"SHADE_SCORE"};
inline const FloatKey TANK_SCORE{"TANK_SCORE"};
inline const FloatKey SCRAM_SCORE{"SCRAM_SCORE"};
inline const FloatKey MITTENS_SCORE{"MITTENS_SCORE"};
inline const IntKey MP_P1_SCORE{"MP_P1_SCORE"};
inline const IntKey MP_P2_SCORE{"MP_P2_SCORE"};

// --- Permanent progress: set to 1 once, never reset --------------------------------
inline const IntKey GoldTrophy{"GoldTrophy"};
inline const IntKey SilverTrophy{"SilverTrophy"};
inline const IntKey BronzeTrophy{"BronzeTrophy"};
inline const IntKey ParticipationAward{"ParticipationAward"};

// --- Key families ----------------------------------------------------------------
// Cup points of a character in the running cup: "LUDO" -> "LUDO_SCORE".
FloatKey cupScore(std::string_view character);
// 1 once the golden burger of the level has been collected:
// "PIKE_DIFFICULT" -> "GoldenBurger_PIKE_DIFFICULT".
IntKey goldenBurger(std::string_view levelScene);
// Best race time in seconds, 0 meaning none. A race on the level's predrawn
// track has its own: "SHOEMOUNTAIN_DIFFICULT" -> "SHOEMOUNTAIN_DIFFICULT_ZERO".
FloatKey bestTime(std::string_view levelScene, bool predrawnTrack = false);
// Only a stored 0 (or an absent key) means no best time; any other value is
// one, and a race has to beat it to replace it.
inline bool hasBestTime(float stored) { return stored != 0.0f; }

// --- What the values mean ----------------------------------------------------------

// Characters by index, the order every array of character objects follows.
inline constexpr std::array<std::string_view, 5> kCharacters = {"LUDO", "SHADE", "TANK", "SCRAM", "MITTENS"};
// The index of a character name, or -1.
int characterIndex(std::string_view name);
// The five cup score keys in character order.
const std::array<FloatKey, 5>& cupScores();

// "returning": the main menu page.
enum Page : int { kMainPage = 0, kSingleRacePage = 1, kCupPage = 2, kHotSeatPage = 3, kConstellationPage = 4,
                  kOnboardingPage = 5 };

// "MULTIPLAYER": the hot-seat phase.
enum HotSeat : int {
    kNoHotSeat = 0,
    kPlayer1Draws = 1,          // and drives the track
    kPlayer2DrivesPlayer1 = 11,  // player 2 on player 1's track
    kPlayer2Draws = 2,
    kPlayer1DrivesPlayer2 = 21,
    kHotSeatOver = 3,
};
// The key holding the driver's character in a phase: "SelectedCatP2" in
// phases 11 and 2, when player 2 drives, "SelectedCat" otherwise.
const IntKey& driverKey(int phase);

// "CurrentAward": the player's place at the end of a cup.
enum Award : int { kNoAward = 0, kGold = 1, kSilver = 2, kBronze = 3, kFourthPlace = 4, kFifthPlace = 5 };
// The trophy flag an award sets; none for kNoAward or an unknown value.
const IntKey* trophyFor(int award);

// "PrevLevel" holds a cup slot of the level catalogue (LevelCatalogue::cupSlotOf).

// "IngameQuality": the graphics presets.
struct QualityPreset {
    std::string_view marker;  // the menu's marker object; empty: none
    float renderScale;
    int antiAliasing;
};
// The preset a stored value selects; any other value gives no marker, scale
// 1.0 and two samples.
QualityPreset qualityPreset(int value);
inline constexpr int kFirstRunQuality = 4;  // `basic`, written at start-up over a stored 0

// --- Progress written blind ----------------------------------------------------------
// The value a key keeps when a session that could not read the save file
// (another program held it) wrote the key meanwhile, and the file, once free,
// holds a value of its own: a trophy or golden burger stays won, a best time
// stays the lower of the two (0 meaning none); every other key takes the
// session's write. Installed as the preference store's keep rule.
PreferenceStore::Value keptProgress(std::string_view key, const PreferenceStore::Value& inFile,
                                    const PreferenceStore::Value& written,
                                    const LevelCatalogue& catalogue = LevelCatalogue::game());

// --- The whole list ----------------------------------------------------------------

struct KeyInfo {
    std::string name;
    KeyType type;
};
// Every fixed key, then the family keys: golden burger and best time of
// every level scene of the catalogue, and the predrawn-track best times of
// its levels, which the menu shows.
std::vector<KeyInfo> everyKey(const LevelCatalogue& catalogue = LevelCatalogue::game());

}  // namespace yr::keys
