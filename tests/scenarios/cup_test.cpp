// The cup: its standings after each race (titles, previews, board, marker,
// countdown, the next scene), the award the last standings write and the
// cup's end that shows it, the ways back to the menu's cup page, a next
// race the game lacks, and whole cups played from the menu by the bots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "LevelRun.h"
#include "app/SceneLines.h"
#include "bots/Hands.h"
#include "flow/cupstandingsLogic.h"
#include "flow/endLogic.h"
#include "flow/menuSelect.h"
#include "game/StoredKeys.h"
#include "narrator/CatGod3DTextureControllers.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "racer/CharacterExpression.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

constexpr const char* kStandings = "CupStandings";
constexpr const char* kCupEnd = "CupEnd";

// Returns a reference into the scene manager, so a caller that needs the name after another step
// must copy it, as CupGame::play does when it records scenes.
const std::string& sceneOf(LevelRun& run) { return run.engine.scenes().activeScene().name; }

// Takes a scene out of the build order: the game can no longer load it.
void dropFromBuildOrder(Engine& engine, const std::string& scene) {
    // Works on a copy and sets it back, so the change takes hold only at setBuildOrder. A name
    // that is not in the order leaves it as it was, without an error.
    std::vector<std::string> order = engine.scenes().buildOrder();
    std::erase(order, scene);
    engine.scenes().setBuildOrder(order);
}

// The cup's scenes with the game's hands off: the test steps and presses.
struct Cup {
    // The store belongs to this run, so a test that builds a Cup for each case starts with nothing
    // left from the case before.
    LevelRun run;
    Cup() { run.takeOver(); }
    PreferenceStore& store() { return run.engine.prefs(); }
    // The arguments follow the order of keys::cupScores(), which is that of keys::kCharacters.
    // Call it before loading a scene that reads the points: scores(5, 5, 2.5f, 8, 9) gives TANK
    // 2.5 and MITTENS 9.
    void scores(float ludo, float shade, float tank, float scram, float mittens) {
        const float s[] = {ludo, shade, tank, scram, mittens};
        for (size_t i = 0; i < 5; ++i) keys::cupScores()[i].write(store(), s[i]);
    }
    // Looks the object up at every call and dereferences it unchecked, so the standings scene must
    // be the active one. Don't hold the result across a scene change; the same goes for end().
    cupstandingsLogic& standings() { return *run.engine.findObjectOfType<cupstandingsLogic>(); }
    endLogic& end() { return *run.engine.findObjectOfType<endLogic>(); }
    // Steps until the level time is past `seconds`.
    void until(float seconds) {
        while (run.levelTime() <= seconds) run.step();
    }
};

std::string textOf(const Ref<Text3D>& t) { return t.get() ? t->text : std::string("<none>"); }

// Who stands on each place of the board, first to fifth.
std::vector<std::string> boardOrder(const cupstandingsLogic& s) {
    // Positions are compared exactly, so this relies on a figure being put right on its marker. A
    // figure that stands on no marker is left out, and the shorter list then fails the comparison
    // with the five expected names.
    std::vector<std::string> out;
    for (int place = 1; place <= 5; ++place)
        for (std::string_view name : keys::kCharacters)
            if (s.ranking->figureOf(name)->transform().position() == s.ranking->markerOf(place)->transform().position())
                out.emplace_back(name);
    return out;
}

// Counts log lines, not occurrences: a line holding the part twice adds one. Tests that expect
// exactly 1 in several cases of a loop depend on the log starting afresh with each run.
int linesWith(const std::string& part) {
    int n = 0;
    for (const std::string& l : Log::lines()) n += l.find(part) != std::string::npos;
    return n;
}

}  // namespace

// --- The standings ------------------------------------------------------------------

