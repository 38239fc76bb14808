#include "objects/deathGround.h"

#include "game/LevelFlow.h"
#include "objects/RacerContact.h"
#include "objects/Visitors.h"
#include "objects/mushroomSwarm.h"

namespace yr {

void deathGround::onStart() {
    if (GameObject* o = findObject("OverLord")) overlord = o->ref();
}

void deathGround::onTriggerEnter(Collider& other) {
    GameObject& visitor = other.gameObject();
    // A racer's own reset: still, a zap, 5 units above its next point, a zap, still.
    if (visitors::isRacer(visitor))
        if (RacerContact* racer = RacerContact::of(visitor)) racer->pathReset();
    if (visitors::isYarn(visitor))
        if (LevelFlow* flow = LevelFlow::on(overlord.get())) flow->resetLevel();
    if (visitor.compareTag("Obstacle"))
        if (auto* swarm = visitor.getComponent<mushroomSwarm>()) {
            if (swarm->enabled()) swarm->resetPosition();
            else destroy(visitor);
        }
}

}  // namespace yr
