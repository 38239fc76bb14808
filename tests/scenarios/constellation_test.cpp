// The seven constellations played as the game plays them: the real scene
// documents, the autopilot at the controller, fixed frame steps. Each figure
// is drawn through its crystals in the figure's own order, written to its
// own file, raced, crowned with the prize and shown on the menu's
// constellation page; a damaged file shows as a figure not drawn yet.
#include <gtest/gtest.h>

#include <cstdio>

#include "LevelRun.h"
#include "flow/MenuButton.h"
#include "flow/OverLordGameLogic.h"
#include "flow/menuSelect.h"
#include "game/LevelCatalogue.h"
#include "game/ModeRules.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"
#include "track/SavedTrack.h"
#include "track/drawThisTrack.h"

using namespace yr;
using yr::test::LevelRun;
using yr::test::TempDir;

namespace {

constexpr float kTwoMinutes = 120.0f;

// A constellation as the menu's "RACE_CONSTALLATION" starts it.
void startAsTheMenuDoes(LevelRun& run, const std::string& scene) {
    auto start = modes::startOfScene(LevelCatalogue::game(), scene);
    ASSERT_TRUE(start) << scene << " is no constellation's scene";
    modes::writeStart(run.engine.prefs(), *start);
}

std::optional<std::vector<Vector3>> figureFile(const std::string& dir, const std::string& scene) {
    auto text = files::readText(dir + "/" + trackfiles::constellationFileName(scene));
    if (!text) return std::nullopt;
    auto record = SavedTrack::CreateFromJSON(*text);
    if (!record) return std::nullopt;
    return *record->savedPositionsJSON;
}

std::string folderOf(const TempDir& dir) {
    std::string f = dir.file("");
    f.pop_back();
    return f;
}

// The menu's display of a scene's figure, and whether it drew a line.
drawThisTrack* frameOf(Engine& engine, const std::string& scene) {
    for (drawThisTrack* d : engine.findObjectsOfType<drawThisTrack>())
        if (d->sceneName == scene) return d;
    return nullptr;
}
size_t linePositions(drawThisTrack& d) {
    auto* line = d.getComponent<LineRenderer>();
    return line ? line->positions.size() : 0;
}

// Whether `path` meets the points in their order, one way round: the
// index of the nearest path point to each falls only once (where the
// figure passes the path's start).
bool metInOrder(const std::vector<Vector3>& path, const std::vector<Vector2>& points) {
    std::vector<size_t> at;
    for (Vector2 p : points) {
        size_t best = 0;
        float bestD = 1e9f;
        for (size_t i = 0; i < path.size(); ++i)
            if (float d = Vector2::distance({path[i].x, path[i].z}, p); d < bestD) bestD = d, best = i;
        if (bestD > 2.0f) return false;
        at.push_back(best);
    }
    auto falls = [&](bool forward) {
        int n = 0;
        for (size_t i = 0; i < at.size(); ++i) {
            const size_t a = at[i], b = at[(i + 1) % at.size()];
            n += forward ? b < a : b > a;
        }
        return n;
    };
    return falls(true) <= 1 || falls(false) <= 1;
}

std::vector<std::string> constellationScenes() {
    std::vector<std::string> out;
    for (const ConstellationFigure& f : LevelCatalogue::game().constellations()) out.push_back(f.scene);
    return out;
}

class EachFigure : public ::testing::TestWithParam<std::string> {};

}  // namespace

