// The hot seat: each phase's texts, driver and track on FOOT HILLS, the
// hand-over and the result worked with every pointer, and a whole game of
// four races from the menu to the winner and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "LevelRun.h"
#include "app/SceneLines.h"
#include "bots/Hands.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "flow/MP_End_Logic.h"
#include "flow/menuSelect.h"
#include "flow/switchPlayersLogic.h"
#include "game/StoredKeys.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Text3D.h"
#include "platform/storage/Files.h"
#include "track/SavedTrack.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

// Plays the hot-seat mode through real scenes with scripted input, then reads back what the scenes
// show and store. The stored phase, the two scores and the shared track file carry a game from one
// scene to the next, so most tests write them first and load the scene under test afterwards. The
// early tests take a single phase or scene each; the long one lets the bot play all four races and
// compares what each scene passed on to the following one. The last two leave a game half way and
// start a phase whose track file can't be used.
constexpr const char* kLevel = "SHOEMOUNTAIN_EASY";

std::string textOf(GameObject* o) {
    Text3D* t = o ? o->getComponent<Text3D>() : nullptr;
    return t ? t->text : "<none>";
}

// A loop of 40 points round the yarn's start, as a drawing would leave it.
std::vector<Vector3> ringAround(Vector3 centre) {
    std::vector<Vector3> ring;
    for (int i = 0; i < 40; ++i) {
        const float a = 6.2831853f * float(i) / 40.0f;
        // The circle has radius 8 and its middle lies 8 units toward -z, so it starts on the given
        // point: i = 0 gives an offset of (0, 0, 0), i = 10 about (8, 0, -8), i = 20 about (0, 0,
        // -16). The last point stops one step short of the first, so no point appears twice.
        ring.push_back(centre + Vector3(8 * std::sin(a), 0, 8 * std::cos(a) - 8));
    }
    return ring;
}

}  // namespace

