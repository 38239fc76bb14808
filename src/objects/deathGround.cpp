/*
 * Sorts whatever enters into racer, yarn or obstacle and hands each to its own reset. The OverLord
 * object is looked up once at start, but its flow component is fetched only when the yarn arrives.
 */
#include "objects/deathGround.h"

#include "flow/OverLordGameLogic.h"
#include "objects/Visitors.h"
#include "objects/mushroomSwarm.h"
#include "racer/Kitten.h"

namespace yr {

void deathGround::onStart() {
    if (GameObject* o = findObject("OverLord")) overlord = o->ref();
}

void deathGround::onTriggerEnter(Collider& other) {
    GameObject& visitor = other.gameObject();
    // A racer's own reset: still, a zap, 5 units above its next point, a zap, still.
    if (visitors::isRacer(visitor))
        if (auto* kitten = visitor.getComponent<Kitten>()) kitten->pathReset();
    if (visitors::isYarn(visitor))
        if (GameObject* o = overlord.get())
            if (auto* flow = o->getComponent<OverLordGameLogic>()) flow->resetLevel();
    // An obstacle without a mushroomSwarm stays as it is; the component's enabled state decides
    // between reset and removal.
    if (visitor.compareTag("Obstacle"))
        if (auto* swarm = visitor.getComponent<mushroomSwarm>()) {
            if (swarm->enabled()) swarm->resetPosition();
            else destroy(visitor);
        }
}

}  // namespace yr
