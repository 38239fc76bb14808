/*
 * Links TalkEngine's typing to the animated face, whose mouth starts and stops through the two
 * line hooks, and adds four more sequences that share the engine's single sequence routine.
 */
#include "narrator/CatTalk.h"

#include <algorithm>

namespace yr {

void CatTalk::reflect(Fields<CatTalk>& f) {
    reflectEngine(f);
    f.add("catTextureController", &CatTalk::catTextureController)
        .add("scriptedTalkTextTut", &CatTalk::scriptedTalkTextTut)
        .add("scriptedTalkTextCup", &CatTalk::scriptedTalkTextCup)
        .add("scriptedTalkTextConstallation", &CatTalk::scriptedTalkTextConstallation)
        .add("scriptedTalkTextMultiplayer", &CatTalk::scriptedTalkTextMultiplayer);
}

void CatTalk::onStart() {
    // The flags are cleared first, since a sequence that finds its flag set ends before its first
    // line.
    resetEngine();
    cancelScriptedStartTut = cancelScriptedStartCup = cancelScriptedStartConstallation =
        cancelScriptedStartMultiplayer = false;
    callScriptedStartOne();
}

void CatTalk::replaceLine(const std::string& from, const std::string& to) {
    TalkEngine::replaceLine(from, to);
    for (std::vector<std::string>* lines : {&scriptedTalkTextTut, &scriptedTalkTextCup, &scriptedTalkTextConstallation,
                                            &scriptedTalkTextMultiplayer})
        std::replace(lines->begin(), lines->end(), from, to);
}

// Runs every frame while a line types; without the `talking` test the mouth routine would restart
// each frame.
void CatTalk::lineTyping() {
    if (CatGod3DTextureControllers* face = catTextureController.get(); face && !face->talking) face->startTalking();
}

// Also runs every frame after a line; restarting the blink cycle each time would keep it from ever
// passing its first 0.5 s wait.
void CatTalk::lineDone() {
    if (CatGod3DTextureControllers* face = catTextureController.get(); face && face->talking) face->stopTalking();
}

}  // namespace yr
