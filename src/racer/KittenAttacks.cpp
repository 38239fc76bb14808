// What a racer does to other racers: for now the sideways swipe that the
// player's flicks and touchpad strokes and the AI's dodges use.
#include "aiming/Shooter.h"
#include "racer/Kitten.h"

namespace yr {

void Kitten::swipeCat(float amount) {
    // With a controller the player's stroke runs the other way round: the
    // touchpad's x and a flick's acceleration point opposite to a mouse drag.
    float k = 0.1f;
    if (!competitor)
        if (Shooter* s = cameraShooter.get(); s && s->controllerIsActive) k = -0.1f;
    if (Rigidbody* body = rigidbody.get()) body->addRelativeForce(Vector3(-1, 0, 0) * (amount * k));
    if (SoundLibrary* s = soundLib.get()) s->playCatSwipe();
}

}  // namespace yr
