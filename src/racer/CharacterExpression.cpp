/*
 * Switches faces by hiding all six, then activating the chosen one.
 */
#include "racer/CharacterExpression.h"

namespace yr {

void CharacterExpression::nullAllFaces() {
    for (const Ref<GameObject>* face : {&blink, &happy, &geo, &shock, &intense, &wut})
        if (GameObject* f = face->get()) f->setActive(false);
}

void CharacterExpression::show(const Ref<GameObject>& face) {
    nullAllFaces();
    // If this reference is null, all six faces stay hidden.
    if (GameObject* f = face.get()) f->setActive(true);
}

}  // namespace yr
