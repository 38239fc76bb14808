#pragma once
// The in-level flow controller on the object "OverLord". It knows which level
// is running and whether it is the onboarding level.
#include <string>

#include "platform/core/Engine.h"

namespace yr {

class OverLordGameLogic : public Component {
    YR_COMPONENT(OverLordGameLogic)
public:
    std::string thisSceneName;    // the active scene's name, taken at start
    bool onboardingLevel = false;  // author
    Ref<GameObject> menu;          // author: the in-level menu; a burger waits while it shows

    static void reflect(Fields<OverLordGameLogic>& f);

    void onStart() override;
    // The running level's scene name.
    std::string returnTheCurrentLevelName() const;
    // Back to the main menu, "NewMenu". While a build has no menu scene the
    // load is refused with one log line and the level stays as it is.
    void mainMenu();
    // The running level from its start again, at normal speed.
    void resetLevel();

    static constexpr const char* kMenuScene = "NewMenu";
};

}  // namespace yr
