#pragma once
// A showcase that shows its entries one at a time, in turn, each for `speed`
// seconds, for as long as it lives.
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

class LevelSwitchMarketing : public Component {
    YR_COMPONENT(LevelSwitchMarketing)
public:
    std::vector<Ref<GameObject>> levels;  // author: the entries
    int levelArrayPointer = 0;            // the entry shown
    float speed = 0;                      // author: seconds an entry shows

    static void reflect(Fields<LevelSwitchMarketing>& f) {
        f.add("levels", &LevelSwitchMarketing::levels).add("speed", &LevelSwitchMarketing::speed);
    }

    void onStart() override;
    void switchLevel();
};

}  // namespace yr
