/*
 * Builds the names of the per-level and per-character keys, turns stored numbers into characters,
 * trophies and graphics presets, and settles which value survives when a session's write meets one
 * already in the file. That choice knows a key only by its name, so it rebuilds the candidate
 * names from the catalogue with the same helpers that readers and writers use. The full key list
 * is built from those helpers too, so a changed prefix or suffix reaches all of them together, but
 * values saved under the old name would no longer be found.
 */
#include "game/StoredKeys.h"

#include <algorithm>

namespace yr::keys {

FloatKey cupScore(std::string_view character) { return FloatKey{std::string(character) + "_SCORE"}; }

IntKey goldenBurger(std::string_view levelScene) { return IntKey{"GoldenBurger_" + std::string(levelScene)}; }

FloatKey bestTime(std::string_view levelScene, bool predrawnTrack) {
    return FloatKey{std::string(levelScene) + (predrawnTrack ? "_ZERO" : "")};
}

int characterIndex(std::string_view name) {
    for (size_t i = 0; i < kCharacters.size(); ++i)
        if (kCharacters[i] == name) return int(i);
    return -1;
}

// The order matches kCharacters, so an index from characterIndex picks that character's score key;
// reorder both together.
const std::array<FloatKey, 5>& cupScores() {
    static const std::array<FloatKey, 5> keys = {LUDO_SCORE, SHADE_SCORE, TANK_SCORE, SCRAM_SCORE, MITTENS_SCORE};
    return keys;
}

const IntKey& driverKey(int phase) {
    return phase == kPlayer2DrivesPlayer1 || phase == kPlayer2Draws ? SelectedCatP2 : SelectedCat;
}

const IntKey* trophyFor(int award) {
    switch (award) {
        case kGold: return &GoldTrophy;
        case kSilver: return &SilverTrophy;
        case kBronze: return &BronzeTrophy;
        case kFourthPlace:
        case kFifthPlace: return &ParticipationAward;
        default: return nullptr;
    }
}

QualityPreset qualityPreset(int value) {
    switch (value) {
        case 1: return {"retro", 0.5f, 0};
        case 2: return {"turbo", 0.6f, 4};
        case 3: return {"crisp", 1.25f, 0};
        case 4: return {"basic", 1.0f, 2};
        case 5: return {"highroller", 1.5f, 2};
        // An absent key reads as 0 and lands here, with the scale and samples of preset 4 but no
        // marker.
        default: return {"", 1.0f, 2};
    }
}

PreferenceStore::Value keptProgress(std::string_view key, const PreferenceStore::Value& inFile,
                                    const PreferenceStore::Value& written, const LevelCatalogue& catalogue) {
    // Each pointer is null when the value holds another type, so a type mismatch between file and
    // session skips both rules and the session's write wins.
    const int* fileFlag = std::get_if<int>(&inFile);
    const int* newFlag = std::get_if<int>(&written);
    const float* fileTime = std::get_if<float>(&inFile);
    const float* newTime = std::get_if<float>(&written);
    auto named = [&](const auto& k) { return std::string_view(k.name) == key; };
    if (fileFlag && newFlag) {
        bool once = named(GoldTrophy) || named(SilverTrophy) || named(BronzeTrophy) || named(ParticipationAward);
        for (const std::string& scene : catalogue.levelScenes()) once = once || named(goldenBurger(scene));
        // A flag of 1 in the file outlasts a written 0.
        if (once) return std::max(*fileFlag, *newFlag);
    }
    if (fileTime && newTime) {
        bool best = false;
        for (const std::string& scene : catalogue.levelScenes()) best = best || named(bestTime(scene));
        for (const CatalogueLevel& level : catalogue.levels()) best = best || named(bestTime(level.hardScene, true));
        if (best) {
            // The zero checks must precede the minimum: file 62.5 and written 0 keep 62.5, where
            // the minimum alone would give 0 and lose the time.
            if (!hasBestTime(*fileTime)) return *newTime;
            if (!hasBestTime(*newTime)) return *fileTime;
            return std::min(*fileTime, *newTime);
        }
    }
    return written;
}

std::vector<KeyInfo> everyKey(const LevelCatalogue& catalogue) {
    std::vector<KeyInfo> out;
    auto add = [&](const auto& key) { out.push_back(KeyInfo{key.name, key.type}); };
    for (const IntKey* k : {&returning, &CUP, &MULTIPLAYER, &CONSTALLATION, &Predrawn, &PrevLevel, &CurrentAward})
        add(*k);
    add(MULTIPLAYER_LEVEL);
    add(KeptTrack);
    for (const IntKey* k : {&SelectedCat, &SelectedCatP2, &IngameQuality, &ComfortVignette, &GhostHidden}) add(*k);
    for (const FloatKey& k : cupScores()) add(k);
    for (const IntKey* k : {&MP_P1_SCORE, &MP_P2_SCORE, &GoldTrophy, &SilverTrophy, &BronzeTrophy, &ParticipationAward})
        add(*k);
    for (const std::string& scene : catalogue.levelScenes()) {
        add(goldenBurger(scene));
        add(bestTime(scene));
    }
    // Only hard scenes get a predrawn key here, matching the set keptProgress protects.
    for (const CatalogueLevel& level : catalogue.levels()) add(bestTime(level.hardScene, true));
    return out;
}

}  // namespace yr::keys
