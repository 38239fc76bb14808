#pragma once
// The main menu of the scene "NewMenu", where every game starts and where it
// comes back to. The menu is a set of pages (objects shown one at a time)
// carrying controls; the player points at a control with the controller's ray
// (or, without a controller, with the head's gaze) and clicks. A control is
// known by its object's name. The labels hold the menu's state: the chosen
// level, difficulty and figure are read back from their texts.
//
// Starting a game writes the mode keys and loads the level. A start whose
// scenes the game does not have yet stays on its page, and the Rad Ivo says
// so, rather than leaving the player on the loading page for good.
//
// Which file holds what:
//   menuSelect.cpp          fields, start, the frame (pointer, escape, click)
//   menuSelectControls.cpp  page controls, start controls, selectors, back
//   menuSelectText.cpp      the best-time line, character texts, label cycles
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/MenuPointer.h"
#include "game/ModeRules.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Text3D.h"
#include "sound/SoundLibrary.h"

namespace yr {

// Every control of the menu, in the order a click tests them: the page
// controls, the start controls, then the selectors.
enum class MenuControl {
    None,
    // Pages
    SETTINGS, BACK, QUIT, SINGLE_RACE, MULTIPLAYER, CUP, ONBOARDING, CONSTALLATION,
    // Starts
    RACE_CUP, WARP, WARP_SINGLE_MP, WARP_SINGLE, BURGERSTARE, RACE_ONBOARDING, RACE_CONSTALLATION, RACE, RACE_MP,
    // Selectors
    QUALITY_ARROW_L, QUALITY_ARROW_R, COMFORT_ARROW_L, COMFORT_ARROW_R, GHOST_SWITCH, LEVELARROW_L_C, LEVELARROW_R_C, LEVELARROW_R, LEVELARROW_L,
    DIFFICULTY_ARROW_R, DIFFICULTY_ARROW_L, LEVELARROW_R_MP, LEVELARROW_L_MP, DIFFICULTY_ARROW_R_MP,
    DIFFICULTY_ARROW_L_MP, CHARACTERARROW_R, CHARACTERARROW_L, CHARACTERARROW_R_P2, CHARACTERARROW_L_P2,
};
// The control an object name stands for; None for any other name.
MenuControl menuControl(std::string_view name);
std::string_view menuControlName(MenuControl control);
inline bool isSelector(MenuControl c) { return c >= MenuControl::QUALITY_ARROW_L; }
inline bool isStart(MenuControl c) { return c >= MenuControl::RACE_CUP && c < MenuControl::QUALITY_ARROW_L; }

class menuSelect : public Component {
    YR_COMPONENT(menuSelect)
public:
    Ref<SoundLibrary> soundlib;  // found at start on "GameManagerLib"
    Ref<GameObject> goldTrophy, silverTrophy, bronzeTrophy, ParticipationAward;  // author: the trophy shelf
    Ref<GameObject> analyticsObject;    // author: hidden when a single race or a hot seat starts
    Ref<GameObject> quickInstructions;  // author
    Ref<GameObject> characterSelect, characterSelectP2;  // author: the choosers of player 1 and 2
    Ref<GameObject> phase1;                // author: main page
    Ref<GameObject> phase2;                // author: single race
    Ref<GameObject> phase2_cup;            // author
    Ref<GameObject> phase2_mp;             // author: hot seat
    Ref<GameObject> phase2_onboarding;     // author
    Ref<GameObject> phase2_constallation;  // author
    Ref<GameObject> phase_loading;         // author
    Ref<GameObject> phase2_settings;       // author
    Ref<GameObject> highroller, basic, crisp, turbo, retro;  // author: markers of the presets 5, 4, 3, 2, 1
    Ref<Text3D> whyIsThisLockedText, bestTimeText, descriptionP1, descriptionP2;  // author
    Ref<GameObject> catGod;         // author: the narrator, with CatTalk and CatGodMotion
    Ref<LineRenderer> remoteLine;   // author: the pointer line
    RaycastHit hit;                 // the last pointer hit
    Ref<GameObject> rayCastMe;      // where the pointer ray starts, chosen every frame
    bool controllerIsActive = false;
    Ref<GameObject> rightHandVRThingy, leftHandVRThingy;  // author: the controller anchors
    Ref<GameObject> shoeMountain, shaveIce, pikeLake, castleMaze, doggoPeak;  // author: single-race previews
    Ref<GameObject> shoeMountain_MP, shaveIce_MP, pikeLake_MP, castleMaze_MP, doggoPeak_MP;  // author: hot seat
    std::vector<Ref<GameObject>> characters, characters2;  // author: figures in the character order
    int characterCursor = 0, characterCursor2 = 0;
    Ref<Text3D> difficultyLevel, levelName;          // author: single-race labels
    Ref<Text3D> difficultyLevel_MP, levelName_MP;    // author: hot-seat labels
    Ref<Text3D> levelName_C;                         // author: figure label of the constellation page
    Ref<Text3D> characterText, characterText2;       // author: character name labels
    Ref<Camera> cam;                                 // author: the head camera
    Ref<Text3D> comfortLevel;                        // author: the settings page's comfort vignette, "OFF" to "STRONG"
    Ref<Text3D> ghostSwitch;                         // author: the settings page's ghost switch, "ON" or "OFF"
    bool loading = false;

