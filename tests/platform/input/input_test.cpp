// The frame's input snapshot: exact edges from scripts and from window
// events, and several sources holding one button.
#include <gtest/gtest.h>

#include "support/VrFixture.h"
#include "platform/vr/ScriptedController.h"

using namespace yr;
using yr::test::VrFixture;

namespace {

struct Edges {
    bool pressed, held, released;
};
bool operator==(const Edges& a, const ButtonEdges& b) {
    return a.pressed == b.pressed && a.held == b.held && a.released == b.released;
}

}  // namespace

namespace yr {
std::ostream& operator<<(std::ostream& os, const ButtonEdges& b) {
    return os << "{pressed " << b.pressed << ", held " << b.held << ", released " << b.released << "}";
}
}  // namespace yr

TEST(InputSnapshot, ScriptedTimelineGivesExactEdges) {
    std::string error;
    auto script = ControllerScript::parse(R"({"steps": [
        {"frame": 1, "down": ["pointer0"]},
        {"frame": 3, "up": ["pointer0"]},
        {"frame": 4, "tap": ["pointer0"]},
        {"frame": 5, "down": ["escape"]},
        {"frame": 6, "up": ["escape"]},
        {"frame": 7, "tap": ["escape"], "down": ["pointer0"]},
        {"frame": 8, "up": ["pointer0"], "down": ["pointer0"]}
    ]})",
                                          "edges.json", error);
    ASSERT_TRUE(script) << error;
    VrFixture f(std::make_unique<ScriptedController>(std::move(*script)));

    const Edges none{false, false, false}, down{true, true, false}, held{false, true, false}, up{false, false, true},
        click{true, false, true}, again{true, true, true};
    struct Frame {
        Edges pointer, escape;
    } expected[] = {
        {none, none},    // 0
        {down, none},    // 1
        {held, none},    // 2
        {up, none},      // 3
        {click, none},   // 4: down and up within the frame
        {none, down},    // 5
        {none, up},      // 6: the escape key released
        {down, click},   // 7
        {again, none},   // 8: let go and taken again within the frame
        {held, none},    // 9
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        f.step();
        EXPECT_EQ(expected[i].pointer, f.input.pointer(0)) << "frame " << i;
        EXPECT_EQ(expected[i].escape, f.input.key(Key::Escape)) << "frame " << i;
    }
}

TEST(InputSnapshot, WindowEventsBecomeTheSnapshot) {
    VrFixture f(nullptr);

    // Down and up between two frames: both edges, not held.
    f.send(VrFixture::key(SDLK_SPACE, true));
    f.send(VrFixture::key(SDLK_SPACE, false));
    f.step();
    EXPECT_EQ((Edges{true, false, true}), f.input.key(Key::Space));

    // Key repeat is not a new press.
    f.send(VrFixture::key(SDLK_a, true));
    f.step();
    SDL_Event repeat = VrFixture::key(SDLK_a, true);
    repeat.key.repeat = 1;
    f.send(repeat);
    f.step();
    EXPECT_EQ((Edges{false, true, false}), f.input.key(Key::A));

    // Losing the focus lets go of what was held: its up event never comes.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    f.send(lost);
    f.step();
    EXPECT_EQ((Edges{false, false, true}), f.input.key(Key::A));

    // The pointer's position and the mouse axes (x right, y up).
    f.send(VrFixture::motion(100, 50, 20, 0));
    f.send(VrFixture::motion(110, 40, 10, -10));
    f.step();
    EXPECT_EQ(Vector2(110, 40), f.input.pointerPosition());
    EXPECT_EQ(Vector2(3, 1), f.input.mouseAxes());
    f.step();
    EXPECT_EQ(Vector2(0, 0), f.input.mouseAxes());
    EXPECT_EQ(Vector2(110, 40), f.input.pointerPosition());

    // Through SDL's own queue, as the window delivers it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event click = VrFixture::button(SDL_BUTTON_LEFT, true, 321, 123);
    ASSERT_EQ(SDL_PushEvent(&click), 1) << SDL_GetError();
    f.step();
    EXPECT_TRUE(f.input.pointerPressed(0));
    EXPECT_EQ(Vector2(321, 123), f.input.pointerPosition());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(InputSnapshot, AButtonIsHeldWhileAnySourceHoldsIt) {
    auto script = std::make_unique<ScriptedController>();
    ScriptedController& s = *script;
    VrFixture f(std::move(script));

    s.press(Key::Space);
    f.step();
    EXPECT_EQ((Edges{true, true, false}), f.input.key(Key::Space));
    f.send(VrFixture::key(SDLK_SPACE, true));  // the keyboard joins in
    f.step();
    EXPECT_EQ((Edges{false, true, false}), f.input.key(Key::Space));
    s.release(Key::Space);  // the script lets go; the keyboard still holds it
    f.step();
    EXPECT_EQ((Edges{false, true, false}), f.input.key(Key::Space));
    f.send(VrFixture::key(SDLK_SPACE, false));
    f.step();
    EXPECT_EQ((Edges{false, false, true}), f.input.key(Key::Space));
}