TEST(HotSeatPhases, EachPhaseShowsItsTextsDrivesItsPlayerAndTakesItsTrack) {
    // Player 1 on SCRAM, player 2 on MITTENS: neither is a default, so a
    // phase reading the wrong key shows.
    struct Case {
        int phase;
        const char* indicator;
        const char* instruction;
        bool instructionShown;
        const char* driver;
        const char* other;  // the other player's character, among the competitors
        bool draws;         // else the racers take the shared file's path
        bool scoresReset;
    };
    // The rows stand in playing order. Phases 1 and 2 draw, 11 and 21 race what was drawn in the
    // phase before, and only phase 1, the start of a game, clears the totals.
    const Case cases[] = {
        {1, "P1", "PLAYER 1 DRAW, P1 DRIVE\n", true, "SCRAM", "MITTENS", true, true},
        {11, "P2", "P2 DRIVE\n", false, "MITTENS", "SCRAM", false, false},
        {2, "P2", "PLAYER 2 DRAW, P2 DRIVE\n", true, "MITTENS", "SCRAM", true, false},
        {21, "P1", "P1 DRIVE\n", false, "SCRAM", "MITTENS", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        LevelRun run;
        run.takeOver();
        PreferenceStore& store = run.engine.prefs();
        keys::MULTIPLAYER.write(store, c.phase);
        // The numbers are places in the character order: 3 is SCRAM and 4 is MITTENS, the names
        // the cases expect.
        keys::SelectedCat.write(store, 3);
        keys::SelectedCatP2.write(store, 4);
        // Two different totals, neither of them zero, so that a reset and a swap of the players
        // would both show.
        keys::MP_P1_SCORE.write(store, 5);
        keys::MP_P2_SCORE.write(store, 7);
        // The track the other player drew, as the level before left it.
        const std::string file = trackfiles::path(run.engine, trackfiles::kSharedTrack);
        // The level is loaded twice. This first load only tells where the yarn stands, which the
        // ring needs as its starting point; the checks below look at the second load, made once
        // the file is in place.
        ASSERT_TRUE(run.load(kLevel));
        const std::vector<Vector3> ring = ringAround(run.find("Yarn")->transform().position());
        ASSERT_TRUE(files::writeTextAtomic(file, SavedTrack(makePath(ring)).toJSON()));
        ASSERT_TRUE(run.load(kLevel));
        run.step(3);  // the file request completes the frame after it is made

        Yarn& yarn = *run.yarn();
        Kitten& player = *run.player();
        EXPECT_EQ(yarn.multiplayerPhase, c.phase);
        EXPECT_TRUE(player.multiplayerBool);
        EXPECT_EQ(textOf(run.find("p1_ind")), c.indicator);
        GameObject* instruction = yarn.closeTheLoopText.get();
        ASSERT_NE(instruction, nullptr);
        EXPECT_EQ(textOf(instruction), c.instruction);
        EXPECT_EQ(instruction->activeSelf(), c.instructionShown);

        EXPECT_EQ(player.characterName(), c.driver);
        bool otherRaces = false;
        for (GameObject* o : run.engine.findObjectsWithTag("Competitor")) {
            const std::string& name = o->getComponent<Kitten>()->characterName();
            EXPECT_NE(name, c.driver) << "nobody races their own character";
            otherRaces = otherRaces || name == c.other;
        }
        EXPECT_TRUE(otherRaces) << c.other << " races as a competitor";

        EXPECT_EQ(keys::MP_P1_SCORE.read(store), c.scoresReset ? 0 : 5);
        EXPECT_EQ(keys::MP_P2_SCORE.read(store), c.scoresReset ? 0 : 7);

        // In a driving phase the yarn counts as used up from the start, so no drawing begins and
        // the racers' path has to come from the file.
        EXPECT_EQ(yarn.allYarnUsed, !c.draws);
        EXPECT_EQ(player.loadTrackFromFileBool, !c.draws);
        if (!c.draws) {
            ASSERT_TRUE(player.savedPositions);
            EXPECT_EQ(*player.savedPositions, ring);
            // This compares the pointers, not the points: every racer must share the one path
            // object, and a copy with equal points would fail.
            for (const Ref<Kitten>& k : player.allPlayers) EXPECT_EQ(k->savedPositions, player.savedPositions);
        } else {
            // A drawing phase may start with no path object or with an empty one; both mean that
            // nothing was taken from the file, although the ring was written for this phase too.
            EXPECT_TRUE(!player.savedPositions || player.savedPositions->empty());
        }
    }
}

// --- The scenes between the races ----------------------------------------------------

namespace {

enum class Source { RightHand, LeftHand, Head };
const char* nameOf(Source s) { return s == Source::RightHand ? "right hand" : s == Source::LeftHand ? "left hand" : "head"; }

// The hand-over or the result, worked as a player works them: a hand (or
// the head's gaze) points at a spot and clicks.
struct BetweenRaces {
    LevelRun run;
    // Only preferences are written here, no scene is loaded. A test still has to load its scene
    // before it calls at() or click(), and a key meant for that scene belongs in this list so that
    // it is stored in time.
    explicit BetweenRaces(std::initializer_list<std::pair<const keys::IntKey*, int>> ints = {},
                          const char* level = "SHOEMOUNTAIN_EASY") {
        run.takeOver();
        for (auto [key, value] : ints) key->write(run.engine.prefs(), value);
        keys::MULTIPLAYER_LEVEL.write(run.engine.prefs(), level);
    }
    const std::string& scene() { return run.engine.scenes().activeScene().name; }

    // The middle of a control's collider, where a player aims.
    Vector3 at(const char* name) {
        // A missing control is recorded as a failure and gives the origin, so the test runs on.
        // The collider's centre is in local space and has to go through the transform; a control
        // without a box is aimed at by its position.
        GameObject* o = run.find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        auto* box = o->getComponent<BoxCollider>();
        return box ? o->transform().transformPoint(box->center) : o->transform().position();
    }

    void connect(Source s) {
        // Exactly one hand is connected, or neither for Head, which leaves the gaze as the
        // pointer.
        run.controller->hand(Hand::Right).connected = s == Source::RightHand;
        run.controller->hand(Hand::Left).connected = s == Source::LeftHand;
    }
    // Points from the source at `target` and clicks: the primary button of
    // the hand, or the first pointer button while the head points.
    void click(Source s, Vector3 target) {
        connect(s);
        if (s == Source::Head) {
            const Vector3 eye = Camera::main(run.engine)->transform().position();
            const Vector3 d = target - eye;
            // A positive pitch looks down, hence the minus sign: a target one unit below and one
            // ahead gives atan2(1, 1), 45 degrees. Yaw is measured from +z toward +x, so a target
            // straight to the +x side gives 90. The factor turns radians into degrees.
            const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
            run.controller->head() = Vector3(pitch, std::atan2(d.x, d.z) * 57.29578f, 0);
            // Aim, press and release each get a frame of their own, so the press meets a pointer
            // that already rests on the target, and the next click starts from a released button.
            // The hand's branch below keeps the same order.
            run.step();
            run.controller->press(ScriptButton::ofPointer(0));
            run.step();
            run.controller->release(ScriptButton::ofPointer(0));
            run.step();
            return;
        }
        ScriptedController::LiveHand& h = run.controller->hand(s == Source::RightHand ? Hand::Right : Hand::Left);
        h.aimAt = target;
        run.step();
        h.primary = true;
        run.step();
        h.primary = false;
        run.step();
    }
    // Something with a body that is not the scene's control, in front of
    // the panel: a click on it must press nothing.
    GameObject& decoy(const char* name, Vector3 where) {
        GameObject& o = run.engine.createObject(name);
        o.transform().setPosition(where);
        o.addComponent<BoxCollider>().size = {0.6f, 0.4f, 0.1f};
        auto& body = o.addComponent<Rigidbody>();
        // Kinematic and without gravity, the body stays where it was put while frames go by, so a
        // later aim at it still hits.
        body.isKinematic = true;
        body.useGravity = false;
        return o;
    }
};

LineRenderer* pointerLine(Engine& engine) {
    GameObject* o = engine.find("PointerLine");
    return o ? o->getComponent<LineRenderer>() : nullptr;
}

}  // namespace

TEST(HandOver, SaysWhoTakesTheHeadsetByPhase) {
    struct Case {
        int phase;
        const char* text;
    };
    // The stored phase is the one about to be played, so 11 names player 2 and 21 names player 1.
    // In the whole game below, this scene comes up only for those two, because player 2 keeps the
    // headset from phase 11 to phase 2.
    for (Case c : {Case{11, "GIVE TO PLAYER 2"}, Case{21, "GIVE TO PLAYER 1"}, Case{2, "<b>SWITCH PLAYERS</b>"}}) {
        SCOPED_TRACE(c.phase);
        BetweenRaces s({{&keys::MULTIPLAYER, c.phase}});
        ASSERT_TRUE(s.run.load("SwitchPlayers_MP"));
        auto* logic = s.run.engine.findObjectOfType<switchPlayersLogic>();
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(logic->playerText->text, c.text);
        EXPECT_FALSE(logic->loadingYet);
    }
}

TEST(HandOver, OnlyBackLeavesAndItTakesTheNextPlayerIntoTheStoredLevelWithAnyPointer) {
    for (Source source : {Source::RightHand, Source::LeftHand, Source::Head}) {
        SCOPED_TRACE(nameOf(source));
        BetweenRaces s({{&keys::MULTIPLAYER, 11}});
        ASSERT_TRUE(s.run.load("SwitchPlayers_MP"));
        auto& logic = *s.run.engine.findObjectOfType<switchPlayersLogic>();
        const Vector3 back = s.at("BACK");
        // Another control's body, the panel (no body), the sky, escape.
        s.decoy("RACE", back + Vector3(1.9f, 0.9f, -0.3f));
        s.click(source, s.at("RACE"));
        s.click(source, back + Vector3(-1.8f, 1.6f, 0.05f));
        s.click(source, back + Vector3(0, 8, 0));
        s.run.controller->tap(Key::Escape);
        // A load replaces the scene a frame after it is asked for, so these extra frames would
        // bring out one started by any of the wrong clicks or by escape.
        s.run.step(3);
        EXPECT_FALSE(logic.loadingYet);
        EXPECT_FALSE(s.run.engine.scenes().hasPendingLoad());
        EXPECT_EQ(s.scene(), "SwitchPlayers_MP");

        s.connect(source);
        // Both hands aim at BACK though at most one is connected. The aim alone therefore can't
        // tell which hand is in use; the check of rayCastMe's name does.
        s.run.controller->hand(Hand::Right).aimAt = back;
        s.run.controller->hand(Hand::Left).aimAt = back;
        s.run.step();
        LineRenderer* line = pointerLine(s.run.engine);
        ASSERT_NE(line, nullptr);
        if (source != Source::Head) {
            ASSERT_EQ(line->positions.size(), 2u);
            EXPECT_LT(Vector3::distance(line->positions[1], back), 0.1f) << "the line runs to the hit";
            EXPECT_EQ(line->positions[0], logic.rayCastMe->transform().position());
        }
        EXPECT_EQ(logic.rayCastMe.get()->name(),
                  source == Source::RightHand ? "RightHandAnchor" : source == Source::LeftHand ? "LeftHandAnchor"
                                                                                             : "Main Camera");
        s.click(source, back);
        s.run.step();  // the load replaces the scene at the next frame
        EXPECT_EQ(s.scene(), "SHOEMOUNTAIN_EASY") << "the level stored under MULTIPLAYER_LEVEL";
    }
}

TEST(HandOver, BackWithNoStoredLevelLoadsNothingOnce) {
    struct Case {
        const char* stored;
        const char* logged;
    };
    // Each case carries a piece of text that its own log line must contain: the key's name in the
    // first, the unknown level's name in the second.
    for (Case c : {Case{"", "no level is stored under \"MULTIPLAYER_LEVEL\""}, Case{"NOPE", "NOPE"}}) {
        SCOPED_TRACE(c.stored);
        BetweenRaces s({{&keys::MULTIPLAYER, 21}}, c.stored);
        ASSERT_TRUE(s.run.load("SwitchPlayers_MP"));
        auto& logic = *s.run.engine.findObjectOfType<switchPlayersLogic>();
        const Vector3 back = s.at("BACK");
        s.click(Source::RightHand, back);
        // The flag goes up with the click even though no scene follows, so it says that BACK was
        // taken, not that a load is under way.
        EXPECT_TRUE(logic.loadingYet);
        s.run.step(5);
        EXPECT_EQ(s.scene(), "SwitchPlayers_MP");
        EXPECT_FALSE(s.run.find("BackHolder")) << "the pressed control's holder is put away";
        int lines = 0;
        for (const std::string& l : Log::lines()) lines += l.find(c.logged) != std::string::npos;
        // Five more frames have passed since the click, so a single line also shows that the
        // failed load isn't tried again every frame.
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(keys::MULTIPLAYER.read(s.run.engine.prefs()), 21) << "the phase stays";
    }
}

TEST(HotSeatResult, NamesTheWinnerByTheTotalsAndShowsBothPlayersFigures) {
    struct Case {
        int p1, p2;  // -1: never written
        int cat1, cat2;
        const char* title;
    };
    // Between them the rows cover a win for each player, a tie on equal scores and a tie with no
    // scores stored.
    const Case cases[] = {
        {9, 14, 0, 1, "Player 2 Wins!"},
        {14, 9, 3, 4, "Player 1 Wins!"},
        {7, 7, 2, 2, "Tie!"},  // both on TANK: two figures all the same
        {-1, -1, 4, 0, "Tie!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + std::to_string(c.p1));
        BetweenRaces s({{&keys::SelectedCat, c.cat1}, {&keys::SelectedCatP2, c.cat2}});
        // A -1 skips the write, and the scene must then show 0, which is what max(-1, 0) gives in
        // the checks below.
        if (c.p1 >= 0) keys::MP_P1_SCORE.write(s.run.engine.prefs(), c.p1);
        if (c.p2 >= 0) keys::MP_P2_SCORE.write(s.run.engine.prefs(), c.p2);
        ASSERT_TRUE(s.run.load("MultiPlayerEnd"));
        auto& logic = *s.run.engine.findObjectOfType<MP_End_Logic>();
        EXPECT_EQ(logic.mainTitle->text, c.title);
        EXPECT_EQ(logic.scoreP1->text, std::to_string(std::max(c.p1, 0)));
        EXPECT_EQ(logic.scoreP2->text, std::to_string(std::max(c.p2, 0)));
        // Each figure list is paired with its player's choice, by pointer so that the lists aren't
        // copied. In the row where both chose 2, the figure at place 2 must be on in both lists
        // and all others off.
        for (auto [figures, chosen] : {std::pair{&logic.player1Avatars, c.cat1}, std::pair{&logic.player1Avatars2, c.cat2}}) {
            // The sizes must match before the loop, which uses the same index for the figures and
            // for kCharacters.
            ASSERT_EQ(figures->size(), keys::kCharacters.size());
            for (size_t i = 0; i < figures->size(); ++i) {
                EXPECT_EQ((*figures)[i]->name(), keys::kCharacters[i]) << "in the character order";
                EXPECT_EQ((*figures)[i]->activeInHierarchy(), int(i) == chosen) << i;
            }
        }
    }
}

TEST(HotSeatResult, BackOrEscapeReturnsToTheMenusHotSeatPageOnce) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "BACK");
        // Both keys start at 0, so nothing written here can open the hot-seat page. The request
        // for it has to come from the result scene as it is left.
        BetweenRaces s({{&keys::MULTIPLAYER, 0}, {&keys::returning, 0}});
        ASSERT_TRUE(s.run.load("MultiPlayerEnd"));
        const Vector3 back = s.at("BACK");
        s.decoy("RACE_MP", back + Vector3(1.5f, 0.6f, -0.3f));
        s.click(Source::RightHand, s.at("RACE_MP"));
        s.run.step(2);
        EXPECT_EQ(s.scene(), "MultiPlayerEnd") << "a click on anything but BACK";
        if (escape) {
            s.run.controller->tap(Key::Escape);
            s.run.step();
        } else {
            s.click(Source::Head, back);
        }
        s.run.step(2);
        EXPECT_EQ(s.scene(), "NewMenu");
        auto* menu = s.run.engine.findObjectOfType<menuSelect>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->phase2_mp->activeSelf()) << "the menu opens its hot-seat page";
        EXPECT_EQ(keys::returning.read(s.run.engine.prefs()), 0) << "and the menu has taken it";
        EXPECT_EQ(s.run.engine.scenes().loadCount(), 2) << "the result, then one load of the menu";
    }
}