TEST(CupStandings, ShowTheTitlesPreviewsAndCountdownOfTheRaceJustRunAndThenLoadTheNext) {
    struct Case {
        // The cup slot of the race just run, 0 to 5, as stored under "PrevLevel". The previous
        // preview has the same index and the next one is a step on: slot 1 shows previews 1 and 2.
        int prevLevel;
        const char* subheadline;  // "" : the scene's own (empty)
        const char* headline;
        int prevPreview, nextPreview;  // -1: none shows
        bool captions;
        const char* countdown;
        const char* next;  // null: nothing loads
    };
    // The headline the scene comes with. Among these cases it is replaced only after slot 5, by
    // "FINAL RESULTS".
    const char* own = "CUP STANDINGS";
    // The rows beyond the slots show that the parts of the page have different conditions: the
    // countdown says "TROPHIES IN" from 5 upwards, so also for 6 and 9, while the changed headline
    // and the hidden captions belong to exactly 5.
    const Case cases[] = {
        {0, "AFTER FOOT HILLS", own, 0, 1, true, "NEXT LEVEL IN\n", "SHAVEICE_DIFFICULT"},
        {1, "AFTER SHAVE ICE", own, 1, 2, true, "NEXT LEVEL IN\n", "PIKE_DIFFICULT"},
        {2, "AFTER PIKE LAKE", own, 2, 3, true, "NEXT LEVEL IN\n", "DOGGO_DIFFICULT"},
        {3, "AFTER DOGGO PEAK", own, 3, 4, true, "NEXT LEVEL IN\n", "CASTLE_DIFFICULT"},
        {4, "AFTER FINAL CASTLE", own, 4, 5, true, "NEXT LEVEL IN\n", "CATGOD_EASY"},
        {5, "AFTER RAD IVO", "FINAL RESULTS", -1, -1, false, "TROPHIES IN\n", kCupEnd},
        // Outside the cup's slots: no titles, no previews, nothing loads.
        {-1, "", own, -1, -1, true, "NEXT LEVEL IN\n", nullptr},
        {6, "", own, -1, -1, true, "TROPHIES IN\n", nullptr},
        {9, "", own, -1, -1, true, "TROPHIES IN\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("PrevLevel " + std::to_string(c.prevLevel));
        Cup cup;
        // Must be stored before the load, because the titles and previews are checked right after
        // it, with no step between.
        keys::PrevLevel.write(cup.store(), c.prevLevel);
        ASSERT_TRUE(cup.run.load(kStandings));
        cupstandingsLogic& s = cup.standings();
        EXPECT_EQ(textOf(s.subheadline), c.subheadline);
        EXPECT_EQ(textOf(s.headline), c.headline);
        // Fatal checks, since the loop below indexes both lists up to 5.
        ASSERT_EQ(s.allLevelPreviewsPrev.size(), 6u);
        ASSERT_EQ(s.allLevelPreviewsNext.size(), 6u);
        // One pass checks both lists: a preview must be active exactly when its index is the
        // expected one. An expected -1 equals no index, so all six must be hidden.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s.allLevelPreviewsPrev[size_t(i)]->activeSelf(), i == c.prevPreview) << "previous " << i;
            EXPECT_EQ(s.allLevelPreviewsNext[size_t(i)]->activeSelf(), i == c.nextPreview) << "next " << i;
        }
        EXPECT_EQ(s.textPrev->activeSelf(), c.captions);
        EXPECT_EQ(s.textNext->activeSelf(), c.captions);

        const std::string prefix = c.countdown;
        EXPECT_EQ(textOf(s.timeText), prefix + "10") << "right after the load";
        // The countdown is rounded to the nearest second. Stopping no later than 9.49 leaves at
        // least 0.51 s, shown as 1; just past 9.51 less than 0.49 s is left, shown as 0. One step
        // is taken off because until() can run up to a step past its argument.
        cup.until(9.49f - LevelRun::kDt);
        EXPECT_EQ(textOf(s.timeText), prefix + "1");
        cup.until(9.51f);
        EXPECT_EQ(textOf(s.timeText), prefix + "0") << "in the last half second";
        while (cup.run.levelTime() + LevelRun::kDt < s.kShowSeconds) cup.run.step();
        // The loop above stops at the last step before the limit, so a load pending here would
        // have come early.
        EXPECT_FALSE(cup.run.engine.scenes().hasPendingLoad()) << "not before ten seconds";
        // Two steps: one to reach the limit and ask for the load, one more for the pending load to
        // be carried out.
        cup.run.step(2);
        if (c.next) {
            EXPECT_EQ(sceneOf(cup.run), c.next);
        } else {
            // Stepping on well past the limit shows that the refusal is final and is logged once,
            // not again on every frame.
            cup.run.step(72);
            EXPECT_EQ(sceneOf(cup.run), kStandings);
            EXPECT_FALSE(cup.run.engine.scenes().hasPendingLoad());
            EXPECT_EQ(linesWith("is no race of the cup"), 1);
        }
    }
}

