/*
 * Translates between keys and the names scripts use, both ways through one table, where a name's
 * position is its key's number.
 */
#include "platform/input/Keys.h"

#include <array>
#include <string>

namespace yr {

namespace {

// The order must follow the Key enum exactly: an entry out of place would rename its key in both
// directions.
const std::array<std::string_view, kKeyCount>& names() {
    static const std::array<std::string_view, kKeyCount> table = {
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
        "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
        "escape", "backspace", "enter", "space", "tab",
        "left", "right", "up", "down",
        "leftshift", "rightshift", "leftctrl", "rightctrl",
    };
    return table;
}

}  // namespace

std::string_view keyName(Key key) {
    int i = int(key);
    return i >= 0 && i < kKeyCount ? names()[size_t(i)] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) {
    std::string lower(name);
    // Folds just A to Z, so "LeftShift" finds "leftshift"; an unknown or empty name matches
    // nothing.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const auto& t = names();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == lower) return Key(i);
    return std::nullopt;
}

}  // namespace yr
