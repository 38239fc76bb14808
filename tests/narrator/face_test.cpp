// The Rad Ivo's face: the blink cycle while silent, the mouth while talking,
// the grin that stays, the 2D mouth sprite, and the bobbing.
#include <gtest/gtest.h>

#include <string>

#include "narrator/CatGod3DTextureControllers.h"
#include "narrator/catgod_bob.h"

using namespace yr;

namespace {

std::shared_ptr<Texture> named(const std::string& name) {
    auto t = std::make_shared<Texture>(1, 1);
    t->name = name;
    return t;
}

// A face with a picture per expression, each named after its field, and a
// 2D mouth sprite under it.
struct Face {
    static constexpr float kDt = 0.05f;
    Engine engine;
    GameObject& object = engine.createObject("CatGodFace");
    MeshRenderer& renderer = object.addComponent<MeshRenderer>();
    GameObject& mouthObject = engine.createObject("Mouth", &object.transform());
    SpriteRenderer& mouthSprite = mouthObject.addComponent<SpriteRenderer>();
    CatGod3DTextureControllers& face = object.addComponent<CatGod3DTextureControllers>();

    explicit Face(bool is2D = false) {
        renderer.sharedMaterial = std::make_shared<Material>();
        renderer.sharedMaterial->mainTexture = named("start");
        mouthSprite.sprite = named("start2D");
        face.is2D = is2D;
        face.closedEyes = named("closedEyes"), face.squintEyes = named("squintEyes");
        face.eyesWide = named("eyesWide"), face.mouthSmile = named("mouthSmile");
        face.mouthGrin = named("mouthGrin"), face.mouthClosed = named("mouthClosed");
        face.mouthA = named("mouthA"), face.mouthE = named("mouthE");
        face.mouthO = named("mouthO"), face.mouthTS = named("mouthTS");
        face.mouthClosed2D = named("mouthClosed2D"), face.mouthA2D = named("mouthA2D");
        face.mouthE2D = named("mouthE2D"), face.mouthO2D = named("mouthO2D");
        face.mouthTS2D = named("mouthTS2D"), face.mouthGrin2D = named("mouthGrin2D");
        face.mouthPiece2D = &mouthSprite;
        engine.step(0);  // starts at level time 0
    }
    std::string shown() const { return renderer.materials().front()->mainTexture->name; }
    std::string mouth() const { return mouthSprite.sprite->name; }
    float now() const { return engine.time().timeSinceLevelLoad(); }
    void stepTo(float t) {
        while (now() < t - 1e-4f) engine.step(kDt);
    }
};

}  // namespace

TEST(CatGodFace, ShowsItsNeutralFaceThenBlinksClosedSquintOpenEveryThreePointSevenSeconds) {
    Face f;
    struct Seen {
        float time;
        const char* face;
    };
    const Seen table[] = {
        {0.0f, "mouthClosed"}, {0.45f, "mouthClosed"},       {0.5f, "closedEyes"},  {0.55f, "closedEyes"}, {0.6f, "squintEyes"},
        {0.7f, "mouthClosed"},  {4.15f, "mouthClosed"}, {4.2f, "closedEyes"},  {4.3f, "squintEyes"},
        {4.4f, "mouthClosed"},  {7.9f, "closedEyes"},
    };
    for (const Seen& s : table) {
        f.stepTo(s.time);
        EXPECT_EQ(f.shown(), s.face) << "at " << s.time << " s";
    }
    EXPECT_EQ(f.mouth(), "start2D") << "3D mode leaves the mouth sprite alone";
}

TEST(CatGodFace, TalkingFlipsARandomOpenMouthAndClosedEveryTenthOfASecond) {
    Face f;
    f.stepTo(1.0f);
    // The draw comes from the engine's seeded source: 0 A, 1 E, 2 O, 3 TS.
    const char* shapes[] = {"mouthA", "mouthE", "mouthO", "mouthTS"};
    for (int cycle = 0; cycle < 6; ++cycle) {
        Random next = f.engine.random();
        const char* expected = shapes[next.range(0, 4)];
        if (cycle == 0) f.face.startTalking();
        else f.stepTo(1.0f + 0.2f * float(cycle));
        EXPECT_EQ(f.shown(), expected) << "cycle " << cycle;
        f.stepTo(1.1f + 0.2f * float(cycle));
        EXPECT_EQ(f.shown(), "mouthClosed") << "cycle " << cycle;
    }
    // No blink while talking: well past a blink's time the cycle runs on.
    f.stepTo(6.0f);
    EXPECT_NE(f.shown(), "closedEyes");
    EXPECT_NE(f.shown(), "squintEyes");
}

