#pragma once
// Outside text (a name from a file, a value from the command line) as a
// message may show it: on one line, readable and short. Control characters
// and broken UTF-8 become '?', and text past `maxChars` characters is cut at
// a character's edge and ends in "...", so a 10 KB name gives a line of a
// few words, not a screenful.
#include <cstddef>
#include <string>
#include <string_view>

namespace yr {

inline constexpr size_t kExcerptChars = 40;

std::string excerpt(std::string_view text, size_t maxChars = kExcerptChars);

}  // namespace yr
