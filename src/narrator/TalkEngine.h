#pragma once
// The Rad Ivo's typed speech, shared by the full narrator (CatTalk) and the
// menu's floating one (CatGodMotion). A line is typed into the rich-text
// label on `textGO` one character every `talkSpeed` seconds of level time (at
// most one a frame) while the babble sound plays, falling silent on spaces.
// Scripted sequences speak their lines one after another, 2 seconds apart;
// once the intro has been cancelled and no sequence runs, a random line
// comes `talkTimeDelay` seconds after the last one was typed.
//
// The lines are the level author's: nothing here holds any.
//
// Characters are whole UTF-8 code points, so an accented letter is typed as
// one. Typing allocates nothing per character: `characters` keeps its
// capacity from line to line, each element fits in a string's own buffer,
// and the typed text and the label reserve room for the line when it is
// prepared.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/render/Text3D.h"
#include "platform/render/Texture.h"

namespace yr {

class TalkEngine : public Component {
public:
    // --- Author content ------------------------------------------------------------
    std::vector<std::string> scriptedTalkText;   // author; the intro
    std::vector<std::string> scriptedTalkText2;  // author; after the intro
    std::vector<std::string> talkText;           // author; random lines
    float talkSpeed = 0.05f;                     // author; seconds a character
    std::shared_ptr<Texture> mouthOpen, mouthClosed, mouthSmiles, mouthO;  // author; only mouthOpen's presence counts
    Ref<GameObject> eyesBlinkGO, eyesStareGO, eyesHugeGO, mouthGO;         // author; kept for the art
    Ref<GameObject> textGO;                                                // author; carries the label

    // --- State ---------------------------------------------------------------------
    bool scriptedTalkStopped = false;  // the last sequence has ended
    bool iSaidIt = false;              // the current line is fully typed
    float talkTimeStamp = -1;          // level time the last line was finished; -1 none counts
    float talkTimeDelay = 2;           // seconds before a random line
    float mouthTimestamp = 0;          // level time of the last typed character
    bool mouthOpenBool = false;        // flips with every typed character
    float eyeTimeStamp = 0, blinkDelay = 0.8f;
    std::vector<std::string> characters;  // the current line, a character each
    int cursorPointer = 0;                // the next character to type
    std::string tempText;                 // the line typed so far
    bool randomnessPaused = true;         // random lines are off
    bool cancelScriptedStart = false, cancelScriptedStart2 = false;

    static constexpr float kPauseBetweenLines = 2;  // seconds of game time

    void onCreate() override;
    void onFrame() override;

    // --- Speaking --------------------------------------------------------------------
    // Starts typing `text` at once, in place of any line being typed.
    void prepareText(const std::string& text);
    void makeTheCatSaySomething(const std::string& text) { prepareText(text); }
    void pauseOrUnpauseRandomness(bool pause) { randomnessPaused = pause; }
    // Ends the intro before its next line and lets random lines come.
    void cancelIntro();
    // Stops every routine of the narrator, the running sequence included.
    void stopCoroutines();
    void callScriptedStartTwo();

    // --- Face calls the art binds to; the face runs itself -------------------------
    void eyesBlink() { eyeTimeStamp = time().timeSinceLevelLoad(); }
    void eyesOpen() {}
    void openMouth() {}
    void closeMouth() {}
    void mouthOh() {}
    void mouthSmile() {}

    // Every line of the sequences and the random lines that reads `from`
    // reads `to` from now on (the controls' wording, ControlsWording).
    virtual void replaceLine(const std::string& from, const std::string& to);

    // The label's text, or nothing without a label.
    const std::string& shownText() const;

    // From now on the narrator's draws (which line, the mouth's shapes) come
    // from a stream of its own instead of the game's: the chatter a closed
    // loop starts then leaves the race's draws (the competitors' hunts, the
    // stuck pushes) as they would be had the narrator kept quiet.
    virtual void drawApart() { draws_ = &ownDraws_; }

protected:
    static void reflectEngine(auto& f);
    void resetEngine();
    // Switches random lines off and runs `lines` as the one sequence.
    void startSequence(const std::vector<std::string>& lines, bool& cancel);
    // When a line starts and while it types, and every frame once it is done.
    virtual void lineTyping() {}
    virtual void lineDone() {}

private:
    Routine scriptedSequence(const std::vector<std::string>* lines, bool* cancel);
    void typingStep(float now);
    void chooseRandomLine();
    Text3D* label();

    Random& draws() { return draws_ ? *draws_ : random(); }
    Random ownDraws_{0x7a1c};
    Random* draws_ = nullptr;  // null: the game's stream
    Ref<Text3D> label_;
    Ref<AudioSource> babble_;
    RoutineId sequence_ = 0;  // the scripted sequence now running
};

void TalkEngine::reflectEngine(auto& f) {
    f.add("scriptedTalkText", &TalkEngine::scriptedTalkText)
        .add("scriptedTalkText2", &TalkEngine::scriptedTalkText2)
        .add("talkText", &TalkEngine::talkText)
        .add("talkSpeed", &TalkEngine::talkSpeed)
        .add("mouthOpen", &TalkEngine::mouthOpen)
        .add("mouthClosed", &TalkEngine::mouthClosed)
        .add("mouthSmiles", &TalkEngine::mouthSmiles)
        .add("mouthO", &TalkEngine::mouthO)
        .add("eyesBlinkGO", &TalkEngine::eyesBlinkGO)
        .add("eyesStareGO", &TalkEngine::eyesStareGO)
        .add("eyesHugeGO", &TalkEngine::eyesHugeGO)
        .add("mouthGO", &TalkEngine::mouthGO)
        .add("textGO", &TalkEngine::textGO);
}

}  // namespace yr
