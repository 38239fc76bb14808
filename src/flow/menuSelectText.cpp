// The texts the main menu writes: the best time of the chosen level and
// difficulty, and the character choosers' names and descriptions.
#include "flow/MenuTables.h"
#include "game/RaceTime.h"
#include "game/StoredKeys.h"
#include "flow/menuSelect.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

namespace {

// The fifteen best-time keys the menu shows, by level and difficulty (easy,
// hard, predrawn), made once; the first is also what any other choice reads.
const std::string& bestTimeKey(int level, int difficulty) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const keys::MenuLevel& l : keys::kMenuLevels) {
            out.push_back(keys::bestTime(l.easyScene).name);
            out.push_back(keys::bestTime(l.hardScene).name);
            out.push_back(keys::bestTime(l.hardScene, true).name);
        }
        return out;
    }();
    if (level < 0 || difficulty < 0) return keys.front();
    return keys[size_t(level * 3 + difficulty)];
}

int difficultyIndex(std::string_view d) {
    if (d == menu::kEasy) return 0;
    if (d == menu::kHard) return 1;
    if (d == menu::kZero) return 2;
    return -1;
}

}  // namespace

std::string menuSelect::bestTimeLine(float seconds) {
    if (!keys::hasBestTime(seconds)) return kNoHighscore;
    // As the race clock and the results write it.
    return "BEST TIME: " + formatRaceTime(seconds, 3).joined();
}

void menuSelect::checkForHighScore() {
    Text3D* line = bestTimeText.get();
    const Text3D* level = levelName.get();
    const Text3D* difficulty = difficultyLevel.get();
    int l = level ? menu::levelIndex(level->text) : -1;
    int d = difficulty ? difficultyIndex(difficulty->text) : -1;
    if (l < 0 || d < 0) l = d = -1;
    const float stored = prefs().getFloat(bestTimeKey(l, d));
    // Every frame, but the line is only written again when it would change.
    const int key = l < 0 ? -1 : l * 3 + d;
    if (line && (key != shownBestKey_ || stored != shownBestTime_ || !bestTimeWritten_)) {
        line->text = bestTimeLine(stored);
        shownBestKey_ = key;
        shownBestTime_ = stored;
        bestTimeWritten_ = true;
    }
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
