#pragma once
// The cup's standings between two races. For ten seconds it shows every
// character's cup points on a board of its own, highest first, with a marker
// on the player's character, the level just raced and the next one, and a
// countdown; then it loads the next cup race. After the last race it is the
// final result: it reads the player's place off the board, writes the
// trophy and "CurrentAward", and goes to the cup's end.
//
// The board is the one the races use (RankingSystemControls); the place is
// where the marker stands, so what the player sees is what is awarded.
//
// A next race the game cannot load ends the cup there: one line naming the
// scene, and back to the menu's cup page with every stored point and trophy
// as it was (a player is never left on a countdown that leads nowhere).
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Text3D.h"
#include "racer/RankingSystemControls.h"

namespace yr {

class cupstandingsLogic : public Component {
    YR_COMPONENT(cupstandingsLogic)
public:
    Ref<GameObject> YouIndicator;                      // author: the marker put on the player's character
    Ref<Text3D> headline, subheadline;                 // author: the titles
    Ref<RankingSystemControls> ranking;                // author: the standings board
    float ludoscore = 0, scramscore = 0, mittensscore = 0, shadescore = 0, tankscore = 0;  // read at the start
    std::vector<Ref<GameObject>> allplayers;           // author: the board's five figures
    std::vector<Ref<GameObject>> allLevelPreviewsNext;  // author: a preview per cup slot; the next level's shows
    std::vector<Ref<GameObject>> allLevelPreviewsPrev;  // author: the same; the level just raced shows
    Ref<GameObject> textPrev, textNext;                // author: the previews' captions
    int selectedCat = 0;                               // player 1's character ("SelectedCat")
    int previousLevel = 0;                             // the cup slot just raced ("PrevLevel")
    Ref<Text3D> timeText;                              // author: the countdown
    bool loadingLevel = false;                         // the next scene has been asked for

    // The scene the cup could not go on to (its next race, or the cup's
    // end); empty while all is well.
    std::string missingScene;

    static constexpr float kShowSeconds = 10.0f;  // level time before the next scene loads

    static void reflect(Fields<cupstandingsLogic>& f);

    void onStart() override;
    void onFrame() override;

    // The next cup race, or after the last one the award and the cup's end.
    void loadNextLevel();
    // Two figures by the points their score labels show, as a comparison
    // (-1, 0, 1) in ascending order; a label that reads as no number counts 0.
    static int SortByScore(const GameObject& p1, const GameObject& p2);

private:
    void showTitles();
    void placeFigures();
    void writeAward();
    void showCountdown(int seconds);

    int shownCount_ = -1;  // the number the countdown shows; -1 none yet
};

}  // namespace yr
