#include "ai/CatAI.h"

#include "racer/Kitten.h"

namespace yr {

void CatAI::reflect(Fields<CatAI>& f) {
    f.add("UseCatVelocityAheadPos", &CatAI::UseCatVelocityAheadPos)
        .add("pathRadius", &CatAI::pathRadius)
        .add("maxStuckTime", &CatAI::maxStuckTime)
        .add("collectibleNotInterestTime", &CatAI::collectibleNotInterestTime)
        .add("coinLeanTime", &CatAI::coinLeanTime)
        .add("throwInterval", &CatAI::throwInterval)
        .add("agro", &CatAI::agro)
        .add("carefulness", &CatAI::carefulness)
        .add("greed", &CatAI::greed)
        .add("ramScratchDistance", &CatAI::ramScratchDistance)
        .add("burgerDistance", &CatAI::burgerDistance)
        .add("molocatDistance", &CatAI::molocatDistance)
        .add("electricityDistance", &CatAI::electricityDistance)
        .add("swipeStrength", &CatAI::swipeStrength)
        .add("leanSpeed", &CatAI::leanSpeed)
        .add("minLeanVelocity", &CatAI::minLeanVelocity);
}

void CatAI::onCreate() {
    kitten = getComponent<Kitten>();
    rigidbody = getComponent<Rigidbody>();
}

}  // namespace yr
