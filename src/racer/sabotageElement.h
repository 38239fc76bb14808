#pragma once
// The weapon or power-up a racer holds: "BURGER", "TELEPORT", "BUBBLEGUM",
// "ELECTRICITY", "GHOST", "MOLOCATCOCKTAIL", or "None".
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/core/Reflect.h"

namespace yr {

struct sabotageElement {
    std::string name = "None";
};

// A level may hand a racer its first element: documents write it as the
// element's name. The record is its name and nothing else, so the field
// reads and writes as that string.
static_assert(std::is_standard_layout_v<sabotageElement> && offsetof(sabotageElement, name) == 0);
template <>
struct FieldType<sabotageElement> {
    static const TypeDesc& desc() { return FieldType<std::string>::desc(); }
};

}  // namespace yr
