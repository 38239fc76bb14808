#include "narrator/TalkEngine.h"

#include <algorithm>

#include "platform/math/Random.h"

namespace yr {

namespace {

// Bytes in the UTF-8 sequence a lead byte starts; a stray continuation byte
// counts as a character of its own, so broken text still types.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

}  // namespace

void TalkEngine::onCreate() {
    label();
    babble_ = getComponent<AudioSource>();
}

Text3D* TalkEngine::label() {
    // Found again only when missing: the author may set `textGO` late.
    if (Text3D* l = label_.get()) return l;
    GameObject* o = textGO.get();
    label_ = o ? o->getComponent<Text3D>() : nullptr;
    return label_.get();
}

void TalkEngine::resetEngine() {
    characters.clear();
    scriptedTalkStopped = false;
    iSaidIt = false;
    blinkDelay = 0.8f;
    talkTimeDelay = 2;
    randomnessPaused = true;
    cancelScriptedStart = cancelScriptedStart2 = false;
}

const std::string& TalkEngine::shownText() const {
    static const std::string none;
    Text3D* shown = const_cast<TalkEngine*>(this)->label();
    return shown ? shown->text : none;
}

void TalkEngine::prepareText(const std::string& text) {
    characters.clear();
    for (size_t i = 0; i < text.size();) {
        const size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        characters.emplace_back(text, i, n);
        i += n;
    }
    cursorPointer = 0;
    tempText.clear();
    tempText.reserve(text.size());
    if (Text3D* l = label()) l->text.reserve(text.size());
}

void TalkEngine::replaceLine(const std::string& from, const std::string& to) {
    for (std::vector<std::string>* lines : {&scriptedTalkText, &scriptedTalkText2, &talkText})
        std::replace(lines->begin(), lines->end(), from, to);
}

void TalkEngine::cancelIntro() {
    cancelScriptedStart = true;
    talkTimeStamp = -1;
}

void TalkEngine::stopCoroutines() { stopAllRoutines(); }

void TalkEngine::callScriptedStartTwo() { startSequence(scriptedTalkText2, cancelScriptedStart2); }

void TalkEngine::startSequence(const std::vector<std::string>& lines, bool& cancel) {
    randomnessPaused = true;
    stopRoutine(sequence_);
    sequence_ = startRoutine(scriptedSequence(&lines, &cancel));
}

Routine TalkEngine::scriptedSequence(const std::vector<std::string>* lines, bool* cancel) {
    for (size_t i = 0;; ++i) {
        // The flag is read between lines only: a line being typed is finished.
        if (i >= lines->size() || *cancel) {
            scriptedTalkStopped = true;
            randomnessPaused = false;
            co_return;
        }
        talkTimeStamp = -1;
        scriptedTalkStopped = false;
        // Cleared here, not after the wait: a finished line keeps setting it
        // every frame, which would let the next line through untyped.
        iSaidIt = false;
        prepareText((*lines)[i]);
        co_await waitUntil([this] { return iSaidIt; });
        iSaidIt = false;
        co_await waitSeconds(kPauseBetweenLines);
    }
}

void TalkEngine::onFrame() {
    const float now = time().timeSinceLevelLoad();
    if (!characters.empty()) typingStep(now);
    if (!randomnessPaused && talkTimeStamp != -1 && cancelScriptedStart && now > talkTimeStamp + talkTimeDelay)
        chooseRandomLine();
}

void TalkEngine::typingStep(float now) {
    if (!babble_) babble_ = getComponent<AudioSource>();
    AudioSource* babble = babble_.get();
    if (cursorPointer < int(characters.size())) {
        lineTyping();
        if (babble) {
            if (characters[size_t(cursorPointer)] == " ") {
                if (babble->isPlaying()) babble->stop();
            } else if (!babble->isPlaying()) {
                babble->play();
            }
        }
        if (now > mouthTimestamp + talkSpeed) {
            mouthOpenBool = !mouthOpenBool;
            tempText += characters[size_t(cursorPointer)];
            if (Text3D* l = label()) l->text = tempText;
            mouthTimestamp = now;
            ++cursorPointer;
        }
        return;
    }
    if (babble && babble->isPlaying()) babble->stop();
    if (mouthOpen) mouthOpenBool = false;
    if (talkTimeStamp == -1) talkTimeStamp = now;
    iSaidIt = true;
    lineDone();
}

void TalkEngine::chooseRandomLine() {
    // A uniform draw among the lines that differ from the one on the label:
    // what drawing again until one differs gives, without looping for ever
    // when none does (then nothing is said).
    const std::string& shown = shownText();
    int differing = 0;
    for (const std::string& line : talkText) differing += line != shown;
    if (differing > 0) {
        int pick = draws().range(0, differing);
        for (const std::string& line : talkText)
            if (line != shown && pick-- == 0) {
                prepareText(line);
                break;
            }
    }
    talkTimeStamp = -1;
}

}  // namespace yr
