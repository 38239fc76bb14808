// The Rad Ivo in the levels as they ship: where it sits, that it types the
// level's own lines with its face and babble going, and that the lines come
// from the documents.
#include <gtest/gtest.h>

#include <set>

#include "game/StoredKeys.h"
#include "narrator/CatTalk.h"
#include "scenarios/LevelRun.h"
#include "scenarios/MenuRun.h"
#include "platform/vr/DesktopController.h"
#include "racer/CatGodAnnouncementController.h"

using namespace yr;
using yr::test::LevelRun;

TEST(FootHillsNarrator, TypesTheLevelsIntroWithItsFaceAndBabbleWhileThePlayerDraws) {
    LevelRun run;
    ASSERT_TRUE(run.installed);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    GameObject* narrator = run.find("CatGod_Onboarding");
    ASSERT_NE(narrator, nullptr);
    auto* talk = narrator->getComponent<CatTalk>();
    ASSERT_NE(talk, nullptr);
    ASSERT_GE(talk->scriptedTalkText.size(), 2u);
    EXPECT_EQ(talk->scriptedTalkText.front().rfind("WELCOME TO FOOT HILLS", 0), 0u) << "the level's own intro";
    EXPECT_FALSE(talk->talkText.empty()) << "random lines from the prefab";
    auto* face = talk->catTextureController.get();
    ASSERT_NE(face, nullptr);
    auto* babble = narrator->getComponent<AudioSource>();
    ASSERT_NE(babble, nullptr);

    // Half way through the first line it talks, babbles and shows a
    // mouth of its own pictures.
    ASSERT_TRUE(run.runUntil([&] { return talk->cursorPointer >= 8; }, 5));
    EXPECT_TRUE(face->talking);
    // The babble goes with every letter and falls silent before a space.
    const bool spaceNext = talk->characters[size_t(talk->cursorPointer)] == " ";
    run.step();
    EXPECT_EQ(babble->isPlaying(), !spaceNext);
    auto* renderer = face->gameObject().getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->materials().front()->mainTexture->name.rfind("radIvo_", 0), 0u);

    ASSERT_TRUE(run.runUntil([&] { return talk->iSaidIt; }, 10));
    GameObject* label = talk->textGO.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getComponent<Text3D>()->text, talk->scriptedTalkText.front());
    // The second line follows while the player is still drawing.
    ASSERT_TRUE(run.runUntil([&] { return talk->tempText == talk->scriptedTalkText[1]; }, 20));
    EXPECT_FALSE(run.yarn()->allYarnUsed);
}

TEST(Tutorial, TheNarratorTeachesDrawingThenDrivingAndFiringAndTheRacePlaysToItsResults) {
    LevelRun run;
    ASSERT_TRUE(run.installed);
    ASSERT_TRUE(run.load("ONBOARDING_EASY"));
    GameObject* narrator = run.find("CatGod_Onboarding");
    ASSERT_NE(narrator, nullptr);
    auto* talk = narrator->getComponent<CatTalk>();
    ASSERT_NE(talk, nullptr);
    ASSERT_FALSE(talk->scriptedTalkText2.empty());

    // While drawing it speaks the intro: how to draw.
    ASSERT_TRUE(run.runUntil([&] { return talk->iSaidIt; }, 10));
    EXPECT_EQ(talk->tempText, talk->scriptedTalkText.front());
    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, 120));
    // The race start switches it to the second sequence: driving and firing.
    EXPECT_TRUE(talk->cancelScriptedStart);
    ASSERT_TRUE(run.runUntil([&] { return talk->tempText == talk->scriptedTalkText2.front(); },
                             run.levelTime() + 10));
    ASSERT_TRUE(run.runUntil([&] { return talk->tempText == talk->scriptedTalkText2[1]; }, run.levelTime() + 10));

    ASSERT_TRUE(run.runUntil([&] { return run.autopilot->race().resultsShown(); }, run.levelTime() + 120));
    EXPECT_FALSE(narrator->activeInHierarchy()) << "the end of the tutorial race hides the narrator";
    ASSERT_FALSE(run.autopilot->race().results().empty());
    EXPECT_EQ(run.autopilot->race().results().front().rfind("race over: ", 0), 0u);
}

// A race on the predrawn track has no drawing: the crystal counter, the
// drawing guides and the narrator's lines about drawing go once the level
// is set up (the narrator finishes its welcome and chats instead).
TEST(FootHillsNarrator, APredrawnRaceShowsNothingOfTheDrawing) {
    LevelRun run;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    auto* talk = run.find("CatGod_Onboarding")->getComponent<CatTalk>();
    ASSERT_NE(talk, nullptr);
    // What the intro says about drawing: every line after the welcome and
    // the narrator's own name but the last, about coins.
    const std::vector<std::string> drawing(talk->scriptedTalkText.begin() + 2, talk->scriptedTalkText.end() - 1);
    ASSERT_FALSE(drawing.empty());
    std::vector<Ref<GameObject>> drawingOnly{run.find("AmountOfStarstuff")->ref(), run.find("StarStuffGUI")->ref()};
    for (GameObject* g : run.engine.findObjectsWithTag("Guides")) drawingOnly.push_back(g->ref());
    ASSERT_GE(drawingOnly.size(), 3u);
    std::set<std::string> said;
    // Twenty seconds of racing, well before the coins run out and the
    // results lead away to the menu.
    while (run.levelTime() < 25) {
        run.step();
        said.insert(talk->shownText());
        for (const Ref<GameObject>& g : drawingOnly)
            ASSERT_TRUE(g && !g->activeInHierarchy()) << (g ? g->name() : "gone") << " at " << run.levelTime();
    }
    EXPECT_TRUE(run.yarn()->raceStart);
    for (const std::string& line : drawing) EXPECT_EQ(said.count(line), 0u) << line;
    bool chatted = false;
    for (const std::string& line : talk->talkText) chatted |= said.count(line) > 0;
    EXPECT_TRUE(chatted) << "its race chatter instead";
}