// On seeds 1-5: the loop through every crystal within two minutes, met in
// the figure's own order; the file under the scene's name holding the
// loop as it closed; the race to its end; "CONSTELLATION PRIZE" on show
// while the level still stands; then the menu on its constellation page,
// this figure's frame drawing the line.
TEST_P(EachFigure, IsDrawnInItsOwnOrderRacedCrownedAndShownOnTheConstellationPage) {
    const std::string scene = GetParam();
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir("yarnrace-figure-" + scene + "-" + std::to_string(seed));
        const std::string data = folderOf(dir);
        LevelRun run(false, data, seed);
        startAsTheMenuDoes(run, scene);
        ASSERT_TRUE(run.load(scene));
        Yarn& yarn = *run.yarn();
        EXPECT_GE(yarn.howManyStarStuff, 12);
        std::vector<Vector2> crystals;
        GameObject* laid = run.find("Crystals");
        ASSERT_NE(laid, nullptr);
        for (Transform* c : laid->transform().children()) crystals.push_back({c->position().x, c->position().z});
        ASSERT_EQ(int(crystals.size()), yarn.howManyStarStuff);

        ASSERT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, kTwoMinutes)) << "the loop never closed";
        const float closedAt = run.levelTime();
        EXPECT_EQ(yarn.howManyStarStuffCollected, yarn.howManyStarStuff);
        std::vector<Vector3> drawn = *yarn.savedPositions;
        EXPECT_TRUE(metInOrder(drawn, crystals)) << "the line is not the figure";
        drawn.pop_back();  // the file has the loop before its closing point
        auto written = figureFile(data, scene);
        ASSERT_TRUE(written) << "no figure file under " << scene;
        EXPECT_EQ(*written, drawn);

        bool prizeSeen = false, raceEnded = false;
        float raceSeconds = 0;
        ASSERT_TRUE(run.runUntil(
            [&] {
                if (Kitten* p = run.player()) {
                    raceEnded |= p->stopTime;
                    if (p->stopTime) raceSeconds = p->playerTime;
                    GameObject* shown = p->positiveFeedback.get();
                    const Text3D* t = shown ? shown->getComponentInChildren<Text3D>() : nullptr;
                    prizeSeen |= shown && shown->activeInHierarchy() && t && t->text == "CONSTELLATION PRIZE";
                }
                return run.engine.scenes().activeScene().name == LevelCatalogue::game().menuScene();
            },
            closedAt + 200))
            << "the game never went back to the menu";
        EXPECT_TRUE(raceEnded);
        EXPECT_TRUE(prizeSeen) << "the menu came before the prize showed";
        EXPECT_EQ(keys::CONSTALLATION.read(run.engine.prefs()), 1) << "the constellation page keeps the mode";
        run.step(3);
        auto* menu = run.engine.findObjectOfType<menuSelect>();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->phase2_constallation->activeSelf()) << "the menu opens on the constellation page";
        drawThisTrack* frame = frameOf(run.engine, scene);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(linePositions(*frame), written->size() + 1);
        EXPECT_FALSE(frame->notDrawnYet->activeSelf());
        std::printf("%s seed %llu: loop closed at %.1f s, %d crystals, race %.1f s\n", scene.c_str(),
                    static_cast<unsigned long long>(seed), double(closedAt), int(crystals.size()), double(raceSeconds));
    }
}

INSTANTIATE_TEST_SUITE_P(Constellations, EachFigure, ::testing::ValuesIn(constellationScenes()),
                         [](const auto& info) { return info.param; });

// Drawing a figure again replaces its file, whatever it held; another
// figure's file is its own.
TEST(Constellations, DrawingAFigureAgainOverwritesItsFileAndAnotherFigureKeepsItsOwn) {
    TempDir dir("yarnrace-figures");
    const std::string data = folderOf(dir);
    const std::string heart = "CONSTALLATION_HEART", square = "CONSTALLATION_SQUARE";
    auto draw = [&](const std::string& scene) {
        LevelRun run(false, data);
        startAsTheMenuDoes(run, scene);
        EXPECT_TRUE(run.load(scene));
        EXPECT_TRUE(run.runUntil([&] { return run.autopilot->loopClosed(); }, kTwoMinutes));
        std::vector<Vector3> drawn = *run.yarn()->savedPositions;
        drawn.pop_back();
        return drawn;
    };
    const std::vector<Vector3> theHeart = draw(heart);
    EXPECT_TRUE(Log::contains("File Does Not Exist! Create File & Save the constallation!"));
    EXPECT_EQ(figureFile(data, heart), theHeart);
    const std::vector<Vector3> theSquare = draw(square);
    EXPECT_NE(theSquare, theHeart);
    // A heart drawn before, smaller and elsewhere, and longer than this one.
    std::vector<Vector3> before;
    for (size_t i = 0; i < theHeart.size() + 50; ++i) before.push_back({float(i % 7), 2, -float(i % 5)});
    ASSERT_TRUE(files::writeTextAtomic(data + "/" + trackfiles::constellationFileName(heart), SavedTrack(makePath(before)).toJSON()));
    EXPECT_EQ(draw(heart), theHeart);
    EXPECT_TRUE(Log::contains("File Exists! Save the constallation!"));
    EXPECT_EQ(figureFile(data, heart), theHeart) << "the heart drawn before is gone";
    EXPECT_EQ(figureFile(data, square), theSquare);
}

