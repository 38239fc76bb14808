/*
 * Destroys a touched object whose name matches exactly; a contact without an object is ignored.
 */
#include "objects/explosionScript.h"

namespace yr {

void explosionScript::onCollisionBegin(const Collision& collision) {
    if (GameObject* other = collision.gameObject.get(); other && other->name() == "Destroyable") destroy(*other);
}

}  // namespace yr
