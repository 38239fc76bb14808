#pragma once
// The game's scenes as data (content/levels.json): every level with its menu
// name, its scenes by difficulty, its soundtrack, its cup slot and its menu
// previews; the final level, the onboarding scenes, the constellation
// figures, and the scenes between levels (intro, menu, cup standings and
// end, the hot seat's hand-over and end). Every scene name of the game is
// written there once; the stored keys, the flow, the racers' music and the
// content check read it from here.
//
// The game reads its own catalogue once, from the content folder
// (`LevelCatalogue::game()`). A fault is `file: json-pointer: what`; the
// entry at fault is left out and the rest is kept.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentFault.h"
#include "platform/content/DocumentSource.h"

namespace yr {

// The three difficulties the menu offers, as its label spells them.
enum class Difficulty { Easy, Hard, Zero };
std::optional<Difficulty> difficultyFromLabel(std::string_view label);  // "EASY", "HARD", "ZERO"
std::string_view difficultyLabel(Difficulty d);

// A level of the single-race and hot-seat pages.
struct CatalogueLevel {
    std::string name;            // the menu's label: "FOOT HILLS"
    std::string easyScene;       // "EASY"
    std::string hardScene;       // "HARD", and "ZERO" on its predrawn track
    bool offersZero = false;     // the single-race page's difficulty arrows step through "ZERO"
    std::string soundtrack;      // the sound library's clip: "footOST"
    int cupSlot = -1;            // its hard scene's place in the cup, 0-based ("PrevLevel")
    std::string preview;         // the single-race page's preview object: "shoeMountain"
    std::string hotSeatPreview;  // the hot-seat page's: "shoeMountain_MP"
    std::string place;           // where the catalogue writes it: "/levels/0"
};

// The Rad Ivo's level: the cup's last race and the warp shortcut's target.
struct CatalogueFinalLevel {
    std::string name;  // as the cup standings name it: "RAD IVO"
    std::string scene;
    std::string soundtrack;
    int cupSlot = -1;
};

struct ConstellationFigure {
    std::string label;  // the constellation page's label: "SMILEY"
    std::string scene;
};

// A scene of the catalogue and where it is written.
struct CatalogueScene {
    std::string name;
    std::string pointer;  // "/levels/0/easy"
};

class LevelCatalogue {
public:
    static constexpr const char* kPath = "levels.json";  // in the content folder

    // Reads `kPath` from `source`. Faults go to `faults`; what is at fault is
    // left out, so a broken file gives an empty catalogue.
    static LevelCatalogue read(const DocumentSource& source, FaultList& faults);
    // The same from text; `file` is how messages name it.
    static LevelCatalogue parse(std::string_view text, const std::string& file, FaultList& faults);
    // The game's own, read once per run from the content folder; its faults
    // are logged once, when it is first asked for.
    static const LevelCatalogue& game();

    // --- Levels -------------------------------------------------------------------
    // In the menu's order (its level arrows step through them).
    const std::vector<CatalogueLevel>& levels() const { return levels_; }
    const CatalogueLevel* levelNamed(std::string_view menuName) const;
    // The level whose easy or hard scene this is.
    const CatalogueLevel* levelOfScene(std::string_view scene) const;
    const CatalogueFinalLevel& finalLevel() const { return final_; }
    // The first level's easy scene: the race played when nothing else is asked for.
    const std::string& firstLevelScene() const;
    // The sound library's soundtrack clip of a level scene; empty for none.
    const std::string& soundtrackOf(std::string_view scene) const;
    // The scene of a level at a difficulty ("ZERO" is the hard scene); empty
    // for a name the catalogue does not know.
    std::string sceneOf(std::string_view menuName, Difficulty d) const;

    // --- The cup ------------------------------------------------------------------
    // The cup's scenes by slot: the hard scenes, then the final level.
    const std::vector<std::string>& cupScenes() const { return cup_; }
    // A scene's cup slot, or -1 outside the cup.
    int cupSlotOf(std::string_view scene) const;
    // The scene of a cup slot; empty outside 0 .. size - 1.
    std::string cupScene(int slot) const;
    // How the cup standings name the level of a slot: its menu name, or the
    // final level's ("RAD IVO"); empty outside the cup.
    std::string cupLevelName(int slot) const;

    // --- Other scenes ------------------------------------------------------------
    const std::string& onboardingRace() const { return onboardingRace_; }
    const std::string& shootingPractice() const { return shootingPractice_; }
    bool isOnboarding(std::string_view scene) const;
    // In the order the constellation page's left arrow steps through them.
    const std::vector<ConstellationFigure>& constellations() const { return figures_; }
    // The scene of a figure label; empty for none.
    std::string constellationScene(std::string_view label) const;
    // The figure whose scene this is; none for a scene that is no figure's.
    const ConstellationFigure* figureOfScene(std::string_view scene) const;
    const std::string& introScene() const { return intro_; }
    const std::string& menuScene() const { return menu_; }
    const std::string& cupStandingsScene() const { return cupStandings_; }
    const std::string& cupEndScene() const { return cupEnd_; }
    const std::string& hotSeatHandOverScene() const { return handOver_; }
    const std::string& hotSeatEndScene() const { return hotSeatEnd_; }
    // The scene the game starts in.
    const std::string& startScene() const { return start_; }

    // --- Lists ---------------------------------------------------------------------
    // Every level scene: each level's easy and hard scene, the final level,
    // the onboarding scenes, the constellations. Each may hold a best time
    // and a golden-burger flag.
    std::vector<std::string> levelScenes() const;
    // Every scene of the catalogue with where it is written, in file order.
    const std::vector<CatalogueScene>& scenes() const { return scenes_; }
    bool hasScene(std::string_view scene) const;
    // Where a scene is written ("/levels/0/easy"); empty for none.
    std::string pointerOf(std::string_view scene) const;

private:
    friend class CatalogueReader;
    std::vector<CatalogueLevel> levels_;
    CatalogueFinalLevel final_;
    std::vector<std::string> cup_;
    std::string onboardingRace_, shootingPractice_;
    std::vector<ConstellationFigure> figures_;
    std::string intro_, menu_, cupStandings_, cupEnd_, handOver_, hotSeatEnd_;
    std::string start_;
    std::vector<CatalogueScene> scenes_;
};

}  // namespace yr
