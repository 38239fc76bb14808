#pragma once
// What the autopilot starts from the main menu, and the clicks that start
// it, as a person would work the menu: a page, the arrows until the labels
// read the level and difficulty asked for, then the start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yr::bots {

enum class GameMode { Single, Zero, Cup, HotSeat, Constellation, Tutorial, Practice };

// "single", "zero", "cup", "hotseat", "constellation", "tutorial", "practice".
std::optional<GameMode> gameModeNamed(std::string_view name);
std::string_view gameModeName(GameMode mode);
// Every mode's name, for messages: "single, zero, cup, ...".
std::string gameModeNames();

struct MenuPlan {
    GameMode mode = GameMode::Single;
    std::string level = "FOOT HILLS";  // the single race's level label
    std::string difficulty = "EASY";   // and its difficulty label ("ZERO" in the zero mode)
    // Controls to press in turn instead of the mode's own (--menu-clicks).
    std::vector<std::string> clicks{};
    // The constellation's figure label; empty: the one the page shows.
    std::string figure{};
};

// One press of the menu bot. With `label`, the control is pressed until
// that label of the page reads `wanted` (not at all when it does already).
struct MenuStep {
    std::string control;
    enum class Label { None, Level, Difficulty, Figure } label = Label::None;
    std::string wanted{};

    bool operator==(const MenuStep&) const = default;
};

// The presses that start the plan's game from the main page.
std::vector<MenuStep> menuSteps(const MenuPlan& plan);

// "A,B,C" into its names; empty names are left out.
std::vector<std::string> splitClicks(std::string_view list);

}  // namespace yr::bots
