// The racer when a level starts: every racer waits, asleep, until the
// count-down releases it.
#include "ai/CatAI.h"
#include "aiming/Shooter.h"
#include "flow/StoredKeys.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "racer/Kitten.h"

namespace yr {

void Kitten::onCreate() {
    rigidbody = getComponent<Rigidbody>();
    // The predrawn path is appended to; a racer copied from a template must
    // not append to the template's list.
    predrawnPos = makePath();
}

void Kitten::onStart() {
    if (competitor) {
        // The count-down switches the driver on.
        if (auto* ai = getComponent<CatAI>()) ai->setEnabled(false);
    } else {
        if (Camera* cam = Camera::main(engine())) cameraShooter = cam->getComponent<Shooter>();
        overlord = findObject("OverLord");
    }
    multiplayerBool = keys::MULTIPLAYER.read(prefs()) != 0;
    cumulativeCoinForFeedbackTimeStamp = -1;
    positiveFeedbackTimeStamp = -1;

    amountOfCompetitors = int(findObjectsWithTag("Competitor").size());
    if (!competitor && amountOfCompetitors > 0) {
        // Every racer: the competitors in the order found, then this one.
        allPlayers.clear();
        for (GameObject* o : findObjectsWithTag("Competitor"))
            if (auto* k = o->getComponent<Kitten>()) allPlayers.emplace_back(k);
        allPlayers.emplace_back(this);
    }

    mouseIsDown = false;
    sleeping = true;
    nextPos = 0;
    stopTime = false;
    hitWithBurgerTime = -1;
    raceStartTimeStamp = -1;
}

void Kitten::onFrame() {
    if (!competitor) hideFeedbackWhenDue();
}

}  // namespace yr
