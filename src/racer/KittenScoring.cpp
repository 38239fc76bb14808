// The racer's texts: the praise and announcement line.
#include "platform/render/Text3D.h"
#include "racer/Kitten.h"

namespace yr {

void Kitten::announceSomething(const std::string& something) {
    GameObject* shown = positiveFeedback.get();
    if (!shown) return;
    Text3D* text = shown->getComponent<Text3D>();
    if (!text) text = shown->getComponentInChildren<Text3D>(true);
    if (text) text->text = something;
    positiveFeedbackTimeStamp = time().timeSinceLevelLoad();
    shown->setActive(true);
}

// Runs every frame, also while the racer sleeps, so "SNAP!" goes away during
// the count-down.
void Kitten::hideFeedbackWhenDue() {
    if (positiveFeedbackTimeStamp == -1) return;
    if (time().timeSinceLevelLoad() - positiveFeedbackTimeStamp <= kFeedbackSeconds) return;
    if (GameObject* shown = positiveFeedback.get()) shown->setActive(false);
    positiveFeedbackTimeStamp = -1;
}

}  // namespace yr
