/*
 * Turns the program's arguments into an Options value or one error text. Each argument is looked
 * up in a table whose entries check and store their own values, and once the whole line is read, a
 * last step tests the options against each other. The names of levels and figures come from the
 * level catalogue, so both the checks and the messages follow it. An accepted set of options can
 * then be turned into the autopilot's menu plan, which relies on the names having been checked
 * here.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "game/LevelCatalogue.h"
#include "platform/core/Excerpt.h"

namespace yr::app {

namespace {

// Accepts the text only if strtol used all of it: "12x" stops at the x and fails, and so does a
// lone space. errno is cleared first because strtol sets it on overflow but never resets it. On
// failure out is left untouched.
bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Works like parseLong, with one more test: strtod reads "inf" and "nan" as valid numbers, and
// neither may get through to a range check or a frame time.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Every number option has a range, and its message says it: a value outside
// would overflow a frame count, or run a headless game for ever.
constexpr long kMaxFrames = 1'000'000'000;
constexpr double kMaxSeconds = 3600;  // an hour of game time
constexpr double kMinDt = 0.0001;     // as short as a windowed frame may be

// Both ends are allowed. A number outside the range is still written to out, so callers parse into
// a local and copy it to the options only on success.
bool longIn(const std::string& s, long lo, long hi, long& out) { return parseLong(s, out) && out >= lo && out <= hi; }

bool doubleIn(const std::string& s, double lo, double hi, double& out) {
    return parseDouble(s, out) && out >= lo && out <= hi;
}

// The levels by their menu names: "FOOT HILLS, SHAVE ICE, ...".
std::string levelNames() {
    std::string out;
    for (const CatalogueLevel& l : LevelCatalogue::game().levels()) out += (out.empty() ? "" : ", ") + l.name;
    return out;
}

// The figures' labels, joined for the error message of --figure.
std::string figureNames() {
    std::string out;
    for (const ConstellationFigure& f : LevelCatalogue::game().constellations()) out += (out.empty() ? "" : ", ") + f.label;
    return out;
}

// One row of the option table. parseCommandLine() finds the row by name, works out the value from
// the two flags and passes it to apply, which checks it and stores it.
struct Flag {
    const char* name;
    // When true, a missing value is an error; when false, a value given with "=" is one. Rows with
    // optionalValue set are handled before this is looked at.
    bool takesValue;
    // Returns an error text, empty on success.
    std::function<std::string(Options&, const std::string&)> apply;
    // The value may be left out: the next argument is taken only when it is
    // not an option itself.
    bool optionalValue = false;
};

// Built on the first call and kept until the program ends, so the parser can hold a pointer to a
// row. A new option needs a row here and its own lines in usageText(), which is written by hand.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--help", false, [](Options& o, const std::string&) { o.help = true; return std::string(); }},
        {"-h", false, [](Options& o, const std::string&) { o.help = true; return std::string(); }},
        {"--version", false, [](Options& o, const std::string&) { o.version = true; return std::string(); }},
        {"--headless", false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }},
        {"--verbose", false, [](Options& o, const std::string&) { o.verbose = true; return std::string(); }},
        {"--autoplay", false, [](Options& o, const std::string&) { o.autoplay = true; return std::string(); }},
        {"--frames", true,
         [](Options& o, const std::string& v) {
             long n;
             if (!longIn(v, 0, kMaxFrames, n))
                 return std::string("--frames needs a whole number of frames from 0 to 1000000000");
             o.frames = n;
             return std::string();
         }},
        {"--seconds", true,
         [](Options& o, const std::string& v) {
             double s;
             if (!doubleIn(v, 0, kMaxSeconds, s)) return std::string("--seconds needs a number of seconds from 0 to 3600");
             o.seconds = s;
             return std::string();
         }},
        {"--dt", true,
         [](Options& o, const std::string& v) {
             double s;
             if (!doubleIn(v, kMinDt, 1, s)) return std::string("--dt needs a frame time in seconds from 0.0001 to 1");
             o.dt = float(s);
             return std::string();
         }},
        {"--seed", true,
         [](Options& o, const std::string& v) {
             long n;
             if (!longIn(v, 0, LONG_MAX, n))
                 return std::string("--seed needs a whole number from 0 to ") + std::to_string(LONG_MAX);
             // The range check has ruled out negative numbers, so the cast keeps the value.
             o.seed = uint64_t(n);
             return std::string();
         }},
        {"--data-dir", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--data-dir needs a folder");
             o.dataDir = v;
             return std::string();
         }},
        {"--scene", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--scene needs a scene name");
             o.scene = v;
             return std::string();
         }},
        {"--pref", true,
         [](Options& o, const std::string& v) {
             Options::Pref pref;
             std::string error = parsePref(v, pref);
             // Each --pref adds an entry in the order given, and a key named twice stays in the
             // list twice.
             if (error.empty()) o.prefs.push_back(std::move(pref));
             return error;
         }},
        {"--controller", true,
         [](Options& o, const std::string& v) {
             std::string error;
             auto c = parseControllerChoice(v, error);
             if (!c) return error;
             o.controller = *c;
             return std::string();
         }},
        {"--check-content", false,
         [](Options& o, const std::string& v) {
             // With no folder given the value is an empty string. It is stored all the same,
             // because its presence is what shows that the check was asked for.
             o.checkContent = v;
             return std::string();
         },
         true},
        {"--screenshot", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--screenshot needs the path of a PNG file");
             o.screenshot = v;
             return std::string();
         }},
        {"--screenshot-at", true,
         [](Options& o, const std::string& v) {
             double s;
             if (!doubleIn(v, 0, kMaxSeconds, s))
                 return std::string("--screenshot-at needs a number of seconds from 0 to 3600");
             o.screenshotAt = s;
             return std::string();
         }},
        {"--record", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--record needs the path of the replay file to write");
             o.record = v;
             return std::string();
         }},
        {"--mode", true,
         [](Options& o, const std::string& v) {
             // The name is kept as text and looked up again later without a test for failure, so
             // an unknown mode has to be stopped here.
             if (!bots::gameModeNamed(v)) return "--mode needs one of " + bots::gameModeNames();
             o.mode = v;
             return std::string();
         }},
        {"--level", true,
         [](Options& o, const std::string& v) {
             if (!LevelCatalogue::game().levelNamed(v)) return "--level needs a level's name: " + levelNames();
             o.level = v;
             return std::string();
         }},
        {"--difficulty", true,
         [](Options& o, const std::string& v) {
             if (!difficultyFromLabel(v)) return std::string("--difficulty needs EASY, HARD or ZERO");
             o.difficulty = v;
             return std::string();
         }},
        {"--figure", true,
         [](Options& o, const std::string& v) {
             // The catalogue answers an unknown figure with an empty scene name.
             if (LevelCatalogue::game().constellationScene(v).empty())
                 return "--figure needs a constellation's figure: " + figureNames();
             o.figure = v;
             return std::string();
         }},
        {"--menu-clicks", true,
         [](Options& o, const std::string& v) {
             o.menuClicks = bots::splitClicks(v);
             // An empty list has to be refused, because menuPlanConflict() reads it as the option
             // not being given.
             if (o.menuClicks.empty()) return std::string("--menu-clicks needs the names of controls: A,B,C");
             return std::string();
         }},
        {"--track", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--track needs a track file (a kept track's name, or a shared file)");
             // Only the text is stored; whether such a track exists is not tested while parsing.
             o.track = v;
             return std::string();
         }},
        {"--export-track", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--export-track needs the path of the file to write");
             o.exportTrack = v;
             return std::string();
         }},
        {"--replay", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--replay needs the path of a replay file");
             o.replay = v;
             return std::string();
         }},
    };
    return table;
}

// A replay brings its own seed, scene, controls, frame times and stored
// keys, and plays in a fresh data folder; options that would change any of
// them are refused by name.
std::string replayConflict(const std::vector<std::string>& args) {
    // The search runs over the raw arguments, not the parsed options, so an option is caught even
    // when its value equals the default. Both spellings match: "--seed 5" by the whole word,
    // "--seed=5" by its beginning. The "=" in the prefix keeps "--screenshot-at=2" from being
    // reported as --screenshot.
    static const char* const kRefused[] = {"--autoplay", "--controller", "--seed",          "--scene",
                                           "--dt",       "--data-dir",   "--pref",          "--record",
                                           "--screenshot", "--screenshot-at", "--track", "--export-track"};
    for (const std::string& a : args)
        for (const char* name : kRefused)
            if (a == name || a.rfind(std::string(name) + "=", 0) == 0)
                return std::string("--replay plays the recorded run as it was: leave out ") + name;
    return {};
}

// What the autopilot is asked to start from the menu must be a game it can
// reach there.
std::string menuPlanConflict(const Options& o) {
    // True when at least one option describes a game to start from the menu; the rules below turn
    // on it.
    const bool asked = o.mode || o.level || o.difficulty || o.figure || !o.menuClicks.empty();
    // Together with --export-track, --track only names the track to write out, so the rules for
    // racing it do not apply.
    if (o.track && !o.exportTrack) {
        if (o.scene) return "--track races the track on the level it was drawn on: leave out --scene";
        if (asked)
            return "--track races the track on its level, not a game from the menu: leave out --mode, --level, "
                   "--difficulty, --figure and --menu-clicks";
    }
    if (asked && !o.autoplay)
        return "--mode, --level, --difficulty, --figure and --menu-clicks tell the autopilot: add --autoplay";
    if (asked && o.scene)
        return "--mode, --level, --difficulty, --figure and --menu-clicks start from the menu: leave out --scene";
    // The lookup can be dereferenced because the table let only known modes in. Without --mode, a
    // figure alone means the constellation and anything else the single race.
    const bots::GameMode mode = o.mode ? *bots::gameModeNamed(*o.mode)
                                : o.figure ? bots::GameMode::Constellation
                                           : bots::GameMode::Single;
    // Only a given --mode can lead here, since --figure without one has just chosen the
    // constellation.
    if (o.figure && mode != bots::GameMode::Constellation)
        return "--figure picks the constellation's figure; --mode " + *o.mode + " has none";
    const bool race = mode == bots::GameMode::Single || mode == bots::GameMode::Zero;
    if ((o.level || o.difficulty) && !race) return "--level and --difficulty pick the single race; --mode " + *o.mode + " has none";
    const std::optional<Difficulty> d = o.difficulty ? difficultyFromLabel(*o.difficulty) : std::nullopt;
    // With --mode zero, --difficulty HARD is refused, while ZERO or no difficulty passes.
    if (mode == bots::GameMode::Zero && d && *d != Difficulty::Zero)
        return "--mode zero is the race on the predrawn track: --difficulty ZERO or none";
    // The predrawn race can be asked for in two ways, --mode zero or --difficulty ZERO. An absent
    // difficulty compares unequal to Zero.
    const bool zero = mode == bots::GameMode::Zero || d == Difficulty::Zero;
    // Without --level this is the catalogue's first level, the same choice menuPlanOf() makes, so
    // the test below judges the level that will be raced.
    const std::string level = o.level.value_or(LevelCatalogue::game().levels().empty()
                                                   ? std::string()
                                                   : LevelCatalogue::game().levels().front().name);
    const CatalogueLevel* l = LevelCatalogue::game().levelNamed(level);
    // An empty catalogue gives no level to judge, hence the null test.
    if (zero && l && !l->offersZero) return "ZERO, the race on the predrawn track, is not offered on " + level;
    return {};
}

}  // namespace

// Expects options that parseCommandLine() accepted, as the mode is looked up and dereferenced
// without a test. Whatever was not asked for keeps the plan's own default, except the level, which
// falls back to the catalogue's first.
bots::MenuPlan menuPlanOf(const Options& o) {
    bots::MenuPlan plan;
    if (o.mode) plan.mode = *bots::gameModeNamed(*o.mode);
    else if (o.figure) plan.mode = bots::GameMode::Constellation;
    if (o.figure) plan.figure = *o.figure;
    // Has to follow the lines that set the mode, because it overrides them: --difficulty ZERO with
    // --mode single, or with no mode, becomes the predrawn race.
    if (o.difficulty && difficultyFromLabel(*o.difficulty) == Difficulty::Zero) plan.mode = bots::GameMode::Zero;
    if (o.level) plan.level = *o.level;
    else if (!LevelCatalogue::game().levels().empty()) plan.level = LevelCatalogue::game().levels().front().name;
    if (o.difficulty) plan.difficulty = *o.difficulty;
    plan.clicks = o.menuClicks;
    return plan;
}

// Splits at the first "=", so the value may hold more of them: "NAME=a=b" gives the key NAME and
// the text "a=b". After an error out may be half filled; the --pref row then drops it.
std::string parsePref(const std::string& arg, Options::Pref& out) {
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return "--pref needs KEY=VALUE";
    out.key = arg.substr(0, eq);
    out.text = arg.substr(eq + 1);
    const std::vector<keys::KeyInfo> known = keys::everyKey();
    auto it = std::find_if(known.begin(), known.end(), [&](const keys::KeyInfo& k) { return k.name == out.key; });
    // The list of known keys also supplies the type, so a mistyped name is reported here and not
    // stored as a key that nothing reads.
    if (it == known.end()) return "--pref: the game keeps no key of that name";
    out.type = it->type;
    switch (out.type) {
        case keys::KeyType::Int: {
            long v;
            // The limits are tested while the value is still a long, before it is narrowed:
            // 2147483648 may fit a long but not the stored integer.
            if (!parseLong(out.text, v) || v < INT32_MIN || v > INT32_MAX)
                return "--pref " + out.key + ": the value is not a whole number (the key holds an integer)";
            out.intValue = int(v);
            break;
        }
        case keys::KeyType::Float: {
            double v;
            // A value can be finite as a double and too large for a float: 1e39 parses, turns
            // infinite when narrowed and is refused.
            if (!parseDouble(out.text, v) || !std::isfinite(float(v)))
                return "--pref " + out.key + ": the value is not a number (the key holds a float)";
            out.floatValue = float(v);
            break;
        }
        // Text is taken as it stands, and may be empty.
        case keys::KeyType::String: break;
    }
    return {};
}

// The arguments must come without the program's name, since reading starts at index 0 and an
// unknown word is an error. The first error ends the parsing, and the options read up to then stay
// in the result. When an option that holds a single value is repeated, the last one counts.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only words that begin with "--" are split, and only at the first "=":
        // "--pref=SelectedCat=2" becomes the option --pref with the value "SelectedCat=2", which
        // parsePref() splits again.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (auto& f : flags())
            if (arg == f.name) flag = &f;
        if (!flag) {
            // Quotes the argument as typed, including any "=value" already cut from arg.
            r.error = "unknown option '" + excerpt(args[i]) + "'";
            return r;
        }
        if (flag->optionalValue) {
            // In "--check-content --verbose" the second word stays an option and the value stays
            // empty. A folder whose name begins with "-" can still be given with "=".
            if (!inlineValue && i + 1 < args.size() && !args[i + 1].starts_with("-")) value = args[++i];
        } else if (flag->takesValue && !inlineValue) {
            // Unlike an optional value, a required one is taken even if it begins with "-", so
            // "--seconds -5" reaches the range check and gets its message.
            if (i + 1 >= args.size()) {
                r.error = std::string(flag->name) + " needs a value";
                return r;
            }
            value = args[++i];
        } else if (!flag->takesValue && inlineValue) {
            r.error = std::string(flag->name) + " takes no value";
            return r;
        }
        if (std::string e = flag->apply(r.options, value); !e.empty()) {
            // The value once, and only as much of it as a line can show.
            r.error = e + " (got '" + excerpt(value) + "')";
            return r;
        }
    }
    // These tests wait until all arguments are read, so the order on the command line does not
    // matter. At most one error is reported: the first branch that applies ends the chain, and the
    // menu rules run only when there is no --replay.
    if (r.options.frames && r.options.seconds) r.error = "give either --frames or --seconds, not both";
    else if (r.options.screenshotAt && !r.options.screenshot) r.error = "--screenshot-at needs --screenshot PATH";
    else if (r.options.autoplay && r.options.controller.kind != ControllerKind::Default)
        r.error = "--autoplay plays with a controller of its own; leave out --controller";
    else if (r.options.replay)
        r.error = replayConflict(args);
    else
        r.error = menuPlanConflict(r.options);
    return r;
}

// The ranges, defaults and examples in this text are typed in by hand and must be changed along
// with the checks above. The picture's name is the exception: it is joined in from
// kResultsPicture.
std::string usageText() {
    return "Usage: yarnrace [OPTIONS]\n"
           "\n"
           "Roll a ball of yarn to draw a race track, then race it against four cats.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --version            show the version and exit\n"
           "  --headless           run without a window, with a fixed frame time\n"
           "  --verbose            show the game's trace lines on the terminal too (they are\n"
           "                       always in yarnrace.log in the data folder)\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --dt SECONDS         frame time of headless frames (default 1/72)\n"
           "  --seed N             seed of the random source (default 1)\n"
           "  --data-dir DIR       folder for saves (default $XDG_DATA_HOME/yarnrace)\n"
           "  --scene NAME         start in this scene\n"
           "  --pref KEY=VALUE     write a stored key before the first scene loads, e.g.\n"
           "                       --pref SelectedCat=2 --pref Predrawn=1 (repeatable)\n"
           "  --controller KIND    desktop, gamepad, none (look with the head), vr (a\n"
           "                       headset through OpenXR) or script:FILE (play the\n"
           "                       controls from a file); default: the headset if an\n"
           "                       OpenXR runtime has one, else a gamepad if one is\n"
           "                       plugged in, else desktop; headless: none\n"
           "  --autoplay           let the autopilot play with the controller (headless when\n"
           "                       there is no display): from the intro through the menu to\n"
           "                       a game (a FOOT HILLS race unless --mode says otherwise)\n"
           "                       and back to the menu, or the --scene given. It prints\n"
           "                       \"loop closed\", \"race started\" and the results as they\n"
           "                       happen and, headless, writes a picture of the results\n"
           "                       panel (--screenshot PATH, else " + std::string(kResultsPicture) + "\n"
           "                       in the data folder) and stops when the menu is back\n"
           "  --mode MODE          what the autopilot starts from the menu: single (default),\n"
           "                       zero, cup, hotseat, constellation, tutorial or practice\n"
           "  --level NAME         the single race's level (default \"FOOT HILLS\")\n"
           "  --difficulty D       the single race's difficulty: EASY (default), HARD or ZERO\n"
           "  --figure LABEL       the constellation's figure (--mode constellation), as the\n"
           "                       menu's constellation page names it, e.g. HEART; default:\n"
           "                       the one the page shows\n"
           "  --menu-clicks A,B,C  the autopilot points at and presses these menu controls in\n"
           "                       turn instead\n"
           "  --track FILE         race a kept track (its name in the data folder's tracks/,\n"
           "                       such as SHOEMOUNTAIN_EASY-000003.json) or a track file another\n"
           "                       player shared, on its level, with no drawing, against the\n"
           "                       ghost of its best run\n"
           "  --export-track FILE  write a kept track and its best run to FILE for another\n"
           "                       player's --track: the one --track names, else the last drawn\n"
           "  --record FILE        write the run to FILE as it goes: the seed, the scene, the\n"
           "                       stored keys, every frame's time and controls and the\n"
           "                       state after it\n"
           "  --replay FILE        play FILE back (windowed, or with --headless) in a fresh\n"
           "                       data folder, check every frame against the recording and\n"
           "                       print \"replay: N frames, identical\" or where it differs\n"
           "  --check-content [DIR]\n"
           "                       check every scene and prefab document in DIR (default:\n"
           "                       the game's content folder), list each fault, exit 1 if any\n"
           "  --screenshot PATH    write a PNG of the frame at --screenshot-at (with\n"
           "                       --headless: then stop, unless --frames/--seconds ask for more)\n"
           "  --screenshot-at S    game time of the screenshot in seconds (default 0: the first frame)\n"
           "\n"
           "In the window: F11 toggles full screen, F12 saves a screenshot in the data folder.\n";
}

}  // namespace yr::app
