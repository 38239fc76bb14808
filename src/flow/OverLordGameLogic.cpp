#include "flow/OverLordGameLogic.h"

namespace yr {

void OverLordGameLogic::reflect(Fields<OverLordGameLogic>& f) {
    f.add("onboardingLevel", &OverLordGameLogic::onboardingLevel).add("menu", &OverLordGameLogic::menu);
}

void OverLordGameLogic::onStart() { thisSceneName = engine().scenes().activeScene().name; }

std::string OverLordGameLogic::returnTheCurrentLevelName() const { return engine().scenes().activeScene().name; }

void OverLordGameLogic::mainMenu() { engine().scenes().loadScene(kMenuScene); }

void OverLordGameLogic::resetLevel() {
    time().setTimeScale(1);
    engine().scenes().loadScene(engine().scenes().activeScene().name);
}

}  // namespace yr
