#pragma once
// What the main menu's labels may say and what each choice means: the
// levels with their scenes by difficulty, the constellation figures, the
// characters' descriptions and the scenes a start needs besides its level.
#include <array>
#include <string_view>

#include "game/StoredKeys.h"

namespace yr::menu {

inline constexpr std::string_view kEasy = "EASY", kHard = "HARD", kZero = "ZERO";

// The index of a level's menu name in keys::kMenuLevels, or -1.
inline int levelIndex(std::string_view menuName) {
    for (size_t i = 0; i < keys::kMenuLevels.size(); ++i)
        if (keys::kMenuLevels[i].menuName == menuName) return int(i);
    return -1;
}

// "ZERO", the race on the predrawn track without drawing, is only offered on
// the first level.
inline bool offersZero(std::string_view menuName) { return menuName == keys::kMenuLevels[0].menuName; }

// The scene a level label and a difficulty label start, "ZERO" being the
// difficult scene on its predrawn track; empty when either names nothing.
inline std::string_view levelScene(std::string_view menuName, std::string_view difficulty) {
    const int i = levelIndex(menuName);
    if (i < 0) return {};
    const keys::MenuLevel& l = keys::kMenuLevels[size_t(i)];
    if (difficulty == kEasy) return l.easyScene;
    if (difficulty == kHard || difficulty == kZero) return l.hardScene;
    return {};
}

struct Figure {
    std::string_view label;
    std::string_view scene;
};
// In the order the left arrow steps through them.
inline constexpr std::array<Figure, 7> kFigures = {{
    {"STARS", "CONSTALLATION_STARS_EVERYWHERE"},
    {"SMILEY", "CONSTALLATION_SMILEYFACE"},
    {"FULL XP", "CONSTALLATION_FULLXP"},
    {"VR", "CONSTALLATION_VR"},
    {"SQUARE", "CONSTALLATION_SQUARE"},
    {"CATFACE", "CONSTALLATION_CATFACE"},
    {"HEART", "CONSTALLATION_HEART"},
}};
inline int figureIndex(std::string_view label) {
    for (size_t i = 0; i < kFigures.size(); ++i)
        if (kFigures[i].label == label) return int(i);
    return -1;
}

// What the character choosers say under each figure.
inline std::string_view characterDescription(std::string_view name) {
    if (name == "LUDO") return "A lionhearted lone cat,\n a hero and a real catbeing\nis destined for greatness";
    if (name == "MITTENS") return "The happiest racer in\nthe whole kittyverse.";
    if (name == "SHADE") return "Speed demon on wheels,\nbe careful when this cat\ncrosses your path.";
    if (name == "TANK") return "This triple tracked lean\nmaching can ram through anything";
    if (name == "SCRAM") return "The hip coffee shop cat.\nFour wheel drive of fun.";
    return {};
}

// The scenes a game moves through after its first level.
inline constexpr std::string_view kCupStandings = "CupStandings", kCupEnd = "CupEnd",
                                  kSwitchPlayers = "SwitchPlayers_MP", kMultiPlayerEnd = "MultiPlayerEnd",
                                  kFinalLevel = "CATGOD_EASY";

}  // namespace yr::menu