TEST(CupStandings, RankTheCharactersByCupPointsWithTheirFacesAndMarkThePlayers) {
    Cup cup;
    keys::PrevLevel.write(cup.store(), 2);
    keys::SelectedCat.write(cup.store(), 1);  // SHADE, tied with LUDO
    // Chosen for a tie (LUDO and SHADE on 5) and a fraction (TANK on 2.5), to test both the order
    // of equals and how points are printed: "9" without decimals, but "2.5" in full.
    cup.scores(5, 5, 2.5f, 8, 9);
    ASSERT_TRUE(cup.run.load(kStandings));
    cupstandingsLogic& s = cup.standings();
    // Equal points keep the scene's order (LUDO before SHADE).
    EXPECT_EQ(boardOrder(s), (std::vector<std::string>{"MITTENS", "SCRAM", "LUDO", "SHADE", "TANK"}));
    // The face follows the place, not the points: LUDO and SHADE both have 5, yet LUDO in third
    // blinks while SHADE in fourth has "Wut".
    const struct {
        const char* name;
        const char* points;
        const char* face;
    } rows[] = {{"MITTENS", "9", "Happy"}, {"SCRAM", "8", "Blink"}, {"LUDO", "5", "Blink"},
                {"SHADE", "5", "Wut"},     {"TANK", "2.5", "Wut"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        GameObject* figure = s.ranking->figureOf(r.name);
        auto* face = figure->getComponent<CharacterExpression>();
        EXPECT_EQ(face->Score->text, r.points);
        // Compares every face with the expected name, so a second face left active fails as surely
        // as the right one missing.
        for (const Ref<GameObject>* f : {&face->blink, &face->happy, &face->geo, &face->shock, &face->intense, &face->wut})
            EXPECT_EQ((*f)->activeSelf(), (*f)->name() == r.face) << (*f)->name();
    }
    // With the tie, third and fourth have the same points, so a marker placed by points alone
    // could land on LUDO. It has to follow the character's own place.
    EXPECT_TRUE(s.YouIndicator->transform().position() == s.ranking->markerOf(4)->transform().position())
        << "the marker on SHADE, fourth";
    EXPECT_EQ(s.ludoscore, 5);
    EXPECT_EQ(s.tankscore, 2.5f);
    EXPECT_EQ(s.selectedCat, 1);
}

TEST(CupStandings, TheLastOnesAwardThePlayersPlaceAndTheCupEndShowsIt) {
    struct Case {
        float tank;  // the player's (TANK's) points against 40, 30, 20, 10
        int award;   // "CurrentAward" after; 0: none
        const char* trophy;
        const char* shown;  // the award object the cup end shows; null: none
        const char* text;
        int selected = 2;
    };
    // TANK's points fall between the others' fixed ones: 35 lies between 40 and 30, so second; 25
    // between 30 and 20, so third. Fourth and fifth share one trophy key and one award object, and
    // differ only in "CurrentAward" and the text.
    const Case cases[] = {
        {50, 1, "GoldTrophy", "GoldTrophy", "YOU WON GOLD!"},
        {35, 2, "SilverTrophy", "SilverTrophy", "YOU WON SILVER!"},
        {25, 3, "BronzeTrophy", "BronzeTrophy", "YOU WON BRONZE!"},
        {15, 4, "ParticipationAward", "ParticipationAward", "YOU WERE FOURTH, U STILL GET PARCIPATORY AWARD!"},
        {5, 5, "ParticipationAward", "ParticipationAward", "YOU WERE LAST, U STILL GET A PARCIPATORY AWARD!"},
        // A character index with no figure: the marker stands on no place.
        {50, 0, nullptr, nullptr, "", 7},
    };
    const keys::IntKey* trophies[] = {&keys::GoldTrophy, &keys::SilverTrophy, &keys::BronzeTrophy,
                                      &keys::ParticipationAward};
    for (const Case& c : cases) {
        SCOPED_TRACE("TANK " + std::to_string(c.tank) + ", SelectedCat " + std::to_string(c.selected));
        Cup cup;
        // Slot 5 is the last race; it is after this one that the standings give an award and go on
        // to the cup's end.
        keys::PrevLevel.write(cup.store(), 5);
        keys::SelectedCat.write(cup.store(), c.selected);
        // Set to 0 first, so that the 0 expected in the last row means that nothing was awarded.
        keys::CurrentAward.write(cup.store(), 0);
        cup.scores(40, 30, c.tank, 20, 10);
        // A trophy won in an earlier cup stays won.
        const keys::IntKey& earlier = c.award == 1 ? keys::SilverTrophy : keys::GoldTrophy;
        earlier.write(cup.store(), 1);
        ASSERT_TRUE(cup.run.load(kStandings));
        cup.until(cup.standings().kShowSeconds + 0.1f);
        ASSERT_EQ(sceneOf(cup.run), kCupEnd);
        EXPECT_EQ(keys::CurrentAward.read(cup.store()), c.award);
        // Goes through all four keys, so a trophy written by mistake shows up too. In the silver
        // case gold (earlier) and silver (won) read 1, and the other two 0.
        for (const keys::IntKey* t : trophies)
            EXPECT_EQ(t->read(cup.store()), (c.trophy && t->name == c.trophy) || t == &earlier ? 1 : 0) << t->name;
        EXPECT_EQ(keys::returning.read(cup.store()), keys::kSingleRacePage);

        // Taken only now, since the object exists only once the cup's end is the active scene.
        endLogic& end = cup.end();
        EXPECT_EQ(end.whichAward, c.award);
        EXPECT_EQ(textOf(end.Congrats), c.text);
        for (const Ref<GameObject>* a : {&end.goldTrophy, &end.silverTrophy, &end.bronzeTrophy, &end.participationAward})
            EXPECT_EQ((*a)->activeSelf(), c.shown && (*a)->name() == c.shown) << (*a)->name();
        // Only the player's own cat may stand there. Index 7 matches no entry, so in that row
        // every cat has to be hidden.
        for (size_t i = 0; i < end.differentCats.size(); ++i)
            EXPECT_EQ(end.differentCats[i]->activeSelf(), int(i) == c.selected) << keys::kCharacters[i];
        auto* face = end.catgod->getComponent<CatGod3DTextureControllers>();
        cup.run.step(400);  // past a blink or two
        EXPECT_EQ(face->talking, c.award == 1);
        // Judged by the texture the material holds at this moment, so a blink that put another
        // mouth back would be caught.
        const bool grinning = end.catgod->getComponent<MeshRenderer>()->material().mainTexture == face->mouthGrin;
        EXPECT_EQ(grinning, c.award == 1) << "the Rad Ivo grins at a gold, and keeps grinning";
    }
}

TEST(CupStandings, ANextRaceTheGameLacksEndsTheCupInOneLineAndKeepsEveryStoredKey) {
    // The two ways on from the standings: after slot 0 the missing scene is the next race, after
    // slot 5 it is the cup's end.
    for (int finished : {0, 5}) {
        SCOPED_TRACE(finished);
        Cup cup;
        const std::string missing =
            finished == 5 ? std::string(kCupEnd) : LevelCatalogue::game().cupScene(finished + 1);
        // Done before the standings load, so the scene is already gone when the countdown runs out
        // and they try to go on.
        dropFromBuildOrder(cup.run.engine, missing);
        keys::PrevLevel.write(cup.store(), finished);
        keys::CUP.write(cup.store(), 1);
        // LUDO's 11 is the highest, which makes the player first and gold the award when slot 5
        // was the last race.
        cup.scores(11, 7, 3, 5, 2);
        keys::BronzeTrophy.write(cup.store(), 1);
        keys::bestTime("SHOEMOUNTAIN_DIFFICULT").write(cup.store(), 41.5f);
        ASSERT_TRUE(cup.run.load(kStandings));
        cup.until(cup.standings().kShowSeconds + 0.1f);
        EXPECT_EQ(linesWith("the cup cannot go on to " + missing), 1);
        EXPECT_EQ(sceneOf(cup.run), "NewMenu");
        auto* menu = cup.run.engine.findObjectOfType<menuSelect>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->phase2_cup->activeSelf()) << "back on the cup page";
        // Every point and trophy as it was; after the last race the place
        // earned (the player's LUDO leads) is awarded before the cup's end
        // is found missing.
        const float kept[] = {11, 7, 3, 5, 2};
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(keys::cupScores()[i].read(cup.store()), kept[i]);
        EXPECT_EQ(keys::BronzeTrophy.read(cup.store()), 1);
        EXPECT_EQ(keys::bestTime("SHOEMOUNTAIN_DIFFICULT").read(cup.store()), 41.5f);
        EXPECT_EQ(keys::CUP.read(cup.store()), 1);
        EXPECT_EQ(keys::PrevLevel.read(cup.store()), finished);
        // Both outcomes matter: after slot 0 the cup was broken off, so leading it must not earn a
        // trophy.
        EXPECT_EQ(keys::GoldTrophy.read(cup.store()), finished == 5 ? 1 : 0) << "the place earned is awarded";
    }
}

