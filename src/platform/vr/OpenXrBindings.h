#pragma once
// Which buttons of which controllers give the game's controls in a headset:
// the suggested bindings of each interaction profile, read from a JSON file
// (content/input/openxr-bindings.json), so a new kind of controller needs no
// code. The form:
//   { "profiles": [
//       { "name": "touch-style controllers",
//         "path": "/interaction_profiles/oculus/touch_controller",
//         "hands": ["left", "right"],
//         "bindings": { "trigger": "/input/trigger/value",
//                       "primary": ["/user/hand/right/input/a/click", "/user/hand/left/input/x/click"],
//                       "aim": "/input/aim/pose" } } ] }
// A binding that starts with "/input/" is made for each of the profile's
// "hands" (default both); one that names its hand is taken as it is. The
// controls: "trigger" (0..1), "primary", "back", "pad" (x, y), "padTouch"
// and "aim" (the pose the hand points with; every profile needs one).
#include <string>
#include <string_view>
#include <vector>

namespace yr {

enum class XrControl { Trigger, Primary, Back, Pad, PadTouch, Aim };
inline constexpr int kXrControlCount = 6;

// The control's name in the file.
const char* xrControlName(XrControl c);

struct XrProfileBindings {
    std::string name;  // for the log
    std::string path;  // "/interaction_profiles/..."
    struct Binding {
        XrControl control;
        std::string path;  // "/user/hand/right/input/trigger/value"
    };
    std::vector<Binding> bindings;
};

// Faults read "FILE: /profiles/2/bindings/aim: what is wrong"; a profile
// with a fault is left out, the others are kept.
std::vector<XrProfileBindings> parseXrBindings(std::string_view text, const std::string& file,
                                               std::vector<std::string>& faults);
std::vector<XrProfileBindings> loadXrBindings(const std::string& path, std::vector<std::string>& faults);

// The file under the content folder, and the game's own.
inline constexpr const char* kXrBindingsFile = "input/openxr-bindings.json";
std::string defaultXrBindingsPath();

}  // namespace yr
