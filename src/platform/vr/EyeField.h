#pragma once
// What each eye of a headset sees, relative to the head: where the eye sits
// and which way it looks in the head's axes, and its field of view as the
// tangents of its edges. Layouts that hang at the head (the HUD) fit
// themselves into it.
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace yr {

struct EyeField {
    Vector3 position;  // from the head, in the head's axes
    Quaternion rotation = Quaternion::identity();
    float tanLeft = -1, tanRight = 1, tanDown = -1, tanUp = 1;

    bool operator==(const EyeField&) const = default;
};

// Both eyes, when a headset has reported them.
struct HeadsetEyes {
    bool known = false;
    EyeField eye[2];  // left, right

    bool operator==(const HeadsetEyes&) const = default;
};

}  // namespace yr
