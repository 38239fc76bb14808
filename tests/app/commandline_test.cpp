#include <gtest/gtest.h>

#include "app/CommandLine.h"

using yr::app::parseCommandLine;

TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
    auto r = parseCommandLine({"--headless", "--frames", "100", "--dt=0.02", "--seed", "9", "--scene", "NewMenu",
                               "--data-dir", "/tmp/x", "--screenshot", "shot.png", "--screenshot-at=2.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 100);
    EXPECT_FLOAT_EQ(r.options.dt, 0.02f);
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_EQ(r.options.scene, "NewMenu");
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.screenshotAt, 2.5);
    EXPECT_FALSE(r.options.autoplay);
    EXPECT_TRUE(parseCommandLine({"--autoplay", "--scene", "SHOEMOUNTAIN_EASY"}).options.autoplay);

    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    } bad[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "-3"}, "whole number"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--seconds", "1e999"}, "--seconds"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless=yes"}, "takes no value"},
        {{"--frames", "1", "--seconds", "1"}, "either"},
        {{"--controller", "joystick"}, "--controller needs desktop, gamepad, none or script:FILE (got 'joystick')"},
        {{"--controller", "script:"}, "--controller needs"},
        {{"--controller"}, "--controller needs a value"},
        {{"--screenshot", ""}, "--screenshot needs"},
        {{"--screenshot", "a.png", "--screenshot-at", "-1"}, "--screenshot-at needs a number"},
        {{"--screenshot-at", "3"}, "needs --screenshot"},
        {{"--autoplay", "--controller", "desktop"}, "--autoplay plays with a controller of its own"},
        {{"--autoplay=1"}, "takes no value"},
    };
    for (auto& b : bad) {
        auto res = parseCommandLine(b.args);
        EXPECT_NE(res.error.find(b.mentions), std::string::npos) << res.error;
    }
}

TEST(CommandLine, CheckContentTakesAnOptionalFolder) {
    struct Case {
        std::vector<std::string> args;
        std::string folder;
        bool headless;
    } cases[] = {
        {{"--check-content"}, "", false},
        {{"--check-content", "levels"}, "levels", false},
        {{"--check-content=levels"}, "levels", false},
        {{"--check-content", "--headless"}, "", true},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        ASSERT_EQ(r.error, "") << c.args.back();
        EXPECT_EQ(r.options.checkContent, c.folder) << c.args.back();
        EXPECT_EQ(r.options.headless, c.headless) << c.args.back();
    }
    EXPECT_FALSE(parseCommandLine({"--headless"}).options.checkContent.has_value());
}

TEST(CommandLine, ChoosesTheController) {
    using yr::ControllerKind;
    struct Case {
        std::vector<std::string> args;
        ControllerKind kind;
        const char* script;
    } cases[] = {
        {{}, ControllerKind::Default, ""},
        {{"--controller", "desktop"}, ControllerKind::Desktop, ""},
        {{"--controller=gamepad"}, ControllerKind::Gamepad, ""},
        {{"--controller", "none"}, ControllerKind::None, ""},
        {{"--controller", "script:demo/moves.json"}, ControllerKind::Script, "demo/moves.json"},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.controller.kind, c.kind);
        EXPECT_EQ(r.options.controller.scriptPath, c.script);
    }
}
