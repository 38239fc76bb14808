// Track files: the text form, the hot seat's shared file, constellation
// files and the display object that draws one, and files that are not
// tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"
#include "support/DrawingLevel.h"
#include "track/SavedTrack.h"
#include "track/drawThisTrack.h"

using namespace yr;
using yr::test::DrawingLevel;

namespace {

// Closes a square loop of side 9 by moving the yarn.
void drawLoop(DrawingLevel& level) {
    // The start is copied before the yarn moves, so all four targets stay relative to where it
    // began. The last one lies half a unit past the start in x and short of it in z, near enough
    // to close the loop. The ASSERT below ends only this helper: a test that calls it still runs
    // on after a failure here.
    const Vector3 s = level.yarnObject->transform().position();
    level.rollThrough({s + Vector3(0, 0, 9), s + Vector3(9, 0, 9), s + Vector3(9, 0, 0), s + Vector3(0.5f, 0, -0.5f)});
    ASSERT_TRUE(level.yarn->allYarnUsed);
}

// The fallback text is not JSON, so a file that isn't there also fails the parse that follows and
// shows up by name in a failed comparison.
std::string readFile(const std::string& path) { return files::readText(path).value_or("<missing>"); }

}  // namespace

TEST(SavedTrackText, CompactWithXYZInOrder) {
    // Each number is the shortest decimal that reads back as the same float, so 0.1f is 0.1 and
    // not its longer double expansion, and a whole number has no decimal point.
    EXPECT_EQ(SavedTrack(makePath({{1, 0.5f, -2}, {0.1f, 3e-5f, 1234567.0f}})).toJSON(),
              R"({"savedPositionsJSON":[{"x":1,"y":0.5,"z":-2},{"x":0.1,"y":3e-05,"z":1234567}]})");
    EXPECT_EQ(SavedTrack(makePath()).toJSON(), R"({"savedPositionsJSON":[]})");

    // Any JSON number reads, spacing and other members are allowed, and the
    // shortest text gives the same floats back.
    const std::vector<Vector3> odd = {{0.1f, -7.25e-3f, 1e20f}, {3.14159274f, 0, -0.0f}};
    auto back = SavedTrack::CreateFromJSON(SavedTrack(makePath(odd)).toJSON());
    ASSERT_TRUE(back);
    // The comparison is exact, with no tolerance, because the text must give the very same floats.
    // It can't tell -0 from 0, which compare equal; the sign is checked with the edge values
    // below.
    for (size_t i = 0; i < odd.size(); ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ((*back->savedPositionsJSON)[i][a], odd[i][a]);
    auto spaced = SavedTrack::CreateFromJSON(
        " {\n \"note\": 1, \"savedPositionsJSON\" : [ {\"z\": 3, \"y\": 2E0, \"x\": -1} ] }\n");
    ASSERT_TRUE(spaced);
    // The members stood in the order z, y, x in the text, so this holds only if they are looked up
    // by name and not by place.
    EXPECT_EQ((*spaced->savedPositionsJSON)[0], Vector3(-1, 2, 3));

    // The largest finite floats, whose shortest text is a little above the
    // float maximum as a double, and the smallest ones read back too.
    const float big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<Vector3> edges = {{big, -big, tiny}, {-tiny, std::numeric_limits<float>::min(), -0.0f}};
    auto edgesBack = SavedTrack::CreateFromJSON(SavedTrack(makePath(edges)).toJSON());
    ASSERT_TRUE(edgesBack);
    for (size_t i = 0; i < edges.size(); ++i)
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ((*edgesBack->savedPositionsJSON)[i][a], edges[i][a]);
            // -0.0f == 0.0f is true, so the line above would pass even if the minus sign were lost
            // on the way through the text.
            EXPECT_EQ(std::signbit((*edgesBack->savedPositionsJSON)[i][a]), std::signbit(edges[i][a])) << i << " " << a;
        }
}

