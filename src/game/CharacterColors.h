#pragma once
// The colour each character is known by: its figure on the boards and, where
// a racer wants it, its fur. One place, so everything that tells the cats
// apart agrees.
#include <array>
#include <string_view>

#include "game/StoredKeys.h"
#include "platform/math/Color.h"

namespace yr {

// In character order ("LUDO", "SHADE", "TANK", "SCRAM", "MITTENS"). Mid to
// light tones of clearly different hue and brightness, so dark ink reads on
// every one of them and no two are confused at a glance.
inline constexpr std::array<Color, 5> kCharacterColors = {
    Color::rgb8(244, 150, 58),   // LUDO: ginger
    Color::rgb8(146, 128, 206),  // SHADE: lavender slate
    Color::rgb8(122, 178, 84),   // TANK: moss
    Color::rgb8(72, 186, 214),   // SCRAM: sky teal
    Color::rgb8(242, 140, 178),  // MITTENS: rose
};

// The colour of a character by name; grey for a name that is none of the five.
inline Color characterColor(std::string_view name) {
    int i = keys::characterIndex(name);
    return i < 0 ? Color::rgb8(170, 170, 170) : kCharacterColors[size_t(i)];
}

}  // namespace yr
