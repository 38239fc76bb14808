/*
 * Spawns the optional explosion at the target's pose, then destroys the target; one already
 * destroyed spawns nothing.
 */
#include "objects/KillMeWithBurger.h"

namespace yr {

void KillMeWithBurger::killMeWDaBurger() {
    if (gameObject().isDestroyed()) return;
    if (GameObject* tmpl = explosion.get()) instantiate(*tmpl, transform().position(), transform().rotation());
    destroy(gameObject());
}

}  // namespace yr
