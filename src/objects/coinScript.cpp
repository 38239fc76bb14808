/*
 * Keeps the start position and the level time of the latest look; the flag does not time out here.
 */
#include "objects/coinScript.h"

namespace yr {

void coinScript::onStart() {
    iAmObserved = false;
    myOriginalPosition = transform().position();
}

void coinScript::iAmObservedRightNow() {
    iAmObserved = true;
    iAmObservedTimeStamp = time().timeSinceLevelLoad();
}

}  // namespace yr
