// The modes' rules as tables: the hot seat's phases, where the game goes
// after a race and on leaving a level, which page the menu opens on, and the
// keys each start control of the menu writes.
#include <gtest/gtest.h>

#include "game/ModeRules.h"

using namespace yr;
using modes::ModeFlags;
using modes::SceneChange;

namespace yr::modes {

// Readable when a case fails.
std::string opt(const std::optional<int>& v) { return v ? std::to_string(*v) : "-"; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// SceneChange and not in the anonymous one below. An unset optional prints as "-", which keeps
// "leaves the key alone" apart from "writes 0" in a failure message.
void PrintTo(const SceneChange& c, std::ostream* os) {
    *os << "{scene \"" << c.scene << "\"" << (c.reloadLevel ? " reload" : "") << (c.outsideHotSeat ? " outside" : "")
        << " returning " << opt(c.returning) << " prevLevel " << opt(c.prevLevel) << " phase " << opt(c.hotSeatPhase)
        << (c.storeHotSeatLevel ? " storesLevel" : "") << (c.gridByCupPoints ? " grid" : "") << "}";
}
// prevLevel is printed only together with resets, because it has a meaning only for a start that
// resets the cup.
void PrintTo(const GameStart& g, std::ostream* os) {
    *os << "{scene \"" << g.scene << "\" cup " << g.cup << " phase " << opt(g.hotSeatPhase) << " constellation "
        << g.constellation << " predrawn " << g.predrawn << (g.resetsCup ? " resets, prevLevel " : "")
        << (g.resetsCup ? std::to_string(g.prevLevel) : "") << "}";
}

}  // namespace yr::modes

namespace {

// The tables below write out scene names, labels and cup slots of this catalogue, so a level
// renamed or moved there has to be followed here.
const LevelCatalogue& game() { return LevelCatalogue::game(); }

// The order of the arguments is that of the ModeFlags members, and all four are plain ints, so a
// swap would compile. flags(0, 11) is hot-seat phase 11, flags(0, 0, 1) a constellation run.
ModeFlags flags(int cup, int hotSeat, int constellation = 0, int predrawn = 0) {
    return ModeFlags{cup, hotSeat, constellation, predrawn};
}

// Phases 1 and 2 are the drawing ones, 11 and 21 the ones driven on the other player's track, and
// 3 is the end. The hand-over text belongs to the driving phases: it is shown before the other
// player takes over, so 11 names player 2 and 21 names player 1.
TEST(ModeRules, TheHotSeatWalksOneToElevenToTwoToTwentyOneToThreeAndEachPhaseKnowsItsTrack) {
    struct Case {
        int phase, next;
        bool hotSeat, drawsOwn, drivesOthers, startsGame;
        const char* handOver;
    };
    // Phase 3 follows itself, so asking for the next phase once more after the end does not begin
    // another round. Only 0 counts as outside the hot seat, and 0 stays 0 as well.
    const Case cases[] = {
        {0, 0, false, false, false, false, ""},
        {1, 11, true, true, false, true, ""},
        {11, 2, true, false, true, false, "GIVE TO PLAYER 2"},
        {2, 21, true, true, false, false, ""},
        {21, 3, true, false, true, false, "GIVE TO PLAYER 1"},
        {3, 3, true, false, false, false, ""},
        {7, 7, true, false, false, false, ""},  // not a phase: stays, yet is hot-seat mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        EXPECT_EQ(modes::nextHotSeatPhase(c.phase), c.next);
        EXPECT_EQ(modes::inHotSeat(c.phase), c.hotSeat);
        EXPECT_EQ(modes::drawsOwnTrack(c.phase), c.drawsOwn);
        EXPECT_EQ(modes::drivesOthersTrack(c.phase), c.drivesOthers);
        EXPECT_EQ(modes::startsHotSeatGame(c.phase), c.startsGame);
        EXPECT_EQ(modes::handOverText(c.phase), c.handOver);
    }
    // The greater number wins and the first one is player 1's. Equal numbers tie, even 0 and 0.
    EXPECT_EQ(modes::hotSeatTitle(5, 4), "Player 1 Wins!");
    EXPECT_EQ(modes::hotSeatTitle(4, 5), "Player 2 Wins!");
    EXPECT_EQ(modes::hotSeatTitle(0, 0), "Tie!");
}

TEST(ModeRules, ARaceEndScoresAndLinesUpByTheModeFlags) {
    // Cup points and the constellation's own ending want exactly 1.
    EXPECT_TRUE(modes::scoresCupPoints(flags(1, 0)));
    // A cup flag of 2 scores no points, although afterRace in the next test still sends such a
    // race to the standings: the two rules ask different questions of the same flag.
    EXPECT_FALSE(modes::scoresCupPoints(flags(2, 0)));
    EXPECT_TRUE(modes::isConstellationRun(flags(0, 0, 1)));
    EXPECT_FALSE(modes::isConstellationRun(flags(0, 0, 2)));
    EXPECT_TRUE(modes::onPredrawnTrack(flags(0, 0, 0, 1)));
    EXPECT_FALSE(modes::onPredrawnTrack(flags(0, 0, 0, 2)));
    // The cup's first race keeps the level's own grid; the others go by points.
    EXPECT_FALSE(modes::gridByCupPoints(game(), "SHOEMOUNTAIN_DIFFICULT", flags(1, 0)));
    EXPECT_TRUE(modes::gridByCupPoints(game(), "PIKE_DIFFICULT", flags(1, 0)));
    EXPECT_TRUE(modes::gridByCupPoints(game(), "CATGOD_EASY", flags(1, 0)));
    // The same scene as above without the cup flag: being a later cup level is not enough to line
    // up by points.
    EXPECT_FALSE(modes::gridByCupPoints(game(), "PIKE_DIFFICULT", flags(0, 0)));
}

// A stored hot-seat phase decides first, even over a cup flag, as flags(1, 3) shows. Without one,
// ONBOARDING_EASY goes to menu page 0 whatever the cup flag says, then a cup flag other than 0
// leads to the standings, and the remaining races end on page 1.
TEST(ModeRules, AfterARaceTheGameGoesByPhaseModeAndCupSlot) {
    auto menu = [](int page) {
        SceneChange c;
        c.scene = "NewMenu";
        c.returning = page;
        c.outsideHotSeat = true;
        return c;
    };
    // The slot is the finished race's place in the cup, counted from 0. afterCupStandings takes
    // the same number to find the race that follows, so the two have to count alike.
    auto standings = [](std::optional<int> slot) {
        SceneChange c;
        c.scene = "CupStandings";
        c.prevLevel = slot;
        c.gridByCupPoints = true;
        c.outsideHotSeat = true;
        return c;
    };
    // The end of the hot seat writes phase 0, which takes the game out of hot-seat mode. The phase
    // is an optional, so this 0 is a real write, while the other changes here leave it unset.
    SceneChange hotSeatEnd;
    hotSeatEnd.scene = "MultiPlayerEnd";
    hotSeatEnd.hotSeatPhase = 0;
    SceneChange handOver;
    // The hand-over is a scene of its own, so the level has to be stored before it loads;
    // leavingHandOver takes that name to get back to it.
    handOver.scene = "SwitchPlayers_MP";
    handOver.storeHotSeatLevel = true;
    // The same player goes on in the same level, so it is reloaded: no scene is named and no level
    // stored.
    SceneChange drawAgain;
    drawAgain.reloadLevel = true;

    struct Case {
        const char* scene;
        ModeFlags mode;
        SceneChange next;
    };
    // The phases here are those already moved on by nextHotSeatPhase. After the race of phase 1
    // the rule sees 11 and hands over to player 2; after 11 it sees 2 and reloads for that player
    // to draw; after 2 it sees 21 and hands back; after 21 it sees 3 and goes to the end scene.
    const Case cases[] = {
        {"SHOEMOUNTAIN_EASY", flags(0, 0), menu(1)},
        {"SHOEMOUNTAIN_EASY", flags(0, 0, 1), menu(1)},  // a constellation: the single-race page, as it always was
        {"ONBOARDING_EASY", flags(0, 0), menu(0)},
        {"ONBOARDING_EASY", flags(1, 0), menu(0)},  // the tutorial race wins over a stale cup flag
        {"ONBOARDING_PLAIN_SHOOTER", flags(0, 0), menu(1)},
        {"SHOEMOUNTAIN_DIFFICULT", flags(1, 0), standings(0)},
        {"CATGOD_EASY", flags(1, 0), standings(5)},
        {"CASTLE_DIFFICULT", flags(2, 0), standings(4)},  // any cup flag but 0
        {"PIKE_EASY", flags(1, 0), standings(std::nullopt)},  // outside the cup: "PrevLevel" stays
        {"PIKE_EASY", flags(0, 3), hotSeatEnd},
        {"PIKE_EASY", flags(1, 3), hotSeatEnd},
        {"PIKE_EASY", flags(0, 11), handOver},
        {"PIKE_EASY", flags(0, 21), handOver},
        {"PIKE_EASY", flags(0, 2), drawAgain},
        {"PIKE_EASY", flags(0, 1), drawAgain},  // a phase a race end never leaves behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " cup " + std::to_string(c.mode.cup) + " phase " +
                     std::to_string(c.mode.hotSeatPhase));
        EXPECT_EQ(modes::afterRace(game(), c.scene, c.mode), c.next);
    }
    // Outside the hot seat a phase still stored sends the race to the hot-seat page.
    EXPECT_EQ(modes::afterRaceOutsideHotSeat(game(), "PIKE_EASY", flags(0, 11)).returning, 3);
}

// The onboarding scenes win over all flags and give page 5. Otherwise the tests run constellation,
// hot seat, cup, and the last match stays: flags(0, 1, 1) gets 4 from the constellation and then 3
// from the hot seat. Here the cup flag and the phase count only when they are exactly 1, so
// flags(2, 0) and the later phases give no page.
TEST(ModeRules, LeavingALevelOpensTheMenuOnThePageOfTheModeLeft) {
    struct Case {
        const char* scene;
        ModeFlags mode;
        std::optional<int> page;
    };
    const Case cases[] = {
        {"PIKE_EASY", flags(0, 0), 1},
        {"PIKE_EASY", flags(0, 0, 1), 4},
        {"PIKE_EASY", flags(0, 1), 3},
        {"PIKE_DIFFICULT", flags(1, 0), 2},
        {"PIKE_EASY", flags(1, 0, 1), 2},  // the later test writes over the earlier
        {"PIKE_EASY", flags(0, 1, 1), 3},
        {"PIKE_EASY", flags(1, 1), 2},
        {"PIKE_EASY", flags(0, 11), std::nullopt},
        {"PIKE_EASY", flags(0, 2), std::nullopt},
        {"PIKE_EASY", flags(0, 21), std::nullopt},
        {"PIKE_EASY", flags(0, 3), std::nullopt},
        {"PIKE_EASY", flags(2, 0), std::nullopt},
        {"ONBOARDING_EASY", flags(1, 1, 1), 5},
        {"ONBOARDING_PLAIN_SHOOTER", flags(0, 0), 5},
    };
    for (const Case& c : cases) {
        // The constellation flag belongs in the trace, since some rows differ in nothing else,
        // such as the first two.
        SCOPED_TRACE(std::string(c.scene) + " cup " + std::to_string(c.mode.cup) + " phase " +
                     std::to_string(c.mode.hotSeatPhase) + " constellation " + std::to_string(c.mode.constellation));
        EXPECT_EQ(modes::pageOnLeaving(game(), c.scene, c.mode), c.page);
        // The menu loads even when no page is given; an empty page only means that "returning" is
        // not written.
        const SceneChange leave = modes::leavingLevel(game(), c.scene, c.mode);
        EXPECT_EQ(leave.scene, "NewMenu");
        EXPECT_EQ(leave.returning, c.page);
    }
}

TEST(ModeRules, TheCupStandingsGoOnToTheNextRaceAndAfterTheLastToTheCupEnd) {
    // Finishing slot n leads to the scene of slot n + 1, and 5 is the last slot. For -1 the sum
    // would be 0, a valid slot, so the finished number itself has to be checked before one is
    // added; otherwise the cup would start over instead of loading nothing.
    const std::pair<int, const char*> cases[] = {{0, "SHAVEICE_DIFFICULT"}, {1, "PIKE_DIFFICULT"},
                                                 {2, "DOGGO_DIFFICULT"},    {3, "CASTLE_DIFFICULT"},
                                                 {4, "CATGOD_EASY"},        {5, "CupEnd"},
                                                 {6, ""},                   {-1, ""},
                                                 {-2, ""}};
    for (auto [finished, scene] : cases) {
        SCOPED_TRACE(finished);
        const SceneChange next = modes::afterCupStandings(game(), finished);
        EXPECT_EQ(next.scene, scene);
        EXPECT_EQ(modes::endsCup(game(), finished), finished == 5);
        // Only the way to the cup's end writes a page, and it is 1. leavingCupEnd then writes
        // kCupPage over it when that scene is left.
        EXPECT_EQ(next.returning, finished == 5 ? std::optional<int>(1) : std::nullopt);
    }
}

TEST(ModeRules, TheScenesBetweenLevelsReturnToTheirOwnMenuPage) {
    const SceneChange cupEnd = modes::leavingCupEnd(game());
    EXPECT_EQ(cupEnd.scene, "NewMenu");
    EXPECT_EQ(cupEnd.returning, keys::kCupPage);
    const SceneChange result = modes::leavingHotSeatEnd(game());
    EXPECT_EQ(result.scene, "NewMenu");
    EXPECT_EQ(result.returning, keys::kHotSeatPage);
    const SceneChange back = modes::leavingHandOver("PIKE_EASY");
    EXPECT_EQ(back.scene, "PIKE_EASY");
    EXPECT_EQ(back.returning, std::nullopt) << "the hand-over writes nothing";
    EXPECT_EQ(modes::leavingHandOver("").scene, "") << "no stored level: nothing loads";

    // The intro resets the flow and the characters, and leaves the rest.
    auto store = PreferenceStore::openInMemory();
    // These values differ from what the intro writes, so a key it failed to reset would show. The
    // second player's cat goes back to 1 and not to 0, which gives the two players different cats.
    keys::returning.write(*store, 3);
    keys::CUP.write(*store, 1);
    keys::MULTIPLAYER.write(*store, 21);
    keys::SelectedCat.write(*store, 4);
    keys::SelectedCatP2.write(*store, 4);
    keys::CONSTALLATION.write(*store, 1);
    keys::Predrawn.write(*store, 1);
    keys::IngameQuality.write(*store, 2);
    modes::writeIntroResets(*store);
    const std::pair<const keys::IntKey*, int> after[] = {
        {&keys::returning, 0},     {&keys::CUP, 0},           {&keys::MULTIPLAYER, 0},  {&keys::SelectedCat, 0},
        {&keys::SelectedCatP2, 1}, {&keys::CONSTALLATION, 1}, {&keys::Predrawn, 1},     {&keys::IngameQuality, 2}};
    for (auto [key, value] : after) EXPECT_EQ(key->read(*store), value) << key->name;
}

// startGame only describes a start; nothing is stored until writeStart gets the result. An unknown
// control gives no start at all, while a known control with a label the catalogue lacks gives a
// start with an empty scene, its flags still filled in.
TEST(ModeRules, EachStartControlWritesItsKeysAndLoadsItsScene) {
    using G = modes::GameStart;
    // An empty phase means that the stored one is left alone. prevLevel matters only with resets,
    // so the starts outside the cup leave both at their defaults.
    auto start = [](std::string scene, int cup, std::optional<int> phase, int constellation, int predrawn,
                    bool resets = false, int prevLevel = 0) {
        return G{std::move(scene), cup, phase, constellation, predrawn, resets, prevLevel, {}};
    };
    struct Case {
        const char *control, *level, *difficulty, *figure;
        std::optional<G> want;
    };
    // WARP sets prevLevel to 4 and opens the standings, from where afterCupStandings(4) goes on to
    // CATGOD_EASY, the cup's last race. "ZERO" loads the same scene as "HARD" and differs only in
    // predrawn being 1. RACE_MP starts with phase 1 where RACE writes 0.
    const Case cases[] = {
        {"RACE_CUP", "", "", "", start("SHOEMOUNTAIN_DIFFICULT", 1, 0, 0, 0, true, 0)},
        {"WARP", "", "", "", start("CupStandings", 1, std::nullopt, 0, 0, true, 4)},
        {"WARP_SINGLE", "", "", "", start("CATGOD_EASY", 0, 0, 0, 0)},
        {"WARP_SINGLE_MP", "", "", "", start("CATGOD_EASY", 0, 1, 0, 0)},
        {"BURGERSTARE", "", "", "", start("ONBOARDING_PLAIN_SHOOTER", 0, 0, 0, 0)},
        {"RACE_ONBOARDING", "", "", "", start("ONBOARDING_EASY", 0, 0, 0, 0)},
        {"RACE_CONSTALLATION", "", "", "HEART", start("CONSTALLATION_HEART", 0, 0, 1, 0)},
        {"RACE_CONSTALLATION", "", "", "TRIANGLE", start("", 0, 0, 1, 0)},
        {"RACE", "PIKE LAKE", "EASY", "", start("PIKE_EASY", 0, 0, 0, 0)},
        {"RACE", "PIKE LAKE", "HARD", "", start("PIKE_DIFFICULT", 0, 0, 0, 0)},
        {"RACE", "FOOT HILLS", "ZERO", "", start("SHOEMOUNTAIN_DIFFICULT", 0, 0, 0, 1)},
        {"RACE", "MOON", "EASY", "", start("", 0, 0, 0, 0)},
        {"RACE", "PIKE LAKE", "MEDIUM", "", start("", 0, 0, 0, 0)},
        {"RACE_MP", "FINAL CASTLE", "ZERO", "", start("CASTLE_DIFFICULT", 0, 1, 0, 1)},
        {"RACE_MP", "DOGGO PEAK", "EASY", "", start("DOGGO_EASY", 0, 1, 0, 0)},
        {"SINGLE_RACE", "PIKE LAKE", "EASY", "", std::nullopt},  // a page control starts nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.level + " " + c.difficulty + " " + c.figure);
        EXPECT_EQ(modes::startGame(game(), c.control, c.level, c.difficulty, c.figure), c.want);
    }
}

TEST(ModeRules, AStartWritesItsFlagsAndOnlyACupStartTouchesTheCupsKeys) {
    auto store = PreferenceStore::openInMemory();
    // Fills the store with leftovers before each start. Where a start must leave a key alone, the
    // leftover itself is the expected value, as with the points of 12 or the phase 21.
    auto stale = [&] {
        keys::MULTIPLAYER.write(*store, 21);
        keys::Predrawn.write(*store, 1);
        keys::CONSTALLATION.write(*store, 1);
        keys::LUDO_SCORE.write(*store, 12);
        keys::CurrentAward.write(*store, 2);
        keys::PrevLevel.write(*store, 3);
    };
    stale();
    // The start is dereferenced unchecked, which holds only for a control startGame knows.
    modes::writeStart(*store, *modes::startGame(game(), "WARP", "", "", ""));
    EXPECT_EQ(keys::CUP.read(*store), 1);
    EXPECT_EQ(keys::MULTIPLAYER.read(*store), 21) << "the warp leaves the hot-seat phase";
    EXPECT_EQ(keys::CONSTALLATION.read(*store), 0);
    EXPECT_EQ(keys::Predrawn.read(*store), 0);
    EXPECT_EQ(keys::LUDO_SCORE.read(*store), 0.0f);
    EXPECT_EQ(keys::CurrentAward.read(*store), 0);
    EXPECT_EQ(keys::PrevLevel.read(*store), 4);

    // CUP is not among the leftovers: the warp above has left it at 1, so the 0 read after this
    // start shows that a single race clears it.
    stale();
    modes::writeStart(*store, *modes::startGame(game(), "RACE", "FOOT HILLS", "ZERO", ""));
    EXPECT_EQ(keys::CUP.read(*store), 0);
    EXPECT_EQ(keys::MULTIPLAYER.read(*store), 0);
    EXPECT_EQ(keys::Predrawn.read(*store), 1);
    EXPECT_EQ(keys::LUDO_SCORE.read(*store), 12.0f) << "a single race keeps the last cup's points";
    EXPECT_EQ(keys::CurrentAward.read(*store), 2);
    EXPECT_EQ(keys::PrevLevel.read(*store), 3);
}

// A kept track is named by its file in KeptTrack. writeStart has to write that key for the other
// starts too, as an empty name, or the next ordinary race would still find the file of the last
// one.
TEST(ModeRules, MyTrackRacesTheKeptFileAsASingleRaceAndEveryOtherStartForgetsIt) {
    auto store = PreferenceStore::openInMemory();
    keys::MULTIPLAYER.write(*store, 21);
    keys::Predrawn.write(*store, 1);
    keys::CUP.write(*store, 1);
    const modes::GameStart mine = modes::startKeptTrack("PIKE_DIFFICULT", "PIKE_DIFFICULT-000004.json");
    EXPECT_EQ(mine.scene, "PIKE_DIFFICULT");
    modes::writeStart(*store, mine);
    EXPECT_EQ(keys::KeptTrack.read(*store), "PIKE_DIFFICULT-000004.json");
    for (const keys::IntKey* k : {&keys::CUP, &keys::MULTIPLAYER, &keys::CONSTALLATION, &keys::Predrawn})
        EXPECT_EQ(k->read(*store), 0) << k->name;

    // The key is filled again in each round, because the start before has just emptied it. One set
    // of labels serves all controls: RACE and RACE_MP need the level and the difficulty,
    // RACE_CONSTALLATION the figure.
    for (const char* control : {"RACE", "RACE_MP", "RACE_CUP", "WARP", "RACE_ONBOARDING", "RACE_CONSTALLATION"}) {
        keys::KeptTrack.write(*store, "PIKE_DIFFICULT-000004.json");
        modes::writeStart(*store, *modes::startGame(game(), control, "PIKE LAKE", "EASY", "HEART"));
        EXPECT_EQ(keys::KeptTrack.read(*store), "") << control;
    }
    keys::KeptTrack.write(*store, "PIKE_DIFFICULT-000004.json");
    modes::writeIntroResets(*store);
    EXPECT_EQ(keys::KeptTrack.read(*store), "") << "the intro";
}

// "ZERO" shares its scene with "HARD" but has a best time of its own, under the scene's name with
// "_ZERO" added. Labels without a level fall back to SHOEMOUNTAIN_EASY here, whereas startGame
// gives them an empty scene.
TEST(ModeRules, TheMenuShowsTheBestTimeOfItsLabelsAndStepsThroughTheCatalogue) {
    const std::tuple<const char*, const char*, const char*> times[] = {
        {"PIKE LAKE", "EASY", "PIKE_EASY"},
        {"FINAL CASTLE", "HARD", "CASTLE_DIFFICULT"},
        {"FOOT HILLS", "ZERO", "SHOEMOUNTAIN_DIFFICULT_ZERO"},
        {"SHAVE ICE", "ZERO", "SHAVEICE_DIFFICULT_ZERO"},
        {"MOON", "EASY", "SHOEMOUNTAIN_EASY"},
        {"PIKE LAKE", "", "SHOEMOUNTAIN_EASY"},
    };
    for (auto [level, difficulty, key] : times)
        EXPECT_EQ(modes::menuBestTimeKey(game(), level, difficulty).name, key) << level << " " << difficulty;

    // The levels form a ring from FOOT HILLS to FINAL CASTLE, and a step past either end comes out
    // at the other. A label outside the ring stays as it is.
    EXPECT_EQ(modes::nextLevelLabel(game(), "FOOT HILLS", +1), "SHAVE ICE");
    EXPECT_EQ(modes::nextLevelLabel(game(), "FINAL CASTLE", +1), "FOOT HILLS");
    EXPECT_EQ(modes::nextLevelLabel(game(), "FOOT HILLS", -1), "FINAL CASTLE");
    EXPECT_EQ(modes::nextLevelLabel(game(), "MOON", +1), "MOON");

    // STARS stands at both ends, so the pair HEART and STARS covers the wrap like any other step.
    // The 8 entries make 7 pairs, one for each figure, and each pair is walked both ways.
    const char* leftCycle[] = {"STARS", "SMILEY", "FULL XP", "VR", "SQUARE", "CATFACE", "HEART", "STARS"};
    for (size_t i = 0; i + 1 < std::size(leftCycle); ++i) {
        EXPECT_EQ(modes::nextFigureLabel(game(), leftCycle[i], +1), leftCycle[i + 1]);
        EXPECT_EQ(modes::nextFigureLabel(game(), leftCycle[i + 1], -1), leftCycle[i]);
    }
    EXPECT_EQ(modes::nextFigureLabel(game(), "TRIANGLE", +1), "TRIANGLE");

    // myTrack comes last with a default, so rows without a drawn track can leave it out.
    struct Step {
        const char *level, *from;
        int step;
        bool hotSeatPage;
        const char* to;
        bool myTrack = false;  // the level has a track of the player's
    };
    // The ring is EASY, HARD, ZERO for FOOT HILLS and EASY, HARD for PIKE LAKE, which has no
    // "ZERO"; the hot-seat page drops "ZERO" as well. A known label that is not in the current
    // ring goes to EASY in either direction: on the hot-seat page FOOT HILLS steps from "ZERO" by
    // -1 to EASY, not to HARD. An unknown one such as "MEDIUM" stays.
    const Step steps[] = {
        {"FOOT HILLS", "ZERO", +1, false, "EASY"}, {"FOOT HILLS", "EASY", +1, false, "HARD"},
        {"FOOT HILLS", "HARD", +1, false, "ZERO"}, {"FOOT HILLS", "ZERO", -1, false, "HARD"},
        {"FOOT HILLS", "HARD", -1, false, "EASY"}, {"FOOT HILLS", "EASY", -1, false, "ZERO"},
        {"PIKE LAKE", "ZERO", +1, false, "EASY"},  {"PIKE LAKE", "EASY", -1, false, "HARD"},
        {"PIKE LAKE", "HARD", +1, false, "EASY"},  {"FOOT HILLS", "HARD", +1, true, "EASY"},
        {"FOOT HILLS", "ZERO", -1, true, "EASY"},  {"FOOT HILLS", "MEDIUM", +1, false, "MEDIUM"},
        // "MY TRACK" joins the ring after HARD where the player has drawn one.
        {"FOOT HILLS", "HARD", +1, false, "MY TRACK", true}, {"FOOT HILLS", "MY TRACK", +1, false, "ZERO", true},
        {"FOOT HILLS", "ZERO", -1, false, "MY TRACK", true}, {"FOOT HILLS", "MY TRACK", -1, false, "HARD", true},
        {"PIKE LAKE", "EASY", +1, false, "HARD", true},      {"PIKE LAKE", "HARD", +1, false, "MY TRACK", true},
        {"PIKE LAKE", "MY TRACK", +1, false, "EASY", true},  {"PIKE LAKE", "EASY", -1, false, "MY TRACK", true},
        {"PIKE LAKE", "ZERO", +1, false, "EASY", true},
        // Not on the hot-seat page, and not once the level has none.
        {"PIKE LAKE", "HARD", +1, true, "EASY", true},       {"PIKE LAKE", "MY TRACK", +1, false, "EASY"},
        {"FOOT HILLS", "MY TRACK", -1, false, "EASY"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(modes::nextDifficultyLabel(game(), s.level, s.from, s.step, s.hotSeatPage, s.myTrack), s.to)
            << s.level << " " << s.from << " " << s.step << (s.hotSeatPage ? " on the hot-seat page" : "")
            << (s.myTrack ? " with a track of the player's" : "");

    // The rule returns the address of the key to clear, so these compare identity and not a stored
    // value. Pages without a flag of their own give nullptr, which a caller has to check before
    // writing.
    EXPECT_EQ(modes::flagClearedLeavingPage(keys::kCupPage), &keys::CUP);
    EXPECT_EQ(modes::flagClearedLeavingPage(keys::kHotSeatPage), &keys::MULTIPLAYER);
    EXPECT_EQ(modes::flagClearedLeavingPage(keys::kConstellationPage), &keys::CONSTALLATION);
    for (int page : {keys::kMainPage, keys::kSingleRacePage, keys::kOnboardingPage})
        EXPECT_EQ(modes::flagClearedLeavingPage(page), nullptr) << page;
}

}  // namespace

// A scene started straight away runs as the menu would start it: each
// constellation's scene as its figure's "RACE_CONSTALLATION", every other
// scene in the modes the stored keys say.
TEST(ModeRules, AConstellationSceneStartedByNameIsItsFiguresStartAndNoOtherSceneIsOne) {
    // The fixed count keeps the loop below from passing on an empty list, and it matches the seven
    // figures of the menu's ring.
    ASSERT_EQ(game().constellations().size(), 7u);
    for (const ConstellationFigure& f : game().constellations()) {
        SCOPED_TRACE(f.scene);
        const auto start = modes::startOfScene(game(), f.scene);
        // Stops before start is dereferenced below, should a figure's scene not be recognised.
        ASSERT_TRUE(start);
        // The scene is looked up by its own name and has to lead to the same start as the figure's
        // label, so CONSTALLATION_HEART and "HEART" give one result.
        EXPECT_EQ(start, modes::startGame(game(), "RACE_CONSTALLATION", "", "", f.label));
        EXPECT_EQ(start->scene, f.scene);
        EXPECT_EQ(start->constellation, 1);
        EXPECT_EQ(start->cup, 0);
    }
    // CONSTALLATION_MOON has the prefix but no figure in the catalogue, so a match on the prefix
    // alone would fail here.
    for (const std::string& scene : {game().finalLevel().scene, game().firstLevelScene(), game().menuScene(),
                                     std::string("CONSTALLATION_MOON")}) {
        SCOPED_TRACE(scene);
        EXPECT_FALSE(modes::startOfScene(game(), scene));
    }
}
