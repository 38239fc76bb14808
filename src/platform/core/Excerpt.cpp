#include "platform/core/Excerpt.h"

namespace yr {

namespace {

// The length of the well-formed UTF-8 character at `s[i]`, 0 if it is none.
size_t characterLength(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned char lowest;  // the smallest second byte the lead allows, against overlong forms
    unsigned char highest = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2, lowest = 0x80;
    else if (c == 0xE0) n = 3, lowest = 0xA0;
    else if (c >= 0xE1 && c <= 0xEF) n = 3, lowest = 0x80, highest = c == 0xED ? 0x9F : 0xBF;  // no surrogates
    else if (c == 0xF0) n = 4, lowest = 0x90;
    else if (c >= 0xF1 && c <= 0xF4) n = 4, lowest = 0x80, highest = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (k == 1 ? (b < lowest || b > highest) : (b < 0x80 || b > 0xBF)) return 0;
    }
    return n;
}

}  // namespace

std::string excerpt(std::string_view text, size_t maxChars) {
    std::string out;
    size_t chars = 0, i = 0;
    while (i < text.size() && chars < maxChars) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = characterLength(text, i);
        // C1 controls (U+0080 to U+009F) move a terminal as C0 ones do.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (n == 0 || c < 0x20 || c == 0x7F || c1) {
            out += '?';
            i += n == 0 ? 1 : n;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
        ++chars;
    }
    if (i < text.size()) out += "...";
    return out;
}

}  // namespace yr
