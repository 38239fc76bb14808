#include "flow/LevelSwitchMarketing.h"

namespace yr {

void LevelSwitchMarketing::onStart() {
    levelArrayPointer = 0;
    invoke("switchLevel", speed, &LevelSwitchMarketing::switchLevel);
}

void LevelSwitchMarketing::switchLevel() {
    if (!levels.empty()) {
        if (size_t(levelArrayPointer) < levels.size()) show(levels[size_t(levelArrayPointer)], false);
        ++levelArrayPointer;
        if (levelArrayPointer < 0 || size_t(levelArrayPointer) >= levels.size()) levelArrayPointer = 0;
        show(levels[size_t(levelArrayPointer)], true);
    }
    invoke("switchLevel", speed, &LevelSwitchMarketing::switchLevel);
}

}  // namespace yr
