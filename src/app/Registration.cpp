/*
 * Fills the process-wide component registry with the types that platform and game scenes are built
 * from. The render and physics modules add their own through one call each, while audio and game
 * types are added here one by one. installPlatform runs it before it creates systems or installs
 * scene documents, so the types are known by the time a scene is set up. The registry belongs to
 * the process and not to an engine: a second engine in the same program runs the whole list again
 * over the same registry.
 */
#include "app/Registration.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderAssets.h"
#include "ai/CatAI.h"
#include "camera/Followers.h"
#include "aiming/Shooter.h"
#include "camera/SmoothFollow.h"
#include "cosmetics/RollingBall.h"
#include "cosmetics/arrowKeyController.h"
#include "cosmetics/CrossHatch.h"
#include "cosmetics/Destructor.h"
#include "cosmetics/forceanimate.h"
#include "cosmetics/FPSDisplay.h"
#include "cosmetics/ModelController.h"
#include "cosmetics/MouseLook.h"
#include "cosmetics/PlayTheAnimation.h"
#include "cosmetics/PointerLogic.h"
#include "cosmetics/HudFit.h"
#include "cosmetics/PulsateMe.h"
#include "cosmetics/RotateAroundTheOtherObject.h"
#include "cosmetics/rotateMe.h"
#include "cosmetics/rotateThis.h"
#include "cosmetics/switchControllerForCharacters.h"
#include "cosmetics/ToBeOrNotToBe.h"
#include "flow/IntroSpinWheel.h"
#include "flow/LevelSwitchMarketing.h"
#include "flow/ControlsWording.h"
#include "flow/LoadSettings.h"
#include "flow/MP_End_Logic.h"
#include "flow/MenuButton.h"
#include "flow/NextScene.h"
#include "flow/OverLordGameLogic.h"
#include "flow/SkipScene.h"
#include "flow/characterSwitcherMenu.h"
#include "flow/cupstandingsLogic.h"
#include "flow/endLogic.h"
#include "flow/introjump.h"
#include "flow/menuSelect.h"
#include "flow/throttlingForLevels.h"
#include "flow/switchPlayersLogic.h"
#include "narrator/CatGod3DTextureControllers.h"
#include "narrator/CatGodMotion.h"
#include "narrator/CatTalk.h"
#include "narrator/catgod_bob.h"
#include "objects/CoinIntelligence.h"
#include "objects/GoldenBurgerMenuCheck.h"
#include "objects/KillMeWithBurger.h"
#include "objects/burgerScript.h"
#include "objects/coinScript.h"
#include "objects/destroyableScript.h"
#include "objects/explosionScript.h"
#include "objects/goldenBurgerCollectible.h"
#include "objects/homingMissileIndicator.h"
#include "objects/missileScript.h"
#include "objects/warheadScript.h"
#include "objects/BoosterRamp.h"
#include "objects/BottleCrate.h"
#include "objects/CatGodTeleport.h"
#include "objects/GhostCat.h"
#include "objects/SabotageVisuals.h"
#include "objects/TeleportCylinder.h"
#include "objects/deathGround.h"
#include "objects/monocatBottle.h"
#include "objects/monocatCattail.h"
#include "objects/mushroomSwarm.h"
#include "objects/underwaterTrigger.h"
#include "racer/CatGodAnnouncementController.h"
#include "racer/CharacterExpression.h"
#include "racer/Kitten.h"
#include "racer/RaceGhost.h"
#include "racer/TemplateLibrary.h"
#include "cosmetics/CatPose.h"
#include "racer/RankingSystemControls.h"
#include "track/StarStuffRenderer.h"
#include "track/TrailLine.h"
#include "track/Yarn.h"
#include "track/drawThisTrack.h"
#include "track/trackanimator.h"
#include "sound/SoundLibrary.h"
#include "track/TraverseCalculator.h"

