#pragma once
// What every bot's hands do alike: hold the right controller where a person
// holds it, let go of everything, and press a control by pointing at it and
// clicking, as a person works a menu.
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/vr/ScriptedController.h"

namespace yr::bots {

// The right hand, in the camera rig: low and to the right of the eyes.
inline constexpr Vector3 kHandInRig{0.22f, -0.32f, 0.3f};

// The right controller connected and held at kHandInRig.
void holdController(ScriptedController& controller);
// Nothing pressed, pulled, touched, rolled or shaken (the race is over, or
// the bot hands over).
void letGo(ScriptedController& controller);

// One frame of a click on `target`: the right hand points at it, the
// primary button goes down in the first frame and up in the next (the
// release is what presses). `step` counts the frames: 0 before, 2 when the
// click is over.
void pointAndClick(ScriptedController& controller, const GameObject& target, int& step);

// A click on the shown control of that name (its object, looked up by name):
// false when no shown object has the name, and nothing is done. Used a frame
// at a time with its own `step`, like pointAndClick.
bool pressControl(Engine& engine, ScriptedController& controller, std::string_view name, int& step);

}  // namespace yr::bots
