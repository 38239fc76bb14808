/*
 * Turns a menu plan into the ordered controls to press, and converts between game modes and their
 * names. One table serves both directions of the name lookup and the printed list. Explicit
 * clicks, which splitClicks() can cut from a comma-separated text, take the place of the mode's
 * own steps.
 */
#include "bots/MenuPlan.h"

namespace yr::bots {

namespace {

struct ModeName {
    GameMode mode;
    std::string_view name;
};
constexpr ModeName kModes[] = {
    {GameMode::Single, "single"},   {GameMode::Zero, "zero"},
    {GameMode::Cup, "cup"},         {GameMode::HotSeat, "hotseat"},
    {GameMode::Constellation, "constellation"}, {GameMode::Tutorial, "tutorial"},
    {GameMode::Practice, "practice"},
};

}  // namespace

// Matches the whole name, case included; anything else gives nullopt.
std::optional<GameMode> gameModeNamed(std::string_view name) {
    for (const ModeName& m : kModes)
        if (m.name == name) return m.mode;
    return std::nullopt;
}

std::string_view gameModeName(GameMode mode) {
    for (const ModeName& m : kModes)
        if (m.mode == mode) return m.name;
    return {};
}

std::string gameModeNames() {
    std::string out;
    for (const ModeName& m : kModes) out += (out.empty() ? "" : ", ") + std::string(m.name);
    return out;
}

std::vector<MenuStep> menuSteps(const MenuPlan& plan) {
    std::vector<MenuStep> out;
    if (!plan.clicks.empty()) {
        for (const std::string& c : plan.clicks) out.push_back({c});
        return out;
    }
    using L = MenuStep::Label;
    switch (plan.mode) {
        case GameMode::Single:
        case GameMode::Zero:
            // Both modes share this path, but Zero always asks for the ZERO label and ignores
            // plan.difficulty.
            out = {{"SINGLE_RACE"},
                   {"LEVELARROW_R", L::Level, plan.level},
                   {"DIFFICULTY_ARROW_R", L::Difficulty, plan.mode == GameMode::Zero ? "ZERO" : plan.difficulty},
                   {"RACE"}};
            break;
        case GameMode::Cup: out = {{"CUP"}, {"RACE_CUP"}}; break;
        case GameMode::HotSeat: out = {{"MULTIPLAYER"}, {"RACE_MP"}}; break;
        case GameMode::Constellation:
            out = {{"CONSTALLATION"}};
            // Without a figure no arrow step is added, so the menu's current choice is raced.
            if (!plan.figure.empty()) out.push_back({"LEVELARROW_L_C", L::Figure, plan.figure});
            out.push_back({"RACE_CONSTALLATION"});
            break;
        case GameMode::Tutorial: out = {{"ONBOARDING"}, {"RACE_ONBOARDING"}}; break;
        case GameMode::Practice: out = {{"ONBOARDING"}, {"BURGERSTARE"}}; break;
    }
    return out;
}

std::vector<std::string> splitClicks(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        // Empty pieces are dropped, so "A,,B," gives A and B; spaces are kept, so "A, B" gives "A"
        // and " B".
        if (!name.empty()) out.emplace_back(name);
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing off the
        // last name.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace yr::bots
