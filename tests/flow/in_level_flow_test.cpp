// Where a level goes once it is over or left, and the buttons of the pause
// menu and its dialog. Scenes are tiny documents: an "OverLord" and, for the
// button tests, the menu's objects; the keys go through the real store.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "flow/MenuButton.h"
#include "flow/OverLordGameLogic.h"
#include "game/StoredKeys.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/DocumentSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"

using namespace yr;

namespace {

// Loads a level made of a few objects into a real engine, writes the keys of the game mode, then
// calls the flow controller or presses a button. The keys can be checked straight after the call,
// but the new scene is only looked for after one more frame. What matters throughout is the
// pairing of the scene reached with the keys left behind for it, and that repeated calls do not
// act twice.
constexpr const char* kFlowOnly = R"({ "objects": [ { "name": "OverLord", "components": [ { "type": "OverLordGameLogic" } ] } ] })";

// The pause menu's buttons as a level lays them out: the main ones in a
// holder, the dialog's apart and hidden.
constexpr const char* kWithButtons = R"({ "objects": [
  { "name": "OverLord", "components": [ { "type": "OverLordGameLogic",
      "menu": "/PauseMenu", "baseButtonsHolder": "/PauseMenu/BaseButtons", "dialog": "/PauseMenu/Dialog" } ] },
  { "name": "PauseMenu", "children": [
    { "name": "BaseButtons", "children": [
      { "name": "Reset", "components": [ { "type": "MenuButton", "dialog": "/PauseMenu/Dialog" } ] },
      { "name": "Menu", "components": [ { "type": "MenuButton", "dialog": "/PauseMenu/Dialog" } ] },
      { "name": "Sound", "components": [ { "type": "MenuButton" } ] },
      { "name": "Lamp", "components": [ { "type": "MenuButton", "whichButtonIsThis": 3 } ] } ] },
    { "name": "Dialog", "active": false, "children": [
      { "name": "Yes", "components": [ { "type": "MenuButton", "dialog": "/PauseMenu/Dialog" } ] },
      { "name": "No", "components": [ { "type": "MenuButton", "dialog": "/PauseMenu/Dialog" } ] } ] } ] } ] })";

// Every scene the flow may move to, each a document with only its flow
// controller; `missing` scenes are in the build order with no document.
struct FlowLevels {
    Engine engine;

    // The order matters: component types are registered before a document names them, and the
    // documents are installed before the level is loaded from them.
    explicit FlowLevels(const std::string& level, const char* levelDocument = kFlowOnly,
                        std::vector<std::string> missing = {}) {
        app::registerComponents();
        std::vector<std::string> all = {"SHOEMOUNTAIN_EASY", "ONBOARDING_EASY", "ONBOARDING_PLAIN_SHOOTER",
                                        "CATGOD_EASY",       "PIKE_DIFFICULT",  "NewMenu",
                                        "CupStandings",      "SwitchPlayers_MP", "MultiPlayerEnd"};
        std::map<std::string, std::string> docs;
        std::string order = "[";
        for (const std::string& s : all) {
            // The list starts as "[" with size 1, so the first name gets no comma before it.
            order += (order.size() > 1 ? ", \"" : "\"") + s + "\"";
            // A missing scene keeps its place in the build order, so asking for it fails for want
            // of a document and not for an unknown name.
            if (std::find(missing.begin(), missing.end(), s) == missing.end())
                docs["scenes/" + s + ".json"] = s == level ? levelDocument : kFlowOnly;
        }
        docs["scenes/build-order.json"] = order + "]";
        installSceneDocuments(engine, std::make_shared<MemorySource>(docs));
        EXPECT_TRUE(engine.scenes().loadScene(level));
        // Lets the components start, so that the buttons have taken their codes and found the flow
        // controller before a test uses them.
        engine.step(0.02f);
    }
    OverLordGameLogic& flow() { return *engine.find("OverLord")->getComponent<OverLordGameLogic>(); }
    // The result of find is used unchecked, so the object must be there. The tests reach Yes and
    // No only after Menu or Reset has opened the dialog.
    MenuButton& button(const char* name) { return *engine.find(name)->getComponent<MenuButton>(); }
    std::string sceneAfterAFrame() {
        engine.step(0.02f);
        return engine.scenes().activeScene().name;
    }
    PreferenceStore& prefs() { return engine.prefs(); }
};

}  // namespace