TEST(SavedTrackText, TextsThatAreNotTracksSayWhere) {
    struct Case {
        const char* text;
        // A part of the message that must appear in it, not the whole message.
        const char* fault;
    };
    // Places in parsed text are member names and indexes from zero: the 7 after one good point is
    // /savedPositionsJSON/1. Places in unreadable text are lines and columns from one: the opening
    // up to "x": takes 28 characters, so 1e400 starts at column 29, and a text cut off after 33
    // characters fails at column 34. 1e39 is a fine double but too large for a float, so it gets a
    // path, while 1e400 fits neither and gets a column.
    const Case cases[] = {
        {"", "not JSON"},
        {R"({"savedPositionsJSON":[{"x":1,"y":2,"z":3})", "not JSON"},
        {"[]", "/: expected an object"},
        {R"({"positions":[]})", "/: missing \"savedPositionsJSON\""},
        {R"({"savedPositionsJSON":{"x":1}})", "/savedPositionsJSON: expected a list"},
        {R"({"savedPositionsJSON":[{"x":1,"y":2,"z":3},7]})", "/savedPositionsJSON/1: expected an object"},
        {R"({"savedPositionsJSON":[{"x":1,"z":3}]})", "/savedPositionsJSON/0: missing \"y\""},
        {R"({"savedPositionsJSON":[{"x":1,"y":"2","z":3}]})", "/savedPositionsJSON/0/y: expected a number"},
        {R"({"savedPositionsJSON":[{"x":1,"y":2,"z":null}]})", "/savedPositionsJSON/0/z: expected a number"},
        {R"({"savedPositionsJSON":[{"x":1e39,"y":2,"z":3}]})", "/savedPositionsJSON/0/x: 1e+39 is out of range"},
        {R"({"savedPositionsJSON":[{"x":1,"y":2,"z":-1e300}]})", "/savedPositionsJSON/0/z: -1e+300 is out of range"},
        // Halfway from the float maximum to the next power of two rounds up to infinity.
        {R"({"savedPositionsJSON":[{"x":3.4028235677973366e38,"y":2,"z":3}]})", "/savedPositionsJSON/0/x:"},
        // Too large even for a double: a fault of the text, with its place.
        {R"({"savedPositionsJSON":[{"x":1e400,"y":2,"z":3}]})", "line 1, column 29: not JSON: the number 1e400 is out of range"},
        {"{\n \"savedPositionsJSON\":[{\"x\":1,\"y\":-1e999999,\"z\":3}]}", "line 2, column 35: not JSON"},
        {"{\"savedPositionsJSON\":[{\"x\":1,\"y\"", "line 1, column 34: not JSON: syntax error"},
    };
    for (const Case& c : cases) {
        // A fresh string for each text, so a message left by the case before can't satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(SavedTrack::CreateFromJSON(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(HotSeat, PhaseOneWritesTheLoopBeforeItsClosingPoint) {
    DrawingLevel level;
    // The phase is chosen from the preferences, so they have to be written before the first step.
    keys::MULTIPLAYER.write(level.engine.prefs(), keys::kPlayer1Draws);
    // A score left from an earlier match; any value but 0 would do, to show that this phase resets
    // it.
    keys::MP_P1_SCORE.write(level.engine.prefs(), 7);
    level.holdYarnStill();
    level.step();
    EXPECT_EQ(level.yarn->multiplayerPhase, 1);
    EXPECT_EQ(DrawingLevel::textOf(level.indicator), "P1");
    EXPECT_EQ(DrawingLevel::textOf(level.instruction), "PLAYER 1 DRAW, P1 DRIVE\n");
    EXPECT_EQ(keys::MP_P1_SCORE.read(level.engine.prefs()), 0);
    drawLoop(level);

    const std::string file = level.engine.dataDir() + "/savedTrack.json";
    auto written = SavedTrack::CreateFromJSON(readFile(file));
    ASSERT_TRUE(written);
    const auto& path = *level.yarn->savedPositions;
    // The yarn's own path ends with the closing point and the file doesn't, so the file is one
    // point shorter. The loop below compares i + 1 with the size, so it leaves out that last point
    // and can't wrap around on an empty path.
    ASSERT_EQ(written->savedPositionsJSON->size() + 1, path.size());
    for (size_t i = 0; i + 1 < path.size(); ++i) EXPECT_EQ((*written->savedPositionsJSON)[i], path[i]) << i;
    // This compares the list objects and not their points. The yarn and its write record share one
    // list, so the record gains the closing point too, after the file was written without it.
    EXPECT_EQ(level.yarn->writeStuff.savedPositionsJSON, level.yarn->savedPositions);
}

TEST(HotSeat, PhaseElevenRacesEveryoneOnTheFilesPath) {
    DrawingLevel level;
    const std::vector<Vector3> drawn = {{0, 0.5f, 0}, {4, 0.5f, 0}, {4, 0.5f, 4}};
    // The file has to be in place before the first step, in which the driving phase asks for it.
    ASSERT_TRUE(files::writeTextAtomic(level.engine.dataDir() + "/savedTrack.json", SavedTrack(makePath(drawn)).toJSON()));
    keys::MULTIPLAYER.write(level.engine.prefs(), keys::kPlayer2DrivesPlayer1);
    level.step();

    Yarn& y = *level.yarn;
    EXPECT_EQ(y.multiplayerPhase, 11);
    EXPECT_EQ(DrawingLevel::textOf(level.indicator), "P2");
    EXPECT_FALSE(level.instruction->activeSelf());
    // Nobody draws in this phase: the yarn counts as used up from the first step and the countdown
    // is already running.
    EXPECT_TRUE(y.allYarnUsed);
    EXPECT_TRUE(y.countDown);
    EXPECT_TRUE(level.player->loadTrackFromFileBool);
    EXPECT_EQ(level.player->lineRendererMat, level.trailTemplate->getComponent<LineRenderer>()->material);

    level.step(2);  // the file request completes the frame after it was made
    // A reference to the player's field and not a copy, so the check after the race starts
    // compares with the list the player holds then.
    const PathList& shared = level.player->savedPositions;
    EXPECT_EQ(*shared, drawn);
    for (Kitten* c : level.competitors) EXPECT_EQ(c->savedPositions, shared) << "one list object for all";
    auto* line = level.playerObject->getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    // Three points give four line positions: the first is repeated at the end to close the loop on
    // screen, while the list that is raced on stays at three.
    EXPECT_EQ(line->positions.size(), drawn.size() + 1);
    EXPECT_EQ(line->positions.back(), drawn.front());
    EXPECT_EQ(line->material, level.player->lineRendererMat);
    EXPECT_EQ(level.follow->target.get(), level.playerObject);

    // The race starts on the file's path, not the yarn's.
    level.step(250);
    ASSERT_TRUE(y.raceStart);
    for (Kitten* c : level.competitors) {
        EXPECT_FALSE(c->sleeping);
        EXPECT_EQ(c->savedPositions, shared);
    }
}

TEST(HotSeat, AMissingOrBrokenFileIsSaidOnceAndThePlayerDrawsANewTrackInstead) {
    // A driving phase with no track to race on would leave every racer at
    // its start: the yarn says why in one line and the phase draws.
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* logged;
    };
    // The last two files are valid track texts. They parse without an error and are turned down
    // only for their number of points, so reading a file successfully is not enough to race on it.
    const Case cases[] = {
        {"missing", nullptr, "no such file"},
        {"not JSON", "{\"savedPositionsJSON\":[", "not JSON"},
        {"a coordinate missing", R"({"savedPositionsJSON":[{"x":1,"y":2}]})", "/savedPositionsJSON/0: missing \"z\""},
        {"out of range", R"({"savedPositionsJSON":[{"x":1,"y":2,"z":1e40}]})", "out of range"},
        {"too large for a double", R"({"savedPositionsJSON":[{"x":1,"y":2,"z":1e400}]})", "the number 1e400 is out of range"},
        {"no points", R"({"savedPositionsJSON":[]})", "it holds 0 points, no track to race"},
        {"one point", R"({"savedPositionsJSON":[{"x":1,"y":2,"z":3}]})", "it holds 1 point, no track to race"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingLevel level;
        const std::string file = level.engine.dataDir() + "/savedTrack.json";
        if (c.text) {
            ASSERT_TRUE(files::writeTextAtomic(file, c.text));
        }
        keys::MULTIPLAYER.write(level.engine.prefs(), keys::kPlayer1DrivesPlayer2);
        // The log outlives each level, so it is emptied before the steps whose lines are counted.
        Log::clear();
        level.step(3);
        Yarn& y = *level.yarn;
        // The phase number stays 21 although the player now draws. What changes is the state
        // around it: the yarn is unused, no countdown runs, the load flag is off and the drawing
        // instruction is shown.
        EXPECT_EQ(y.multiplayerPhase, 21);
        EXPECT_EQ(DrawingLevel::textOf(level.indicator), "P1");
        EXPECT_TRUE(level.instruction->activeSelf());
        EXPECT_EQ(DrawingLevel::textOf(level.instruction), "PLAYER 1 DRAW, P1 DRIVE\n");
        EXPECT_FALSE(y.allYarnUsed);
        EXPECT_FALSE(y.countDown);
        EXPECT_FALSE(level.player->loadTrackFromFileBool);
        int lines = 0;
        // Only lines that name the file are counted. Such a line must give both the reason and
        // what happens instead, and there may be just one even though three frames have passed.
        for (const std::string& l : Log::lines())
            if (l.find(file) != std::string::npos) {
                ++lines;
                EXPECT_NE(l.find(c.logged), std::string::npos) << l;
                EXPECT_NE(l.find("player 1 draws a new track"), std::string::npos) << l;
            }
        EXPECT_EQ(lines, 1);

        // The new loop is the race's, for everyone; the file is left as it was.
        drawLoop(level);
        level.step(250);
        ASSERT_TRUE(y.raceStart);
        EXPECT_GT(level.player->savedPositions->size(), 10u);
        // The racers hold the yarn's own list object, where a phase that loads its track gives
        // them the player's list.
        for (Kitten* k : level.competitors) EXPECT_EQ(k->savedPositions, y.savedPositions);
        if (c.text) {
            EXPECT_EQ(readFile(file), c.text);
        } else {
            EXPECT_FALSE(files::exists(file)) << "a phase that races its own drawing writes no file";
        }
    }
}

TEST(Constellation, TwoLevelsWriteTwoFilesAndADisplayObjectDrawsOne) {
    DrawingLevel::Options heart;
    heart.scene = "CONSTALLATION_HEART";
    DrawingLevel level(heart);
    // The square starts as a copy of the heart's options, so the two levels differ only in scene
    // name and yarn start.
    DrawingLevel::Options square = heart;
    square.scene = "CONSTALLATION_SQUARE";
    square.yarnStart = {20, 0.5f, 5};  // so the two figures differ
    level.addScene(square);
    keys::CONSTALLATION.write(level.engine.prefs(), 1);
    const std::string dir = level.engine.dataDir();

    struct Draw {
        const char* scene;
        const char* logged;
    };
    // The heart is drawn twice. The first two draws each find no file, which shows that the square
    // doesn't see the heart's, and the third finds the heart's file and replaces it.
    const Draw draws[] = {
        {"CONSTALLATION_HEART", "File Does Not Exist! Create File & Save the constallation!"},
        {"CONSTALLATION_SQUARE", "File Does Not Exist! Create File & Save the constallation!"},
        {"CONSTALLATION_HEART", "File Exists! Save the constallation!"},
    };
    std::vector<Vector3> heartPath;
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.scene);
        level.engine.scenes().loadScene(d.scene);
        level.step();
        level.holdYarnStill();
        // The first two draws expect the same message, so without this the second could pass on
        // the line the first one logged.
        Log::clear();
        drawLoop(level);
        EXPECT_TRUE(Log::contains(d.logged));
        auto written = SavedTrack::CreateFromJSON(readFile(dir + "/" + d.scene + "_savedTrack.json"));
        ASSERT_TRUE(written);
        // This has to be a copy: the pop_back below would otherwise take the closing point off the
        // yarn's own list.
        std::vector<Vector3> open = *level.yarn->savedPositions;
        open.pop_back();
        EXPECT_EQ(*written->savedPositionsJSON, open) << "written before the closing point";
        if (std::string(d.scene) == "CONSTALLATION_HEART") heartPath = *written->savedPositionsJSON;
    }
    auto squareFile = SavedTrack::CreateFromJSON(readFile(dir + "/CONSTALLATION_SQUARE_savedTrack.json"));
    ASSERT_TRUE(squareFile);
    EXPECT_NE(*squareFile->savedPositionsJSON, heartPath);
    EXPECT_FALSE(files::exists(dir + "/savedTrack.json")) << "a constellation is no hot-seat track";
}

