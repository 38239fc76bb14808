#pragma once
// The JSON text of a plain record whose one member is a list of points:
//   {"<member>":[{"x":1,"y":0.5,"z":-2},...]}
// written compactly, each coordinate as the shortest text that reads back as
// the same float. Reading checks the whole form and says where it is wrong.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Vector.h"

namespace yr::json {

std::string writePointList(std::string_view member, std::span<const Vector3> points);

// Nothing when the text is not of that form: not JSON, not an object, the
// member missing or not a list, an element without a numeric "x", "y" or
// "z", or a number that does not round to a finite float. `error` then reads
// "/member/3/y: expected a number" (a JSON pointer to the fault) or, for a
// fault of the text itself, "line L, column C: not JSON: ...". Other members
// are ignored.
std::optional<std::vector<Vector3>> readPointList(std::string_view text, std::string_view member,
                                                  std::string* error = nullptr);
// The same from a document already parsed, for records with more members.
// A list longer than `maxPoints` is refused before its points are read.
std::optional<std::vector<Vector3>> readPointList(const nlohmann::json& doc, std::string_view member,
                                                  std::string* error, size_t maxPoints);

}  // namespace yr::json
