// The Rad Ivo's typed speech: typing over level time, the babble, scripted
// sequences and their cancelling, random lines, and the face it drives.
#include <gtest/gtest.h>

#include <string>

#include "narrator/CatGodMotion.h"
#include "narrator/CatTalk.h"
#include "platform/render/MeshRenderer.h"

using namespace yr;

namespace {

// A narrator with its label, a looping babble and a face, as the prefab has
// them. Lines are given before the first frame, which starts the intro.
struct Narrator {
    Engine engine;
    GameObject& object = engine.createObject("CatGod");
    GameObject& textObject = engine.createObject("Text", &object.transform());
    Text3D& label = textObject.addComponent<Text3D>();
    AudioSource& babble = object.addComponent<AudioSource>();
    GameObject& faceObject = engine.createObject("Face", &object.transform());
    CatGod3DTextureControllers& face = faceObject.addComponent<CatGod3DTextureControllers>();
    CatTalk& talk = object.addComponent<CatTalk>();
    float dt = 0.02f;

    Narrator() {
        faceObject.addComponent<MeshRenderer>();
        babble.setClip(std::make_shared<AudioClip>("babble", 8000, std::vector<int16_t>(800, 0)));
        babble.setLoop(true);
        talk.textGO = &textObject;
        talk.catTextureController = &face;
        talk.talkSpeed = 0.05f;
    }
    void start() { engine.step(dt); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(dt);
    }
    float now() const { return engine.time().timeSinceLevelLoad(); }
    // Steps until the label shows `text` in full; false if it never does.
    bool stepUntilShown(const std::string& text, float seconds = 30) {
        const float until = now() + seconds;
        while (now() < until) {
            if (label.text == text && talk.iSaidIt) return true;
            step();
        }
        return false;
    }
};

}  // namespace

TEST(CatTalk, TypesOneCharacterPerTalkSpeedAtMostOneAFrame) {
    struct Case {
        float talkSpeed, dt;
        int framesPerCharacter;  // frames until the time passed exceeds talkSpeed
    };
    const Case cases[] = {
        {0.05f, 0.016f, 4},  // 0.048 is not past 0.05, 0.064 is
        {0.05f, 0.02f, 3},
        {0.03f, 0.02f, 2},
        {0.0f, 0.02f, 1},  // never faster than a character a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "talkSpeed " << c.talkSpeed << ", frame " << c.dt);
        Narrator n;
        n.dt = c.dt;
        n.talk.talkSpeed = c.talkSpeed;
        n.start();
        n.step(10);
        n.talk.prepareText("MEOW!");
        EXPECT_EQ(n.label.text, "") << "the label changes only as characters are typed";
        // The first character comes at once (the last one typed is long
        // past); each further one framesPerCharacter frames later, so a line
        // of N characters takes N x talkSpeed rounded up to whole frames.
        std::vector<int> typedAt;
        for (int frame = 0; frame < 40; ++frame) {
            const int before = n.talk.cursorPointer;
            n.step();
            if (n.talk.cursorPointer != before) typedAt.push_back(frame);
            EXPECT_LE(n.talk.cursorPointer - before, 1);
        }
        ASSERT_EQ(typedAt.size(), 5u);
        for (size_t i = 0; i < typedAt.size(); ++i) EXPECT_EQ(typedAt[i], int(i) * c.framesPerCharacter) << i;
        EXPECT_EQ(n.label.text, "MEOW!");
        EXPECT_EQ(n.talk.tempText, "MEOW!");
    }
}

TEST(CatTalk, BabbleFallsSilentWhileASpaceIsNextAndStopsWithTheLine) {
    Narrator n;
    n.start();
    n.talk.prepareText("HI YO");
    // Each frame, before typing: the babble plays unless the next character
    // is the space.
    while (n.talk.cursorPointer < int(n.talk.characters.size())) {
        const bool spaceNext = n.talk.characters[size_t(n.talk.cursorPointer)] == " ";
        n.step();
        EXPECT_EQ(n.babble.isPlaying(), !spaceNext) << "typed " << n.talk.tempText;
    }
    n.step();
    EXPECT_FALSE(n.babble.isPlaying());
    EXPECT_TRUE(n.talk.iSaidIt);
}