// --- The cup's end ---------------------------------------------------------------------

TEST(CupEnd, TheCreditPagesTurnEveryThreeAndAHalfSecondsAndWrapRound) {
    Cup cup;
    keys::CurrentAward.write(cup.store(), keys::kSilver);
    ASSERT_TRUE(cup.run.load(kCupEnd));
    endLogic& end = cup.end();
    const size_t pages = end.endCredits.size();
    // With fewer than three pages, turning on and wrapping back would be hard to tell apart.
    ASSERT_GE(pages, 3u);
    // The pages hold a backslash followed by the letter n, not a line break. The checks on the
    // shown text below make sure that it was converted.
    for (const std::string& p : end.endCredits) EXPECT_NE(p.find("\\n"), std::string::npos) << "written with \\n: " << p;
    // Cursor -1 stands for no page yet, so the first turn brings it to page 0.
    cup.until(end.kFirstCredits - 0.05f);
    EXPECT_EQ(end.endCreditCursor, -1);
    EXPECT_EQ(textOf(end.endCreditsText), "");
    std::vector<int> cursors;
    // Runs one turn more than there are pages, so the last one must wrap: with 3 pages the cursors
    // read 0, 1, 2, 0.
    for (size_t i = 0; i <= pages; ++i) {
        cup.until(end.kFirstCredits + end.kCreditsEvery * float(i) + 0.02f);
        cursors.push_back(end.endCreditCursor);
        const std::string shown = textOf(end.endCreditsText);
        EXPECT_EQ(shown.find('\\'), std::string::npos) << shown;
        EXPECT_NE(shown.find('\n'), std::string::npos) << shown;
        // Looks again shortly before the next turn, to show that the page did not change early. It
        // is left out after the wrap, where the sequence is complete.
        if (i + 1 <= pages) {
            cup.until(end.kFirstCredits + end.kCreditsEvery * float(i + 1) - 0.05f);
            EXPECT_EQ(end.endCreditCursor, cursors.back()) << "a page stays 3.5 s";
        }
    }
    std::vector<int> expected;
    for (size_t i = 0; i < pages; ++i) expected.push_back(int(i));
    expected.push_back(0);
    EXPECT_EQ(cursors, expected);
    EXPECT_EQ(cup.end().endCreditsText->text, "YARN RACE\n\nA RACE OF CATS,\nYARN AND COINS");
}

