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

// hasBestTime is asked before anything is formatted, so a stored value it refuses gives the
// kNoHighscore text and does not reach the clock format.
std::string menuSelect::bestTimeLine(float seconds) {
    if (!keys::hasBestTime(seconds)) return kNoHighscore;
    // As the race clock and the results write it.
    return "BEST TIME: " + formatRaceTime(seconds, 3).joined();
}

// Zero or a negative bestRun means no won run: ("HARD", 0) gives "YOUR HARD TRACK, NO WON RUN
// YET". A positive one is formatted as bestTimeLine does it.
std::string menuSelect::myTrackLine(std::string_view difficulty, float bestRun) {
    const std::string track = "YOUR " + std::string(difficulty) + " TRACK, ";
    if (bestRun <= 0) return track + "NO WON RUN YET";
    return track + "BEST " + formatRaceTime(bestRun, 3).joined();
}

// Remembers the labels, key and time it last handled, so that repeated calls rewrite the line only
// after a change. Outside the My Track choice the preference is still read on each call, which
// lets a newly stored time show while the labels stay the same.
void menuSelect::checkForHighScore() {
    Text3D* line = bestTimeText.get();
    const std::string_view level = levelName.get() ? std::string_view(levelName->text) : std::string_view();
    const std::string_view difficulty =
        difficultyLevel.get() ? std::string_view(difficultyLevel->text) : std::string_view();
    if (difficulty == modes::kMyTrackLabel) {
        // The track's own best run, as the menu found it; no key to read.
        if (bestTimeWritten_ && level == bestLevel_ && difficulty == bestDifficulty_) return;
        bestLevel_ = level;
        // bestKey_ is left alone in this branch. Moving on to another difficulty makes the
        // comparison with bestDifficulty_ fail below, and that rebuilds the key.
        bestDifficulty_ = difficulty;
        bestTimeWritten_ = true;
        if (const MyTrack* mine = myTrackOf(level); mine && line) {
            const CatalogueLevel* l = LevelCatalogue::game().levelNamed(level);
            // A track counts as hard when its scene is the level's hardScene. Any other scene, or
            // a level the catalogue does not list, counts as easy.
            const Difficulty d = l && l->hardScene == mine->scene ? Difficulty::Hard : Difficulty::Easy;
            line->text = myTrackLine(difficultyLabel(d), mine->bestRun);
        }
        return;
    }
    // bestTimeWritten_ forces the first write, even when the labels happen to equal the remembered
    // ones.
    const bool labelsChanged = !bestTimeWritten_ || level != bestLevel_ || difficulty != bestDifficulty_;
    if (labelsChanged) {
        bestLevel_ = level;
        bestDifficulty_ = difficulty;
        bestKey_ = modes::menuBestTimeKey(LevelCatalogue::game(), level, difficulty).name;
    }
    const float stored = prefs().getFloat(bestKey_);
    // An exact float comparison is enough, because shownBestTime_ is a copy of an earlier read and
    // no arithmetic touches it.
    if (line && (labelsChanged || stored != shownBestTime_)) {
        line->text = bestTimeLine(stored);
        shownBestTime_ = stored;
    }
    bestTimeWritten_ = true;
}

void menuSelect::checkWhyIsThisLocked() {
    // Nothing in the game is locked.
    if (Text3D* t = whyIsThisLockedText.get()) t->text = " ";
}

// A negative index, one past the end, or an empty reference gives an empty name, so callers need
// no range check of their own.
std::string menuSelect::figureName(const std::vector<Ref<GameObject>>& figures, int index) {
    if (index < 0 || size_t(index) >= figures.size()) return {};
    const GameObject* g = figures[size_t(index)].get();
    return g ? g->name() : std::string();
}

// An index outside the list matches no figure and so hides them all.
void menuSelect::showOnly(std::vector<Ref<GameObject>>& figures, int index) {
    for (size_t i = 0; i < figures.size(); ++i) show(figures[i], int(i) == index);
}

void menuSelect::characterTextCheckup() {
    showOnly(characters, characterCursor);
    const std::string name = figureName(characters, characterCursor);
    if (Text3D* t = characterText.get()) t->text = name;
    const std::string_view description = menu::characterDescription(name);
    // The name is overwritten even when empty, but a character without a description leaves the
    // earlier description standing.
    if (Text3D* t = descriptionP1.get(); t && !description.empty()) t->text = description;
}

// The second player's counterpart of characterTextCheckup, with its own figures, cursor and texts,
// so the two choosers do not disturb each other.
void menuSelect::characterTextCheckup2() {
    showOnly(characters2, characterCursor2);
    const std::string name = figureName(characters2, characterCursor2);
    if (Text3D* t = characterText2.get()) t->text = name;
    const std::string_view description = menu::characterDescription(name);
    if (Text3D* t = descriptionP2.get(); t && !description.empty()) t->text = description;
}

}  // namespace yr
