/*
 * Shows the face by swapping pictures, with two looping routines choosing which. Each picture
 * passes through showFace or showMouth, which drop calls meant for the other mode, so callers can
 * name both pictures without testing is2D. startTalking and stopTalking flip the shared `talking`
 * flag and start one routine; the other leaves when it next tests the flag.
 */
#include "narrator/CatGod3DTextureControllers.h"

#include "platform/math/Random.h"

namespace yr {

void CatGod3DTextureControllers::reflect(Fields<CatGod3DTextureControllers>& f) {
    using C = CatGod3DTextureControllers;
    f.add("is2D", &C::is2D)
        .add("closedEyes", &C::closedEyes)
        .add("squintEyes", &C::squintEyes)
        .add("eyesWide", &C::eyesWide)
        .add("mouthSmile", &C::mouthSmile)
        .add("mouthGrin", &C::mouthGrin)
        .add("mouthClosed", &C::mouthClosed)
        .add("mouthA", &C::mouthA)
        .add("mouthE", &C::mouthE)
        .add("mouthO", &C::mouthO)
        .add("mouthTS", &C::mouthTS)
        .add("closedEyes2D", &C::closedEyes2D)
        .add("squintEyes2D", &C::squintEyes2D)
        .add("eyesWide2D", &C::eyesWide2D)
        .add("mouthSmile2D", &C::mouthSmile2D)
        .add("mouthGrin2D", &C::mouthGrin2D)
        .add("mouthClosed2D", &C::mouthClosed2D)
        .add("mouthA2D", &C::mouthA2D)
        .add("mouthE2D", &C::mouthE2D)
        .add("mouthO2D", &C::mouthO2D)
        .add("mouthTS2D", &C::mouthTS2D)
        .add("mouthPiece2D", &C::mouthPiece2D)
        .add("talking", &C::talking);
}

void CatGod3DTextureControllers::onCreate() { face_ = getComponent<MeshRenderer>(); }

// If `talking` is already set, by the author or an earlier call, the face is left alone and
// blinking waits for stopTalking.
void CatGod3DTextureControllers::onStart() {
    // The face material carries no picture of its own (the pictures are
    // drawn by code), so the neutral face goes up before the first blink.
    if (talking) return;
    openEyes();
    blinkRoutine_ = startRoutine(blinking());
}

void CatGod3DTextureControllers::showFace(const std::shared_ptr<Texture>& face) {
    if (is2D || !face) return;
    if (!face_) face_ = getComponent<MeshRenderer>();
    if (MeshRenderer* r = face_.get()) r->material().mainTexture = face;
}

void CatGod3DTextureControllers::showMouth(const std::shared_ptr<Texture>& mouth) {
    if (!is2D || !mouth) return;
    if (SpriteRenderer* s = mouthPiece2D.get()) s->sprite = mouth;
}

// The eye methods have no showMouth call, so in 2D mode a blink cycle runs without showing
// anything.
void CatGod3DTextureControllers::closeEyes() { showFace(closedEyes); }
void CatGod3DTextureControllers::squintEyesF() { showFace(squintEyes); }
void CatGod3DTextureControllers::openEyes() { showFace(mouthClosed); }

void CatGod3DTextureControllers::mouthClosedF() {
    showFace(mouthClosed);
    showMouth(mouthClosed2D);
}
void CatGod3DTextureControllers::mouthOpenF() {
    showFace(mouthA);
    showMouth(mouthA2D);
}
void CatGod3DTextureControllers::mouthEF() {
    showFace(mouthE);
    showMouth(mouthE2D);
}
void CatGod3DTextureControllers::mouthOF() {
    showFace(mouthO);
    showMouth(mouthO2D);
}
void CatGod3DTextureControllers::mouthTSF() {
    showFace(mouthTS);
    showMouth(mouthTS2D);
}

// Raises the flag without a mouth routine: a blink cycle under way skips its remaining pictures
// and ends, and CatTalk::lineTyping, finding the flag set, does not start the mouth.
void CatGod3DTextureControllers::forceGrin() {
    showFace(mouthGrin);
    talking = true;
}

void CatGod3DTextureControllers::startTalking() {
    talking = true;
    // The mouth routine tests the flag only every 0.2 s, so a quick stop and start would leave the
    // old one running beside the new.
    stopRoutine(talkRoutine_);
    talkRoutine_ = startRoutine(talkingMouth());
}

// The mouth routine is left to end by itself: it closes the mouth within about 0.1 s, well before
// the new blink cycle's first picture at 0.5 s.
void CatGod3DTextureControllers::stopTalking() {
    talking = false;
    stopRoutine(blinkRoutine_);
    blinkRoutine_ = startRoutine(blinking());
}

Routine CatGod3DTextureControllers::blinking() {
    // Closed, squinting, open: a blink of 0.2 s, then 3 s of open eyes.
    for (;;) {
        co_await waitSeconds(kBlinkWait);
        if (!talking) closeEyes();
        co_await waitSeconds(kBlinkStep);
        if (!talking) squintEyesF();
        co_await waitSeconds(kBlinkStep);
        if (!talking) openEyes();
        co_await waitSeconds(kEyesOpenWait);
        if (talking) co_return;
    }
}

Routine CatGod3DTextureControllers::talkingMouth() {
    for (;;) {
        // Draws run from 0 to 3, one for each open shape, with 0 taking the default.
        switch (draws().range(0, 4)) {
            case 1: mouthEF(); break;
            case 2: mouthOF(); break;
            case 3: mouthTSF(); break;
            default: mouthOpenF(); break;
        }
        co_await waitSeconds(kMouthStep);
        mouthClosedF();
        co_await waitSeconds(kMouthStep);
        // Tested only after the closed half, so the routine does not end on an open mouth.
        if (!talking) co_return;
    }
}

}  // namespace yr
