#pragma once
// The keys the game, the desktop controls and input scripts know, without any
// windowing library's codes. Letters follow the printed key labels.
#include <cstdint>
#include <optional>
#include <string_view>

namespace yr {

enum class Key : uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Backspace, Enter, Space, Tab,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl,
    // clang-format on
    Count
};

inline constexpr int kKeyCount = int(Key::Count);

// Lower-case names used by input scripts: "a".."z", "0".."9", "f1".."f12",
// "escape", "backspace", "enter", "space", "tab", "left", "right", "up",
// "down", "leftshift", "rightshift", "leftctrl", "rightctrl".
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

}  // namespace yr
