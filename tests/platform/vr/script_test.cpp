// Input scripts: their file form with its faults, timelines by frame and by
// time, and a bot driving the controller frame by frame.
#include <gtest/gtest.h>

#include "platform/storage/Files.h"
#include "platform/vr/ScriptedController.h"
#include "support/VrFixture.h"

using namespace yr;
using yr::test::VrFixture;

// Takes input scripts from text to moving hands. ControllerScript turns text or a file into a
// script or an error message, a ScriptedController plays a loaded script by time, and another one
// is driven by a callback together with steps added in code. In both playing tests a reference to
// the controller is kept while its ownership passes to the runtime. The file's steps are placed by
// time and need a fixed frame time, while those added in code go by frame number.
TEST(InputScript, FaultsNameTheFileAndThePlace) {
    // The message is how the error must begin. Lines and columns count from 1: in the second row
    // the stray comma is column 16 and the fault is reported at the brace after it, column 17.
    // Steps in a path such as steps[0] count from 0.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "t.json: line 1, column 2: not valid JSON"},
        {"{\n  \"steps\": [\n    {\"frame\": 1,}\n  ]\n}", "t.json: line 3, column 17: not valid JSON"},
        {"{\"steps\": [{\"time\": 1e400}]}", "t.json: line 1, column 21: not valid JSON: the number 1e400 is out of range"},
        {"[]", "t.json: must be an object with a \"steps\" list"},
        {"{\"step\": []}", "t.json: step: unknown member"},
        {"{\"steps\": [{\"frame\": 1, \"time\": 2}]}", "t.json: steps[0]: needs either \"frame\" or \"time\""},
        {"{\"steps\": [{\"frame\": -1}]}", "t.json: steps[0].frame: must be a whole number of frames, 0 or more"},
        {"{\"steps\": [{\"frame\": 0}, {\"time\": \"soon\"}]}", "t.json: steps[1].time: must be a number"},
        {"{\"steps\": [{\"frame\": 0, \"right\": {\"trigger\": 2}}]}",
         "t.json: steps[0].right.trigger: must be a number from 0 to 1, or true or false (got 2)"},
        {"{\"steps\": [{\"frame\": 0, \"tap\": [\"space\", \"escpae\"]}]}", "t.json: steps[0].tap[1]: is not a key"},
        {"{\"steps\": [{\"frame\": 0, \"rigth\": {}}]}", "t.json: steps[0].rigth: unknown member"},
        {"{\"steps\": [{\"frame\": 0, \"left\": {\"touchPosition\": [0, 3]}}]}",
         "t.json: steps[0].left.touchPosition[1]: must be from -1 to 1"},
        {"{\"steps\": [{\"frame\": 0, \"left\": {\"aimAt\": [0, 0], \"position\": [0, 0, 0]}}]}",
         "t.json: steps[0].left.aimAt: must be a list of 3 numbers"},
        {"{\"steps\": [{\"frame\": 0, \"right\": {\"aimAt\": [0, 0, 1], \"orientation\": [0, 0, 0]}}]}",
         "t.json: steps[0].right: give either \"orientation\" or \"aimAt\""},
        {"{\"steps\": [{\"frame\": 0, \"right\": {\"tap\": [\"grip\"]}}]}", "t.json: steps[0].right.tap[0]: must be"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ControllerScript::parse(c.text, "t.json", error)) << c.text;
        // rfind with position 0 matches at the start alone, so a row may give just the beginning
        // of a message, as the "grip" row does with "must be".
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }

    std::string error;
    EXPECT_FALSE(ControllerScript::load("/nonexistent/moves.json", error));
    EXPECT_EQ(error.rfind("/nonexistent/moves.json: cannot read the input script", 0), 0u) << error;
}