TEST(MoveOnWithDelay, GoesWhereTheModeAndHotSeatPhaseSay) {
    struct Case {
        const char* what;
        const char* level;
        int cup, hotSeat;
        const char* next;
        int returning;      // -1: not written
        int prevLevel;      // -1: not written
        int hotSeatAfter;
    };
    // In a cup, PrevLevel records which cup level was driven: 5 for CATGOD_EASY, 2 for
    // PIKE_DIFFICULT. A level outside the cup still goes to the standings but leaves the key
    // unwritten.
    const Case cases[] = {
        {"a single race", "SHOEMOUNTAIN_EASY", 0, 0, "NewMenu", keys::kSingleRacePage, -1, 0},
        {"the tutorial race", "ONBOARDING_EASY", 0, 0, "NewMenu", keys::kMainPage, -1, 0},
        {"the cup's last level", "CATGOD_EASY", 1, 0, "CupStandings", -1, 5, 0},
        {"a cup level", "PIKE_DIFFICULT", 1, 0, "CupStandings", -1, 2, 0},
        {"a level outside the cup, in a cup", "SHOEMOUNTAIN_EASY", 1, 0, "CupStandings", -1, -1, 0},
        {"the hot seat's last drive", "SHOEMOUNTAIN_EASY", 0, keys::kHotSeatOver, "MultiPlayerEnd", -1, -1, 0},
        {"player 2 drove player 1's track", "SHOEMOUNTAIN_EASY", 0, keys::kPlayer2DrivesPlayer1, "SwitchPlayers_MP",
         -1, -1, keys::kPlayer2DrivesPlayer1},
        {"player 1 drove player 2's track", "SHOEMOUNTAIN_EASY", 0, keys::kPlayer1DrivesPlayer2, "SwitchPlayers_MP",
         -1, -1, keys::kPlayer1DrivesPlayer2},
        {"player 2 draws next", "SHOEMOUNTAIN_EASY", 0, keys::kPlayer2Draws, "SHOEMOUNTAIN_EASY", -1, -1,
         keys::kPlayer2Draws},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own engine; a key left from an earlier row would break the checks that
        // a key was not written.
        FlowLevels levels(c.level);
        keys::CUP.write(levels.prefs(), c.cup);
        keys::MULTIPLAYER.write(levels.prefs(), c.hotSeat);
        levels.flow().moveOnWithDelay();
        EXPECT_EQ(levels.sceneAfterAFrame(), c.next);
        EXPECT_EQ(keys::returning.read(levels.prefs()), c.returning < 0 ? 0 : c.returning);
        // An unwritten key reads as 0, so the value alone cannot tell a written 0 from no write at
        // all.
        EXPECT_EQ(levels.prefs().hasKey("returning"), c.returning >= 0);
        EXPECT_EQ(levels.prefs().hasKey("PrevLevel"), c.prevLevel >= 0);
        if (c.prevLevel >= 0) {
            EXPECT_EQ(keys::PrevLevel.read(levels.prefs()), c.prevLevel);
        }
        // Only the last phase, kHotSeatOver, ends the hot seat and puts the key back to 0; the
        // other phases stay for the next scene to read.
        EXPECT_EQ(keys::MULTIPLAYER.read(levels.prefs()), c.hotSeatAfter);
        // The level's name is stored only for the hand-over scene. When player 2 draws next, the
        // same level loads again and no name is kept.
        const bool handOver = std::string(c.next) == "SwitchPlayers_MP";
        EXPECT_EQ(keys::MULTIPLAYER_LEVEL.read(levels.prefs()), handOver ? c.level : "");
    }
}

TEST(MainMenu, OpensTheMenuOnThePageOfTheModeLeftAndOnlyOnce) {
    struct Case {
        const char* level;
        int cup, hotSeat, constellation;
        int returning;
    };
    // Leaving an onboarding level opens the onboarding page even with all three modes set, as the
    // first row shows.
    const Case cases[] = {
        {"ONBOARDING_PLAIN_SHOOTER", 1, 1, 1, keys::kOnboardingPage},
        {"ONBOARDING_EASY", 0, 0, 0, keys::kOnboardingPage},
        {"SHOEMOUNTAIN_EASY", 0, 0, 0, keys::kSingleRacePage},
        {"SHOEMOUNTAIN_EASY", 0, 0, 1, keys::kConstellationPage},
        {"SHOEMOUNTAIN_EASY", 0, 1, 0, keys::kHotSeatPage},
        {"SHOEMOUNTAIN_EASY", 1, 0, 0, keys::kCupPage},
        // The tests run in order and the last true one wins.
        {"SHOEMOUNTAIN_EASY", 1, 1, 1, keys::kCupPage},
        // A hot-seat phase other than 1 opens no particular page.
        {"SHOEMOUNTAIN_EASY", 0, keys::kPlayer2Draws, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.cup) + std::to_string(c.hotSeat) +
                     std::to_string(c.constellation));
        FlowLevels levels(c.level);
        keys::CUP.write(levels.prefs(), c.cup);
        keys::MULTIPLAYER.write(levels.prefs(), c.hotSeat);
        keys::CONSTALLATION.write(levels.prefs(), c.constellation);
        // Stands for a paused game. The scene must still change on the next step although game
        // time is stopped.
        levels.engine.time().setTimeScale(0);
        levels.flow().mainMenu();
        EXPECT_EQ(keys::returning.read(levels.prefs()), c.returning);
        // A second call in the same frame changes nothing.
        keys::returning.write(levels.prefs(), 99);
        levels.flow().mainMenu();
        EXPECT_EQ(keys::returning.read(levels.prefs()), 99);
        EXPECT_EQ(levels.sceneAfterAFrame(), "NewMenu");
        EXPECT_EQ(levels.engine.time().timeScale(), 0) << "the menu sets the time scale itself";
    }
}

