#pragma once
// The Rad Ivo's verdict at the end of a race: a win and a lose display on the
// object named "CatGodAnnouncements". While one is up the pause menu stays
// shut (the in-level flow reads enabledWinLose).
#include "platform/core/Engine.h"

namespace yr {

class CatGodAnnouncementController : public Component {
    YR_COMPONENT(CatGodAnnouncementController)
public:
    Ref<GameObject> win;
    Ref<GameObject> lose;
    bool enabledWinLose = false;

    static void reflect(Fields<CatGodAnnouncementController>& f) {
        f.add("win", &CatGodAnnouncementController::win).add("lose", &CatGodAnnouncementController::lose);
    }

    // The displays stay as the scene has them.
    void onStart() override { enabledWinLose = false; }

    void enableWin();
    void enableLose();
    void disableAnnouncements();
};

}  // namespace yr