// Closing the loop ends the intro, which teaches drawing: the line being
// typed finishes and the race chatter follows, so no intro line stays up
// through the race and its results, in a race level and a constellation.
TEST(LevelNarrator, ADrawnRaceEndsTheIntroWhenTheLoopClosesAndChatsInstead) {
    for (const char* scene : {"SHOEMOUNTAIN_EASY", "CONSTALLATION_STARS_EVERYWHERE"}) {
        SCOPED_TRACE(scene);
        LevelRun run;
        if (std::string_view(scene).starts_with("CONSTALLATION")) keys::CONSTALLATION.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load(scene));
        auto* talk = run.find("CatGod_Onboarding")->getComponent<CatTalk>();
        ASSERT_NE(talk, nullptr);
        const std::set<std::string> intro(talk->scriptedTalkText.begin(), talk->scriptedTalkText.end());
        const std::set<std::string> chatter(talk->talkText.begin(), talk->talkText.end());
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, 120));
        // The longest intro line types in under 3 s and the pause after it is
        // 2 s: by then the chatter has begun.
        const float closed = run.levelTime();
        ASSERT_TRUE(run.runUntil([&] { return chatter.count(talk->shownText()) > 0; }, closed + 8))
            << "still showing \"" << talk->shownText() << "\"";
        // A minute on, through the race and its results, nothing of the
        // intro came back.
        while (run.levelTime() < closed + 60) {
            run.step();
            if (run.engine.scenes().activeScene().name != scene) break;  // the results led away
            ASSERT_EQ(intro.count(talk->shownText()), 0u) << talk->shownText() << " at " << run.levelTime();
        }
    }
}

// Played with the keyboard and mouse, nothing a scene shows when it starts
// or at a race's end, nor anything its narrator says, names the headset's
// controls. With the headset (the scripted controller stands for its hand)
// the scenes that teach the controls do. The shooting practice's hint is
// the game's own and stays as it is.
TEST(ControlsWords, OnTheDesktopNoSceneNamesTheHeadsetsControls) {
    const char* headsetWords[] = {"TRIGGER", "TOUCHPAD", "CONTROLLER", "HOLD THE BUTTON", "PRESS THE BUTTON",
                                  "TAP TWICE"};
    auto namesTheHeadset = [&](const std::string& text) {
        for (const char* w : headsetWords)
            if (text.find(w) != std::string::npos) return true;
        return false;
    };
    const std::set<std::string> teaching = {"Intro", "ONBOARDING_EASY", "SHOEMOUNTAIN_EASY", "SwitchPlayers_MP"};
    const std::vector<std::string> scenes = test::MenuRun().engine.scenes().buildOrder();
    ASSERT_GT(scenes.size(), teaching.size());
    for (const std::string& scene : scenes)
        for (bool desktop : {false, true}) {
            if (!desktop && !teaching.count(scene)) continue;
            SCOPED_TRACE(scene + (desktop ? " on the desktop" : " in the headset"));
            test::MenuRun run;
            if (desktop) VrRuntime::of(run.engine).setBackend(std::make_unique<DesktopController>());
            ASSERT_TRUE(run.load(scene));
            std::vector<std::string> said;
            for (Text3D* t : run.engine.findObjectsOfType<Text3D>()) said.push_back(t->text);
            // The race's end: the win and the lose announcement with their hint.
            for (auto* announce : run.engine.findObjectsOfType<CatGodAnnouncementController>())
                for (bool won : {true, false}) {
                    if (won) announce->enableWin();
                    else announce->enableLose();
                    run.step();
                    for (Text3D* t : announce->gameObject().getComponentsInChildren<Text3D>()) said.push_back(t->text);
                }
            for (CatTalk* talk : run.engine.findObjectsOfType<CatTalk>())
                for (const auto* lines : {&talk->scriptedTalkText, &talk->scriptedTalkText2, &talk->talkText,
                                          &talk->scriptedTalkTextTut})
                    said.insert(said.end(), lines->begin(), lines->end());
            if (desktop) {
                for (const std::string& text : said) EXPECT_FALSE(namesTheHeadset(text)) << text;
            } else {
                EXPECT_GT(std::count_if(said.begin(), said.end(), namesTheHeadset), 0);
            }
        }
}
