#pragma once
// The in-level flow controller on the object "OverLord", one per level. It
// owns the pause menu (pausing stops the clock through the time scale, puts
// the racers to sleep and silences the game), resets the level, leaves it for
// the main menu, and moves the game on once the results are confirmed: back
// to the menu, to the cup standings, to the hot-seat hand-over or its end.
//
// Where each move goes is a rule of the game's modes (game/ModeRules.h),
// over the scenes of the level catalogue. Every move is a scene load by name. A scene the build has no document for
// yet is refused by the scene manager with one log line, and the level stays
// as it is (paused, if it was).
#include <string>

#include "game/LevelFlow.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"

namespace yr {

namespace modes {
struct SceneChange;
}
class Kitten;
class Shooter;

class OverLordGameLogic : public Component, public LevelFlow {
    YR_COMPONENT(OverLordGameLogic)
public:
    bool shooterDemoMode = false;         // author: the shooting practice, no racer and no yarn
    Ref<GameObject> analyticsObject;      // author: hidden when the level is left
    Ref<GameObject> menu;                 // author: root of the pause menu; shown means paused
    Ref<GameObject> baseButtonsHolder;    // author: the main pause buttons
    Ref<GameObject> dialog;               // author: the yes/no confirmation
    Ref<GameObject> yarn;                 // author: carries Yarn
    Ref<GameObject> kitten;               // author: the player's racer
    Ref<AudioListener> audioListener;     // author: off while paused, which silences the game
    int whichButtonTookMeToDialog = 0;    // 0: the dialog confirms a reset; 1: leaving for the menu
    bool movingOnInLife = false;          // moveOnInLife has run
    bool movingToMainMenu = false;        // mainMenu has run
    std::string thisSceneName;            // the active scene's name, taken at start
    bool onboardingLevel = false;         // author
    Ref<GameObject> burgerStare;          // author: the end menu of the shooting practice

    static void reflect(Fields<OverLordGameLogic>& f);

    void onStart() override;
    // The back input: Escape on the desktop, the controller's or pad's back
    // button (both arrive as the escape key).
    void onFrame() override;

    // --- The pause menu ----------------------------------------------------------
    // Pauses, or resumes when the menu shows.
    void showMenu();
    // The same for the shooting practice, which has no racers and no yarn.
    void showMenuNoCatNoYarn();
    void showBaseButtons();
    void hideBaseButtons();
    bool paused() const override;
    bool menuShownInWorld() const override;

    // --- Leaving the level ---------------------------------------------------------
    // Loads the level again from its start.
    void resetLevel() override;
    // Back to the main menu, once, with the page it should open on.
    void mainMenu() override;
    void destroyParticles();
    // The next step after a race outside the hot seat; once.
    void moveOnInLife();
    // The next step after a race, when the results are confirmed.
    void moveOnWithDelay() override;
    // The running level's scene name.
    std::string returnTheCurrentLevelName() const override;
    bool isOnboardingLevel() const override { return onboardingLevel; }
    const std::string& levelSceneName() const override { return thisSceneName; }

private:
    Kitten* player() const;
    Shooter* pointer() const;
    // The back input is ignored while the race's results, its count-down or
    // the win/lose announcement show.
    bool backIgnored(const Kitten* racer) const;
    // Shows the menu in front of the player: its follower snaps it there once.
    void openMenu();
    void closeMenu();
    // Puts a racer to sleep (or wakes it) with its collider.
    static void setRacerAsleep(Kitten& racer, bool asleep);
    bool inDrawingPhase() const;
    void loadActiveSceneAgain();
    // Writes the keys of a step of the flow and loads its scene.
    void go(const modes::SceneChange& next);
};

}  // namespace yr
