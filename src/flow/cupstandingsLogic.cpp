/*
 * Reads the finished cup slot, the points and the chosen character from the preference store, lays
 * out the standings from them, and counts down to one scene change. The start fills the member
 * fields first, because the titles and the figure placement work from those fields. Each frame
 * then either refreshes the countdown or, once the time is up, hands over to loadNextLevel. The
 * award is not calculated from the points: it comes from where placeFigures left the player's
 * marker, so the layout has to be finished before the cup can be closed.
 */
#include "flow/cupstandingsLogic.h"

#include <algorithm>
#include <charconv>

#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "racer/CharacterExpression.h"

namespace yr {

// The author's references are registered here; the points, selectedCat and previousLevel are left
// out because onStart fills them from the store.
void cupstandingsLogic::reflect(Fields<cupstandingsLogic>& f) {
    f.add("YouIndicator", &cupstandingsLogic::YouIndicator)
        .add("headline", &cupstandingsLogic::headline)
        .add("subheadline", &cupstandingsLogic::subheadline)
        .add("ranking", &cupstandingsLogic::ranking)
        .add("allplayers", &cupstandingsLogic::allplayers)
        .add("allLevelPreviewsNext", &cupstandingsLogic::allLevelPreviewsNext)
        .add("allLevelPreviewsPrev", &cupstandingsLogic::allLevelPreviewsPrev)
        .add("textPrev", &cupstandingsLogic::textPrev)
        .add("textNext", &cupstandingsLogic::textNext)
        .add("timeText", &cupstandingsLogic::timeText);
}

namespace {

// The score is parsed from the label's text. Parsing stops at the first character that fits no
// number, so "12 pts" gives 12, while an empty label or one with a leading space gives 0. A figure
// without a face or label also counts 0.
float scoreOf(const GameObject& figure) {
    auto* face = figure.getComponent<CharacterExpression>();
    const Text3D* label = face ? face->Score.get() : nullptr;
    if (!label) return 0;
    float v = 0;
    const char* first = label->text.data();
    if (std::from_chars(first, first + label->text.size(), v).ec != std::errc()) return 0;
    return v;
}

// A slot outside the list shows nothing. No other preview is hidden here, so the previews have to
// start hidden in the scene.
void showPreview(const std::vector<Ref<GameObject>>& previews, int slot) {
    if (slot >= 0 && size_t(slot) < previews.size()) show(previews[size_t(slot)], true);
}

}  // namespace

int cupstandingsLogic::SortByScore(const GameObject& p1, const GameObject& p2) {
    const float a = scoreOf(p1), b = scoreOf(p2);
    return a < b ? -1 : a > b ? 1 : 0;
}

void cupstandingsLogic::onStart() {
    PreferenceStore& store = prefs();
    loadingLevel = false;
    missingScene.clear();
    previousLevel = keys::PrevLevel.read(store);
    // Both captions are switched on first because showTitles can only switch them off.
    show(textNext, true);
    show(textPrev, true);
    showTitles();

    ludoscore = keys::LUDO_SCORE.read(store);
    scramscore = keys::SCRAM_SCORE.read(store);
    mittensscore = keys::MITTENS_SCORE.read(store);
    shadescore = keys::SHADE_SCORE.read(store);
    tankscore = keys::TANK_SCORE.read(store);
    selectedCat = keys::SelectedCat.read(store);
    placeFigures();
    // The longest countdown text, so writing a new number takes no room.
    if (Text3D* t = timeText.get()) t->text.reserve(32);
}

void cupstandingsLogic::showTitles() {
    const modes::CupStandingsTitles titles = modes::cupStandingsTitles(LevelCatalogue::game(), previousLevel);
    // An empty title keeps the text the scene already has.
    if (!titles.subheadline.empty())
        if (Text3D* t = subheadline.get()) t->text = titles.subheadline;
    if (!titles.headline.empty())
        if (Text3D* t = headline.get()) t->text = titles.headline;
    showPreview(allLevelPreviewsNext, titles.nextPreview);
    showPreview(allLevelPreviewsPrev, titles.previousPreview);
    if (!titles.captions) {
        show(textNext, false);
        show(textPrev, false);
    }
}

// The points go to the board before the sort, since the sort compares the score labels' text and
// not these fields.
void cupstandingsLogic::placeFigures() {
    RankingSystemControls* board = ranking.get();
    if (!board) return;
    board->pointsToCharacter("LUDO", ludoscore);
    board->pointsToCharacter("MITTENS", mittensscore);
    board->pointsToCharacter("SHADE", shadescore);
    board->pointsToCharacter("SCRAM", scramscore);
    board->pointsToCharacter("TANK", tankscore);

    // Highest first; among equal points the scene's own order, so a run
    // always ranks ties alike.
    std::erase_if(allplayers, [](const Ref<GameObject>& r) { return !r.get(); });
    // SortByScore is ascending, so asking for a result above 0 turns the order round: 12 against 7
    // gives 1, and 12 goes first.
    std::stable_sort(allplayers.begin(), allplayers.end(), [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        return SortByScore(*a.get(), *b.get()) > 0;
    });
    // Index 0 takes place 1, up to index 4 at place 5; further figures are not placed. A figure
    // without a face still gets its place, but no expression: first is happy, second and third
    // blink, fourth and fifth get beWut.
    for (size_t i = 0; i < allplayers.size() && i < 5; ++i) {
        const std::string& name = allplayers[i]->name();
        board->moveCharacterToPosition(name, int(i) + 1);
        board->characterEmotions(name, 1);
        auto* face = allplayers[i]->getComponent<CharacterExpression>();
        if (!face) continue;
        if (i == 0) face->beHappy();
        else if (i < 3) face->beBlink();
        else face->beWut();
    }

    // This has to follow the loop above, because the marker copies the position of a figure that
    // has just been moved. A selectedCat outside the character list leaves the marker where the
    // scene put it.
    GameObject* you = YouIndicator.get();
    if (!you || selectedCat < 0 || size_t(selectedCat) >= keys::kCharacters.size()) return;
    if (GameObject* figure = board->figureOf(keys::kCharacters[size_t(selectedCat)]))
        you->transform().setPosition(figure->transform().position());
}

void cupstandingsLogic::onFrame() {
    const float now = time().timeSinceLevelLoad();
    // The flag is set before the call and stays set, so this method asks for the next level once
    // even if that call loads nothing. A second call would advance previousLevel again.
    if (!loadingLevel && now >= kShowSeconds) {
        loadingLevel = true;
        loadNextLevel();
        return;
    }
    if (loadingLevel) return;
    // The rounded time left is shown: at 2.6 seconds the remaining 7.4 reads 7, and the last
    // stretch under half a second reads 0.
    const int n = mathf::roundToInt(kShowSeconds - now);
    if (n >= 0) showCountdown(n);
}

// The text is rebuilt when the number changes, not every frame. previousLevel still names the
// finished race here, as loadNextLevel advances it after the countdown is over.
void cupstandingsLogic::showCountdown(int seconds) {
    Text3D* t = timeText.get();
    if (!t || seconds == shownCount_) return;
    shownCount_ = seconds;
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
    t->text.assign(modes::cupCountdownText(LevelCatalogue::game(), previousLevel));
    t->text.append(digits, end);
}

void cupstandingsLogic::loadNextLevel() {
    const LevelCatalogue& cup = LevelCatalogue::game();
    // With previousLevel at 2, finished is 2 and the member becomes 3. The rules below all work
    // from finished.
    const int finished = previousLevel++;
    const modes::SceneChange next = modes::afterCupStandings(cup, finished);
    // Written before the check that the next scene can be loaded, so the award is stored even when
    // the cup's end is missing and the menu opens instead.
    if (modes::endsCup(cup, finished)) writeAward();
    if (next.scene.empty()) {
        Log::info("cup standings: \"PrevLevel\" " + std::to_string(finished) +
                  " is no race of the cup, so there is no next one to load");
        return;
    }
    if (!engine().scenes().canLoad(next.scene)) {
        missingScene = next.scene;
        Log::warning("cup standings: the cup cannot go on to " + next.scene +
                  ", which is not in the game; back to the menu's cup page, the points and trophies kept");
        const modes::SceneChange menu = modes::leavingCupEnd(cup);
        modes::writeChange(prefs(), menu, engine().scenes().activeScene().name);
        engine().scenes().loadScene(menu.scene);
        return;
    }
    modes::writeChange(prefs(), next, engine().scenes().activeScene().name);
    engine().scenes().loadScene(next.scene);
}

// The player's place is the marker the player's marker stands on; every
// marker it matches writes its row, and none writes nothing.
void cupstandingsLogic::writeAward() {
    RankingSystemControls* board = ranking.get();
    GameObject* you = YouIndicator.get();
    if (!board || !you) return;
    const Vector3 at = you->transform().position();
    for (int place = 1; place <= 5; ++place) {
        GameObject* marker = board->markerOf(place);
        // This relies on placeFigures having put the marker on a placed figure. If two places
        // shared one position, both trophies would be written and CurrentAward would keep the
        // higher place number, because the loop counts upwards.
        if (!marker || !(marker->transform().position() == at)) continue;
        const int award = place;  // 1 gold ... 5 fifth place
        if (const keys::IntKey* trophy = keys::trophyFor(award)) trophy->write(prefs(), 1);
        keys::CurrentAward.write(prefs(), award);
    }
}

}  // namespace yr
