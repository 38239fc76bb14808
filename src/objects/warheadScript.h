#pragma once
// A marker on a missile's warhead; it does nothing of its own.
#include "platform/core/Engine.h"

namespace yr {

class warheadScript : public Component {
    YR_COMPONENT(warheadScript)
};

}  // namespace yr