// --- A whole hot-seat game ---------------------------------------------------------------

namespace {

// "hot seat phase 11: P1 LUDO 4, P2 SHADE 6" -> {11, LUDO, 4, SHADE, 6}.
struct RaceLine {
    int phase = -1;
    std::string p1;
    int p1Coins = -1;
    std::string p2;
    int p2Coins = -1;
};
std::optional<RaceLine> raceLine(const std::string& line) {
    RaceLine r;
    // The buffers hold 15 characters and the closing zero, matching the %15s in the format; change
    // the two together.
    char p1[16], p2[16];
    // sscanf returns how many fields it filled. Other messages fail at the opening words, and a
    // line cut off after "P1 LUDO" gives 2, so only a complete line counts as a race.
    if (std::sscanf(line.c_str(), "hot seat phase %d: P1 %15s %d, P2 %15s %d", &r.phase, p1, &r.p1Coins, p2,
                    &r.p2Coins) != 5)
        return std::nullopt;
    r.p1 = p1;
    r.p2 = p2;
    return r;
}

std::vector<Vector3> sharedTrack(Engine& engine) {
    auto text = files::readText(trackfiles::path(engine, trackfiles::kSharedTrack));
    auto track = text ? SavedTrack::CreateFromJSON(*text) : std::nullopt;
    // A file that is missing or can't be parsed gives an empty path, which the size checks in the
    // game test then catch. The points are returned as a copy, so a later drawing written to the
    // same file doesn't change them.
    return track ? *track->savedPositionsJSON : std::vector<Vector3>{};
}

}  // namespace