TEST(CupEnd, EscapeBackOrTheLongWaitReturnsToTheMenusCupPage) {
    enum class Way { Escape, BackClick, BackGaze, Wait };
    for (Way way : {Way::Escape, Way::BackClick, Way::BackGaze, Way::Wait}) {
        SCOPED_TRACE(int(way));
        Cup cup;
        keys::CurrentAward.write(cup.store(), keys::kGold);
        ASSERT_TRUE(cup.run.load(kCupEnd));
        cup.until(2);
        ScriptedController& pad = *cup.run.controller;
        GameObject* back = cup.run.find("BACK");
        ASSERT_NE(back, nullptr);
        // The middle of the button's collider in world space, because the pointer hits the
        // collider and not the object's origin. The controller and the head both aim at this
        // point.
        const Vector3 at = back->transform().transformPoint(back->getComponent<BoxCollider>()->center);
        switch (way) {
            case Way::Escape: pad.tap(Key::Escape); break;
            case Way::BackClick: {
                pad.hand(Hand::Right).connected = true;
                pad.hand(Hand::Right).aimAt = at;
                // The aim gets a step of its own before the press, and the press one before the
                // release, so that the game sees them as separate frames. The release is taken up
                // by the steps after the switch.
                cup.run.step();
                pad.hand(Hand::Right).primary = true;
                cup.run.step();
                pad.hand(Hand::Right).primary = false;
                break;
            }
            case Way::BackGaze: {
                // No controller: the head looks at it and the pointer button clicks.
                pad.hand(Hand::Right).connected = false;
                const Vector3 eye = Camera::main(cup.run.engine)->transform().position();
                const Vector3 d = at - eye;
                // Pitch and yaw in degrees: 57.29578 converts from radians, and a positive pitch
                // looks down, hence -d.y. A button at d = (1, 0, 1) gives pitch 0 and yaw 45; one
                // at (0, -1, 1) gives pitch 45 and yaw 0.
                pad.head() = Vector3(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f,
                                     std::atan2(d.x, d.z) * 57.29578f, 0);
                cup.run.step();
                pad.press(ScriptButton::ofPointer(0));
                cup.run.step();
                pad.release(ScriptButton::ofPointer(0));
                break;
            }
            case Way::Wait:
                cup.until(endLogic::kBackToMenuAfter - 0.1f);
                EXPECT_EQ(sceneOf(cup.run), kCupEnd) << "not before 142 s";
                cup.until(endLogic::kBackToMenuAfter);
                break;
        }
        cup.run.step(2);
        ASSERT_EQ(sceneOf(cup.run), "NewMenu");
        auto* menu = cup.run.engine.findObjectOfType<menuSelect>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->phase2_cup->activeSelf()) << "the menu opens its cup page";
        EXPECT_FALSE(menu->phase1->activeSelf());
        // The stored page is used once: the menu sets it back to 0 on opening, so a later visit
        // does not jump to the cup page again.
        EXPECT_EQ(keys::returning.read(cup.store()), 0) << "and has taken the page";
        // "CurrentAward" was set to gold by hand and the standings never ran. The trophy key is
        // theirs to write, so it has to stay 0 here.
        EXPECT_EQ(keys::GoldTrophy.read(cup.store()), 0) << "the cup's end writes no trophy of its own";
    }
}

