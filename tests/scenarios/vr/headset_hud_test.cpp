// The race HUD of FOOT HILLS in the test headset: every panel lies inside
// both eyes' views, with a margin at each edge where the lens blurs, for
// headsets of several shapes (in the headset the narrator's face and bubble
// used to be cut off at the nose's side of the left eye). The desktop's
// layout is the window's, as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cosmetics/HudFit.h"
#include "game/StoredKeys.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/storage/PreferenceStore.h"
#include "support/XrFixture.h"

using namespace yr;

namespace {

constexpr float kMarginDegrees = 5;  // what the lens leaves sharp: kept clear at every edge of an eye

// Everything a panel draws, as world points: its sprites', meshes' and
// glyphs' corners, through every active child.
void cornersOf(GameObject& o, std::vector<Vector3>& out) {
    if (!o.activeInHierarchy()) return;
    const Transform& t = o.transform();
    auto box = [&](Vector3 lo, Vector3 hi) {
        for (int i = 0; i < 8; ++i)
            out.push_back(t.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    };
    if (auto* s = o.getComponent<SpriteRenderer>(); s && s->enabled())
        box({-s->size.x / 2, -s->size.y / 2, 0}, {s->size.x / 2, s->size.y / 2, 0});
    if (auto* m = o.getComponent<MeshRenderer>(); m && m->enabled() && m->mesh) box(m->mesh->boundsMin(), m->mesh->boundsMax());
    if (auto* text = o.getComponent<Text3D>(); text && text->enabled())
        for (const GlyphQuad& q : text->layout().quads) box({q.x0, q.y0, 0}, {q.x1, q.y1, 0});
    for (Transform* c : t.children()) cornersOf(c->gameObject(), out);
}

// The first object of this name under `t`, active or not.
GameObject* named(Transform& t, const std::string& name) {
    if (t.gameObject().name() == name) return &t.gameObject();
    for (Transform* c : t.children())
        if (GameObject* o = named(*c, name)) return o;
    return nullptr;
}

Vector3 gamePosition(const xrtest::Pose& p) { return {p.position[0], p.position[1], -p.position[2]}; }
Quaternion gameRotation(const xrtest::Pose& p) {
    return {-p.orientation[0], -p.orientation[1], p.orientation[2], p.orientation[3]};
}

struct Shape {
    const char* name;
    xrtest::Fov left, right;  // radians, as the runtime reports them
    float ipd;
    bool pulledIn;  // narrower than the 16:9 view with its margins
};

// Mirrored eyes: little towards the nose, more outwards.
Shape mirrored(const char* name, float nose, float out, float up, float down, float ipd) {
    return {name, {-out, nose, up, -down}, {-nose, out, up, -down}, ipd, nose < 0.85f};
}

// The HUD's panels, each by its object's name.
const struct {
    const char* object;
    const char* what;
} kPanels[] = {
    {"CatGodHolder", "the narrator's face and bubble"},
    {"Timer", "the race clock"},
    {"LivePositions", "the standings board"},
    {"StarStuffGUI", "the crystal"},
    {"AmountOfStarstuff", "the crystal counter"},
    {"CloseTheLoopText", "the headline"},
    {"WeaponHolder", "the burger count"},
    {"CrosshairShooter", "the crosshair"},
    {"FPSText", "the frame time readout"},
    {"RaceResults", "the results"},
};

}  // namespace

TEST(HeadsetHud, EveryPanelLiesInsideBothEyesViewsWithAMarginInHeadsetsOfEveryShape) {
    const Shape shapes[] = {
        {"the test runtime's own (both eyes alike)", {}, {}, 0.064f, true},
        mirrored("narrow towards the nose", 0.70f, 0.94f, 0.77f, 0.87f, 0.063f),
        mirrored("wide", 0.90f, 1.00f, 0.90f, 0.95f, 0.070f),
        mirrored("small", 0.60f, 0.70f, 0.60f, 0.65f, 0.058f),
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        xrtest::Config config;
        config.width = 40, config.height = 44;
        config.ipd = shape.ipd;
        config.fov[0] = shape.left, config.fov[1] = shape.right;
        test::XrGame game(config);
        ASSERT_TRUE(game.inHeadset());
        xrtest::setHandActive(0, false);
        // A seated player, a little turned and looking down: the HUD goes with the head.
        const xrtest::Pose head = test::xrPose(0.1f, -0.4f, 0.05f, 12, -15);
        xrtest::setHead(head);
        keys::Predrawn.write(game.engine.prefs(), 1);
        ASSERT_TRUE(game.engine.scenes().loadScene("SHOEMOUNTAIN_EASY"));
        game.step(36);
        GameObject* hud = game.engine.find("HUD");
        ASSERT_NE(hud, nullptr);
        // Everything the HUD can show, shown at once (before the race its
        // clock and boards would hide again at the next frame).
        for (Transform* c : hud->transform().children()) c->gameObject().setActive(true);
        named(hud->transform(), "FPSText")->setActive(true);  // the frame time readout, as F3 shows it

        const Camera* cam = Camera::main(game.engine);
        ASSERT_NE(cam, nullptr);
        ASSERT_FALSE(xrtest::frames().empty());
        const xrtest::SubmittedFrame& frame = xrtest::frames().back();
        ASSERT_EQ(frame.views.size(), 2u);
        const Quaternion headRotation = gameRotation(head);
        const Vector3 headPosition = gamePosition(head);
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e == 0 ? "left eye" : "right eye");
            const xrtest::SubmittedView& view = frame.views[size_t(e)];
            // The eye as the runtime placed it from the head; the head is the camera.
            const Quaternion fromHead = Quaternion::inverse(headRotation) * gameRotation(view.pose);
            const Vector3 offset = Quaternion::inverse(headRotation) * (gamePosition(view.pose) - headPosition);
            const Vector3 eyePosition = cam->transform().position() + cam->transform().rotation() * offset;
            const Quaternion toEye = Quaternion::inverse(cam->transform().rotation() * fromHead);
            const float m = kMarginDegrees * 3.14159265f / 180;
            const float left = std::tan(view.fov.left + m), right = std::tan(view.fov.right - m);
            const float down = std::tan(view.fov.down + m), up = std::tan(view.fov.up - m);
            for (const auto& panel : kPanels) {
                SCOPED_TRACE(panel.what);
                GameObject* o = named(hud->transform(), panel.object);
                ASSERT_NE(o, nullptr) << panel.object;
                std::vector<Vector3> corners;
                cornersOf(*o, corners);
                ASSERT_FALSE(corners.empty()) << panel.object << " shows nothing";
                float worst = -1e9f;  // how far past an edge, as a tangent
                for (Vector3 p : corners) {
                    const Vector3 q = toEye * (p - eyePosition);
                    ASSERT_GT(q.z, 0.0f);
                    const float x = q.x / q.z, y = q.y / q.z;
                    worst = std::max({worst, x - right, left - x, y - up, down - y});
                }
                EXPECT_LE(worst, 0.0f) << panel.object << " reaches past the edge of the eye's comfortable view";
            }
        }
        // Pulled in where needed, yet not down to the smallest size kept for views too
        // narrow for anything.
        const float s = hud->transform().localScale().x;
        EXPECT_EQ(hud->transform().localScale().y, s);
        if (shape.pulledIn) {
            EXPECT_LT(s, 1.0f);
            EXPECT_GT(s, 0.45f);
        } else {
            EXPECT_EQ(s, 1.0f) << "a view wide enough keeps the layout";
        }

        EXPECT_EQ(xrtest::misuse(), std::vector<std::string>{});
        EXPECT_EQ(game.env.findings(), "");

        // Without the headset the window's layout comes back.
        game.engine.screen().width = 1280, game.engine.screen().height = 720;
        xrtest::loseSession();
        game.step(3);
        ASSERT_FALSE(game.inHeadset());
        EXPECT_EQ(hud->transform().localScale().x, 1.0f);
        EXPECT_EQ(hud->transform().localScale().y, 1.0f);
    }
}