TEST(HotSeatGame, FromTheMenuThroughFourRacesAndTwoHandOversToTheWinnerAndBackToTheHotSeatPage) {
    LevelRun run;
    // Added before the first load, so that the story checked below can begin with the opening
    // scene.
    run.engine.addSystem<app::SceneLines>();
    run.pilot->bots.menu.setPlan({bots::GameMode::HotSeat});
    ASSERT_TRUE(run.load(LevelCatalogue::game().startScene()));

    // What each race raced on, and the tracks the two players drew.
    std::vector<std::vector<Vector3>> drawn;  // the shared file at each hand-over
    std::vector<std::vector<Vector3>> raced;  // the player's path at each race's start
    std::vector<int> phases;
    long loads = run.engine.scenes().loadCount();
    bool startSeen = false;
    // The 900 seconds are engine time and only keep a stuck game from running for ever; the
    // assertion after the loop tells a finished game from one that ran out of time.
    while (!run.pilot->director.runOver() && run.engine.time().time() < 900) {
        run.step();
        ASSERT_EQ(run.pilot->director.failure(run.engine), "");
        // Loads are counted because the scene's name isn't enough: phases 11 and 2 play the same
        // level one after the other, and a comparison of names would miss the second start.
        if (run.engine.scenes().loadCount() != loads) {
            loads = run.engine.scenes().loadCount();
            startSeen = false;
            // The file has to be read at each hand-over, since player 2's drawing replaces player
            // 1's in it.
            if (run.engine.scenes().activeScene().name == "SwitchPlayers_MP") drawn.push_back(sharedTrack(run.engine));
        }
        if (Yarn* y = run.yarn(); y && y->raceStart && !startSeen) {
            startSeen = true;
            phases.push_back(y->multiplayerPhase);
            // Taken once per load, on the first frame with the race started, and copied, because
            // the player goes away with its scene.
            raced.push_back(*run.player()->savedPositions);
        }
    }
    ASSERT_TRUE(run.pilot->director.runOver());

    std::vector<std::string> scenes;
    for (const std::string& l : Log::lines())
        if (l.starts_with("scene: ") || l.starts_with("menu: ")) scenes.push_back(l);
    // The level appears twice in a row in the middle: player 2 drives player 1's track and then
    // draws at once, with no hand-over between.
    const std::vector<std::string> story = {
        "scene: Intro",           "scene: NewMenu",           "menu: MULTIPLAYER",      "menu: RACE_MP",
        "scene: SHOEMOUNTAIN_EASY", "scene: SwitchPlayers_MP", "scene: SHOEMOUNTAIN_EASY", "scene: SHOEMOUNTAIN_EASY",
        "scene: SwitchPlayers_MP", "scene: SHOEMOUNTAIN_EASY", "scene: MultiPlayerEnd",  "scene: NewMenu"};
    EXPECT_EQ(scenes, story);
    EXPECT_EQ(phases, (std::vector<int>{1, 11, 2, 21}));

    // One line per race, each naming the two players' characters; their
    // sums are the totals the result shows.
    std::vector<RaceLine> races;
    std::vector<std::string> handOvers, over;
    for (const std::string& m : run.messages) {
        if (auto r = raceLine(m)) races.push_back(*r);
        if (m.starts_with("hand-over: ")) handOvers.push_back(m);
        if (m.starts_with("hot seat over: ")) over.push_back(m);
    }
    ASSERT_EQ(races.size(), 4u);
    int p1 = 0, p2 = 0;
    // Both players' coins count in all four races, whoever is driving, so each total is a sum over
    // four lines.
    for (size_t i = 0; i < races.size(); ++i) {
        EXPECT_EQ(races[i].phase, phases[i]);
        EXPECT_EQ(races[i].p1, "LUDO");
        EXPECT_EQ(races[i].p2, "SHADE") << "the hot-seat page moves player 2 off player 1's character";
        p1 += races[i].p1Coins;
        p2 += races[i].p2Coins;
    }
    EXPECT_EQ(handOvers, (std::vector<std::string>{"hand-over: GIVE TO PLAYER 2", "hand-over: GIVE TO PLAYER 1"}));
    ASSERT_EQ(over.size(), 1u);
    // The expected line is built from the sums made here, so it checks the title and both totals
    // against the single races.
    EXPECT_EQ(over[0], "hot seat over: " + std::string(modes::hotSeatTitle(p1, p2)) + ", " + std::to_string(p1) +
                           " to " + std::to_string(p2));
    EXPECT_EQ(keys::MP_P1_SCORE.read(run.engine.prefs()), p1);
    EXPECT_EQ(keys::MP_P2_SCORE.read(run.engine.prefs()), p2);
    EXPECT_EQ(keys::MULTIPLAYER.read(run.engine.prefs()), 0);

    // Two drawings, two different tracks: player 2 set off the other way.
    ASSERT_EQ(drawn.size(), 2u);
    // More than 60 points also makes index 40 below valid in both tracks.
    ASSERT_GT(drawn[0].size(), 60u);
    ASSERT_GT(drawn[1].size(), 60u);
    const Vector3 leg1 = drawn[0][40] - drawn[0][0], leg2 = drawn[1][40] - drawn[1][0];
    // A negative dot product means that the two directions from the first point to the fortieth
    // after it lie more than 90 degrees apart.
    EXPECT_LT(Vector3::dot(leg1.normalized(), leg2.normalized()), 0) << "the second loop goes round the other way";
    // Each driving race raced the track the other player had just drawn; a
    // drawing player's own race has the file's points and its closing one.
    ASSERT_EQ(raced.size(), 4u);
    EXPECT_EQ(raced[1], drawn[0]);
    EXPECT_EQ(raced[3], drawn[1]);
    EXPECT_EQ(raced[0].size(), drawn[0].size() + 1);
    EXPECT_EQ(raced[2].size(), drawn[1].size() + 1);

    auto* menu = run.engine.findObjectOfType<menuSelect>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->phase2_mp->activeSelf()) << "back on the hot-seat page";
}