TEST(Constellation, DisplayObjectDrawsTheFigureWithAStarEvery150thPoint) {
    struct Case {
        const char* what;
        int points;  // 0: no file
        const char* text;  // instead of points
        size_t linePositions;
        // Indexes into the figure, from zero, so the 150th point is 149 and the next star is at
        // 299. A figure of 149 points ends at index 148 and gets none.
        std::vector<int> starsAt;
    };
    const Case cases[] = {
        {"300 points", 300, nullptr, 301, {149, 299}},
        {"149 points", 149, nullptr, 150, {}},
        {"3 points", 3, nullptr, 4, {}},
        {"no file", 0, nullptr, 0, {}},
        {"broken file", 0, "{\"savedPositionsJSON\":[{\"x\":true,\"y\":0,\"z\":0}]}", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        std::vector<Vector3> figure;
        // x is the point's index, so a star's position tells exactly which point it stands on.
        for (int i = 0; i < c.points; ++i) figure.push_back({float(i), 0, float(i % 5)});
        const std::string file = engine.dataDir() + "/CONSTALLATION_VR_savedTrack.json";
        if (c.points) {
            ASSERT_TRUE(files::writeTextAtomic(file, SavedTrack(makePath(figure)).toJSON()));
        }
        if (c.text) {
            ASSERT_TRUE(files::writeTextAtomic(file, c.text));
        }

        GameObject* starTemplate;
        drawThisTrack* display;
        {
            Engine::BuildScope scope(engine);
            starTemplate = &engine.createObject("Star");
            starTemplate->setActive(false);
            GameObject& o = engine.createObject("Display");
            // A height of 10 keeps the object's place apart from the figure's, so the star check
            // below shows that the figure is laid out relative to the display.
            o.transform().setPosition({0, 10, 0});
            o.addComponent<LineRenderer>();
            display = &o.addComponent<drawThisTrack>();
            display->sceneName = "CONSTALLATION_VR";
            display->stars = starTemplate;
            display->lineRendererMat = std::make_shared<Material>();
        }
        Log::clear();
        for (int i = 0; i < 3; ++i) engine.step(0.02f);
        auto* line = display->getComponent<LineRenderer>();
        ASSERT_EQ(line->positions.size(), c.linePositions);
        // The guard is needed because front() and back() are undefined on an empty list, as in the
        // cases without a figure.
        if (c.linePositions) {
            EXPECT_EQ(line->positions.back(), line->positions.front());
            EXPECT_EQ(line->material, display->lineRendererMat);
            EXPECT_FLOAT_EQ(line->widthMultiplier, 0.2f);
        }
        Transform& t = display->transform();
        ASSERT_EQ(t.childCount(), c.starsAt.size());
        for (size_t i = 0; i < c.starsAt.size(); ++i)
            EXPECT_EQ(t.child(i).position(), figure[size_t(c.starsAt[i])] + Vector3(0, 10, 0));
        // A broken file is reported by name, but a missing one is not: a constellation nobody has
        // drawn yet is an ordinary state.
        EXPECT_EQ(Log::contains("CONSTALLATION_VR_savedTrack.json"), c.text != nullptr);
    }
}

TEST(Constellation, AFramedDisplayScalesTheFigureIntoItsFrameAndPutsItsPlaceholderAway) {
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "never drawn");
        Engine engine;
        // 300 points on a 40 x 10 oval far from the origin, as a level has it.
        std::vector<Vector3> figure;
        // x runs from 100 at i = 150 to 140 at i = 0, z from 20 to 30, and y alternates between 2
        // and 2.5, so the x side is the widest and sets the scale.
        for (int i = 0; i < 300; ++i) {
            const float a = 2 * kPi * float(i) / 300;
            figure.push_back({120 + 20 * std::cos(a), 2.0f + 0.5f * float(i % 2), 25 + 5 * std::sin(a)});
        }
        if (drawn) {
            ASSERT_TRUE(files::writeTextAtomic(engine.dataDir() + "/CONSTALLATION_HEART_savedTrack.json",
                                               SavedTrack(makePath(figure)).toJSON()));
        }
        GameObject *starTemplate, *placeholder;
        drawThisTrack* display;
        {
            Engine::BuildScope scope(engine);
            starTemplate = &engine.createObject("Star");
            starTemplate->setActive(false);
            GameObject& o = engine.createObject("Frame");
            o.transform().setPosition({1, 2, 3});
            // As a child of the frame, made before the stars, the placeholder takes child index 0
            // and the stars follow from 1.
            placeholder = &engine.createObject("NotDrawn", &o.transform());
            display = &o.addComponent<drawThisTrack>();
            display->sceneName = "CONSTALLATION_HEART";
            display->stars = starTemplate;
            // The length the figure's widest side is scaled to. One factor serves all axes, here
            // 0.5 / 40 = 0.0125, so the 10 units of depth become 0.125, or 0.0625 to each side of
            // the centre.
            display->fitInto = 0.5f;
            display->lineWidth = 0.02f;
            display->notDrawnYet = placeholder;
        }
        for (int i = 0; i < 3; ++i) engine.step(0.02f);
        EXPECT_EQ(placeholder->activeSelf(), !drawn);
        auto* line = display->getComponent<LineRenderer>();
        if (!drawn) {
            // This object was built without a LineRenderer, so with no file there may be none at
            // all, and an empty one is accepted too.
            EXPECT_TRUE(!line || line->positions.empty());
            continue;
        }
        ASSERT_EQ(line->positions.size(), 301u);
        EXPECT_FALSE(line->useWorldSpace) << "the frame's own place and turn apply";
        EXPECT_FLOAT_EQ(line->widthMultiplier, 0.02f);
        // 40 units across become 0.5, centred; the lowest point on the plane.
        Vector3 lo = line->positions[0], hi = lo;
        for (const Vector3& p : line->positions) lo = Vector3::min(lo, p), hi = Vector3::max(hi, p);
        EXPECT_NEAR(lo.x, -0.25f, 1e-4f);
        EXPECT_NEAR(hi.x, 0.25f, 1e-4f);
        EXPECT_NEAR(lo.z, -0.0625f, 1e-3f);
        EXPECT_NEAR(hi.z, 0.0625f, 1e-3f);
        EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
        EXPECT_NEAR(hi.y, 0.5f * 0.5f / 40, 1e-5f);  // half a unit of height, at 0.5 / 40
        // The stars stand on the fitted figure: points 149 and 299.
        Transform& t = display->transform();
        ASSERT_EQ(t.childCount(), 3u);  // the placeholder and two stars
        for (size_t i = 1; i < 3; ++i) {
            const Vector3 fitted = line->positions[i == 1 ? 149 : 299];
            // Line positions are local to the frame while a child's position() is in the world, so
            // the fitted point goes through the frame's transform, which stands at (1, 2, 3),
            // before the two are compared.
            EXPECT_LT(Vector3::distance(t.child(i).position(), t.transformPoint(fitted)), 1e-4f);
        }
    }
}
