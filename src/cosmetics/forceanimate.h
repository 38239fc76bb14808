#pragma once
// Kept so scenes that carry it still load; it does nothing.
#include "platform/core/Engine.h"

namespace yr {

class forceanimate : public Component {
    YR_COMPONENT(forceanimate)
};

}  // namespace yr
