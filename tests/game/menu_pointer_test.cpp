// The pointer every pointing scene shares: which hand (or the head) it points
// from, what its rays see, the line, and what counts as a press, with every
// kind of controller.
#include <gtest/gtest.h>

#include "game/MenuPointer.h"
#include "platform/vr/DesktopController.h"
#include "platform/vr/GamepadController.h"
#include "platform/vr/ScriptedController.h"
#include "support/VirtualPad.h"
#include "support/VrFixture.h"

using namespace yr;
using yr::test::VirtualPad;
using yr::test::VrFixture;

namespace {

// A box of 1 x 1 x 0.2 on `layer`, turned as `facing`; a control carries a
// (kinematic) body.
GameObject& box(Engine& engine, const char* name, Vector3 at, Quaternion facing, int layer, bool control = true) {
    GameObject& o = engine.createObject(name);
    o.transform().setPosition(at);
    o.transform().setRotation(facing);
    o.setLayer(layer);
    o.addComponent<BoxCollider>().size = {1, 1, 0.2f};
    if (control) {
        auto& body = o.addComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
    }
    return o;
}

// `distance` units along where the source points now.
Vector3 ahead(const GameObject& source, float distance) {
    return source.transform().position() + source.transform().forward() * distance;
}

std::unique_ptr<ScriptedController> hands(bool right, bool left) {
    auto c = std::make_unique<ScriptedController>();
    c->hand(Hand::Right).connected = right;
    c->hand(Hand::Left).connected = left;
    return c;
}

}  // namespace

