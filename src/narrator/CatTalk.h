#pragma once
// The Rad Ivo as levels and the menu have it: the typed speech of
// TalkEngine with the animated face (CatGod3DTextureControllers) and six
// scripted sequences, one per situation. Its intro starts with it; the menu,
// the yarn's race start and the cup start the others.
#include "narrator/CatGod3DTextureControllers.h"
#include "narrator/TalkEngine.h"

namespace yr {

class CatTalk : public TalkEngine {
    YR_COMPONENT(CatTalk)
public:
    Ref<CatGod3DTextureControllers> catTextureController;  // author; the face
    std::vector<std::string> scriptedTalkTextTut, scriptedTalkTextCup, scriptedTalkTextConstallation,
        scriptedTalkTextMultiplayer;  // author
    bool cancelScriptedStartTut = false, cancelScriptedStartCup = false, cancelScriptedStartConstallation = false,
         cancelScriptedStartMultiplayer = false;

    static void reflect(Fields<CatTalk>& f);

    void onStart() override;

    // Each switches random lines off, stops the sequence running and starts its own.
    void callScriptedStartOne() { startSequence(scriptedTalkText, cancelScriptedStart); }
    void callScriptedStartTutorial() { startSequence(scriptedTalkTextTut, cancelScriptedStartTut); }
    void callScriptedStartCup() { startSequence(scriptedTalkTextCup, cancelScriptedStartCup); }
    void callScriptedStartConstallation() {
        startSequence(scriptedTalkTextConstallation, cancelScriptedStartConstallation);
    }
    void callScriptedStartMultiplayer() { startSequence(scriptedTalkTextMultiplayer, cancelScriptedStartMultiplayer); }

    void eyeFunctionality() {}
    void replaceLine(const std::string& from, const std::string& to) override;
    void drawApart() override {
        TalkEngine::drawApart();
        if (CatGod3DTextureControllers* face = catTextureController.get()) face->drawApart();
    }

protected:
    void lineTyping() override;
    void lineDone() override;
};

}  // namespace yr
