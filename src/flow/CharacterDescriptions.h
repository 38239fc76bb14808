#pragma once
// What the character choosers of the main menu say under each figure.
#include <string_view>

namespace yr::menu {

inline std::string_view characterDescription(std::string_view name) {
    if (name == "LUDO") return "A lionhearted lone cat,\n a hero and a real catbeing\nis destined for greatness";
    if (name == "MITTENS") return "The happiest racer in\nthe whole kittyverse.";
    if (name == "SHADE") return "Speed demon on wheels,\nbe careful when this cat\ncrosses your path.";
    if (name == "TANK") return "This triple tracked lean\nmaching can ram through anything";
    if (name == "SCRAM") return "The hip coffee shop cat.\nFour wheel drive of fun.";
    return {};
}

}  // namespace yr::menu