TEST(MenuPointer, PointsFromTheRightHandThenTheLeftThenTheHeadAsConnectedNow) {
    struct Case {
        bool right, left;
        const char* source;
    } cases[] = {{true, true, kRightHandAnchorName},
                 {true, false, kRightHandAnchorName},
                 {false, true, kLeftHandAnchorName},
                 {false, false, "Head"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto backend = hands(c.right, c.left);
        ScriptedController& pad = *backend;
        VrFixture f(std::move(backend));
        f.step();
        MenuPointer p;
        const MenuPointer::Sources from = MenuPointer::sceneSources(f.engine);
        EXPECT_EQ(p.choose(f.engine, from), c.right || c.left);
        ASSERT_NE(p.source(), nullptr);
        EXPECT_EQ(p.source()->name(), c.source);
        EXPECT_EQ(p.controllerIsActive(), c.right || c.left);

        // Choosing again follows what is connected then (the menu does it
        // every frame; a level only once).
        pad.hand(Hand::Right).connected = !c.right;
        f.step();
        p.choose(f.engine, from);
        EXPECT_EQ(p.source()->name(), !c.right ? kRightHandAnchorName : c.left ? kLeftHandAnchorName : "Head");
    }

    // A connected hand whose object is missing leaves no source: no ray hits.
    VrFixture f(hands(true, false));
    f.step();
    box(f.engine, "Button", ahead(f.right, 3), f.right.transform().rotation(), layers::IngameMenu);
    MenuPointer p;
    EXPECT_TRUE(p.choose(f.engine, {{}, f.left.ref(), f.head.ref()}));
    EXPECT_EQ(p.source(), nullptr);
    EXPECT_FALSE(p.cast(f.engine, MenuPointer::kWorld));
    EXPECT_EQ(p.hitName(), "");
}

TEST(MenuPointer, EachReachSeesItsLayersAsFarAsItGoes) {
    struct Target {
        const char* name;
        float distance;
        int layer;
    };
    struct Case {
        const char* what;
        std::vector<Target> targets;
        const char* inLevelMenu;  // what the 300-unit menu ray hits, "" nothing
        const char* world;        // what the unlimited ray hits
    } cases[] = {
        {"a menu button near", {{"Button", 5, layers::IngameMenu}}, "Button", "Button"},
        {"a menu button at 299", {{"Button", 299, layers::IngameMenu}}, "Button", "Button"},
        {"a menu button at 301", {{"Button", 301, layers::IngameMenu}}, "", "Button"},
        {"a control on the default layer", {{"SINGLE_RACE", 5, layers::Default}}, "", "SINGLE_RACE"},
        {"something on layer 2", {{"Hotspot", 5, layers::IgnoreRaycast}}, "", ""},
        {"a scenery wall in front of a menu button",
         {{"Wall", 4, layers::Default}, {"Continue", 6, layers::IngameMenu}},
         "Continue",
         "Wall"},
        {"a layer-2 marker in front of a control",
         {{"Hotspot", 4, layers::IgnoreRaycast}, {"BACK", 6, layers::Default}},
         "",
         "BACK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VrFixture f(hands(true, false));
        f.step();
        for (const Target& t : c.targets) box(f.engine, t.name, ahead(f.right, t.distance), f.right.transform().rotation(), t.layer);
        MenuPointer p;
        p.choose(f.engine, MenuPointer::sceneSources(f.engine));
        EXPECT_EQ(p.cast(f.engine, MenuPointer::kInLevelMenu), *c.inLevelMenu != 0);
        EXPECT_EQ(p.hitName(), c.inLevelMenu);
        EXPECT_EQ(p.cast(f.engine, MenuPointer::kWorld), *c.world != 0);
        EXPECT_EQ(p.hitName(), c.world);
    }
}

TEST(MenuPointer, OnlyAHitWithABodyIsAControlAndTheLineRunsFromTheSourceToTheHit) {
    VrFixture f(hands(true, false));
    f.step();
    const Vector3 near = ahead(f.right, 3);
    GameObject& label = box(f.engine, "Label", near, f.right.transform().rotation(), layers::Default, /*control=*/false);
    GameObject& line = f.engine.createObject("PointerLine");
    auto& renderer = line.addComponent<LineRenderer>();
    MenuPointer p;
    p.choose(f.engine, MenuPointer::sceneSources(f.engine));

    ASSERT_TRUE(p.cast(f.engine, MenuPointer::kWorld));
    EXPECT_EQ(p.hitObject(), &label);
    EXPECT_EQ(p.hitBody(), nullptr);
    EXPECT_EQ(p.hitControl(), nullptr) << "no body: a click on it presses nothing";
    EXPECT_EQ(p.hitName(), "Label");
    p.drawLine(&renderer);
    ASSERT_EQ(renderer.positionCount(), 2);
    EXPECT_EQ(renderer.getPosition(0), f.right.transform().position());
    // The near face of the box, 0.1 before its centre.
    EXPECT_NEAR(Vector3::distance(renderer.getPosition(1), ahead(f.right, 2.9f)), 0, 1e-3f);
    EXPECT_EQ(p.origin(), f.right.transform().position());
    EXPECT_NEAR(Vector3::distance(p.direction(), f.right.transform().forward()), 0, 1e-5f);

    label.setActive(false);
    GameObject& button = box(f.engine, "Button", ahead(f.right, 5), f.right.transform().rotation(), layers::Default);
    ASSERT_TRUE(p.cast(f.engine, MenuPointer::kWorld));
    EXPECT_EQ(p.hitControl(), &button);

    // A miss forgets the hit and leaves the line where it was.
    const Vector3 lineEnd = renderer.getPosition(1);
    button.setActive(false);
    EXPECT_FALSE(p.cast(f.engine, MenuPointer::kWorld));
    EXPECT_EQ(p.hitObject(), nullptr);
    EXPECT_EQ(p.hitControl(), nullptr);
    EXPECT_EQ(p.hitName(), "");
    p.drawLine(&renderer);
    EXPECT_EQ(renderer.getPosition(1), lineEnd);
}

TEST(MenuPointer, AReleasePressesOnlyWhenItsPressWasSeenAndTheTriggerOnlyOnItsPull) {
    auto backend = hands(true, false);
    ScriptedController& pad = *backend;
    VrFixture f(std::move(backend));
    ScriptedController::LiveHand& hand = pad.hand(Hand::Right);
    f.step();
    MenuPointer p;
    p.choose(f.engine, MenuPointer::sceneSources(f.engine));

    // Down while nobody asked (the click that closed the announcement), up
    // while the menu asks: no press.
    hand.primary = true;
    f.step();
    hand.primary = false;
    f.step();
    EXPECT_FALSE(p.press(f.engine));
    // Down and up while asked: the release presses, the press does not.
    hand.primary = true;
    f.step();
    EXPECT_FALSE(p.press(f.engine));
    hand.primary = false;
    f.step();
    EXPECT_TRUE(p.press(f.engine));
    f.step();
    EXPECT_FALSE(p.press(f.engine)) << "once";
    // Down and up within one frame is a click.
    pad.tapHand(Hand::Right, HandButton::Primary);
    f.step();
    EXPECT_TRUE(p.press(f.engine));

    // The trigger presses only when asked to, on the frame it is pulled.
    hand.trigger = 1;
    f.step();
    EXPECT_FALSE(p.press(f.engine)) << "the trigger was not asked for";
    hand.trigger = 0;
    f.step();
    hand.trigger = 1;
    f.step();
    EXPECT_TRUE(p.press(f.engine, true));
    f.step();
    EXPECT_FALSE(p.press(f.engine, true)) << "held to drive: no second press";

    // Pointing with the head, a trigger pull presses nothing.
    hand.trigger = 0;
    hand.connected = false;
    f.step();
    p.choose(f.engine, MenuPointer::sceneSources(f.engine));
    hand.connected = true;  // the pointer was chosen before it came
    hand.trigger = 1;
    f.step();
    EXPECT_FALSE(p.press(f.engine, true));
}

// Each kind of controller points at a control ahead of its source and
// presses it with its own button, and the pointer sees the same thing.
TEST(MenuPointer, EveryKindOfControllerPointsAtAControlAndPressesIt) {
    enum class Kind { Mouse, Gaze, Headset, Gamepad };
    struct Case {
        const char* name;
        Kind kind;
        bool controller;
    } cases[] = {{"desktop mouse", Kind::Mouse, true},
                 {"head gaze, no controller", Kind::Gaze, false},
                 {"headset hand", Kind::Headset, true},
                 {"gamepad", Kind::Gamepad, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ControllerBackend> backend;
        ScriptedController* headset = nullptr;
        GamepadController* gamepad = nullptr;
        std::unique_ptr<VirtualPad> pad;
        switch (c.kind) {
            case Kind::Mouse: backend = std::make_unique<DesktopController>(); break;
            case Kind::Gaze: backend = std::make_unique<DesktopController>(DesktopController::Mode::Head); break;
            case Kind::Headset:
                backend = hands(true, false);
                headset = static_cast<ScriptedController*>(backend.get());
                break;
            case Kind::Gamepad:
                pad = std::make_unique<VirtualPad>();
                ASSERT_GE(pad->index, 0) << SDL_GetError();
                backend = std::make_unique<GamepadController>();
                gamepad = static_cast<GamepadController*>(backend.get());
                break;
        }
        VrFixture f(std::move(backend));
        if (gamepad) gamepad->sceneLoaded(f.engine);  // a pad plugged in is taken up as a scene loads
        f.send(VrFixture::motion(640, 360));  // the mouse rests in the middle of the window
        f.step();
        MenuPointer p;
        EXPECT_EQ(p.choose(f.engine, MenuPointer::sceneSources(f.engine)), c.controller);
        ASSERT_NE(p.source(), nullptr);
        box(f.engine, "RACE", ahead(*p.source(), 4), p.source()->transform().rotation(), layers::Default);

        auto press = [&](bool down) {
            switch (c.kind) {
                case Kind::Mouse:
                case Kind::Gaze: f.send(VrFixture::button(SDL_BUTTON_LEFT, down, 640, 360)); break;
                case Kind::Headset: headset->hand(Hand::Right).primary = down; break;
                case Kind::Gamepad: pad->set(SDL_CONTROLLER_BUTTON_A, down); break;
            }
        };
        press(true);
        f.step();
        EXPECT_FALSE(p.press(f.engine));
        ASSERT_TRUE(p.cast(f.engine, MenuPointer::kWorld));
        EXPECT_EQ(p.hitControl(), f.engine.find("RACE"));
        press(false);
        f.step();
        EXPECT_TRUE(p.press(f.engine));
        ASSERT_TRUE(p.cast(f.engine, MenuPointer::kWorld));
        EXPECT_EQ(p.hitName(), "RACE");
    }
}
