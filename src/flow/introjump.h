#pragma once
// The intro's wait for the player: while no hand-held controller is
// connected it shows its message; once one is, it moves on to the main menu
// after a press of the primary button, or by itself 10 seconds after the
// controller was last found missing. It starts every game afresh: the flow
// keys and both players' characters are reset.
#include "platform/core/Engine.h"
#include "platform/render/Text3D.h"

namespace yr {

class introjump : public Component {
    YR_COMPONENT(introjump)
public:
    Ref<Text3D> DebugText;          // author: the message while no controller is connected
    bool loadingNextLevel = false;  // "NewMenu" is on its way
    float timeBuffer = 0;           // level time the controller was last missing

    static void reflect(Fields<introjump>& f) { f.add("DebugText", &introjump::DebugText); }

    void onStart() override;
    void onFrame() override;

    static constexpr float kWaitSeconds = 10;  // with a controller, before leaving by itself
    static constexpr const char* kMenuScene = "NewMenu";

private:
    void leave();
};

}  // namespace yr
