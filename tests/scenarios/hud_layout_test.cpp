// The HUD of a FOOT HILLS race stays whole inside the view in windows of
// every shape from 4:3 to 21:9 (F11 to a 16:10 screen used to cut the
// narrator's head and bubble off at the right).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "LevelRun.h"
#include "cosmetics/HudFit.h"
#include "game/StoredKeys.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/render/gl/GlRenderSystem.h"
#include "platform/vr/VrRuntime.h"

using namespace yr;
using yr::test::LevelRun;

namespace {

// The corners of what a renderer draws, in its object's own space.
std::vector<Vector3> cornersOf(GameObject& o) {
    std::vector<Vector3> out;
    auto box = [&](Vector3 lo, Vector3 hi) {
        for (int i = 0; i < 8; ++i)
            out.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    };
    if (auto* s = o.getComponent<SpriteRenderer>(); s && s->enabled())
        box({-s->size.x / 2, -s->size.y / 2, 0}, {s->size.x / 2, s->size.y / 2, 0});
    if (auto* m = o.getComponent<MeshRenderer>(); m && m->enabled() && m->mesh) box(m->mesh->boundsMin(), m->mesh->boundsMax());
    return out;
}

}  // namespace

TEST(HudLayout, EveryPanelOfTheHudStaysInsideTheViewFrom4To3To21To9) {
    const struct {
        int width, height;
    } screens[] = {{1024, 768}, {1680, 1050}, {1280, 720}, {2560, 1080}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        LevelRun run;
        run.engine.screen().width = screen.width;
        run.engine.screen().height = screen.height;
        keys::Predrawn.write(run.engine.prefs(), 1);
        ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
        ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8));
        GameObject* hud = run.find("HUD");
        ASSERT_NE(hud, nullptr);
        // Everything the HUD can show, shown at once: the race's clock,
        // boards and weapon panel, the narrator, the results.
        for (Transform* c : hud->transform().children()) c->gameObject().setActive(true);
        run.step();
        const Camera* cam = Camera::main(run.engine);
        ASSERT_NE(cam, nullptr);
        int checked = 0;
        std::vector<Transform*> stack{&hud->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (Transform* c : t->children()) stack.push_back(c);
            GameObject& o = t->gameObject();
            if (!o.activeInHierarchy() || o.name().rfind("CountDown", 0) == 0) continue;
            for (Vector3 corner : cornersOf(o)) {
                const Vector3 p = cam->worldToScreenPoint(t->transformPoint(corner), screen.width, screen.height);
                EXPECT_GE(p.x, 0.0f) << o.name();
                EXPECT_LE(p.x, float(screen.width)) << o.name();
                EXPECT_GE(p.y, 0.0f) << o.name();
                EXPECT_LE(p.y, float(screen.height)) << o.name();
                ++checked;
            }
        }
        EXPECT_GT(checked, 100) << "the panels, faces and rows of the HUD";
    }
}

// The desktop keeps the window's layout: only a narrower window than 16:9
// pulls the HUD in, by the ratio of the shapes; no headset's fit is taken.
TEST(HudLayout, TheDesktopLaysTheHudByTheWindowsShapeAlone) {
    const struct {
        int width, height;
        float scale;
    } screens[] = {{1280, 720, 1.0f}, {1920, 1080, 1.0f}, {2560, 1080, 1.0f}, {1680, 1050, 0.9f}, {1024, 768, 0.75f}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        LevelRun run;
        run.engine.screen().width = screen.width;
        run.engine.screen().height = screen.height;
        ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
        run.step(3);
        EXPECT_FALSE(VrRuntime::of(run.engine).eyes().known);
        GameObject* hud = run.find("HUD");
        ASSERT_NE(hud, nullptr);
        const Vector3 scale = hud->transform().localScale();
        EXPECT_NEAR(scale.x, screen.scale, 1e-6f);
        EXPECT_NEAR(scale.y, screen.scale, 1e-6f);
        EXPECT_EQ(scale.z, 1.0f);
        EXPECT_EQ(hud->transform().localPosition(), Vector3{});
    }
}

namespace {

float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The darkest and the lightest pixel of a label's glyphs' box in a picture.
std::pair<float, float> lightRange(const Image& img, const Camera& cam, Text3D& label) {
    float lo = 1, hi = 0;
    const TextBlock& block = label.layout();
    const Transform& t = label.transform();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const GlyphQuad& q : block.quads)
        for (Vector3 corner : {Vector3{q.x0, q.y0, 0}, Vector3{q.x1, q.y1, 0}}) {
            const Vector3 p = cam.worldToScreenPoint(t.transformPoint(corner), img.width, img.height);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    for (int y = int(y0); y <= int(y1); ++y)
        for (int x = int(x0); x <= int(x1); ++x) {
            const float l = luminance(img.pixel(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1)));
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    return {lo, hi};
}

}  // namespace

// The race clock's hundredths sit on the clock's see-through panel, the F3
// readout over the sky and the results' time over whatever lies ahead: each
// reads light on dark, at the software preset.
TEST(HudLayout, TheClockTheFrameTimeReadoutAndTheResultsTimeReadLightOnDark) {
    LevelRun run(true);
    ASSERT_TRUE(run.installed);
    GlRenderSystem* gfx = run.engine.system<GlRenderSystem>();
    if (!gfx) GTEST_SKIP() << "nothing draws here";
    run.engine.screen().width = 1280;
    run.engine.screen().height = 720;
    keys::Predrawn.write(run.engine.prefs(), 1);
    ASSERT_TRUE(run.load("SHOEMOUNTAIN_EASY"));
    ASSERT_TRUE(run.runUntil([&] { return run.yarn()->raceStart; }, 8));
    run.step(72);
    run.controller->tap(ScriptButton::ofKey(Key::F3));
    run.step(2);
    const Camera* cam = Camera::main(run.engine);
    ASSERT_NE(cam, nullptr);
    const Image img = gfx->renderNow(run.engine);
    if (std::getenv("YARNRACE_TEST_PICTURES")) img.savePng("race-hud-readable.png", nullptr);
    Text3D* hundredths = run.player()->timeTextMilli.get();
    ASSERT_NE(hundredths, nullptr);
    ASSERT_TRUE(hundredths->gameObject().activeInHierarchy());
    EXPECT_GT(lightRange(img, *cam, *hundredths).second, 0.8f) << "the hundredths as light as the seconds";
    GameObject* readout = run.find("FPSText");
    ASSERT_NE(readout, nullptr) << "F3 shows the readout";
    const auto [dark, light] = lightRange(img, *cam, *readout->getComponent<Text3D>());
    EXPECT_LT(dark, 0.3f) << "a dark backing behind the readout";
    EXPECT_GT(light, 0.8f);

    // The results' time line, over whatever the chase camera sees.
    Kitten& p = *run.player();
    p.raceResults->setActive(true);
    p.resultTime->text = "Time: 00:25:900";
    const Image results = gfx->renderNow(run.engine);
    const auto [behind, time] = lightRange(results, *cam, *p.resultTime.get());
    EXPECT_LT(behind, 0.3f) << "a dark backing behind the time";
    EXPECT_GT(time, 0.8f);
}
