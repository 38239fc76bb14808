/*
 * Sets scores, positions and expressions on the standings figures for callers that hold only a
 * name. Each of the three actions turns that name into an object through figureOf, and the move
 * also turns its place into one through markerOf. A lookup that yields null ends the call quietly,
 * before anything is changed. The class stores nothing between calls, so they may come in any
 * order.
 */
#include "racer/RankingSystemControls.h"

#include "platform/math/Mathf.h"
#include "racer/CharacterExpression.h"

namespace yr {

GameObject* RankingSystemControls::figureOf(std::string_view characterName) const {
    if (characterName == "LUDO") return ludo.get();
    if (characterName == "SHADE") return shade.get();
    if (characterName == "TANK") return tank.get();
    if (characterName == "SCRAM") return scram.get();
    if (characterName == "MITTENS") return mittens.get();
    return nullptr;
}

GameObject* RankingSystemControls::markerOf(int place) const {
    switch (place) {
        case 1: return FirstPlace.get();
        case 2: return SecondPlace.get();
        case 3: return ThirdPlace.get();
        case 4: return FourthPlace.get();
        case 5: return FifthPlace.get();
        default: return nullptr;
    }
}

void RankingSystemControls::pointsToCharacter(std::string_view characterName, float characterPoints) {
    GameObject* figure = figureOf(characterName);
    if (!figure) return;
    auto* face = figure->getComponent<CharacterExpression>();
    if (!face) return;
    if (Text3D* label = face->Score.get()) label->text = formatFloat(characterPoints);
}

void RankingSystemControls::moveCharacterToPosition(std::string_view characterName, int characterPosition) {
    GameObject* figure = figureOf(characterName);
    GameObject* marker = markerOf(characterPosition);
    // Both lookups must succeed before the figure moves. Nothing checks whether a marker is taken,
    // so two figures sent to place 1 stand on the same spot.
    if (!figure || !marker) return;
    figure->transform().setPosition(marker->transform().position());
}

void RankingSystemControls::characterEmotions(std::string_view characterName, int emotion) {
    GameObject* figure = figureOf(characterName);
    if (!figure) return;
    auto* face = figure->getComponent<CharacterExpression>();
    if (!face) return;
    switch (emotion) {
        case 1: face->beBlink(); break;
        case 2: face->beIntense(); break;
        case 3: face->beHappy(); break;
        case 4: face->beShock(); break;
        case 5: face->beWut(); break;
        case 6: face->beGeo(); break;
        default: break;
    }
}

}  // namespace yr
