#pragma once
// "line L, column C" of a place in a text, for messages about documents.
#include <string>
#include <string_view>

namespace yr {

// `offset` counts the characters before the place (0 is the first one).
inline std::string lineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace yr
