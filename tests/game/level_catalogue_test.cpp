// The level catalogue: the game's own names every scene as the saves, the
// menu and the flow know them; a faulty file names the place of each fault
// and loses only the entry at fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "game/LevelCatalogue.h"

using namespace yr;
namespace fs = std::filesystem;

namespace {

TEST(LevelCatalogue, TheGamesOwnNamesEveryLevelWithItsScenesMusicCupSlotAndPreviews) {
    const LevelCatalogue& game = LevelCatalogue::game();
    struct Level {
        const char *name, *easy, *hard;
        bool zero;
        const char* soundtrack;
        int slot;
        const char *preview, *hotSeatPreview;
    };
    // Written out by hand: a misspelt scene would lose its players' best times.
    const Level levels[] = {
        {"FOOT HILLS", "SHOEMOUNTAIN_EASY", "SHOEMOUNTAIN_DIFFICULT", true, "footOST", 0, "shoeMountain", "shoeMountain_MP"},
        {"SHAVE ICE", "SHAVEICE_EASY", "SHAVEICE_DIFFICULT", false, "shaveOST", 1, "shaveIce", "shaveIce_MP"},
        {"PIKE LAKE", "PIKE_EASY", "PIKE_DIFFICULT", false, "pikeOST", 2, "pikeLake", "pikeLake_MP"},
        {"DOGGO PEAK", "DOGGO_EASY", "DOGGO_DIFFICULT", false, "doggoOST", 3, "doggoPeak", "doggoPeak_MP"},
        {"FINAL CASTLE", "CASTLE_EASY", "CASTLE_DIFFICULT", false, "castleOST", 4, "castleMaze", "castleMaze_MP"},
    };
    // An assertion, not an expectation: with fewer levels the loop below would index past the end
    // of the list.
    ASSERT_EQ(game.levels().size(), std::size(levels));
    for (size_t i = 0; i < std::size(levels); ++i) {
        const Level& want = levels[i];
        const CatalogueLevel& l = game.levels()[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(l.name, want.name);
        EXPECT_EQ(l.easyScene, want.easy);
        EXPECT_EQ(l.hardScene, want.hard);
        EXPECT_EQ(l.offersZero, want.zero);
        EXPECT_EQ(l.soundtrack, want.soundtrack);
        EXPECT_EQ(l.cupSlot, want.slot);
        EXPECT_EQ(l.preview, want.preview);
        EXPECT_EQ(l.hotSeatPreview, want.hotSeatPreview);
        // The scenes are checked twice, as stored fields above and through the lookup by level
        // name here, since the two could disagree.
        EXPECT_EQ(game.sceneOf(want.name, Difficulty::Easy), want.easy);
        EXPECT_EQ(game.sceneOf(want.name, Difficulty::Hard), want.hard);
        EXPECT_EQ(game.sceneOf(want.name, Difficulty::Zero), want.hard) << "ZERO is the hard scene, predrawn";
        // The lookup runs the other way here, from a scene back to its level; both difficulties
        // must lead to the same track.
        EXPECT_EQ(game.soundtrackOf(want.easy), want.soundtrack);
        EXPECT_EQ(game.soundtrackOf(want.hard), want.soundtrack);
    }
    // The final level is not among the five in levels(). It has a single scene and its own
    // accessor, yet the music lookup must find it too.
    EXPECT_EQ(game.finalLevel().name, "RAD IVO");
    EXPECT_EQ(game.finalLevel().scene, "CATGOD_EASY");
    EXPECT_EQ(game.soundtrackOf("CATGOD_EASY"), "catgodOST");
    // The hard scene of each level in the order of the cup slots 0 to 4, then the final level, so
    // the cup has six races.
    EXPECT_EQ(game.cupScenes(), (std::vector<std::string>{"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT",
                                                          "PIKE_DIFFICULT", "DOGGO_DIFFICULT", "CASTLE_DIFFICULT",
                                                          "CATGOD_EASY"}));
    EXPECT_EQ(game.onboardingRace(), "ONBOARDING_EASY");
    EXPECT_EQ(game.shootingPractice(), "ONBOARDING_PLAIN_SHOOTER");
    // "nowhere" is no scene at all: an unknown name gives the same empty text as a scene without
    // level music, not an error.
    for (const char* quiet : {"ONBOARDING_EASY", "CONSTALLATION_VR", "NewMenu", "nowhere"})
        EXPECT_EQ(game.soundtrackOf(quiet), "") << quiet << " has no level music";

    // The figures in the order the constellation page's left arrow takes.
    const std::pair<const char*, const char*> figures[] = {
        {"STARS", "CONSTALLATION_STARS_EVERYWHERE"}, {"SMILEY", "CONSTALLATION_SMILEYFACE"},
        {"FULL XP", "CONSTALLATION_FULLXP"},         {"VR", "CONSTALLATION_VR"},
        {"SQUARE", "CONSTALLATION_SQUARE"},          {"CATFACE", "CONSTALLATION_CATFACE"},
        {"HEART", "CONSTALLATION_HEART"}};
    // Stops the test here if the count differs, because the loop indexes the catalogue's list by
    // the table's size.
    ASSERT_EQ(game.constellations().size(), std::size(figures));
    for (size_t i = 0; i < std::size(figures); ++i) {
        // The label checks the order of the list, the lookup below checks that the label leads to
        // the right scene.
        EXPECT_EQ(game.constellations()[i].label, figures[i].first);
        EXPECT_EQ(game.constellationScene(figures[i].first), figures[i].second);
    }

    EXPECT_EQ(game.introScene(), "Intro");
    EXPECT_EQ(game.menuScene(), "NewMenu");
    EXPECT_EQ(game.cupStandingsScene(), "CupStandings");
    EXPECT_EQ(game.cupEndScene(), "CupEnd");
    EXPECT_EQ(game.hotSeatHandOverScene(), "SwitchPlayers_MP");
    EXPECT_EQ(game.hotSeatEndScene(), "MultiPlayerEnd");
    EXPECT_EQ(game.firstLevelScene(), "SHOEMOUNTAIN_EASY");
    // Which scene the game starts in is left open; it only has to be one the catalogue lists.
    EXPECT_TRUE(game.hasScene(game.startScene()));

    // Every scene of the game, each once: 20 level scenes and 6 between them.
    std::set<std::string> all;
    // The set refuses a name it already holds, and `second` is then false, so a duplicate is
    // reported by name.
    for (const CatalogueScene& s : game.scenes()) EXPECT_TRUE(all.insert(s.name).second) << s.name << " twice";
    // The 20 are five levels with two scenes each, the final level, the two onboarding scenes and
    // the seven figures: 10 + 1 + 2 + 7. The other six are the intro, the menu, the two cup scenes
    // and the two hot-seat scenes.
    EXPECT_EQ(all.size(), 26u);
    EXPECT_EQ(game.levelScenes().size(), 20u);
}

TEST(LevelCatalogue, AFaultNamesTheFileAndPlaceAndLeavesOutOnlyTheEntryAtFault) {
    // A small catalogue that every case spoils in one place.
    auto with = [](const std::string& levels, const std::string& rest = "") {
        // `rest` lands behind the closed array, still inside the outer object, so it has to bring
        // its own leading comma. The start is fixed to A_EASY, so a case that loses level A also
        // loses its start.
        return R"({"start": "A_EASY", "levels": [)" + levels + "]" + rest + "}";
    };
    // Sound on its own and in cup slot 0. Most cases put it first, so that the spoilt entry is
    // /levels/1 and A must survive.
    const std::string a = R"({"name": "A", "easy": "A_EASY", "hard": "A_HARD", "preview": "a", "hotSeatPreview": "a_MP", "cupSlot": 0})";
    const std::string b = R"({"name": "B", "easy": "B_EASY", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP", "cupSlot": 1})";
    struct Case {
        const char* name;
        std::string text;
        // The complete list in the order the faults are reported; an additional or missing one
        // fails the case.
        std::vector<std::string> faults;
        // A fault does not always cost a level: the gap in the cup is reported, yet both levels
        // stay.
        size_t levelsKept;
    };
    // Where A itself is dropped, a second fault follows: its scenes are no longer listed, so the
    // start points nowhere. Text that is no catalogue at all gives one fault and no levels. In the
    // broken JSON the stray brace is the 14th character of the second line, two spaces included,
    // which is the column the message must name.
    const Case cases[] = {
        {"sound", with(a + "," + b), {}, 2},
        {"not JSON", "{\"start\": \"A_EASY\",\n  \"levels\": [}", {"levels.json: line 2, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"}, 0},
        {"not an object", "[]", {"levels.json: (root): expected the level catalogue (an object with \"levels\", \"scenes\" and \"start\"), got an empty array"}, 0},
        {"a misspelt member", with(a, R"(, "constelations": [])"),
         {"levels.json: /constelations: not a member of the catalogue (start, scenes, levels, finalLevel, onboarding, constellations) (did you mean \"constellations\"?)"}, 1},
        {"a level without its hard scene", with(a + R"(, {"name": "B", "easy": "B_EASY", "preview": "b", "hotSeatPreview": "b_MP"})"),
         {"levels.json: /levels/1: \"hard\" is missing"}, 1},
        {"a scene written twice", with(a + R"(, {"name": "B", "easy": "A_EASY", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP"})"),
         {"levels.json: /levels/1/easy: scene \"A_EASY\" is already written at /levels/0/easy"}, 1},
        {"both difficulties on one scene", with(R"({"name": "A", "easy": "A_EASY", "hard": "A_EASY", "preview": "a", "hotSeatPreview": "a_MP"})"),
         {"levels.json: /levels/0/hard: scene \"A_EASY\" is already written at /levels/0/easy",
          "levels.json: /start: the game would start in \"A_EASY\", which the catalogue does not list"}, 0},
        {"a name no file can carry", with(a + R"(, {"name": "B", "easy": "../B", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP"})"),
         {"levels.json: /levels/1/easy: \"../B\" is not a scene name (letters, digits and underscores)"}, 1},
        {"a level listed twice", with(a + R"(, {"name": "A", "easy": "B_EASY", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP"})"),
         {"levels.json: /levels/1/name: level \"A\" is already listed at /levels/0/name"}, 1},
        {"a cup slot given twice", with(a + R"(, {"name": "B", "easy": "B_EASY", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP", "cupSlot": 0})"),
         {"levels.json: /levels/1/cupSlot: cup slot 0 is already given at /levels/0/cupSlot"}, 1},
        {"a gap in the cup", with(a + R"(, {"name": "B", "easy": "B_EASY", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP", "cupSlot": 2})"),
         {"levels.json: /levels/1/cupSlot: the cup has no race in slot 1 before this one"}, 2},
        {"a flag that is no flag", with(R"({"name": "A", "easy": "A_EASY", "hard": "A_HARD", "preview": "a", "hotSeatPreview": "a_MP", "offersZero": 1})"),
         {"levels.json: /levels/0/offersZero: expected true or false, got the number 1",
          "levels.json: /start: the game would start in \"A_EASY\", which the catalogue does not list"}, 0},
        {"a misspelt level member", with(a + R"(, {"name": "B", "easy": "B_EASY", "hard": "B_HARD", "preview": "b", "hotSeatPreview": "b_MP", "soundtrak": "x"})"),
         {"levels.json: /levels/1/soundtrak: not a member here (name, easy, hard, offersZero, soundtrack, cupSlot, preview, hotSeatPreview) (did you mean \"soundtrack\"?)"}, 1},
        {"a start nowhere listed", R"({"start": "Intro", "levels": [)" + a + "]}",
         {"levels.json: /start: the game would start in \"Intro\", which the catalogue does not list"}, 1},
        {"no start", R"({"levels": [)" + a + "]}", {"levels.json: (root): \"start\" is missing"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for every case, as parse() reports into the list it is given.
        FaultList faults;
        const LevelCatalogue catalogue = LevelCatalogue::parse(c.text, "levels.json", faults);
        // Compared word for word, so rewording a message of the catalogue means changing it in the
        // table too.
        EXPECT_EQ(faults.texts(), c.faults);
        EXPECT_EQ(catalogue.levels().size(), c.levelsKept);
    }
}

