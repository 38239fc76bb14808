#include "flow/MenuButton.h"

#include <array>
#include <string>
#include <utility>

#include "flow/OverLordGameLogic.h"
#include "platform/core/Log.h"

namespace yr {

void MenuButton::reflect(Fields<MenuButton>& f) {
    f.add("whichButtonIsThis", &MenuButton::whichButtonIsThis)
        .add("highlightColor", &MenuButton::highlightColor)
        .add("normalColor", &MenuButton::normalColor)
        .add("dialog", &MenuButton::dialog)
        .add("myText", &MenuButton::myText);
}

int MenuButton::codeForName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int>, 9> kNames = {{
        {"Reset", kReset},
        {"Menu", kMenu},
        {"Close", kClose},
        {"Sound", kSound},
        {"Continue", kContinue},
        {"BurgerstareReset", kBurgerstareReset},
        {"BackToMenuBurgerstare", kBackToMenuBurgerstare},
        {"Yes", kYes},
        {"No", kNo},
    }};
    // The match is exact and case-sensitive, so a renamed object falls back to its authored code.
    for (auto [n, code] : kNames)
        if (n == name) return code;
    return -1;
}

void MenuButton::onStart() {
    if (GameObject* o = findObject("OverLord")) overlord = o->getComponent<OverLordGameLogic>();
    // Code 0 is Reset, a real button, so the test must be >= 0; only -1 leaves the authored value
    // alone.
    if (const int code = codeForName(gameObject().name()); code >= 0) whichButtonIsThis = code;
}

void MenuButton::openDialog() {
    if (GameObject* d = dialog.get()) d->setActive(true);
    if (OverLordGameLogic* flow = overlord.get()) flow->hideBaseButtons();
}

void MenuButton::closeDialog() {
    if (GameObject* d = dialog.get()) d->setActive(false);
    if (OverLordGameLogic* flow = overlord.get()) flow->showBaseButtons();
}

void MenuButton::pressMe() {
    OverLordGameLogic* flow = overlord.get();
    switch (whichButtonIsThis) {
        case kReset:
        case kMenu:
            if (flow) flow->whichButtonTookMeToDialog = whichButtonIsThis;
            openDialog();
            break;
        case kClose:
        case kContinue:
            Log::diagnostic("Pause / Unpause!");
            if (flow) flow->showMenu();
            break;
        case kBurgerstareReset:
            if (!resetting) {
                resetting = true;
                if (flow) flow->resetLevel();
            }
            if (GameObject* o = findObject("BurgerstareReset")) o->setActive(false);
            break;
        case kBackToMenuBurgerstare:
            if (flow) flow->mainMenu();
            if (GameObject* o = findObject("BurgerStareMenu")) o->setActive(false);
            break;
        case kYes: {
            const int asked = flow ? flow->whichButtonTookMeToDialog : -1;
            Log::diagnostic("Which Button Took Me To Dialog: " + std::to_string(asked));
            if (asked == kMenu) {
                Log::diagnostic("Go to main menu!");
                if (!goingToMainMenu) {
                    goingToMainMenu = true;
                    flow->mainMenu();
                }
            } else if (asked == kReset) {
                Log::diagnostic("Reset level!");
                if (!resetting) {
                    resetting = true;
                    flow->resetLevel();
                }
            }
            break;
        }
        case kNo:
            Log::diagnostic("No!");
            closeDialog();
            break;
        default: break;  // "Sound", and codes no button has
    }
}

}  // namespace yr
