#pragma once
// The bot of the shooting practice: it turns its head to the
// nearest practice target and stares at it until the lock-on throws a homing
// burger and the target is gone, then takes the next, as a person with the
// headset on would. It reads the scene to see where the targets are;
// everything it does goes through the scripted controller.
#include <string>

#include "bots/Bot.h"
#include "platform/core/Engine.h"
#include "platform/vr/ScriptedController.h"

namespace yr::bots {

class PracticeBot : public Bot {
public:
    void begin(Engine& engine) override;
    // One frame of the practice, before the frame's input is read.
    void drive(Engine& engine, ScriptedController& controller) override;
    // The end menu shows once every target is hit; that ends its part, and
    // a moment later it presses the end menu's way back to the main menu.
    bool outcomeShown() const override { return over(); }
    bool done() const override { return over(); }
    static constexpr float kBackAfter = 1.0f;  // real seconds: time stands still at the end
    // The targets not all hit within five minutes.
    std::string failure(const Engine& engine) const override;

    bool started() const { return targets_ > 0; }
    // Every target is hit and the end menu shows.
    bool over() const { return !result_.empty(); }
    // "shooting practice over: 6 of 6 targets hit in 14.2 s".
    const std::string& result() const { return result_; }

private:
    void pickTarget(Engine& engine);
    void lookAt(Engine& engine, ScriptedController& controller, Vector3 point);

    Ref<GameObject> target_;
    Ref<GameObject> shooter_;  // the camera with the practice's Shooter
    Quaternion cameraBase_;    // the camera's own local turn, under the head's
    int targets_ = 0;
    std::string result_;
    float overAt_ = -1;  // unscaled time the end menu showed
    int backStep_ = 0;   // pointAndClick's frames on its way-back button
};

}  // namespace yr::bots
