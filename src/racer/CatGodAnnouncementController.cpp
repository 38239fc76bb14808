/*
 * Swaps the win and lose displays so that no call leaves both on, with enabledWinLose following
 * each change.
 */
#include "racer/CatGodAnnouncementController.h"

namespace yr {

namespace {
void setShown(const Ref<GameObject>& display, bool shown) {
    // A null display is skipped, so the callers still set enabledWinLose without it.
    if (GameObject* d = display.get()) d->setActive(shown);
}
}  // namespace

void CatGodAnnouncementController::enableWin() {
    setShown(lose, false);
    setShown(win, true);
    enabledWinLose = true;
}

void CatGodAnnouncementController::enableLose() {
    setShown(lose, true);
    setShown(win, false);
    enabledWinLose = true;
}

void CatGodAnnouncementController::disableAnnouncements() {
    setShown(win, false);
    setShown(lose, false);
    enabledWinLose = false;
}

}  // namespace yr
