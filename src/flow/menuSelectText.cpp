// The texts the main menu writes: the best time of the chosen level and
// difficulty, and the character choosers' names and descriptions.
#include "flow/CharacterDescriptions.h"
#include "flow/menuSelect.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/RaceTime.h"
#include "game/StoredKeys.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

std::string menuSelect::bestTimeLine(float seconds) {
    if (!keys::hasBestTime(seconds)) return kNoHighscore;
    // As the race clock and the results write it.
    return "BEST TIME: " + formatRaceTime(seconds, 3).joined();
}

void menuSelect::checkForHighScore() {
    Text3D* line = bestTimeText.get();
    const std::string_view level = levelName.get() ? std::string_view(levelName->text) : std::string_view();
    const std::string_view difficulty =
        difficultyLevel.get() ? std::string_view(difficultyLevel->text) : std::string_view();
    // Every frame; the key is only worked out again when a label changed,
    // and the line only written again when it would read differently.
    if (!bestTimeWritten_ || level != bestLevel_ || difficulty != bestDifficulty_) {
        bestLevel_ = level;
        bestDifficulty_ = difficulty;
        bestKey_ = modes::menuBestTimeKey(LevelCatalogue::game(), level, difficulty).name;
    }
    const float stored = prefs().getFloat(bestKey_);
    if (line && (!bestTimeWritten_ || stored != shownBestTime_)) {
        line->text = bestTimeLine(stored);
        shownBestTime_ = stored;
    }
    bestTimeWritten_ = true;
}

void menuSelect::checkWhyIsThisLocked() {
    // Nothing in the game is locked.
    if (Text3D* t = whyIsThisLockedText.get()) t->text = " ";
}

std::string menuSelect::figureName(const std::vector<Ref<GameObject>>& figures, int index) {
    if (index < 0 || size_t(index) >= figures.size()) return {};
    const GameObject* g = figures[size_t(index)].get();
    return g ? g->name() : std::string();
}

void menuSelect::showOnly(std::vector<Ref<GameObject>>& figures, int index) {
    for (size_t i = 0; i < figures.size(); ++i) show(figures[i], int(i) == index);
}

void menuSelect::characterTextCheckup() {
    showOnly(characters, characterCursor);
    const std::string name = figureName(characters, characterCursor);
    if (Text3D* t = characterText.get()) t->text = name;
    const std::string_view description = menu::characterDescription(name);
    if (Text3D* t = descriptionP1.get(); t && !description.empty()) t->text = description;
}

void menuSelect::characterTextCheckup2() {
    showOnly(characters2, characterCursor2);
    const std::string name = figureName(characters2, characterCursor2);
    if (Text3D* t = characterText2.get()) t->text = name;
    const std::string_view description = menu::characterDescription(name);
    if (Text3D* t = descriptionP2.get(); t && !description.empty()) t->text = description;
}

}  // namespace yr