TEST(MovingOn, ASceneWithoutItsDocumentIsRefusedInOneLineAndTheLevelStays) {
    FlowLevels levels("SHOEMOUNTAIN_EASY", kWithButtons, {"NewMenu", "CupStandings"});
    levels.engine.time().setTimeScale(0);
    // Kept to compare addresses at the end; a reload of the level would have made a new menu
    // object.
    GameObject* menu = levels.engine.find("PauseMenu");
    Log::clear();
    levels.button("Menu").pressMe();
    levels.engine.step(0.02f);  // the dialog's buttons start
    levels.button("Yes").pressMe();
    levels.button("Yes").pressMe();  // guarded: no second try
    levels.flow().moveOnInLife();    // a cup would go to its standings, which are missing too
    levels.flow().moveOnInLife();
    // Two presses of Yes and two calls of moveOnInLife make four tries, but only two may log a
    // refusal. A count of three or four means a repeat got past its guard.
    int refusals = 0;
    for (const std::string& line : Log::lines())
        if (line.find("couldn't be loaded") != std::string::npos) ++refusals;
    EXPECT_TRUE(Log::contains("Scene 'NewMenu' couldn't be loaded because it has no document yet"));
    EXPECT_EQ(refusals, 2) << "one line per scene asked for";
    EXPECT_EQ(levels.sceneAfterAFrame(), "SHOEMOUNTAIN_EASY");
    EXPECT_EQ(levels.engine.find("PauseMenu"), menu) << "the level's objects are the same ones";
    // A refused move leaves the game paused as it was, since the player is still in the pause
    // menu's level.
    EXPECT_EQ(levels.engine.time().timeScale(), 0);
}

TEST(MenuButtons, TakeTheirCodeFromTheirNameAndConfirmThroughTheDialog) {
    FlowLevels levels("SHOEMOUNTAIN_EASY", kWithButtons);
    // The document gives this button no code, so it comes from the object's name. Lamp is a name
    // without a code of its own and keeps the 3 from its document.
    EXPECT_EQ(levels.button("Reset").whichButtonIsThis, MenuButton::kReset);
    EXPECT_EQ(levels.button("Lamp").whichButtonIsThis, 3) << "another name keeps the author's code";
    // The document sets no such reference either; the button finds the controller itself.
    EXPECT_EQ(levels.button("Reset").overlord.get(), &levels.flow());
    GameObject* base = levels.engine.find("BaseButtons");

    // "Menu" asks first; "No" takes the question back.
    levels.button("Menu").pressMe();
    GameObject* dialog = levels.engine.find("Dialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog's objects were hidden when the level loaded, so their buttons start only in this
    // frame. Before it, Yes would not yet have its code.
    levels.engine.step(0.02f);
    EXPECT_EQ(levels.button("Yes").whichButtonIsThis, MenuButton::kYes);
    EXPECT_FALSE(base->activeSelf());
    // Yes serves both questions, so the controller remembers which button asked. Here it would
    // leave for the menu, and after Reset it reloads the level.
    EXPECT_EQ(levels.flow().whichButtonTookMeToDialog, MenuButton::kMenu);
    levels.button("No").pressMe();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(base->activeSelf());
    levels.button("Sound").pressMe();
    EXPECT_EQ(levels.sceneAfterAFrame(), "SHOEMOUNTAIN_EASY");

    // "Reset", then "Yes": the level loads again from its start.
    Ref<GameObject> oldMenu = levels.engine.find("PauseMenu")->ref();
    levels.engine.time().setTimeScale(0);
    levels.button("Reset").pressMe();
    levels.engine.step(0.02f);
    EXPECT_EQ(levels.flow().whichButtonTookMeToDialog, MenuButton::kReset);
    Log::clear();
    levels.button("Yes").pressMe();
    // The 0 is the code of Reset, the button that opened the dialog.
    EXPECT_TRUE(Log::contains("Which Button Took Me To Dialog: 0"));
    EXPECT_TRUE(Log::contains("Reset level!"));
    // Unlike leaving for the menu, a reset must set time running again, or the fresh level would
    // start frozen.
    EXPECT_EQ(levels.engine.time().timeScale(), 1);
    // The name is the same whether the level was reloaded or never left; the null Ref below tells
    // the two apart.
    EXPECT_EQ(levels.sceneAfterAFrame(), "SHOEMOUNTAIN_EASY");
    EXPECT_EQ(oldMenu.get(), nullptr) << "a fresh copy of the level";
    EXPECT_NE(levels.engine.find("PauseMenu"), nullptr);
}
