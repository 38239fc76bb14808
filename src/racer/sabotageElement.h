#pragma once
// The weapon or power-up a racer holds: "BURGER", "TELEPORT", "BUBBLEGUM",
// "ELECTRICITY", "GHOST", "MOLOCATCOCKTAIL", or "None".
#include <string>

namespace yr {

struct sabotageElement {
    std::string name = "None";
};

}  // namespace yr
