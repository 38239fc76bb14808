#pragma once
// What a level's parts ask of its flow controller, which sits above them all
// (the component on the object "OverLord" implements it): whether the level
// is an onboarding one, its name, whether it is paused, and the ways out of
// it. The yarn, the racers, the aiming component and the track objects reach
// the flow through this alone, so none of them includes the flow.
//
// The in-level menu's buttons are the flow's too; the pointer presses them
// and tints their labels through `LevelMenuButton`.
#include <string>

#include "platform/core/Engine.h"

namespace yr {

class Text3D;

class LevelFlow {
public:
    virtual ~LevelFlow() = default;

    // The level teaches (the tutorial race, the shooting practice).
    virtual bool isOnboardingLevel() const = 0;
    // The active scene's name, as the flow took it when it started.
    virtual const std::string& levelSceneName() const = 0;
    // The active scene's name now (before the flow has started, too).
    virtual std::string returnTheCurrentLevelName() const = 0;
    // The pause menu is up.
    virtual bool paused() const = 0;
    // The pause menu shows in the world (it and all its parents are active).
    virtual bool menuShownInWorld() const = 0;

    // --- Ways out ------------------------------------------------------------------
    virtual void resetLevel() = 0;
    virtual void mainMenu() = 0;
    // The next step after a race, once its results are confirmed.
    virtual void moveOnWithDelay() = 0;

    // The flow controller on `object` ("OverLord"), or null.
    static LevelFlow* on(const GameObject* object) {
        return object ? object->getComponent<LevelFlow>() : nullptr;
    }
};

// A button of the in-level menus, as the pointer works it.
class LevelMenuButton {
public:
    virtual ~LevelMenuButton() = default;
    virtual void pressMe() = 0;
    // The label the pointer tints while it rests on the button; may be null.
    virtual Text3D* label() const = 0;
};

}  // namespace yr
