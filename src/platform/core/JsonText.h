#pragma once
// Reading JSON text for the game's documents: the whole text, with the place
// of a fault (the library's own reader refuses a number too large for a
// double without saying where it is), and numbers as floats.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace yr {

struct JsonTextFault {
    size_t offset = 0;  // characters before the place of the fault
    std::string what;   // "syntax error while parsing value - ...", "the number 1e400 is out of range"
};

// Reads `text` into `out`; on a fault `out` is left null. For nlohmann::json
// and nlohmann::ordered_json.
template <class Json>
std::optional<JsonTextFault> parseJsonText(std::string_view text, Json& out);

// A JSON number that rounds to a finite float (the largest floats, written
// as their shortest text, are a little above FLT_MAX as doubles).
template <class Json>
bool jsonFloat(const Json& v, float& out);
bool roundsToFiniteFloat(double d);

}  // namespace yr
