#include "app/Registration.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "racer/CatGodAnnouncementController.h"
#include "racer/CharacterExpression.h"
#include "racer/Kitten.h"
#include "racer/RankingSystemControls.h"
#include "sound/SoundLibrary.h"
#include "track/TraverseCalculator.h"

namespace yr::app {

void registerComponents() {
    auto& r = ComponentRegistry::global();
    registerRenderComponents();
    r.add<AudioSource>();
    r.add<AudioListener>();
    r.add<SoundLibrary>();
    physics::registerComponents(r);

    // The game's own components.
    r.add<Kitten>();
    r.add<TraverseCalculator>();
    r.add<RankingSystemControls>();
    r.add<CharacterExpression>();
    r.add<CatGodAnnouncementController>();
}

}  // namespace yr::app
