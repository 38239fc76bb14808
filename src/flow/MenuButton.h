#pragma once
// A button of the pause menu, its confirmation dialog or the shooting
// practice's end menu. The pointer (the Shooter) tints its label and calls
// pressMe() through `LevelMenuButton`; the button forwards the press to the
// flow controller. Which button it is comes from its object's name when it
// starts.
#include "game/LevelFlow.h"
#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/render/Text3D.h"

namespace yr {

class OverLordGameLogic;

class MenuButton : public Component, public LevelMenuButton {
    YR_COMPONENT(MenuButton)
public:
    int whichButtonIsThis = 0;           // author: the button code, unless the name gives one
    Ref<OverLordGameLogic> overlord;     // the flow controller on "OverLord"
    Color highlightColor = Color::cyan();  // author
    Color normalColor = Color::white();    // author
    Ref<GameObject> dialog;              // author: the confirmation dialog
    Ref<Text3D> myText;                  // author: the label, tinted under the pointer
    bool goingToMainMenu = false;        // guards: one press, one scene load
    bool resetting = false;

    static void reflect(Fields<MenuButton>& f);

    void onStart() override;
    void pressMe() override;
    Text3D* label() const override { return myText.get(); }
    // Shows the dialog over the main buttons, and back.
    void openDialog();
    void closeDialog();

    // Button codes.
    enum Code : int {
        kReset = 0,
        kMenu = 1,
        kClose = 2,
        kSound = 3,
        kContinue = 4,
        kBurgerstareReset = 98,
        kBackToMenuBurgerstare = 99,
        kYes = 100,
        kNo = 101,
    };
    // The code an object name stands for, or -1 for a name that is no button's.
    static int codeForName(std::string_view name);
};

}  // namespace yr
