// What a run will do, from its command line: headless or windowed, its
// picture and when it stops.
#include <gtest/gtest.h>

#include "app/RunPlan.h"

using namespace yr::app;

TEST(RunPlan, TheCommandLineDecidesTheWindowThePictureAndTheStop) {
    struct Case {
        std::vector<std::string> args;
        bool display;
        // What the plan must say.
        bool headless, draw;
        const char* picture;  // "" none, "data" the data folder's
        bool atOutcome, stopAtPicture, stopAtOutcome;
        long frames;  // -1 no frame limit
        double seconds;  // the windowed time limit, -1 none
    } cases[] = {
        {{"--headless"}, true, true, false, "", false, false, false, kDefaultHeadlessFrames, -1},
        {{"--headless", "--frames", "100"}, false, true, false, "", false, false, false, 100, -1},
        // 2 s of 0.05 s frames.
        {{"--headless", "--seconds", "2", "--dt", "0.05"}, false, true, false, "", false, false, false, 40, -1},
        {{"--seconds", "3"}, true, false, true, "", false, false, false, -1, 3},
        {{}, true, false, true, "", false, false, false, -1, -1},
        {{"--headless", "--screenshot", "s.png", "--screenshot-at", "2"}, true, true, true, "s.png", false, true, false,
         -1, -1},
        // Asked for more frames, the picture does not end the run.
        {{"--headless", "--screenshot", "s.png", "--frames", "300"}, false, true, true, "s.png", false, false, false,
         300, -1},
        // The autopilot without a display plays headless and pictures the results.
        {{"--autoplay"}, false, true, true, "data", true, false, true, -1, -1},
        {{"--autoplay"}, true, false, true, "", false, false, false, -1, -1},
        {{"--autoplay", "--headless", "--screenshot", "r.png"}, true, true, true, "r.png", true, false, true, -1, -1},
        // A time for the picture: taken then, not at the results.
        {{"--autoplay", "--headless", "--screenshot", "r.png", "--screenshot-at", "5"}, false, true, true, "r.png", false,
         false, true, -1, -1},
        {{"--autoplay", "--headless", "--frames", "500"}, false, true, true, "data", true, false, false, 500, -1},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line + (c.display ? "(display)" : "(no display)"));
        const ParseResult parsed = parseCommandLine(c.args);
        ASSERT_EQ(parsed.error, "");
        const RunPlan plan = planRun(parsed.options, c.display);
        EXPECT_EQ(plan.headless, c.headless);
        EXPECT_EQ(plan.noDisplayForAutoplay, parsed.options.autoplay && !parsed.options.headless && !c.display);
        EXPECT_EQ(plan.draw, c.draw);
        EXPECT_EQ(plan.pictureInDataFolder, std::string(c.picture) == "data");
        EXPECT_EQ(plan.picture.value_or(""), std::string(c.picture) == "data" ? "" : c.picture);
        EXPECT_EQ(plan.pictureAtOutcome, c.atOutcome);
        EXPECT_EQ(plan.stopAtPicture, c.stopAtPicture);
        EXPECT_EQ(plan.stopAtOutcome, c.stopAtOutcome);
        EXPECT_EQ(plan.frameLimit.value_or(-1), c.frames);
        EXPECT_EQ(plan.timeLimit, c.seconds);
        // Standard output carries only the path of a picture taken on its own.
        EXPECT_EQ(plan.quietStdout(), *c.picture && std::string(c.picture) != "data" && !c.atOutcome);
    }
}