// --- Whole cups -----------------------------------------------------------------------

namespace {

// "1. SCRAM (you) 8 coins" -> {SCRAM, 8}.
std::optional<std::pair<std::string, int>> placeLine(const std::string& line) {
    // Room for the 15 characters that %15s may read and the closing null; change the two together.
    char name[16];
    int place = 0, coins = 0;
    // Both conversions must succeed, which turns away messages that do not begin with a number,
    // such as "race over: ".
    if (std::sscanf(line.c_str(), "%d. %15s", &place, name) != 2) return std::nullopt;
    const size_t after = line.find(name) + std::strlen(name);
    // The "(you)" form is tried first, then the plain one; neither matches the other's text. For
    // "1. SCRAM (you) 8 coins" the rest is " (you) 8 coins" and gives 8; for "2. LUDO 5 coins" the
    // first try converts nothing and the second gives 5.
    if (std::sscanf(line.c_str() + after, " (you) %d", &coins) != 1 && std::sscanf(line.c_str() + after, " %d", &coins) != 1)
        return std::nullopt;
    return std::pair{std::string(name), coins};
}

// "cup after FOOT HILLS: SCRAM 8, LUDO (you) 5, ..." -> its title, and the
// names and points in board order.
struct StandingsLine {
    std::string after;
    std::vector<std::pair<std::string, int>> board;
    std::string you;
};
std::optional<StandingsLine> standingsLine(const std::string& line) {
    if (!line.starts_with("cup after ")) return std::nullopt;
    StandingsLine s;
    const size_t colon = line.find(':');
    // "cup after " is 10 characters long. In "cup after FOOT HILLS: ..." the colon is at 20, so
    // the title is the 10 characters from position 10.
    s.after = line.substr(10, colon - 10);
    // Without a colon, npos + 1 wraps to 0 and the whole line is read as the board. Its first item
    // then begins with "cup after", which has no number where one is needed, so the result is
    // nullopt.
    std::string rest = line.substr(colon + 1);
    size_t at = 0;
    while (at < rest.size()) {
        const size_t comma = rest.find(',', at);
        std::string item = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char name[16];
        int points = 0;
        // Only an item with "(you)" converts both fields here. " SCRAM 8" stops after the name and
        // falls to the plain form; an item that fits neither rejects the whole line.
        if (std::sscanf(item.c_str(), " %15s (you) %d", name, &points) == 2) {
            s.you = name;
        } else if (std::sscanf(item.c_str(), " %15s %d", name, &points) != 2) {
            return std::nullopt;
        }
        s.board.emplace_back(name, points);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return s;
}

// A cup played by the bots from the menu's start scene, every race as the
// level makes it: the yarn drawn through every crystal and raced until the
// clock runs out or every coin is taken.
struct CupGame {
    LevelRun run;
    std::vector<std::string> scenes;  // each scene as it started
    // The plan has to be set before play() loads the start scene, as the menu bot follows it from
    // there.
    explicit CupGame(const bots::MenuPlan& plan) {
        run.engine.addSystem<app::SceneLines>();
        run.pilot->bots.menu.setPlan(plan);
    }
    // Returns the director's failure text, or an empty string if there was none. Running out of
    // time is reported as a failed expectation instead, so callers that compare with "" are still
    // covered. The limit is engine time for the whole run, not level time.
    std::string play(float seconds) {
        EXPECT_TRUE(run.load(LevelCatalogue::game().startScene()));
        // No load count equals -1, so the first pass records the start scene too.
        long loads = -1;
        for (;;) {
            // Goes by the number of loads rather than the name, so a scene loaded twice in a row
            // would be recorded twice. It comes before the check for the end, or the last menu
            // would be missing from the list.
            if (run.engine.scenes().loadCount() != loads) {
                loads = run.engine.scenes().loadCount();
                scenes.push_back(sceneOf(run));
            }
            if (run.pilot->director.runOver() || run.engine.time().time() >= seconds) break;
            run.step();
            if (std::string f = run.pilot->director.failure(run.engine); !f.empty()) return f;
        }
        EXPECT_TRUE(run.pilot->director.runOver()) << "the cup was not over in " << seconds << " s";
        return {};
    }
};

}  // namespace

TEST(CupGame, FromTheMenuThroughSixRacesAndTheirStandingsToTheTrophyAndTheCupPage) {
    CupGame game({bots::GameMode::Cup});
    ASSERT_EQ(game.play(1500), "");
    const LevelCatalogue& cat = LevelCatalogue::game();

    std::vector<std::string> expected = {"Intro", "NewMenu"};
    for (int slot = 0; slot < 6; ++slot) {
        expected.push_back(cat.cupScene(slot));
        expected.push_back(kStandings);
    }
    expected.push_back(kCupEnd);
    expected.push_back("NewMenu");
    EXPECT_EQ(game.scenes, expected);

    // Each race's coins, from the results the level bot read, added up by
    // character; each standings line is the running sum, in board order.
    std::map<std::string, int> sum;
    std::vector<StandingsLine> standings;
    std::vector<std::string> awards;
    int racesSeen = 0;
    // The order of the messages matters: a race's places come before the standings that follow it,
    // so at each standings line the sum holds exactly the races run so far.
    for (const std::string& m : game.run.messages) {
        if (m.starts_with("race over: ")) ++racesSeen;
        if (auto p = placeLine(m)) sum[p->first] += p->second;
        if (auto s = standingsLine(m)) {
            SCOPED_TRACE(m);
            EXPECT_EQ(s->you, "LUDO");
            ASSERT_EQ(s->board.size(), 5u);
            for (size_t i = 0; i < 5; ++i) {
                EXPECT_EQ(s->board[i].second, sum[s->board[i].first]) << s->board[i].first;
                if (i > 0) {
                    EXPECT_LE(s->board[i].second, s->board[i - 1].second) << "highest first";
                }
            }
            standings.push_back(*s);
        }
        if (m.starts_with("cup over: ")) awards.push_back(m);
    }
    EXPECT_EQ(racesSeen, 6);
    ASSERT_EQ(standings.size(), 6u);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(standings[size_t(slot)].after, cat.cupLevelName(slot));
    // The stored points are the coins each character held, over all six.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(keys::cupScores()[i].read(game.run.engine.prefs()), float(sum[std::string(keys::kCharacters[i])]))
            << keys::kCharacters[i];
    int total = 0;
    for (auto& [name, coins] : sum) total += coins;
    EXPECT_GT(total, 0) << "the racers took coins";

    // The award is the player's place on the last board.
    const std::vector<std::pair<std::string, int>>& last = standings.back().board;
    // Stays 0 if LUDO is not on the board; otherwise it is the index plus one, so index 0 is first
    // place.
    int place = 0;
    for (size_t i = 0; i < last.size(); ++i)
        if (last[i].first == "LUDO") place = int(i) + 1;
    ASSERT_EQ(awards.size(), 1u);
    const keys::IntKey* trophy = keys::trophyFor(place);
    ASSERT_NE(trophy, nullptr);
    // The line must name the award, the place and the trophy key with its new value. First place
    // ends in "CurrentAward 1, GoldTrophy 1".
    EXPECT_EQ(awards[0], "cup over: " + bots::awardName(place) + ", CurrentAward " + std::to_string(place) + ", " +
                             trophy->name + " 1");
    EXPECT_EQ(keys::CurrentAward.read(game.run.engine.prefs()), place);
    EXPECT_EQ(trophy->read(game.run.engine.prefs()), 1);
    auto* menu = game.run.engine.findObjectOfType<menuSelect>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->phase2_cup->activeSelf()) << "back on the cup page";
}

