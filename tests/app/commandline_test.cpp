/*
 * Turns argument lists into options and an error text, and accepted options into a plan for the
 * autopilot's way through the menu. The lists leave out the program's name. An empty error means
 * the list was accepted, and a refused list is judged by a fragment its message must contain.
 * Accepted menu options go on to menuPlanOf, which supplies the mode, level and difficulty that
 * were not given. Most cases sit in tables, so a changed rule usually means changing a row, and
 * sometimes a matching row in the table of refusals.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using yr::app::parseCommandLine;

// The first list mixes the two spellings, a value as the next argument and a value after an equals
// sign, so both have to work side by side in one command line.
TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
    auto r = parseCommandLine({"--headless", "--frames", "100", "--dt=0.02", "--seed", "9", "--scene", "NewMenu",
                               "--data-dir", "/tmp/x", "--screenshot", "shot.png", "--screenshot-at=2.5"});
    // Stops the test here on a refusal, since the options of a refused list are not worth
    // comparing.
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
    // Autoplay may start straight in a scene. It is the menu options, such as --mode, that cannot
    // be combined with --scene, as a later test shows.
    EXPECT_TRUE(parseCommandLine({"--autoplay", "--scene", "SHOEMOUNTAIN_EASY"}).options.autoplay);
    EXPECT_EQ(parseCommandLine({"--headless", "--autoplay", "--record", "r.yrr"}).options.record, "r.yrr");
    // A replay still takes --headless and --frames. The table below has it refuse --autoplay,
    // --seed, --data-dir, --record and --track.
    auto replay = parseCommandLine({"--replay=r.yrr", "--headless", "--frames", "50"});
    EXPECT_EQ(replay.error, "");
    EXPECT_EQ(replay.options.replay, "r.yrr");
    auto track = parseCommandLine({"--headless", "--autoplay", "--track", "SHOEMOUNTAIN_EASY-000003.json"});
    EXPECT_EQ(track.error, "");
    EXPECT_EQ(track.options.track, "SHOEMOUNTAIN_EASY-000003.json");
    // Here --track comes without --autoplay and is accepted, because the export needs a track to
    // work on.
    auto exported = parseCommandLine({"--export-track", "out.json", "--track", "PIKE_EASY-000001.json"});
    EXPECT_EQ(exported.error, "") << "--track names what to export";
    EXPECT_EQ(exported.options.exportTrack, "out.json");

    // Holds a fragment of the message, so the wording around it is free to change. The numbers
    // fail in different ways: 99999999999999999999 is too large for a 64-bit integer and 1e999 for
    // a double, while 1e300 fits a double and is stopped only by the 3600 second limit. Several
    // other rows hold options that are fine alone and refused together, such as --frames with
    // --seconds.
    struct Bad {
        std::vector<std::string> args;
        const char* mentions;
    } bad[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames from 0 to 1000000000 (got '-3')"},
        {{"--frames", "99999999999999999999"}, "from 0 to 1000000000"},
        {{"--dt", "0"}, "--dt needs a frame time in seconds from 0.0001 to 1 (got '0')"},
        {{"--dt", "nan"}, "--dt"},
        {{"--dt", "1e-40"}, "from 0.0001 to 1"},  // above 0 as a double, 0 as a float
        {{"--dt", "1e-300"}, "from 0.0001 to 1"},
        {{"--dt", "1.5"}, "from 0.0001 to 1"},
        {{"--seconds", "1e999"}, "--seconds"},
        {{"--seconds", "1e300"}, "--seconds needs a number of seconds from 0 to 3600"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 9223372036854775807"},
        {{"--screenshot", "a.png", "--screenshot-at", "1e300"}, "--screenshot-at needs a number of seconds from 0 to 3600"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless=yes"}, "takes no value"},
        {{"--frames", "1", "--seconds", "1"}, "either"},
        {{"--controller", "joystick"}, "--controller needs desktop, gamepad, none, vr or script:FILE (got 'joystick')"},
        {{"--controller", "script:"}, "--controller needs"},
        {{"--controller"}, "--controller needs a value"},
        {{"--screenshot", ""}, "--screenshot needs"},
        {{"--screenshot", "a.png", "--screenshot-at", "-1"}, "--screenshot-at needs a number"},
        {{"--screenshot-at", "3"}, "needs --screenshot"},
        {{"--autoplay", "--controller", "desktop"}, "--autoplay plays with a controller of its own"},
        {{"--autoplay=1"}, "takes no value"},
        {{"--record"}, "--record needs a value"},
        {{"--replay", ""}, "--replay needs the path of a replay file"},
        {{"--replay", "r.yrr", "--autoplay"}, "--replay plays the recorded run as it was: leave out --autoplay"},
        {{"--seed=4", "--replay", "r.yrr"}, "--replay plays the recorded run as it was: leave out --seed"},
        {{"--replay", "r.yrr", "--data-dir", "d"}, "leave out --data-dir"},
        {{"--replay", "r.yrr", "--record", "s.yrr"}, "leave out --record"},
        {{"--track"}, "--track needs a value"},
        {{"--track", ""}, "--track needs a track file"},
        {{"--track", "t.json", "--scene", "PIKE_EASY"}, "--track races the track on the level it was drawn on: leave out --scene"},
        {{"--autoplay", "--track", "t.json", "--mode", "cup"}, "leave out --mode, --level"},
        {{"--replay", "r.yrr", "--track", "t.json"}, "leave out --track"},
        {{"--export-track", ""}, "--export-track needs the path"},
    };
    for (auto& b : bad) {
        auto res = parseCommandLine(b.args);
        // A list that is accepted by mistake fails here too, because its empty error cannot
        // contain the fragment.
        EXPECT_NE(res.error.find(b.mentions), std::string::npos) << res.error;
    }
    // The ends of each range are in it.
    const std::vector<std::vector<std::string>> ends = {
        {"--dt", "0.0001", "--seconds", "3600"}, {"--dt", "1", "--seconds", "0"}, {"--frames", "1000000000"},
        {"--seed", "9223372036854775807"},       {"--screenshot", "a.png", "--screenshot-at", "3600"}};
    // The failure message reads the first two arguments, so each row needs at least two.
    for (const auto& args : ends) EXPECT_EQ(parseCommandLine(args).error, "") << args[0] << " " << args[1];
}

// The folder may follow as the next argument or after an equals sign. A next argument that is
// itself an option is not swallowed as the folder: in the last row --headless still takes effect.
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
        // The last argument labels the failure, so no row may have an empty list.
        ASSERT_EQ(r.error, "") << c.args.back();
        // checkContent is an optional, so this comparison also fails when the option was not
        // recorded at all.
        EXPECT_EQ(r.options.checkContent, c.folder) << c.args.back();
        EXPECT_EQ(r.options.headless, c.headless) << c.args.back();
    }
    // Holding no value is how the program can tell a run without the option from one that gave it
    // without a folder.
    EXPECT_FALSE(parseCommandLine({"--headless"}).options.checkContent.has_value());
}

// Giving no controller is a kind of its own, Default, and is not the same as asking for desktop.
// For a script the part after the colon becomes the path: script:demo/moves.json gives the kind
// Script and the path demo/moves.json.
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
        {{"--controller", "vr"}, ControllerKind::Vr, ""},
        {{"--controller", "script:demo/moves.json"}, ControllerKind::Script, "demo/moves.json"},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        // Not labelled with args.back() as in the test above, because the first row has no
        // arguments and back() needs at least one.
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.controller.kind, c.kind);
        EXPECT_EQ(r.options.controller.scriptPath, c.script);
    }
}

// The picture's name is taken from kResultsPicture and not typed out, so the help has to follow
// when that constant changes.
TEST(CommandLine, TheHelpNamesWhatTheRunWrites) {
    const std::string help = yr::app::usageText();
    // The headless autoplay's picture is of the results panel, where main puts it.
    EXPECT_NE(help.find(std::string("else ") + yr::app::kResultsPicture), std::string::npos) << help;
    // The help must not promise a picture under this name.
    EXPECT_EQ(help.find("race-start"), std::string::npos) << help;
    EXPECT_NE(help.find("--verbose"), std::string::npos);
    EXPECT_TRUE(parseCommandLine({"--verbose"}).options.verbose);
    EXPECT_FALSE(parseCommandLine({}).options.verbose);
}

// Checks the plan and not the raw options, because the choices left open are filled in there: a
// bare --autoplay becomes a single game on FOOT HILLS at EASY.
TEST(CommandLine, TheMenuOptionsPickAGameTheAutopilotCanReach) {
    using yr::bots::GameMode;
    struct Good {
        std::vector<std::string> args;
        GameMode mode;
        const char* level;
        const char* difficulty;
        std::vector<std::string> clicks;
        // The default lets the rows that have nothing to do with constellations leave this field
        // out.
        const char* figure = "";
    };
    // The two ways into the zero mode differ in the plan: --difficulty ZERO keeps ZERO as the
    // difficulty, while --mode zero leaves it at EASY. Menu clicks are split at commas and empty
    // names dropped, so CUP,,WARP gives two clicks, whereas a lone comma leaves none and is
    // refused below.
    const Good good[] = {
        {{"--autoplay"}, GameMode::Single, "FOOT HILLS", "EASY", {}},
        {{"--autoplay", "--mode", "cup"}, GameMode::Cup, "FOOT HILLS", "EASY", {}},
        {{"--autoplay", "--level", "SHAVE ICE", "--difficulty=HARD"}, GameMode::Single, "SHAVE ICE", "HARD", {}},
        // ZERO is the zero mode, on the level that offers it.
        {{"--autoplay", "--difficulty", "ZERO"}, GameMode::Zero, "FOOT HILLS", "ZERO", {}},
        {{"--autoplay", "--mode", "zero"}, GameMode::Zero, "FOOT HILLS", "EASY", {}},
        {{"--autoplay", "--menu-clicks", "CUP,,WARP"}, GameMode::Single, "FOOT HILLS", "EASY", {"CUP", "WARP"}},
        // A figure is the constellation's, with or without its mode.
        {{"--autoplay", "--figure", "FULL XP"}, GameMode::Constellation, "FOOT HILLS", "EASY", {}, "FULL XP"},
        {{"--autoplay", "--mode", "constellation", "--figure", "HEART"}, GameMode::Constellation, "FOOT HILLS", "EASY", {}, "HEART"},
    };
    for (const Good& g : good) {
        auto r = parseCommandLine(g.args);
        ASSERT_EQ(r.error, "") << g.args.back();
        // Reached only with an empty error, so the plan is made from accepted options alone.
        const yr::bots::MenuPlan plan = yr::app::menuPlanOf(r.options);
        EXPECT_EQ(plan.mode, g.mode) << g.args.back();
        EXPECT_EQ(plan.level, g.level);
        EXPECT_EQ(plan.difficulty, g.difficulty);
        EXPECT_EQ(plan.clicks, g.clicks);
        EXPECT_EQ(plan.figure, g.figure);
    }
    // Three sorts of refusal are covered: names that are not known, where case counts and easy is
    // not EASY; menu options without --autoplay; and choices that are valid alone but clash, such
    // as a cup with a level or the zero mode on SHAVE ICE.
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    } bad[] = {
        {{"--autoplay", "--mode", "race"}, "--mode needs one of single, zero, cup, hotseat, constellation, tutorial, practice (got 'race')"},
        {{"--autoplay", "--level", "MOON"}, "--level needs a level's name: FOOT HILLS, SHAVE ICE, PIKE LAKE, DOGGO PEAK, FINAL CASTLE (got 'MOON')"},
        {{"--autoplay", "--difficulty", "easy"}, "--difficulty needs EASY, HARD or ZERO (got 'easy')"},
        {{"--autoplay", "--menu-clicks", ","}, "--menu-clicks needs the names of controls"},
        {{"--mode", "cup"}, "add --autoplay"},
        {{"--menu-clicks", "CUP"}, "add --autoplay"},
        {{"--autoplay", "--scene", "NewMenu", "--mode", "cup"}, "start from the menu: leave out --scene"},
        {{"--autoplay", "--mode", "cup", "--level", "FOOT HILLS"}, "--mode cup has none"},
        {{"--autoplay", "--level", "PIKE LAKE", "--difficulty", "ZERO"}, "not offered on PIKE LAKE"},
        {{"--autoplay", "--mode", "zero", "--level", "SHAVE ICE"}, "not offered on SHAVE ICE"},
        {{"--autoplay", "--mode", "zero", "--difficulty", "HARD"}, "--difficulty ZERO or none"},
        {{"--autoplay", "--figure", "MOON"}, "--figure needs a constellation's figure: STARS, SMILEY, FULL XP, VR, SQUARE, CATFACE, HEART"},
        {{"--autoplay", "--mode", "cup", "--figure", "HEART"}, "--mode cup has none"},
        {{"--figure", "HEART"}, "add --autoplay"},
    };
    for (const Bad& b : bad) {
        auto r = parseCommandLine(b.args);
        EXPECT_NE(r.error.find(b.says), std::string::npos) << r.error;
    }
}
