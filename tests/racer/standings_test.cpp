// The standings board and the Rad Ivo's verdict, as the prefabs ship them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "StandingsFixture.h"
#include "game/StoredKeys.h"
#include "platform/render/SpriteRenderer.h"

using namespace yr;

namespace {

// Index i means the same face here, in the refs array of the first test and in
// standingsart::kFaces, so the three have to be reordered together. These indices are not the
// codes characterEmotions takes: Shock is index 3 but code 4, and Intense is index 4 but code 2.
const char* const kFaceObjects[] = {"Blink", "Happy", "Geo", "Shock", "Intense", "Wut"};

// gtest makes a new fixture object for each test, so every test starts from a freshly loaded scene
// and moves, scores or faces set by one never reach the next.
class StandingsBoard : public ::testing::Test {
protected:
    // A fatal assertion inside loadStandingsScene returns only from that helper, so the root and
    // the board are checked again here before they are used. A fatal failure in SetUp makes gtest
    // skip the test body, which lets the tests use board unchecked.
    void SetUp() override {
        test::loadStandingsScene(engine);
        GameObject* root = engine.find("RankingSystem");
        ASSERT_NE(root, nullptr);
        board = root->getComponent<RankingSystemControls>();
        ASSERT_NE(board, nullptr);
        for (std::string_view c : keys::kCharacters) ASSERT_NE(board->figureOf(c), nullptr) << c;
    }

    // Only for names in keys::kCharacters, the ones SetUp checked.
    GameObject& figure(std::string_view name) {
        return *board->figureOf(name);  // SetUp made sure there is one
    }
    // The names of the faces shown on a figure.
    std::vector<std::string> shownFaces(std::string_view name) {
        // Looks at the direct children of Faces and at each one's own active flag. The result is
        // empty when no face is shown, and comparing it with a one-name vector catches both a
        // missing face and a second one left on.
        std::vector<std::string> shown;
        GameObject* faces = figure(name).findChild("Faces");
        for (Transform* t : faces->transform().children())
            if (t->gameObject().activeSelf()) shown.push_back(t->gameObject().name());
        return shown;
    }
    std::string score(std::string_view name) { return figure(name).getComponent<CharacterExpression>()->Score->text; }

    // Everything the board's operations can change.
    struct Snapshot {
        std::vector<Vector3> positions;
        std::vector<std::string> scores;
        std::vector<std::vector<std::string>> faces;
        // Compares the three vectors element by element, so both snapshots must list the
        // characters in the same order; snapshot() ensures this by walking keys::kCharacters.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        Snapshot s;
        for (std::string_view c : keys::kCharacters) {
            s.positions.push_back(figure(c).transform().position());
            s.scores.push_back(score(c));
            s.faces.push_back(shownFaces(c));
        }
        return s;
    }