TEST(HotSeatPhases, LeavingThroughThePauseMenuKeepsThePhase) {
    // Phase 1 opens the menu on the hot-seat page; a game half played opens
    // the main page, and the phase waits there for the menu to start or
    // clear it.
    struct Case {
        int phase;
        bool hotSeatPage;
    };
    for (Case c : {Case{1, true}, Case{11, false}, Case{2, false}, Case{21, false}}) {
        SCOPED_TRACE(c.phase);
        LevelRun run;
        run.takeOver();
        keys::MULTIPLAYER.write(run.engine.prefs(), c.phase);
        ASSERT_TRUE(run.load(kLevel));
        // As in the phase test, the first load only supplies the yarn's position for the ring, and
        // the second one is played.
        const std::vector<Vector3> ring = ringAround(run.find("Yarn")->transform().position());
        ASSERT_TRUE(files::writeTextAtomic(trackfiles::path(run.engine, trackfiles::kSharedTrack),
                                           SavedTrack(makePath(ring)).toJSON()));
        bots::holdController(*run.controller);  // a level takes its pointer's hand when it starts
        ASSERT_TRUE(run.load(kLevel));
        // Drawing phases pause while drawing, driving ones in the race.
        if (modes::drivesOthersTrack(c.phase)) {
            ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8));
        }
        run.step(36);
        run.controller->tapHand(Hand::Right, HandButton::Back);
        run.step(2);
        for (const char* control : {"Menu", "Yes"}) {
            int step = 0;
            while (step < 2) {
                // pressControl works over several frames and moves `step` on itself, so it is
                // called once a frame until `step` reaches 2. The counter starts again at 0 for
                // each control, and the frame after the loop lets the press take effect before the
                // next control is looked for.
                ASSERT_TRUE(bots::pressControl(run.engine, *run.controller, control, step)) << control;
                run.step();
            }
            run.step();
        }
        run.step(2);
        ASSERT_EQ(run.engine.scenes().activeScene().name, "NewMenu");
        EXPECT_EQ(keys::MULTIPLAYER.read(run.engine.prefs()), c.phase);
        auto* menu = run.engine.findObjectOfType<menuSelect>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->phase2_mp->activeSelf(), c.hotSeatPage);
        EXPECT_EQ(menu->phase1->activeSelf(), !c.hotSeatPage);
    }
}