TEST(InputScript, AFileTimelineDrivesTheHands) {
    // No backend yet: the script is first written to this fixture's data directory, and setBackend
    // installs the controller once it is loaded.
    VrFixture f(nullptr);
    std::string path = f.engine.dataDir() + "/moves.json";
    ASSERT_TRUE(files::writeTextAtomic(path, R"({"comment": "point at the crate, then tap twice", "steps": [
        {"time": 0.5, "right": {"connected": true, "aimAt": [10, 0, 20], "roll": 30, "primary": true}},
        {"time": 1.0, "right": {"primary": false, "tap": ["touch"]},
                      "left": {"connected": true, "orientation": [0, -90, 0], "touch": true, "touchPosition": [0.5, 0]}},
        {"time": 1.1, "right": {"tap": ["touch"], "acceleration": [-30, 0, 0]}}
    ]})"));
    std::string error;
    auto script = ControllerScript::load(path, error);
    ASSERT_TRUE(script) << error;
    auto backend = std::make_unique<ScriptedController>(std::move(*script));
    // Stays valid after the move below, because the pointer changes hands and the controller
    // itself stays where it is.
    ScriptedController& s = *backend;
    f.vr.setBackend(std::move(backend));

    const float dt = 0.1f;
    // The first frame is at time 0, so five frames end at 0.4 s and the step at 0.5 s is due in
    // the sixth.
    for (int i = 0; i < 5; ++i) {  // 0 to 0.4 s
        f.engine.step(dt);
        EXPECT_FALSE(f.vr.connected(Hand::Right)) << i;
    }
    f.engine.step(dt);  // 0.5 s
    // Kept for the rest of the test and read again after later steps, which works because the
    // runtime updates this same state in place.
    const HandState& r = f.vr.hand(Hand::Right);
    EXPECT_TRUE(r.connected);
    EXPECT_TRUE(r.primary.pressed);
    EXPECT_TRUE(f.input.pointerPressed(0));
    // aimAt is a point in the world, so the expected direction runs from the hand's own position
    // to it. The roll of 30 turns the hand about that direction and leaves it unchanged.
    Vector3 toTarget = (Vector3{10, 0, 20} - f.right.transform().position()).normalized();
    EXPECT_LT(Vector3::distance(toTarget, f.right.transform().forward()), 1e-4f);
    EXPECT_NEAR(VrFixture::roll(f.right), 30, 1e-3f);
    // The hand is at the eyes unless the script puts it elsewhere.
    EXPECT_LT(Vector3::distance(f.head.transform().position(), f.right.transform().position()), 1e-4f);

    for (int i = 0; i < 5; ++i) f.engine.step(dt);  // 1.0 s
    EXPECT_TRUE(r.primary.released);
    // A tap goes down and up within one frame, so both edges are seen together.
    EXPECT_TRUE(r.touch.pressed && r.touch.released);
    const HandState& l = f.vr.hand(Hand::Left);
    EXPECT_TRUE(l.touch.held);
    EXPECT_EQ(Vector2(0.5f, 0), l.touchPosition);
    // A turn of -90 reads back as 270.
    EXPECT_NEAR(f.left.transform().localEulerAngles().y, 270, 1e-3f);
    EXPECT_FALSE(s.finished());

    f.engine.step(dt);  // 1.1 s
    // The second tap comes one frame after the first and still counts as a new press, since the
    // first had already been let go.
    EXPECT_TRUE(r.touch.pressed);
    EXPECT_FLOAT_EQ(-30, r.linearAcceleration.x);
    EXPECT_TRUE(s.finished());
}

TEST(InputScript, ABotDrivesTheControllerFrameByFrame) {
    auto backend = std::make_unique<ScriptedController>();
    ScriptedController& s = *backend;
    VrFixture f(std::move(backend));
    GameObject& target = f.engine.createObject("Target");

    // The bot looks at the world as the frame starts and sets the controls
    // the frame reads: here it follows a moving object, holding the primary
    // button on every other frame.
    s.setDriver([&](Engine&, ScriptedController& c) {
        ScriptedController::LiveHand& h = c.hand(Hand::Right);
        h.connected = true;
        h.aimAt = target.transform().position();
        // Frames count from 0, so the button is down on frames 1, 3 and 5.
        h.primary = c.frame() % 2 == 1;
    });
    // Timeline steps from code mix in, in any order of adding.
    s.atFrame(4).tap.push_back(ScriptButton::ofKey(Key::Escape));
    // A key under "down" stays held, as no later step lifts it. The tap on frame 4 is over within
    // that frame, so its release is seen there and nowhere else.
    s.atFrame(2).down.push_back(ScriptButton::ofKey(Key::Space));
    for (int i = 0; i < 6; ++i) {
        // x runs from -8 to 7 in steps of 3. The target moves before the step, and the hand must
        // point at the new place in the same frame, not one frame late.
        target.transform().setPosition({float(i) * 3 - 8, 0, 15});
        f.step();
        EXPECT_EQ(i == 4, f.input.keyReleased(Key::Escape)) << "frame " << i;
        EXPECT_EQ(i >= 2, f.input.keyHeld(Key::Space)) << "frame " << i;
        Vector3 want = (target.transform().position() - f.right.transform().position()).normalized();
        EXPECT_LT(Vector3::distance(want, f.right.transform().forward()), 1e-4f) << "frame " << i;
        EXPECT_EQ(i % 2 == 1, f.vr.hand(Hand::Right).primary.pressed) << "frame " << i;
        // Even frames let go of the press before them. Frame 0 is left out because nothing was
        // held earlier.
        EXPECT_EQ(i % 2 == 0 && i > 0, f.vr.hand(Hand::Right).primary.released) << "frame " << i;
    }
}