    static void reflect(Fields<menuSelect>& f);

    void onStart() override;
    void onFrame() override;

    // --- Operations ----------------------------------------------------------------
    void checkForHighScore();
    void characterTextCheckup();
    void characterTextCheckup2();
    void backOneLevel();
    void checkWhyIsThisLocked();

    // A click on the control of that name (`hitControl`: the object hit,
    // whose parent some starts hide); false when no control has the name or
    // it waits while a game is being started.
    bool press(std::string_view name, GameObject* hitControl = nullptr);

    // Why the start control cannot start its game now: the first scene the
    // game lacks, as the menu says it ("the hot seat needs the scene
    // SwitchPlayers_MP, which is not in the game yet"); empty when it can.
    std::string whyCannotStart(MenuControl control) const;

    // The best-time line for a stored time in seconds; 0 is none.
    static std::string bestTimeLine(float seconds);
    // The line under "MY TRACK": which of the level's scenes the track was
    // drawn on, and its best won run in seconds (0 for none yet).
    static std::string myTrackLine(std::string_view difficulty, float bestRun);

    // The level's last drawn track, as the menu found it when it started:
    // the one "MY TRACK" races. Null when the player has drawn none there.
    struct MyTrack {
        std::string file;   // in the data folder's tracks/
        std::string scene;  // the level's scene it was drawn on
        float bestRun = 0;  // its ghost's time; 0 for none
    };
    const MyTrack* myTrackOf(std::string_view levelLabel) const;

    static constexpr const char* kNoHighscore = "NO HIGHSCORE";
    // What the Rad Ivo says when a start needs a scene the game lacks.
    static constexpr const char* kNotReadyLine = "THAT ONE IS STILL\nBEING BUILT. SOON!";
    static constexpr float kRenderScale = 1.5f;
    static constexpr int kAntiAliasing = 2;
    static constexpr int kGpuLevel = 1;
    static constexpr int kCpuLevel = 2;

private:
    // menuSelect.cpp
    void choosePointer();
    void pointAndClick();
    void showTrophies();
    void openReturningPage();
    void highlight(GameObject* control);

    // menuSelectControls.cpp
    void run(MenuControl control, GameObject* hitControl);
    void pageControl(MenuControl control);
    void startControl(MenuControl control, GameObject* hitControl);
    void selector(MenuControl control);
    // The shared start of every game: the loading page, the page and the
    // choosers away. False, with a word from the Rad Ivo, when the game does
    // not have every scene the start needs.
    std::string whatStarts(MenuControl control) const;
    // The start's keys and scene by the mode rules, and every scene the game
    // then moves through.
    std::optional<modes::GameStart> gameStart(MenuControl control) const;
    std::vector<std::string> scenesNeeded(MenuControl control, const modes::GameStart& start) const;
    // The preview field the catalogue names ("shoeMountain_MP").
    Ref<GameObject>* previewNamed(std::string_view name);
    void beginLoading(const Ref<GameObject>& page);
    void narratorStartLine(const std::string& text);
    void stepCharacter(int& cursor, int otherCursor, int step, bool player2);
    void stepPreset(bool up);
    void stepLevel(Text3D* level, Text3D* difficulty, bool forwards, bool hotSeat);
    void stepDifficulty(Text3D* level, Text3D* difficulty, bool right, bool hotSeat);
    void stepFigure(bool left);
    void stepComfort(bool right);
    void showComfort();
    void switchGhost();
    void showGhostSwitch();
    // Each level's last drawn track that can be raced; a damaged one is
    // said in a line and the one before it is offered.
    void findMyTracks();
    bool myTrackChosen() const;
    void moveP2OffP1();
    void showOnly(std::vector<Ref<GameObject>>& figures, int index);
    static std::string figureName(const std::vector<Ref<GameObject>>& figures, int index);

    Ref<GameObject> hovered_;     // the control under the pointer, tinted
    Color hoveredColor_;          // its label's own colour
    MenuPointer pointer_;
    // The best time the line shows: for which labels, under which key, what.
    std::string bestLevel_, bestDifficulty_, bestKey_;
    float shownBestTime_ = 0;
    bool bestTimeWritten_ = false;
    std::vector<std::pair<std::string, MyTrack>> myTracks_;  // by level label
};

}  // namespace yr