TEST(LevelCatalogue, WhatIsLeftOutLeavesNothingOfItselfBehind) {
    // The second level is at fault: none of its scenes is listed, its cup
    // slot stays free for the next, and its name is free too.
    const char* text = R"({"start": "A_EASY", "levels": [
        {"name": "A", "easy": "A_EASY", "hard": "A_HARD", "preview": "a", "hotSeatPreview": "a_MP", "cupSlot": 0},
        {"name": "B", "easy": "B_EASY", "hard": "B_HARD", "preview": 3, "hotSeatPreview": "b_MP", "cupSlot": 1},
        {"name": "B", "easy": "C_EASY", "hard": "C_HARD", "preview": "c", "hotSeatPreview": "c_MP", "cupSlot": 1}]})";
    // The third entry takes over the name "B" and cup slot 1 of the second. If the dropped entry
    // had left either behind, a second fault would appear in this list.
    FaultList faults;
    const LevelCatalogue catalogue = LevelCatalogue::parse(text, "levels.json", faults);
    EXPECT_EQ(faults.texts(),
              (std::vector<std::string>{"levels.json: /levels/1/preview: expected a non-empty string, got the number 3"}));
    // This scene name is well formed in itself; it is gone because the preview of the same entry
    // is a number.
    EXPECT_FALSE(catalogue.hasScene("B_EASY"));
    // Pointers count the entries as they stand in the file. The level is the second one kept, but
    // its place is still /levels/2.
    EXPECT_EQ(catalogue.pointerOf("C_EASY"), "/levels/2/easy");
    // C_HARD follows A_HARD directly: slot 1 counts as filled by the third entry, so there is
    // neither a gap nor a slot given twice. This text has no final level, so nothing comes after
    // them.
    EXPECT_EQ(catalogue.cupScenes(), (std::vector<std::string>{"A_HARD", "C_HARD"}));
    // Both entries called "B" could answer here; it must be the one that was kept. The null check
    // has to stop the test, because the next line follows the pointer.
    ASSERT_NE(catalogue.levelNamed("B"), nullptr);
    EXPECT_EQ(catalogue.levelNamed("B")->easyScene, "C_EASY");
}