TEST(CupGame, TheWarpWithEveryGoldenBurgerRacesOnlyTheFinalLevel) {
    CupGame game({bots::GameMode::Cup, "FOOT HILLS", "EASY", {"WARP"}});
    PreferenceStore& store = game.run.engine.prefs();
    // The burger is stored under a level's hard scene, and the warp is tried here with all of them
    // won.
    for (const CatalogueLevel& l : LevelCatalogue::game().levels()) keys::goldenBurger(l.hardScene).write(store, 1);
    // Points left from an earlier cup: the warp starts a cup of its own.
    keys::SCRAM_SCORE.write(store, 33);
    ASSERT_EQ(game.play(400), "");
    const std::string finalLevel = LevelCatalogue::game().finalLevel().scene;
    // The warp enters by way of the standings, as if FINAL CASTLE had just been run, and their
    // countdown leads on to the final level. That is why one race comes with two standings.
    EXPECT_EQ(game.scenes, (std::vector<std::string>{"Intro", "NewMenu", kStandings, finalLevel, kStandings, kCupEnd,
                                                     "NewMenu"}));
    std::vector<std::string> lines;
    for (const std::string& m : game.run.messages)
        if (m.starts_with("cup after ")) lines.push_back(m);
    ASSERT_EQ(lines.size(), 2u);
    // All zeros, although SCRAM had 33 stored, and with everyone equal the board keeps the scene's
    // own order.
    EXPECT_EQ(lines[0], "cup after FINAL CASTLE: LUDO (you) 0, SHADE 0, TANK 0, SCRAM 0, MITTENS 0");
    // Only the title is fixed; the points depend on how the race went.
    EXPECT_TRUE(lines[1].starts_with("cup after RAD IVO: ")) << lines[1];
}

