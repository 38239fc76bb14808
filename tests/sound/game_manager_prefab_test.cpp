// The "GameManagerLib" prefab document: that it says what the sound library
// needs, and that the library set up from it plays effects and music.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "sound/SoundLibrary.h"
#include "sound/SoundSet.h"

using namespace yr;

namespace {

// A file that cannot be opened gives an empty string and no error here, so a wrong name only shows
// once the text is read as a document.
std::string prefabText(const std::string& name = "GameManagerLib") {
    std::ifstream in(contentDir() + "/prefabs/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class GameManagerLibPrefab : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefab placed in a one-object scene, through the real loader.
        app::registerComponents();
        // The clips go into the asset library before the scene is loaded, since the prefab's sound
        // fields are checked for clips from it.
        registerSoundSet(engine.assets());
        // The loader reads from memory, so it sees just the documents set here: the prefab, its
        // two effects and a scene that places it.
        auto source = std::make_shared<MemorySource>();
        source->set("prefabs/GameManagerLib.json", prefabText());
        // The effect templates it keeps beside the sounds.
        for (const char* effect : {"SpeedCloud", "BurgerExplosion"})
            source->set(std::string("prefabs/") + effect + ".json", prefabText(effect));
        source->set("scenes/build-order.json", R"(["Test"])");
        source->set("scenes/Test.json", R"({"objects": [{"prefab": "GameManagerLib"}]})");
        installSceneDocuments(engine, source);
        // Cleared right before the load, so that the lines read below come from the load and the
        // first step alone.
        Log::clear();
        ASSERT_TRUE(engine.scenes().loadScene("Test"));
        // A step of zero length lets the loaded scene come up without any time passing; the
        // objects are looked up after it.
        engine.step(0.0f);
        // Any logged line fails the test, whatever it says. ADD_FAILURE does not stop the setup,
        // so all the lines get listed.
        for (const std::string& line : Log::lines()) ADD_FAILURE() << line;
        root = engine.find("GameManagerLib");
        ASSERT_NE(root, nullptr);
        lib = root->getComponent<SoundLibrary>();
        ASSERT_NE(lib, nullptr);
    }

    Engine engine;
    GameObject* root = nullptr;
    SoundLibrary* lib = nullptr;
};

TEST_F(GameManagerLibPrefab, GivesTheLibraryEverySoundAVoicePoolAndAMusicPlayer) {
    EXPECT_EQ(root->name(), "GameManagerLib");
    // Going through the described fields covers a newly added clip field without a change here.
    for (const FieldDesc& f : SoundLibrary::staticType().fields) {
        if (f.type->kind != FieldKind::Asset) continue;
        EXPECT_NE(f.type->readAsset(f.address(*lib)), nullptr) << f.name << " has no clip";
    }
    int a1 = 0;
    for (const Ref<AudioSource>& s : lib->availableAudioSources) {
        ASSERT_TRUE(s) << "a pool entry is not a source";
        // The comparison adds 1 for a source on an object named "A1" and 0 otherwise. Free sources
        // are picked by that name, so this counts the usable voices.
        a1 += s->gameObject().name() == "A1";
        EXPECT_FALSE(s->positioned) << "effects are heard wherever the player is";
    }
    EXPECT_GE(a1, 4);
    AudioSource* music = lib->soundtrackPlayer.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->playWhenClipAssigned);
    // If the music source were also in the pool, an effect could take it and cut off the tune.
    for (const Ref<AudioSource>& s : lib->availableAudioSources) EXPECT_NE(s.get(), music);
}

TEST_F(GameManagerLibPrefab, MeowsAtStartAndTheMusicStartsLoopsAndStops) {
    engine.step(0.02f);
    AudioSource* meow = lib->returnAvailableAudioSource();
    int busy = 0;
    for (const Ref<AudioSource>& s : lib->availableAudioSources) {
        if (!s->isPlaying()) continue;
        ++busy;
        // rfind from position 0 can only match at the very start, so this is a prefix test that
        // accepts any of the meows.
        EXPECT_EQ(s->clip()->name.rfind("catMeow", 0), 0u) << s->clip()->name;
        EXPECT_NE(s.get(), meow);
    }
    EXPECT_EQ(busy, 1);

    AudioSource* music = lib->soundtrackPlayer.get();
    lib->playSoundrackCastle();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip()->name, sounds::finalCastleOST);
    for (int i = 0; i < 200; ++i) engine.step(0.25f);  // 50 s, past the end of the tune
    EXPECT_TRUE(music->isPlaying());
    lib->stopOST();
    EXPECT_FALSE(music->isPlaying());
    // No play call is needed after the stop: assigning the clip starts the source, because
    // playWhenClipAssigned is set.
    lib->playSoundrackCatgod();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip()->name, sounds::radIvoOST);
}

}  // namespace
