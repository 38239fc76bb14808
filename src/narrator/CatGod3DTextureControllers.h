#pragma once
// The Rad Ivo's face. In 3D mode every expression is a whole face picture
// (eyes and mouth together) put on the face renderer's own material; in 2D
// mode only the mouth sprite changes. Silent, it blinks every 3.7 seconds;
// talking, the mouth flips between a random open shape and closed every
// tenth of a second. The talk engine (CatTalk) switches between the two.
//
// Each kind of routine runs once at most: starting one stops the one of its
// kind still waiting, so talking in short bursts never stacks blink cycles.
// A routine of the other kind finishes its current wait and then finds the
// `talking` flag changed.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace yr {

class CatGod3DTextureControllers : public Component {
    YR_COMPONENT(CatGod3DTextureControllers)
public:
    bool is2D = false;  // author; change the mouth sprite, not the face picture
    // Whole faces for 3D mode. author
    std::shared_ptr<Texture> closedEyes, squintEyes, eyesWide, mouthSmile, mouthGrin, mouthClosed, mouthA, mouthE,
        mouthO, mouthTS;
    // Mouths for 2D mode (the eye, smile and grin ones are carried for the
    // art but never shown). author
    std::shared_ptr<Texture> closedEyes2D, squintEyes2D, eyesWide2D, mouthSmile2D, mouthGrin2D, mouthClosed2D, mouthA2D,
        mouthE2D, mouthO2D, mouthTS2D;
    Ref<SpriteRenderer> mouthPiece2D;  // author; the mouth in 2D mode
    bool talking = false;              // the mouth moves and blinking is off
    bool idle = false;                 // kept for the art; nothing reads it

    // Seconds of game time.
    static constexpr float kBlinkWait = 0.5f, kBlinkStep = 0.1f, kEyesOpenWait = 3.0f, kMouthStep = 0.1f;

    static void reflect(Fields<CatGod3DTextureControllers>& f);

    void onCreate() override;
    void onStart() override;

    // --- Face pictures, at once ------------------------------------------------
    void closeEyes();
    void squintEyesF();
    void openEyes();  // the neutral face: eyes open, mouth closed
    void mouthClosedF();
    void mouthOpenF();
    void mouthEF();
    void mouthOF();
    void mouthTSF();
    // The grin, kept: blinking stops and no talking cycle replaces it.
    void forceGrin();

    // --- Modes -------------------------------------------------------------------
    void startTalking();
    void stopTalking();

    // The mouth's shapes from a stream of its own (see TalkEngine::drawApart).
    void drawApart() { draws_ = &ownDraws_; }

private:
    Random& draws() { return draws_ ? *draws_ : random(); }
    Random ownDraws_{0x3f0};
    Random* draws_ = nullptr;  // null: the game's stream
    Routine blinking();
    Routine talkingMouth();
    void showFace(const std::shared_ptr<Texture>& face);
    void showMouth(const std::shared_ptr<Texture>& mouth);

    Ref<MeshRenderer> face_;  // the renderer on this object, found once
    RoutineId blinkRoutine_ = 0, talkRoutine_ = 0;
};

}  // namespace yr
