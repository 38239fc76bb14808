// The race as a coin hunt against the clock: the race clock, the two ways a
// race ends, the results (final board, win or lose, time, best time), the
// stored cup and hot-seat scores, and the texts. Only the player's racer
// keeps the clock and ends the race; competitors count their own coins.
#include <algorithm>

#include "game/LevelFlow.h"
#include "game/ModeRules.h"
#include "game/RaceTime.h"
#include "game/StoredKeys.h"
#include "platform/core/Tags.h"
#include "platform/math/Mathf.h"
#include "platform/render/Text3D.h"
#include "racer/CatGodAnnouncementController.h"
#include "racer/Kitten.h"
#include "racer/PlayerAim.h"
#include "racer/RacerDriver.h"
#include "racer/RankingSystemControls.h"

namespace yr {

namespace {

bool shown(const Ref<GameObject>& o) {
    // A missing object counts as hidden. The flag is the object's own; a hidden parent does not
    // show here.
    GameObject* g = o.get();
    return g && g->activeSelf();
}

// Writes only a changed text, so a steady clock costs no string work.
void setLabel(const Ref<Text3D>& label, const std::string& text) {
    if (Text3D* t = label.get(); t && t->text != text) t->text = text;
}

// Faces on the final board for places 1 to 5.
constexpr int kFinalFaces[5] = {3, 3, 2, 5, 5};

}  // namespace

// --- The race clock ---------------------------------------------------------------

void Kitten::raceClock() {
    if (stopTime) return;
    // onFrame() hides the timer during sleep, so the first tick after the count-down has to bring
    // it back.
    if (GameObject* t = timerGO.get(); t && !t->activeSelf()) t->setActive(true);
    if (amountOfCompetitors > 0)
        if (GameObject* live = livePositions.get(); live && !live->activeSelf()) live->setActive(true);
    // Pauses do not use up race time: with 120 s allowed, a start at 5, 3 s of pause and the level
    // clock at 50, 42 s have passed and 78 remain.
    const float remaining =
        levelTimeComplete - (time().timeSinceLevelLoad() - raceStartTimeStamp - cumulativePauseTime);
    timeValue = remaining;
    if (remaining <= 0) {
        // The labels are set by hand, since the last frame can overshoot and leave a remainder
        // below zero.
        for (const Ref<Text3D>* label : {&timeText, &timeTextShadow, &timeTextSeconds, &timeTextShadowSeconds,
                                         &timeTextMilli, &timeTextShadowMilli})
            setLabel(*label, "00");
        if (LevelFlow* flow = flowLogic(); flow && flow->isOnboardingLevel())
            for (const char* name : {"CatGod_Onboarding", "CatGodHolder"})
                if (GameObject* o = findObject(name)) o->setActive(false);
        // Sets stopTime, which keeps onFrame() from calling the clock again. It also replaces
        // timeValue, until now the time left, with the time taken.
        endRace();
        return;
    }
    // Rounded to hundredths, the two decimals on display: 78.456 becomes 78.46.
    const float t = mathf::round(remaining * 100) / 100;
    timeValue = t;
    // Inside this method the local hides the helper function of the same name.
    const RaceTimeText shown = formatRaceTime(t, 2);
    setLabel(timeText, shown.minutes);
    setLabel(timeTextShadow, shown.minutes);
    setLabel(timeTextSeconds, shown.seconds);
    setLabel(timeTextShadowSeconds, shown.seconds);
    setLabel(timeTextMilli, shown.fraction);
    setLabel(timeTextShadowMilli, shown.fraction);
}

// --- The end ---------------------------------------------------------------------------

void Kitten::checkIfRaceShouldEndBecauseAllCoinsAreCollected() {
    // Against competitors the coins taken by all racers count; alone, the player's own. The
    // player's racer keeps the shared count, and a competitor that gets here achieves nothing,
    // because endRace() turns it away.
    const bool allTaken = amountOfCompetitors > 0 ? amountOfCoinsBeforeRace == coinsCollectedByAll
                                                  : amountOfCoins == float(amountOfCoinsBeforeRace);
    if (allTaken) endRace();
}

void Kitten::endRace() {
    // Once a race: a coin that changes hands after the end (a burger still in
    // flight, a racer rolling into a loose coin) must not score it twice.
    if (competitor || stopTime) return;
    // On this layer the obstacles no longer stop rays that leave it out.
    for (const Ref<GameObject>& o : obstacles)
        if (GameObject* g = o.get()) g->setLayer(layers::IgnoreRaycast);
    if (AudioListener* ears = audioListener.get()) ears->setEnabled(false);
    // Set before the results are written, so that raceOver() already refuses coins and a second
    // call of endRace() ends at its guard.
    stopTime = true;
    hideWeapons();
    showEndScore();
    if (amountOfCompetitors > 0) show(livePositions, false);
    // Any slowed or halted time ends with the race, so the delayed calls queued by showEndScore()
    // run at normal speed.
    time().setTimeScale(1);
    // showEndScore() puts racers to sleep only in a race with competitors; this line covers the
    // race alone as well.
    sleeping = true;
    if (ParticleEmitter* e = emissionModule.get()) e->setEmissionRate(0);
    emissionModuleBool = false;
}

void Kitten::hideWeapons() {
    show(weaponHolder, false);
    show(weaponIndicator, false);
    show(homingVisuals, false);
}

LevelFlow* Kitten::flowLogic() const { return LevelFlow::on(overlord.get()); }

PlayerAim* Kitten::aim() const { return PlayerAim::of(cameraShooter.get()); }

// Called once, by endRace(). The order matters: the standings decide youWon, and youWon then
// decides about the best time and the announcement.
void Kitten::showEndScore() {
    PreferenceStore& store = prefs();
    show(timerGO, false);
    show(positiveFeedback, false);

    // Alone there is no board and no winner to find; youWon keeps the state it had, and the test
    // for the best time further down reads that.
    if (amountOfCompetitors > 0) {
        // Most coins first; among equals the order the live board had.
        standingsOrder();
        for (const Ref<Kitten>& r : allPlayers) {
            Kitten* k = r.get();
            if (!k) continue;
            // The list holds the racers of both kinds, so each one stops here, whoever ended the
            // race.
            k->sleeping = true;
            if (k->gameObject().compareTag("Competitor"))
                if (RacerDriver* driver = RacerDriver::of(k->gameObject())) driver->setDriving(false);
            if (ParticleEmitter* e = k->emissionModule.get()) e->setEmissionRate(0);
            k->emissionModuleBool = false;
        }
        // The player's layers are reset before the winner gets layer 3. The other way round, a
        // winning player would lose that layer again.
        if (Animator* a = anim.get()) {
            a->setLayerWeight(7, 0);
            a->setLayerWeight(3, 0);
            a->setLayerWeight(5, 1);
        }
        Kitten* first = allPlayers.empty() ? nullptr : allPlayers.front().get();
        if (first)
            if (Animator* a = first->anim.get()) a->setLayerWeight(3, 1);
        // The player loses only to a competitor in first place; an empty list or a first entry
        // that is gone counts as won.
        if (first && first->competitor) {
            show(youWon, false);
        } else {
            show(youWon, true);
            if (SoundLibrary* s = soundLib.get()) {
                s->playCatSound();
                s->playSelectSound();
            }
        }
        if (SpriteRenderer* cross = crosshair.get()) cross->gameObject().setActive(false);
        // The board takes five racers at most, as many as kFinalFaces has entries. Index 0 goes to
        // place 1 with face 3, index 4 to place 5 with face 5.
        GameObject* board = RankingSystemGOFinalResults.get();
        if (auto* ranking = board ? board->getComponent<RankingSystemControls>() : nullptr)
            for (size_t i = 0; i < allPlayers.size() && i < 5; ++i)
                if (Kitten* k = allPlayers[i].get()) {
                    ranking->moveCharacterToPosition(k->characterName(), int(i) + 1);
                    ranking->pointsToCharacter(k->characterName(), k->amountOfCoins);
                    ranking->characterEmotions(k->characterName(), kFinalFaces[i]);
                }
        if (modes::scoresCupPoints(modes::ModeFlags::read(store)))
            for (size_t i = 0; i < allPlayers.size() && i < 5; ++i)
                if (Kitten* k = allPlayers[i].get()) addPointsToOverallScore(*k);
        // The points are stored before the hot-seat phase moves on below.
        if (multiplayerBool) addPointsToMultiplayerSituation();
    }

    if (multiplayerBool) {
        const int phase = keys::MULTIPLAYER.read(store);
        const int next = modes::nextHotSeatPhase(phase);
        if (next != phase) keys::MULTIPLAYER.write(store, next);
    }

    // The time the race took.
    const float e = time().timeSinceLevelLoad() - raceStartTimeStamp - cumulativePauseTime;
    // A negative duration is stored as zero, so playerTime and the best time cannot drop below it.
    timeValue = e > 0 ? e : 0;
    const RaceTimeText took = formatRaceTime(e, 3);
    minutes = took.minutes;
    seconds = took.seconds;
    milliseconds = took.fraction;
    if (Text3D* t = resultTime.get()) t->text = "Time: " + took.joined();
    playerTime = timeValue;

    // The best time, only for a won race.
    LevelFlow* flow = flowLogic();
    if (shown(youWon)) {
        const std::string level = flow ? flow->levelSceneName() : engine().scenes().activeScene().name;
        // The key depends on the predrawn-track flag too, so one level keeps two separate best
        // times.
        const keys::FloatKey key = keys::bestTime(level, predrawnTrackBool);
        const float stored = key.read(store);
        // Lower is better. Against a stored 45.2 a time of 42 is written and announced; 47, or an
        // equal time, leaves the record alone. With nothing stored, the first won race sets it.
        if (!keys::hasBestTime(stored) || stored > playerTime) {
            show(bestTime, true);
            key.write(store, playerTime);
        } else {
            show(bestTime, false);
        }
    }
    if (flow && flow->isOnboardingLevel())
        if (GameObject* o = findObject("CatGod_Onboarding")) o->setActive(false);

    const bool constellation = modes::isConstellationRun(modes::ModeFlags::read(store));
    // A hot-seat race goes straight to the results, with the win or lose announcement left out.
    if (multiplayerBool) {
        showEndScorePartTwo();
    } else if (!constellation) {
        GameObject* a = catGodAnnouncements.get();
        if (auto* say = a ? a->getComponent<CatGodAnnouncementController>() : nullptr) {
            if (shown(youWon)) say->enableWin();
            else say->enableLose();
        }
    }
    if (constellation) {
        // The menu waits while the prize is on show: loaded at once, it would
        // take the level away before a single frame of it was drawn.
        announceSomething("CONSTELLATION PRIZE");
        // The delay equals the time hideFeedbackWhenDue() leaves a text standing, so the prize
        // text lasts until the menu loads.
        invoke("leaveWithThePrize", kFeedbackSeconds, &Kitten::leaveWithThePrize);
    } else {
        invoke("setCatGodPhaseToTrue", 0.5f, &Kitten::setCatGodPhaseToTrue);
    }
}

void Kitten::setCatGodPhaseToTrue() { catGodPhase = true; }

void Kitten::leaveWithThePrize() {
    if (LevelFlow* flow = flowLogic()) flow->mainMenu();
}

void Kitten::showEndScorePartTwo() {
    // Once the results are up, further calls change nothing, catGodPhase included.
    if (shown(raceResults)) return;
    catGodPhase = false;
    GameObject* a = catGodAnnouncements.get();
    if (auto* say = a ? a->getComponent<CatGodAnnouncementController>() : nullptr) say->disableAnnouncements();
    show(raceResults, true);
}

// --- Stored scores ------------------------------------------------------------------

void Kitten::addPointsToOverallScore(const Kitten& cat) {
    const int i = keys::characterIndex(cat.characterName());
    // A name without a place in the cup table has a negative index and stores nothing; used as an
    // array index it would reach outside the table.
    if (i < 0) return;
    const keys::FloatKey& key = keys::cupScores()[size_t(i)];
    // Adds to the total of earlier races, fractions included: 12 stored and 7.5 coins make 19.5.
    key.write(prefs(), key.read(prefs()) + cat.amountOfCoins);
}

void Kitten::addPointsToMultiplayerSituation() {
    PreferenceStore& store = prefs();
    auto nameOf = [&](const keys::IntKey& choice) -> std::string {
        const int i = choice.read(store);
        // A choice outside the list, or an entry that is gone, gives an empty name, and the loop
        // below then skips that player.
        GameObject* m = i >= 0 && size_t(i) < differentCats.size() ? differentCats[size_t(i)].get() : nullptr;
        return m ? m->name() : std::string();
    };
    const std::string p1 = nameOf(keys::SelectedCat);
    const std::string p2 = nameOf(keys::SelectedCatP2);
    for (const Ref<Kitten>& r : allPlayers) {
        const Kitten* k = r.get();
        if (!k) continue;
        // Whole coins: tenths rounded, then the remainder dropped.
        const int coins = int(mathf::roundToInt(k->amountOfCoins * 10) / 10);
        // 7.96 coins count as 8 and 7.94 as 7. The two players are tested separately, so if both
        // chose the same character, both receive its coins.
        if (!p1.empty() && k->characterName() == p1) keys::MP_P1_SCORE.write(store, keys::MP_P1_SCORE.read(store) + coins);
        if (!p2.empty() && k->characterName() == p2) keys::MP_P2_SCORE.write(store, keys::MP_P2_SCORE.read(store) + coins);
    }
}

// --- Texts ------------------------------------------------------------------------------

void Kitten::announceSomething(const std::string& something) {
    // Without a text object nothing happens, and the stamp stays unset too, so praiseCoin() does
    // not take a message to be on show.
    GameObject* shownText = positiveFeedback.get();
    if (!shownText) return;
    Text3D* text = shownText->getComponent<Text3D>();
    // The text may sit on a child that is switched off at this moment, so the search includes
    // inactive ones.
    if (!text) text = shownText->getComponentInChildren<Text3D>(true);
    if (text) text->text = something;
    // A new message replaces the one on show and restarts its full display time.
    positiveFeedbackTimeStamp = time().timeSinceLevelLoad();
    shownText->setActive(true);
}

// Runs every frame, also while the racer sleeps, so "SNAP!" goes away during
// the count-down.
void Kitten::hideFeedbackWhenDue() {
    // The value -1 means no message is showing; praiseCoin() waits for it before it praises again.
    if (positiveFeedbackTimeStamp == -1) return;
    if (time().timeSinceLevelLoad() - positiveFeedbackTimeStamp <= kFeedbackSeconds) return;
    if (GameObject* s = positiveFeedback.get()) s->setActive(false);
    positiveFeedbackTimeStamp = -1;
}

}  // namespace yr