TEST(CatTalk, TheFaceTalksWhileALineTypesAndBlinksAfter) {
    Narrator n;
    n.start();
    EXPECT_FALSE(n.face.talking);
    n.talk.prepareText("PURRS");
    n.step();
    EXPECT_TRUE(n.face.talking);
    ASSERT_TRUE(n.stepUntilShown("PURRS"));
    EXPECT_FALSE(n.face.talking);
    EXPECT_TRUE(n.talk.mouthOpenBool) << "five flips; cleared only when mouthOpen is set";
    n.talk.mouthOpen = std::make_shared<Texture>(1, 1);
    n.talk.prepareText("PUR");
    ASSERT_TRUE(n.stepUntilShown("PUR"));
    EXPECT_FALSE(n.talk.mouthOpenBool);
}

TEST(CatTalk, TheIntroSpeaksEachLineInFullTwoSecondsApart) {
    Narrator n;
    // A line longer than the pause: it is still typed to its end.
    const std::string longLine = "THIS LINE TAKES WELL OVER TWO SECONDS TO TYPE OUT";
    n.talk.scriptedTalkText = {"HELLO", longLine, "BYE"};
    n.start();
    EXPECT_TRUE(n.talk.randomnessPaused);
    ASSERT_TRUE(n.stepUntilShown("HELLO"));
    const float helloDone = n.now();
    while (n.label.text == "HELLO") n.step();
    EXPECT_NEAR(n.now() - helloDone, 2.0f, 0.05f);
    ASSERT_TRUE(n.stepUntilShown(longLine));
    const float longDone = n.now();
    while (n.label.text == longLine) n.step();
    EXPECT_NEAR(n.now() - longDone, 2.0f, 0.05f);
    ASSERT_TRUE(n.stepUntilShown("BYE"));
    EXPECT_FALSE(n.talk.scriptedTalkStopped);
    n.step(110);
    EXPECT_TRUE(n.talk.scriptedTalkStopped);
    EXPECT_FALSE(n.talk.randomnessPaused) << "the ended sequence lets random lines come";
}

TEST(CatTalk, CancellingTheIntroLetsTheLineFinishThenRandomLinesCome) {
    Narrator n;
    n.talk.scriptedTalkText = {"ONE", "TWO TWO TWO", "THREE"};
    n.talk.talkText = {"RANDOM A", "RANDOM B"};
    n.start();
    ASSERT_TRUE(n.stepUntilShown("ONE"));
    while (n.label.text != "T") n.step();  // the second line is typing
    n.talk.cancelIntro();
    ASSERT_TRUE(n.stepUntilShown("TWO TWO TWO"));
    const float done = n.now();
    // After the pause the intro ends instead of saying THREE; the first
    // random line comes talkTimeDelay after the last line was typed.
    std::string next;
    float at = 0;
    while (n.now() < done + 10) {
        n.step();
        EXPECT_NE(n.label.text, "T") << "THREE never starts";
        if (n.label.text.size() == 1 && n.label.text != "T") {
            next = n.label.text;
            at = n.now();
            break;
        }
    }
    EXPECT_EQ(next, "R");
    EXPECT_TRUE(n.talk.scriptedTalkStopped);
    EXPECT_NEAR(at - done, 2.0f, 0.05f);
}

TEST(CatTalk, ARandomLineIsNeverTheOneOnTheLabel) {
    struct Case {
        std::vector<std::string> lines;
        std::string first;  // on the label when random lines begin
        std::vector<std::string> then;
    };
    const Case cases[] = {
        {{"A", "B"}, "A", {"B", "A", "B", "A"}},
        {{"A", "A", "B"}, "A", {"B", "A", "B"}},
        {{"A"}, "A", {}},  // nothing else to say: it stays quiet, and does not hang
        {{}, "A", {}},
    };
    for (const Case& c : cases) {
        Narrator n;
        n.talk.talkText = c.lines;
        n.start();  // an empty intro ends at once
        n.talk.prepareText(c.first);
        ASSERT_TRUE(n.stepUntilShown(c.first));
        n.talk.cancelIntro();
        n.talk.talkTimeStamp = n.now();
        std::vector<std::string> said;
        std::string last = c.first;
        for (int frame = 0; frame < 1000 && said.size() < c.then.size() + 1; ++frame) {
            n.step();
            if (n.talk.iSaidIt && n.label.text != last && n.talk.cursorPointer == int(n.talk.characters.size())) {
                said.push_back(n.label.text);
                last = n.label.text;
            }
        }
        if (said.size() > c.then.size()) said.resize(c.then.size());
        EXPECT_EQ(said, c.then) << c.lines.size() << " lines";
    }
}