    Engine engine;
    // Points into the scene that engine holds, so it is good only while that scene is loaded.
    RankingSystemControls* board = nullptr;
};

TEST_F(StandingsBoard, EachCharacterHasItsFigureSixFacesAndAScore) {
    for (std::string_view c : keys::kCharacters) {
        SCOPED_TRACE(std::string(c));
        GameObject& f = figure(c);
        EXPECT_EQ(f.name(), c);  // the cup standings address figures by object name
        auto* face = f.getComponent<CharacterExpression>();
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(face->Score);
        // Same order as kFaceObjects, since the loop below pairs them by index.
        const Ref<GameObject>* refs[] = {&face->blink, &face->happy, &face->geo, &face->shock, &face->intense, &face->wut};
        for (size_t i = 0; i < 6; ++i) {
            GameObject* obj = refs[i]->get();
            ASSERT_NE(obj, nullptr) << kFaceObjects[i];
            EXPECT_EQ(obj->name(), kFaceObjects[i]);
            EXPECT_TRUE(obj->transform().isChildOf(f.transform()));
            auto* sprite = obj->getComponent<SpriteRenderer>();
            ASSERT_NE(sprite, nullptr);
            ASSERT_TRUE(sprite->sprite);
            EXPECT_EQ(sprite->sprite->name, "catFace_" + std::string(standingsart::kFaces[i]));
        }
        // The state the prefab starts in. Later tests build on it: a shown Blink and a score of 0
        // are what a wrongly accepted call would visibly change.
        EXPECT_EQ(shownFaces(c), std::vector<std::string>{"Blink"});
        EXPECT_EQ(score(c), "0");
    }
    // Places count from 1, not 0.
    for (int place = 1; place <= 5; ++place) EXPECT_NE(board->markerOf(place), nullptr) << place;
}

TEST_F(StandingsBoard, NamesPlacesAndCodesOutsideTheTablesChangeNothing) {
    const Snapshot before = snapshot();
    // Near misses in case and spacing as well as unknown names. The other arguments are all valid
    // (9 points, place 3, code 4), so only the name can be the reason nothing changes.
    for (const char* name : {"ludo", "Ludo", "LUDO ", "", "RADIVO", "Competitor"}) {
        board->pointsToCharacter(name, 9);
        board->moveCharacterToPosition(name, 3);
        board->characterEmotions(name, 4);
    }
    // Here the name is valid and the number is not: 0 and 6 lie just outside places 1 to 5, as 0
    // and 7 below lie just outside codes 1 to 6. TANK must also keep its Blink, so a bad code may
    // not clear the face first.
    for (int place : {0, 6, -1, 100}) board->moveCharacterToPosition("LUDO", place);
    for (int code : {0, 7, -1, 36}) board->characterEmotions("TANK", code);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(StandingsBoard, MovesOnlyThePositionAndLeavesSharedPlacesAlone) {
    // Turned and moved, so the markers' world positions differ from their local ones.
    GameObject& panel = *engine.find("LivePositions");
    panel.transform().setEulerAngles({0, 35, 10});
    panel.transform().setLocalScale({1.5f, 1.5f, 1.5f});
    // Read after the panel is turned and scaled, so that only the moves below come between these
    // values and their checks.
    const Quaternion turn = figure("LUDO").transform().rotation();
    const Vector3 scale = figure("LUDO").transform().localScale();
    const Vector3 scramAt = figure("SCRAM").transform().position();

    board->moveCharacterToPosition("LUDO", 2);
    board->moveCharacterToPosition("TANK", 2);
    // Taken from the SecondPlace field rather than markerOf, which ties the number 2 to that
    // marker.
    const Vector3 second = board->SecondPlace->transform().position();
    EXPECT_TRUE(figure("LUDO").transform().position() == second) << figure("LUDO").transform().position();
    EXPECT_TRUE(figure("TANK").transform().position() == second);
    EXPECT_TRUE(figure("SCRAM").transform().position() == scramAt);
    EXPECT_TRUE(figure("LUDO").transform().rotation() == turn);
    EXPECT_TRUE(figure("LUDO").transform().localScale() == scale);

    // One of two figures sharing a place leaves it, and the other must not be shifted.
    board->moveCharacterToPosition("LUDO", 5);
    EXPECT_TRUE(figure("LUDO").transform().position() == board->FifthPlace->transform().position());
    EXPECT_TRUE(figure("TANK").transform().position() == second);
}

TEST_F(StandingsBoard, EveryFaceOperationLeavesExactlyOneFaceShown) {
    // Ties each code to its face object and to the member function that shows the same face.
    const struct {
        int code;
        const char* face;
        void (CharacterExpression::*op)();
    } table[] = {
        {1, "Blink", &CharacterExpression::beBlink}, {2, "Intense", &CharacterExpression::beIntense},
        {3, "Happy", &CharacterExpression::beHappy}, {4, "Shock", &CharacterExpression::beShock},
        {5, "Wut", &CharacterExpression::beWut},     {6, "Geo", &CharacterExpression::beGeo},
    };
    for (std::string_view c : keys::kCharacters) {
        auto* face = figure(c).getComponent<CharacterExpression>();
        for (const auto& row : table) {
            SCOPED_TRACE(std::string(c) + " " + row.face);
            // From every other face, by code and by the operation itself.
            for (const auto& from : table) {
                (face->*from.op)();
                // The starting face was set by direct call, so this step tests the code path
                // alone. With six starts for six targets, the 36 pairs include asking for the face
                // already shown.
                board->characterEmotions(c, row.code);
                EXPECT_EQ(shownFaces(c), std::vector<std::string>{row.face});
                (face->*from.op)();
                (face->*row.op)();
                EXPECT_EQ(shownFaces(c), std::vector<std::string>{row.face});
            }
        }
        // The one operation that leaves no face at all, so every figure is blank when the loop
        // ends.
        face->nullAllFaces();
        EXPECT_TRUE(shownFaces(c).empty());
    }
    // Faces belong to one figure: another's stay as they were.
    board->characterEmotions("SCRAM", 4);
    board->characterEmotions("SHADE", 3);
    EXPECT_EQ(shownFaces("SCRAM"), std::vector<std::string>{"Shock"});
}

TEST_F(StandingsBoard, ScoreLabelsReadBackAsTheirPoints) {
    // The text is the short form, with no trailing zeros: 7 and not 7.0. The float nearest 0.1 is
    // not exactly 0.1, yet "0.1" parses back to that same float, so exact equality holds.
    const struct {
        float points;
        const char* text;
    } table[] = {{7, "7"}, {2.5f, "2.5"}, {0, "0"}, {12, "12"}, {0.1f, "0.1"}, {-1, "-1"}, {31.25f, "31.25"}};
    for (const auto& row : table) {
        board->pointsToCharacter("MITTENS", row.points);
        EXPECT_EQ(score("MITTENS"), row.text);
        EXPECT_EQ(std::strtof(score("MITTENS").c_str(), nullptr), row.points) << row.text;
    }
    // Any float reads back as itself, however it is written.
    for (float points : {1e6f, 123456.7f, 1.0f / 3.0f, 1e-7f}) {
        // Only the value read back is checked, not the spelling, because strtof accepts plain and
        // exponent notation alike. A third needs more digits than a fixed short format such as %g
        // would print.
        board->pointsToCharacter("TANK", points);
        EXPECT_EQ(std::strtof(score("TANK").c_str(), nullptr), points) << score("TANK");
    }
    // Never given points in this test, so it still has the prefab's score.
    EXPECT_EQ(score("LUDO"), "0");
}

TEST_F(StandingsBoard, TheVerdictShowsOneDisplayAndBlocksThePauseMenuWhileUp) {
    GameObject* root = engine.find("CatGodAnnouncements");
    ASSERT_NE(root, nullptr);  // the racer finds it by this name
    auto* verdict = root->getComponent<CatGodAnnouncementController>();
    ASSERT_NE(verdict, nullptr);
    GameObject* win = verdict->win.get();
    GameObject* lose = verdict->lose.get();
    ASSERT_TRUE(win && lose);
    EXPECT_NE(win, lose);
    EXPECT_FALSE(verdict->enabledWinLose);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(lose->activeSelf());

    verdict->enableWin();
    EXPECT_TRUE(win->activeSelf());
    EXPECT_FALSE(lose->activeSelf());
    EXPECT_TRUE(verdict->enabledWinLose);
    // Called while the win display is still up, with no disableAnnouncements between, so
    // enableLose itself has to hide the other display.
    verdict->enableLose();
    EXPECT_FALSE(win->activeSelf());
    EXPECT_TRUE(lose->activeSelf());
    EXPECT_TRUE(verdict->enabledWinLose);
    verdict->disableAnnouncements();
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(lose->activeSelf());
    EXPECT_FALSE(verdict->enabledWinLose);
}

TEST(CatGodAnnouncementController, StartClearsTheFlagAndLeavesTheDisplaysAsTheSceneHasThem) {
    Engine engine;
    GameObject& root = engine.createObject("CatGodAnnouncements");
    GameObject& win = engine.createObject("Win", &root.transform());
    GameObject& lose = engine.createObject("Lose", &root.transform());
    lose.setActive(false);
    auto& verdict = root.addComponent<CatGodAnnouncementController>();
    verdict.win = win;
    verdict.lose = lose;
    // Set before the first step, so that finding it false afterwards shows it was cleared on
    // start. Win is left active and Lose inactive for the same reason: a start that hid or showed
    // both would fail one of the checks.
    verdict.enabledWinLose = true;
    engine.step(0.02f);
    EXPECT_FALSE(verdict.enabledWinLose);
    EXPECT_TRUE(win.activeSelf());
    EXPECT_FALSE(lose.activeSelf());

    // With its displays gone it still keeps its flag.
    engine.destroy(win);
    engine.destroy(lose);
    engine.step(0.02f);
    // The flag has to follow the calls even though win and lose now refer to destroyed objects.
    verdict.enableWin();
    EXPECT_TRUE(verdict.enabledWinLose);
    verdict.disableAnnouncements();
    EXPECT_FALSE(verdict.enabledWinLose);
}

}  // namespace
