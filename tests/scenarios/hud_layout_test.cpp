// The HUD of a FOOT HILLS race stays whole inside the view in windows of
// every shape from 4:3 to 21:9 (F11 to a 16:10 screen used to cut the
// narrator's head and bubble off at the right).
#include <gtest/gtest.h>

#include "LevelRun.h"
#include "cosmetics/HudFit.h"
#include "game/StoredKeys.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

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