TEST(CatTalk, StartingAnotherSequenceOrStoppingStopsTheRunningOneMidLine) {
    for (bool byStop : {false, true}) {
        SCOPED_TRACE(byStop ? "stopCoroutines" : "callScriptedStartTutorial");
        Narrator n;
        n.talk.scriptedTalkText = {"INTRO ONE", "INTRO TWO"};
        n.talk.scriptedTalkTextTut = {"DRAW A LOOP"};
        n.start();
        n.step(3);  // "INTRO ONE" is typing
        ASSERT_LT(n.talk.cursorPointer, 9);
        if (byStop) {
            n.talk.stopCoroutines();
            ASSERT_TRUE(n.stepUntilShown("INTRO ONE")) << "the line being typed finishes";
        } else {
            n.talk.callScriptedStartTutorial();
            EXPECT_EQ(n.label.text.substr(0, 1), "I") << "replaced as typing goes on";
            ASSERT_TRUE(n.stepUntilShown("DRAW A LOOP"));
        }
        const std::string last = n.label.text;
        n.step(500);
        EXPECT_EQ(n.label.text, last) << "the intro says no more";
        EXPECT_EQ(n.talk.randomnessPaused, !byStop ? false : true);
    }
}

TEST(CatTalk, ACallersLineReplacesTheLineAtOnceAndTheSequenceWaitsForIt) {
    Narrator n;
    n.talk.scriptedTalkText = {"FIRST LINE", "SECOND"};
    n.start();
    n.step(3);
    n.talk.makeTheCatSaySomething("STARTING CUP ...");
    // The label keeps the old text until the next character is due.
    n.step(3);
    EXPECT_EQ(n.label.text, "S");
    ASSERT_TRUE(n.stepUntilShown("STARTING CUP ..."));
    ASSERT_TRUE(n.stepUntilShown("SECOND", 3));
}

TEST(CatTalk, CharactersAreWholeLettersNotBytes) {
    Narrator n;
    n.start();
    n.talk.prepareText("Ça va ✓");
    const std::vector<std::string> expected = {"Ç", "a", " ", "v", "a", " ", "✓"};
    EXPECT_EQ(n.talk.characters, expected);
    ASSERT_TRUE(n.stepUntilShown("Ça va ✓"));
}

TEST(CatGodMotion, BobsOnTheGameClockHidesItsMeshAndSpeaksItsSecondSequence) {
    Engine engine;
    GameObject& o = engine.createObject("CatGodMenu");
    o.transform().setPosition({2, 1, 5});
    auto& mesh = o.addComponent<MeshRenderer>();
    GameObject& text = engine.createObject("Text", &o.transform());
    auto& label = text.addComponent<Text3D>();
    auto& motion = o.addComponent<CatGodMotion>();
    motion.textGO = &text;
    motion.amountOfBob = 0.4f;
    motion.speedOfBob = 1;
    motion.talkSpeed = 0;
    motion.scriptedTalkText = {"HI"};
    motion.scriptedTalkText2 = {"PICK A CAT"};
    engine.step(0.1f);
    EXPECT_FALSE(mesh.enabled());
    EXPECT_EQ(motion.originalPosition, Vector3(2, 1, 5));
    while (engine.time().time() < 0.6f - 1e-4f) engine.step(0.1f);
    // 0.6 s at 1 unit a second on a wave of 0.4: 0.2 on the way down.
    EXPECT_NEAR(o.transform().position().y, 1.2f, 1e-4f);
    EXPECT_EQ(label.text, "HI");
    motion.callScriptedStartTwo();
    for (int i = 0; i < 20; ++i) engine.step(0.1f);
    EXPECT_EQ(label.text, "PICK A CAT");
}