// Back in the drawing phase and "Menu", "Yes" on the pause menu: the menu
// opens on the constellation page, and no figure was kept.
TEST(Constellations, LeftThroughThePauseMenuTheGameGoesBackToTheConstellationPage) {
    TempDir dir("yarnrace-figure-paused");
    LevelRun run(false, folderOf(dir));
    const std::string scene = "CONSTALLATION_HEART";
    startAsTheMenuDoes(run, scene);
    ASSERT_TRUE(run.load(scene));
    run.step(int(6 / LevelRun::kDt));  // some of the heart drawn
    run.takeOver();
    auto& flow = *run.find("OverLord")->getComponent<OverLordGameLogic>();
    run.controller->tapHand(Hand::Right, HandButton::Back);
    run.step();
    ASSERT_TRUE(flow.paused());
    run.step();  // the pause menu's buttons start
    run.find("Menu")->getComponent<MenuButton>()->pressMe();
    run.step();
    run.find("Yes")->getComponent<MenuButton>()->pressMe();
    EXPECT_EQ(keys::returning.read(run.engine.prefs()), keys::kConstellationPage);
    run.step(3);
    ASSERT_EQ(run.engine.scenes().activeScene().name, LevelCatalogue::game().menuScene());
    auto* menu = run.engine.findObjectOfType<menuSelect>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->phase2_constallation->activeSelf());
    EXPECT_FALSE(files::exists(dir.file(trackfiles::constellationFileName(scene))));
}

// A figure file that is no track: one line naming it, and its frame as if
// never drawn; the figure beside it is drawn as usual.
TEST(Constellations, ADamagedFigureFileIsOneLineAndAFrameLeftEmpty) {
    TempDir dir("yarnrace-figure-damaged");
    const std::string damaged = "CONSTALLATION_HEART", good = "CONSTALLATION_SQUARE";
    const std::string damagedFile = trackfiles::constellationFileName(damaged);
    ASSERT_TRUE(files::writeTextAtomic(dir.file(damagedFile), "{\"savedPositionsJSON\":[{\"x\":1,\"y\":0,"));
    const std::vector<Vector3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, -10}, {0, 0, -10}};
    ASSERT_TRUE(files::writeTextAtomic(dir.file(trackfiles::constellationFileName(good)),
                                       SavedTrack(makePath(square)).toJSON()));
    LevelRun run(false, folderOf(dir));
    run.takeOver();
    keys::returning.write(run.engine.prefs(), keys::kConstellationPage);
    ASSERT_TRUE(run.load(LevelCatalogue::game().menuScene()));
    run.step(5);
    int lines = 0;
    for (const std::string& l : Log::lines()) lines += l.find(damagedFile) != std::string::npos;
    EXPECT_EQ(lines, 1);
    drawThisTrack* broken = frameOf(run.engine, damaged);
    drawThisTrack* drawn = frameOf(run.engine, good);
    ASSERT_TRUE(broken && drawn);
    EXPECT_EQ(linePositions(*broken), 0u);
    EXPECT_TRUE(broken->notDrawnYet->activeInHierarchy());
    EXPECT_EQ(linePositions(*drawn), square.size() + 1);
    EXPECT_FALSE(drawn->notDrawnYet->activeSelf());
}

// The page shows a figure as the player saw it drawn, from the drawing
// camera (which looks along world -z): its far end (-z) up, world -x to
// the right, as the menu's camera sees the frame.
TEST(Constellations, AFrameShowsTheFigureTheWayUpItWasDrawn) {
    TempDir dir("yarnrace-figure-upright");
    // From the start, 20 units on to the far end and 10 to the player's right.
    const std::vector<Vector3> drawn = {{0, 0, 0}, {0, 0, -20}, {-10, 0, -20}, {-10, 0, 0}};
    const std::string scene = "CONSTALLATION_VR";
    ASSERT_TRUE(files::writeTextAtomic(dir.file(trackfiles::constellationFileName(scene)),
                                       SavedTrack(makePath(drawn)).toJSON()));
    LevelRun run(false, folderOf(dir));
    run.takeOver();
    keys::returning.write(run.engine.prefs(), keys::kConstellationPage);
    ASSERT_TRUE(run.load(LevelCatalogue::game().menuScene()));
    run.step(5);
    drawThisTrack* frame = frameOf(run.engine, scene);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(linePositions(*frame), drawn.size() + 1);
    const Camera* cam = Camera::main(run.engine);
    ASSERT_NE(cam, nullptr);
    const Transform& view = cam->transform();
    auto onScreen = [&](int i) {
        const Vector3 p = frame->transform().transformPoint(frame->getComponent<LineRenderer>()->getPosition(i));
        return Vector2(Vector3::dot(p, view.right()), Vector3::dot(p, view.up()));
    };
    const Vector2 start = onScreen(0), farEnd = onScreen(1), right = onScreen(3);
    EXPECT_GT(farEnd.y - start.y, 0.1f) << "the far end shows above the start";
    EXPECT_NEAR(farEnd.x, start.x, 0.02f);
    EXPECT_GT(right.x - start.x, 0.05f) << "the player's right shows on the right";
    EXPECT_NEAR(right.y, start.y, 0.02f);
}
