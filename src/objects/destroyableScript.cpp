/*
 * Clears focus once more than kFocusSeconds have passed since focusTimestamp; a newer stamp
 * restarts the wait.
 */
#include "objects/destroyableScript.h"

namespace yr {

void destroyableScript::onFrame() {
    if (focus && time().timeSinceLevelLoad() - focusTimestamp > kFocusSeconds) focus = false;
}

}  // namespace yr
