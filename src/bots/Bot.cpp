/*
 * Tells what kind of scene is running and gives each kind its printed word. The active scene's
 * name is compared first with the catalogue's special scenes, then with its levels; a name found
 * in neither is judged by the objects the scene holds. The director calls this through `kindOf`
 * when a scene starts and picks the bot by the answer.
 */
#include "bots/Bot.h"

#include <algorithm>

#include "aiming/Shooter.h"
#include "game/LevelCatalogue.h"
#include "platform/render/Camera.h"
#include "track/Yarn.h"

namespace yr::bots {

const char* kindName(SceneKind kind) {
    switch (kind) {
        case SceneKind::Intro: return "intro";
        case SceneKind::Menu: return "menu";
        case SceneKind::Level: return "level";
        case SceneKind::Practice: return "shooting practice";
        case SceneKind::Standings: return "cup standings";
        case SceneKind::CupEnd: return "cup end";
        case SceneKind::HandOver: return "hand-over";
        case SceneKind::HotSeatEnd: return "hot-seat result";
        case SceneKind::Other: break;
    }
    // Reached for Other and for a value outside the enum, so the caller gets a printable word for
    // those too.
    return "other";
}

SceneKind sceneKindOf(Engine& engine) {
    const std::string& name = engine.scenes().activeScene().name;
    // The catalogue names the scenes around the levels, and the levels.
    const LevelCatalogue& catalogue = LevelCatalogue::game();
    const std::pair<const std::string&, SceneKind> named[] = {
        {catalogue.introScene(), SceneKind::Intro},
        {catalogue.menuScene(), SceneKind::Menu},
        {catalogue.cupStandingsScene(), SceneKind::Standings},
        {catalogue.cupEndScene(), SceneKind::CupEnd},
        {catalogue.hotSeatHandOverScene(), SceneKind::HandOver},
        {catalogue.hotSeatEndScene(), SceneKind::HotSeatEnd},
        {catalogue.shootingPractice(), SceneKind::Practice},
    };
    // A name the catalogue leaves empty is passed over, so it cannot match a scene that has no
    // name itself.
    for (const auto& [scene, kind] : named)
        if (!scene.empty() && scene == name) return kind;
    const std::vector<std::string> levels = catalogue.levelScenes();
    if (std::find(levels.begin(), levels.end(), name) != levels.end()) return SceneKind::Level;
    // A scene the catalogue does not know is told by what it holds: every
    // level has its yarn, the shooting practice aims in demo mode.
    if (GameObject* y = engine.find("Yarn"); y && y->getComponent<Yarn>()) return SceneKind::Level;
    // Asked after the yarn, so a scene with both a yarn and a demo-mode shooter counts as a level.
    if (Camera* cam = Camera::main(engine))
        if (auto* aim = cam->getComponent<Shooter>(); aim && aim->shooterDemoMode) return SceneKind::Practice;
    return SceneKind::Other;
}

}  // namespace yr::bots
