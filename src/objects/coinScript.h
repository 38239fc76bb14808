#pragma once
// A passive mark some coins carry: where the coin started, and whether
// something has looked at it lately. Nothing in the game asks yet; it is
// part of the coin's interface for whoever watches coins.
#include "platform/core/Engine.h"

namespace yr {

class coinScript : public Component {
    YR_COMPONENT(coinScript)
public:
    Vector3 myOriginalPosition;       // world position at start
    bool iAmObserved = false;
    float iAmObservedTimeStamp = 0;   // level time of the last look, s

    void onStart() override;
    // Marks the coin as looked at now.
    void iAmObservedRightNow();
};

}  // namespace yr
