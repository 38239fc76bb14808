#pragma once
// A standings board: five character figures and five place markers. The game
// addresses figures by character name only; a name that is none of the five,
// a place outside 1 to 5 or an emotion code outside 1 to 6 does nothing.
#include <string_view>

#include "platform/core/Engine.h"

namespace yr {

class RankingSystemControls : public Component {
    YR_COMPONENT(RankingSystemControls)
public:
    // Place markers: only their world positions count.
    Ref<GameObject> FirstPlace, SecondPlace, ThirdPlace, FourthPlace, FifthPlace;
    // The figures; each carries a CharacterExpression.
    Ref<GameObject> tank, shade, mittens, ludo, scram;

    static void reflect(Fields<RankingSystemControls>& f) {
        f.add("FirstPlace", &RankingSystemControls::FirstPlace)
            .add("SecondPlace", &RankingSystemControls::SecondPlace)
            .add("ThirdPlace", &RankingSystemControls::ThirdPlace)
            .add("FourthPlace", &RankingSystemControls::FourthPlace)
            .add("FifthPlace", &RankingSystemControls::FifthPlace)
            .add("tank", &RankingSystemControls::tank)
            .add("shade", &RankingSystemControls::shade)
            .add("mittens", &RankingSystemControls::mittens)
            .add("ludo", &RankingSystemControls::ludo)
            .add("scram", &RankingSystemControls::scram);
    }

    // The score label shows the points as the shortest decimal text that
    // reads back as the same float: 7 -> "7", 2.5 -> "2.5". The cup standings
    // sort figures by parsing it back.
    void pointsToCharacter(std::string_view characterName, float characterPoints);
    // Moves the figure onto the marker of a place (1 is first); its rotation
    // and scale stay.
    void moveCharacterToPosition(std::string_view characterName, int characterPosition);
    // 1 blink, 2 intense, 3 happy, 4 shock, 5 wut, 6 geo.
    void characterEmotions(std::string_view characterName, int emotion);

    // The figure of a character, compared exactly; nullptr for any other name.
    GameObject* figureOf(std::string_view characterName) const;
    // The marker of a place 1 to 5; nullptr outside.
    GameObject* markerOf(int place) const;
};

}  // namespace yr