TEST(HotSeatPhases, ASharedTrackGoneBetweenPhasesIsSaidAndTheDriverDrawsOneToRace) {
    struct Case {
        int phase;
        const char* text;  // null: the file is gone
        const char* says;
    };
    // The first case writes no file at all, the second leaves one whose JSON breaks off in the
    // middle.
    for (Case c : {Case{11, nullptr, "no such file; player 2 draws a new track for this race"},
                   Case{21, "{\"savedPositionsJSON\":[{\"x\":1,", "not JSON"}}) {
        SCOPED_TRACE(c.phase);
        LevelRun run;
        // Unlike the other phase tests, this one doesn't take over the controls, so the bot stays
        // in charge and can draw and race.
        keys::MULTIPLAYER.write(run.engine.prefs(), c.phase);
        const std::string file = trackfiles::path(run.engine, trackfiles::kSharedTrack);
        if (c.text) {
            ASSERT_TRUE(files::writeTextAtomic(file, c.text));
        }
        ASSERT_TRUE(run.load(kLevel));
        int lines = 0;
        for (const std::string& l : Log::lines()) lines += l.find(file) != std::string::npos;
        // Exactly one line may name the file, so the trouble is reported once and not again by
        // each racer that needs the path.
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(Log::contains(c.says));

        // The bot draws as a player would, and everyone races that loop.
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 120));
        EXPECT_TRUE(std::any_of(run.messages.begin(), run.messages.end(),
                                [](const std::string& m) { return m.starts_with("loop closed: "); }));
        Kitten& player = *run.player();
        ASSERT_GT(player.savedPositions->size(), 60u);
        for (const Ref<Kitten>& k : player.allPlayers) EXPECT_EQ(k->savedPositions, player.savedPositions);
        // The limit is a time on the level's clock, not a duration, which is why the current level
        // time is added to allow 150 seconds from here.
        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->race().resultsShown(); }, run.levelTime() + 150));
        EXPECT_GT(player.coinsCollectedByAll, 0) << "the racers went round";
        // The race counts although its track was drawn anew, and the game moves on as usual: after
        // 11 comes 2.
        EXPECT_EQ(keys::MULTIPLAYER.read(run.engine.prefs()), modes::nextHotSeatPhase(c.phase));
    }
}