TEST(CatGodFace, StoppingWithinATenthLeavesTheMouthClosedAndBlinkingResumes) {
    Face f;
    f.stepTo(1.0f);
    f.face.startTalking();
    f.stepTo(1.05f);
    f.face.stopTalking();
    EXPECT_NE(f.shown(), "mouthClosed") << "the open mouth stays for the running step";
    f.stepTo(1.1f);
    EXPECT_EQ(f.shown(), "mouthClosed");
    f.stepTo(1.5f);
    EXPECT_EQ(f.shown(), "mouthClosed");
    f.stepTo(1.55f);  // 0.5 s after the stop
    EXPECT_EQ(f.shown(), "closedEyes");
}

TEST(CatGodFace, ShortTalksNeverStackBlinkCycles) {
    Face f;
    // Bursts of talk shorter than a blink cycle, then silence.
    for (float t : {1.0f, 2.0f, 3.0f, 4.0f}) {
        f.stepTo(t);
        f.face.startTalking();
        f.stepTo(t + 0.3f);
        f.face.stopTalking();
    }
    // Silent from 4.3 s: one blink at 4.8 s, the next 3.7 s later, none between.
    std::vector<float> closings;
    std::string last = f.shown();
    while (f.now() < 12.0f) {
        f.engine.step(Face::kDt);
        if (f.shown() == "closedEyes" && last != "closedEyes") closings.push_back(f.now());
        last = f.shown();
    }
    ASSERT_EQ(closings.size(), 2u);
    EXPECT_NEAR(closings[0], 4.8f, 1e-3f);
    EXPECT_NEAR(closings[1], 8.5f, 1e-3f);
}

TEST(CatGodFace, ForcedGrinStaysAndStopsBlinking) {
    Face f;
    f.stepTo(0.2f);
    f.face.forceGrin();
    EXPECT_TRUE(f.face.talking);
    EXPECT_EQ(f.shown(), "mouthGrin");
    f.stepTo(10.0f);
    EXPECT_EQ(f.shown(), "mouthGrin");
}

TEST(CatGodFace, In2DModeOnlyTheMouthSpriteChanges) {
    Face f(true);
    f.stepTo(5.0f);  // a blink has come and gone
    EXPECT_EQ(f.shown(), "start");
    EXPECT_EQ(f.mouth(), "start2D");
    f.face.startTalking();
    EXPECT_NE(f.mouth(), "start2D");
    EXPECT_EQ(f.mouth().substr(0, 5), "mouth");
    f.stepTo(5.1f);
    EXPECT_EQ(f.mouth(), "mouthClosed2D");
    f.face.forceGrin();
    EXPECT_EQ(f.mouth(), "mouthClosed2D") << "the 2D grin only stops the blinking";
    EXPECT_EQ(f.shown(), "start");
}

TEST(catgod_bob, RisesAndFallsByItsAmountOnTheGameClockKeepingXAndZ) {
    struct Case {
        float amount, speed;
        float at;      // seconds of game time
        float height;  // above the start
    };
    const Case cases[] = {
        {0.0f, 2.0f, 1.3f, 0.0f},   // no amount: it stays at its start height
        {0.5f, 1.0f, 0.3f, 0.3f},   // rising
        {0.5f, 1.0f, 0.8f, 0.2f},   // past the top at 0.5, coming down
        {0.5f, 2.0f, 0.5f, 0.0f},   // twice as fast: back at the bottom
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject& o = engine.createObject("CatGod");
        o.transform().setPosition({1, 2, 3});
        auto& bob = o.addComponent<catgod_bob>();
        bob.amountOfBob = c.amount;
        bob.speedOfBob = c.speed;
        engine.step(0);
        o.transform().setPosition({5, 2, -1});  // someone else moves it sideways
        // Paused frames do not move it along.
        engine.time().setTimeScale(0);
        for (int i = 0; i < 10; ++i) engine.step(0.1f);
        engine.time().setTimeScale(1);
        while (engine.time().time() < c.at - 1e-4f) engine.step(0.05f);
        const Vector3 p = o.transform().position();
        EXPECT_NEAR(p.y, 2 + c.height, 1e-4f) << c.amount << " " << c.speed << " at " << c.at;
        EXPECT_EQ(p.x, 5);
        EXPECT_EQ(p.z, -1);
    }
}