namespace yr::app {

// A new component takes two edits: its header among the includes, because add needs the type
// declared, and a line in this list. If only the line is forgotten the program still compiles, and
// the gap shows when something asks the registry for the type.
void registerComponents() {
    // Held by reference so that the additions land in the shared registry; a local copy would
    // vanish with them on return.
    auto& r = ComponentRegistry::global();
    // The render module is handed no registry here, unlike the physics module below, so passing a
    // different `r` in this function would not redirect its types.
    registerRenderComponents();
    r.add<AudioSource>();
    r.add<AudioListener>();
    // This one is declared under sound/ with the game's code, although it stands among the
    // platform's types.
    r.add<SoundLibrary>();
    // Rigidbody and BoxCollider, which the rule for Kitten below names, have no add line of their
    // own in this list; AudioSource does.
    physics::registerComponents(r);

    // The game's own components.
    r.add<Kitten>();
    // Not covered by the require rule that follows, which is keyed to the text "Kitten". The names
    // in that rule are plain strings, so renaming one of those classes gives no compile error
    // there and the strings have to be changed by hand.
    r.add<RaceGhost>();
    // What the racer drives, collides and purrs with.
    r.require("Kitten", {"Rigidbody", "BoxCollider", "AudioSource"});
    r.add<TemplateLibrary>();
    r.add<CatPose>();
    r.add<CatAI>();
    r.add<Yarn>();
    r.add<drawThisTrack>();
    r.add<trackanimator>();
    r.add<StarStuffRenderer>();
    r.add<TrailLine>();
    r.add<Shooter>();
    r.add<SmoothFollow>();
    // This type and the four after it have no header named after them; their declarations arrive
    // with other includes. An include that looks unrelated may therefore be needed.
    r.add<cameraDistancer>();
    r.add<LookAtThatThing>();
    r.add<LookAtCamera>();
    r.add<FollowGUI>();
    r.add<BeThere>();
    r.add<OverLordGameLogic>();
    r.add<MenuButton>();
    // The main menu, and the intro with the small scripts of its scenes.
    r.add<menuSelect>();
    r.add<LoadSettings>();
    r.add<introjump>();
    r.add<SkipScene>();
    r.add<ControlsWording>();
    r.add<NextScene>();
    r.add<LevelSwitchMarketing>();
    r.add<characterSwitcherMenu>();
    r.add<throttlingForLevels>();
    r.add<IntroSpinWheel>();
    // The hot seat's hand-over and result.
    r.add<switchPlayersLogic>();
    r.add<MP_End_Logic>();
    // The cup's standings and end.
    r.add<cupstandingsLogic>();
    r.add<endLogic>();
    r.add<RollingBall>();
    r.add<rotateThis>();
    r.add<rotateMe>();
    r.add<RotateAroundTheOtherObject>();
    r.add<PulsateMe>();
    r.add<HudFit>();
    r.add<PlayTheAnimation>();
    r.add<ModelController>();
    r.add<Destructor>();
    r.add<CrossHatch>();
    r.add<FPSDisplay>();
    r.add<arrowKeyController>();
    r.add<switchControllerForCharacters>();
    r.add<MouseLook>();
    r.add<ToBeOrNotToBe>();
    r.add<forceanimate>();
    r.add<PointerLogic>();
    // The blocks do not follow the source folders: this type is declared under track/, the next
    // three under racer/. Search the list by type name before adding a line, since the type may
    // already stand in another block.
    r.add<TraverseCalculator>();
    r.add<RankingSystemControls>();
    r.add<CharacterExpression>();
    r.add<CatGodAnnouncementController>();
    r.add<CatGod3DTextureControllers>();
    r.add<catgod_bob>();
    r.add<CatTalk>();
    r.add<CatGodMotion>();
    r.add<CoinIntelligence>();
    r.add<coinScript>();
    r.add<goldenBurgerCollectible>();
    r.add<GoldenBurgerMenuCheck>();
    r.add<burgerScript>();
    r.add<KillMeWithBurger>();
    r.add<explosionScript>();
    r.add<destroyableScript>();
    r.add<missileScript>();
    r.add<warheadScript>();
    r.add<homingMissileIndicator>();
    // Track objects, bottles and slicks.
    r.add<BoosterRamp>();
    r.add<TeleportCylinder>();
    r.add<CatGodTeleport>();
    r.add<underwaterTrigger>();
    r.add<deathGround>();
    r.add<GhostCat>();
    // Has no header of its own name, and neither does slickSplash below.
    r.add<GhostCatPieceDisappear>();
    r.add<monocatBottle>();
    r.add<monocatCattail>();
    r.add<slickSplash>();
    r.add<mushroomSwarm>();
    r.add<SabotageVisuals>();
    r.add<BottleCrate>();
}

}  // namespace yr::app