TEST(LevelCatalogue, AFileThatCannotBeReadIsOneFault) {
    // The process number keeps two test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("yarnrace-catalogue-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same number may have left, since the first half of the
    // test needs a folder without levels.json.
    fs::remove_all(dir);
    fs::create_directories(dir);
    FolderSource folder(dir.string());
    FaultList missing;
    // Reading goes on to return a catalogue, one without scenes, and the reason is found only in
    // the fault list.
    EXPECT_TRUE(LevelCatalogue::read(folder, missing).scenes().empty());
    // The fault names the full path inside the folder, where the parse tests above see only the
    // bare name they passed in.
    EXPECT_EQ(missing.texts(), (std::vector<std::string>{(dir / "levels.json").string() + ": (root): does not exist"}));

    // Now the name exists but is a directory: a check for existence would pass, and it is the
    // reading that has to fail.
    fs::create_directories(dir / "levels.json");
    FaultList folderInItsPlace;
    // The returned catalogue is dropped; only the fault matters here.
    LevelCatalogue::read(folder, folderInItsPlace);
    // Exactly one fault, and an assertion because the next line takes the first element.
    ASSERT_EQ(folderInItsPlace.size(), 1u);
    // Only the file is compared this time; the wording of the reason is left open.
    EXPECT_EQ(folderInItsPlace.all()[0].file, (dir / "levels.json").string());
    fs::remove_all(dir);
}

}  // namespace
