#include "bots/Hands.h"

namespace yr::bots {

void holdController(ScriptedController& controller) {
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    hand.connected = true;
    hand.position = kHandInRig;
}

void letGo(ScriptedController& controller) {
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    hand.trigger = 0;
    hand.primary = false;
    hand.acceleration = Vector3::zero();
    hand.orientation.z = 0;
    hand.touch = false;
}

void pointAndClick(ScriptedController& controller, const GameObject& target, int& step) {
    ScriptedController::LiveHand& hand = controller.hand(Hand::Right);
    hand.aimAt = target.transform().position();
    hand.primary = step == 0;  // a click counts when the button comes up
    ++step;
}

bool pressControl(Engine& engine, ScriptedController& controller, std::string_view name, int& step) {
    // find() sees only objects active in the scene: a hidden page's controls
    // cannot be pressed.
    GameObject* control = engine.find(name);
    if (!control) return false;
    pointAndClick(controller, *control, step);
    return true;
}

}  // namespace yr::bots
