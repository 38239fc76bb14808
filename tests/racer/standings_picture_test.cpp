// The board as the player sees it: drawn offscreen, each figure's head in its
// character's colour at the place it was moved to, with its face on top.
#include <gtest/gtest.h>

#include <cstdlib>

#include "StandingsFixture.h"
#include "game/CharacterColors.h"
#include "game/StoredKeys.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderSystem.h"


using namespace yr;

namespace {

TEST(StandingsPicture, FiguresShowTheirColourAndFaceWhereTheyWerePlaced) {
    Engine engine;
    engine.screen().width = 1280;
    engine.screen().height = 720;
    test::loadStandingsScene(engine);
    std::string error;
    GlRenderSystem* gfx = GlRenderSystem::install(engine, {}, &error);
    ASSERT_NE(gfx, nullptr) << error;
    auto* board = engine.find("RankingSystem")->getComponent<RankingSystemControls>();
    GameObject& cam = *engine.find("Main Camera");
    cam.transform().setPosition(engine.find("LivePositions")->transform().position() + Vector3{0, 0, -5});
    Camera* camera = cam.getComponent<Camera>();

    // The reverse of the order the prefab starts in, everyone shocked.
    const std::string_view order[] = {"MITTENS", "SCRAM", "TANK", "SHADE", "LUDO"};
    for (int place = 1; place <= 5; ++place) {
        board->moveCharacterToPosition(order[place - 1], place);
        board->pointsToCharacter(order[place - 1], float(10 - place));
        board->characterEmotions(order[place - 1], 4);
    }
    engine.find("CatGodAnnouncements")->getComponent<CatGodAnnouncementController>()->enableWin();
    engine.step(0.02f);
    Image img = gfx->renderNow(engine);
    if (std::getenv("YARNRACE_TEST_PICTURES")) img.savePng("standings.png", nullptr);

    // A point of the head picture (pixels of the square art) in the world.
    auto headPoint = [&](GameObject& figure, float px, float py) {
        GameObject& head = *figure.findChild("Head");
        const float size = 0.72f;  // the head sprite's size in the prefab
        Vector3 local{(px / standingsart::kArtSize - 0.5f) * size, (0.5f - py / standingsart::kArtSize) * size, 0};
        Vector3 p = camera->worldToScreenPoint(head.transform().transformPoint(local), img.width, img.height);
        return img.pixel(int(p.x), int(p.y));
    };
    for (int place = 1; place <= 5; ++place) {
        std::string_view c = order[place - 1];
        SCOPED_TRACE(std::string(c));
        GameObject& figure = *board->figureOf(c);
        EXPECT_TRUE(figure.transform().position() == board->markerOf(place)->transform().position());
        Color fur = headPoint(figure, 128, 108);  // the brow, clear of every face's marks
        Color want = characterColor(c);
        EXPECT_NEAR(fur.r, want.r, 0.05f);
        EXPECT_NEAR(fur.g, want.g, 0.05f);
        EXPECT_NEAR(fur.b, want.b, 0.05f);
        Color eye = headPoint(figure, 90, 154);  // the white of a wide shocked eye
        EXPECT_GT(std::min({eye.r, eye.g, eye.b}), 0.9f) << eye;
    }
}

}  // namespace