TEST(CupGame, AContinueClickTheGameDoesNotTakeStopsTheRunInOneLineWithThePointsKept) {
    // The results' continue button loses its collider as the panel shows:
    // the bot's click meets nothing, and the level would wait for ever.
    CupGame game({bots::GameMode::Cup});
    ASSERT_TRUE(game.run.load(LevelCatalogue::game().startScene()));
    std::string failure;
    float stuckAt = -1;
    // Steps by hand instead of calling play(), because the button has to be disabled in the middle
    // of the run, at the first frame the results are up.
    while (failure.empty() && game.run.engine.time().time() < 400) {
        game.run.step();
        failure = game.run.pilot->director.failure(game.run.engine);
        // There is no player outside a level, for instance in the menu, so both lookups may give
        // null.
        Kitten* k = game.run.player();
        GameObject* panel = k ? k->raceResults.get() : nullptr;
        if (stuckAt < 0 && panel && panel->activeInHierarchy()) {
            Transform* button = panel->transform().find("ContinueForward");
            ASSERT_NE(button, nullptr);
            // The button stays visible and only its collider is switched off, so the bot finds it
            // and clicks, but the pointer has nothing to hit.
            button->gameObject().getComponent<BoxCollider>()->setEnabled(false);
            stuckAt = game.run.levelTime();
        }
    }
    ASSERT_GE(stuckAt, 0) << "the results never showed";
    EXPECT_EQ(failure, "the results would not be confirmed: the continue button did not take the click");
    // The cup must not have moved on without the click: the first race is still the active scene.
    EXPECT_EQ(sceneOf(game.run), LevelCatalogue::game().cupScene(0));
    EXPECT_GT(game.run.levelTime(), stuckAt + 5) << "the bot gives the game time to move on";
    // The upper bound shows that the bot gives up by itself, long before the loop's own limit of
    // 400 s.
    EXPECT_LT(game.run.levelTime(), stuckAt + 8);
    // The race's points were scored as it ended; nothing is lost.
    float points = 0;
    for (const keys::FloatKey& score : keys::cupScores()) points += score.read(game.run.engine.prefs());
    EXPECT_GT(points, 0);
}
