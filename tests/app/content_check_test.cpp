// The content checker as the program runs it: over a folder on disk, with the
// platform installed as the game has it; and the game on such a folder.
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Platform.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

using namespace yr;
namespace fs = std::filesystem;

namespace {

// A content folder of its own for each test, removed afterwards.
class ContentFolder {
public:
    // The process id keeps parallel runs apart and the test's name keeps tests apart.
    // current_test_info() is null outside a running test, so make a ContentFolder only inside a
    // test body. Two alive at once in one test would share a path, and the second would empty the
    // first.
    ContentFolder() {
        dir_ = fs::temp_directory_path() / ("yarnrace-content-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run that ended early would otherwise turn up as extra faults.
        fs::remove_all(dir_);
        // write() creates files but no folders, so the usual ones are made here. A test that needs
        // another, such as input, has to create it.
        for (const char* sub : {"scenes", "prefabs", "materials", "textures"}) fs::create_directories(dir_ / sub);
        // A small catalogue that agrees with a build order starting in Intro, so tests about other
        // things get no faults from it.
        write("levels.json", R"({"start": "Intro", "scenes": {"intro": "Intro"}})");
    }
    ~ContentFolder() { fs::remove_all(dir_); }
    // Writing to the same path again replaces the file, which is how tests swap the catalogue. The
    // stream is a temporary, closed at the end of the statement, so the text is on disk before the
    // checker reads it.
    void write(const char* path, const char* text) const { std::ofstream(dir_ / path) << text; }
    std::string path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// A material the JSON library cannot even read as a number.
constexpr const char* kHugeNumberMaterial = R"({"color": [1e400, 0, 0]})";
// Names its material as Bad, which is looked up as materials/Bad.json. The checker's test and the
// game's test share this scene, so both meet the same fault.
constexpr const char* kSceneWithBadMaterial =
    R"({ "objects": [ { "name": "Logo", "components": [ { "type": "MeshRenderer", "mesh": "cube", "material": "Bad" } ] } ] })";

// Each fault becomes a failure of its own, so one run lists them all. Warnings are not looked at:
// a scene that is listed but has no document yet does not fail this test.
TEST(ContentCheck, ShippedContentHasNoFaults) {
    ContentCheckReport report = app::checkContentFolder(YARNRACE_SOURCE_DIR "/content");
    for (const std::string& line : report.faults.texts()) ADD_FAILURE() << line;
}

TEST(ContentCheck, FolderFaultsNameTheFilesAsOnDisk) {
    ContentFolder folder;
    folder.write("scenes/build-order.json", R"(["Intro"])");
    folder.write("scenes/Intro.json", R"({ "objects": [ { "name": "Logo", "components": [ { "type": "Camera", "fov": 60 } ] } ] })");
    // Valid but empty, so the only fault it brings is its absence from the build order.
    folder.write("scenes/Extra.json", "{}");
    folder.write("prefabs/Lamp.json", R"({ "name": "Lamp", "layer": "UI" })");
    // A racer with a body but no box to collide with, and no engine sound.
    folder.write("prefabs/Kart.json",
                 R"({ "name": "Kart", "components": [ { "type": "Rigidbody" }, { "type": "Kitten" } ] })");
    folder.write("prefabs/notes.txt", "not a document");

    ContentCheckReport report = app::checkContentFolder(folder.path());
    const std::string d = folder.path();
    // The whole list is compared, so the order counts as well: the build order, then the scenes,
    // then the prefabs. Lamp is there to show that a good prefab adds nothing.
    EXPECT_EQ(report.faults.texts(),
              (std::vector<std::string>{
                  d + "/scenes/build-order.json: (root): scene \"Extra\" (" + d + "/scenes/Extra.json) is not in the build order",
                  d + "/scenes/Intro.json: /objects/0/components/0/fov: Camera has no field \"fov\"",
                  d + "/prefabs/Kart.json: /components/1: Kitten needs BoxCollider on its object",
                  d + "/prefabs/Kart.json: /components/1: Kitten needs AudioSource on its object",
              }));
    // Intro and Extra make two; build-order.json lies in the same folder and is not counted as a
    // scene. In the same way notes.txt is left out of the two prefabs.
    EXPECT_EQ(report.scenes, 2u);
    EXPECT_EQ(report.prefabs, 2u);
}

TEST(ContentCheck, MaterialsAndPicturesComeFromTheFolderAndNameTheirOwnFiles) {
    ContentFolder folder;
    folder.write("scenes/build-order.json", R"(["Intro"])");
    folder.write("scenes/Intro.json", kSceneWithBadMaterial);
    // The largest double is about 1.8e308, so 1e400 cannot be held. The fault points at column 12,
    // where the number begins: the text up to and including the opening bracket takes 11
    // characters.
    folder.write("materials/Bad.json", kHugeNumberMaterial);
    // Its picture exists but cannot be read, so the picture is reported twice: once for itself,
    // and once through this material at /texture.
    folder.write("materials/Patchy.json", R"({"texture": "Broken"})");
    folder.write("materials/Fine.json", R"({"texture": "Own"})");
    folder.write("textures/Broken.png", "not a picture");
    // A picture only this folder has.
    ASSERT_TRUE(fs::copy_file(YARNRACE_SOURCE_DIR "/content/textures/FootHillsHeight.png", folder.path() + "/textures/Own.png"));

    ContentCheckReport report = app::checkContentFolder(folder.path());
    const std::string d = folder.path();
    // Fine and its copied picture appear nowhere, which shows that a picture was found in this
    // folder. The scene that uses Bad is not blamed either; the fault is told once, under the
    // material's own file.
    EXPECT_EQ(report.faults.texts(),
              (std::vector<std::string>{
                  d + "/textures/Broken.png: (root): not a readable picture (unknown image type)",
                  d + "/materials/Bad.json: line 1, column 12: the number 1e400 is out of range",
                  d + "/materials/Patchy.json: /texture: " + d + "/textures/Broken.png: not a readable picture (unknown image type)",
              }));
}

TEST(ContentCheck, TheHeadsetsControllerBindingsAreCheckedToo) {
    ContentFolder folder;
    // The constructor does not make this folder, and write() below needs it to exist.
    fs::create_directories(folder.path() + "/input");
    folder.write("scenes/build-order.json", R"(["Intro"])");
    // A scene without objects has nothing to find fault with, which leaves the bindings as the
    // only source of faults.
    folder.write("scenes/Intro.json", R"({ "objects": [] })");
    folder.write("input/openxr-bindings.json",
                 R"({"profiles": [{"path": "/interaction_profiles/a/b", "bindings": {"primary": "/input/a/click"}}]})");
    ContentCheckReport report = app::checkContentFolder(folder.path());
    const std::string d = folder.path();
    EXPECT_EQ(report.faults.texts(),
              (std::vector<std::string>{d + "/input/openxr-bindings.json: /profiles/0/bindings: a profile needs an "
                                            "\"aim\" pose to point with; that profile is left out"}));
}

// Three lists have to agree: the catalogue, the build order and the names of the soundtracks. One
// folder breaks each agreement once, and the split between faults and warnings is checked along
// with the texts.
TEST(ContentCheck, TheLevelCatalogueAgreesWithTheBuildOrderAndTheSoundLibrary) {
    ContentFolder folder;
    const std::string d = folder.path();
    folder.write("scenes/Intro.json", R"({ "objects": [] })");
    folder.write("scenes/Moon.json", R"({ "objects": [] })");
    folder.write("scenes/Stray.json", R"({ "objects": [] })");
    // Replaces the constructor's catalogue. NewMenu and Moon_HARD are named here but get no
    // document, which gives the two warnings, and moonOST is no known soundtrack.
    folder.write("levels.json", R"({"start": "Intro", "scenes": {"intro": "Intro", "menu": "NewMenu"},
        "levels": [{"name": "MOON", "easy": "Moon", "hard": "Moon_HARD", "soundtrack": "moonOST",
                    "preview": "moon", "hotSeatPreview": "moon_MP"}]})");
    // Two things are wrong at once: Moon stands at index 0 where the start scene Intro belongs,
    // and Stray at index 2 is in no catalogue entry.
    folder.write("scenes/build-order.json", R"(["Moon", "Intro", "Stray"])");

    ContentCheckReport report = app::checkContentFolder(folder.path());
    EXPECT_EQ(report.faults.texts(),
              (std::vector<std::string>{
                  d + "/scenes/build-order.json: /2: scene \"Stray\" is not in the level catalogue (" + d + "/levels.json)",
                  d + "/scenes/build-order.json: /0: the game starts in \"Intro\" (" + d +
                      "/levels.json /start), which comes first in the build order, not \"Moon\"",
                  d + "/levels.json: /levels/0/soundtrack: \"moonOST\" is not a soundtrack of the sound library "
                      "(footOST, shaveOST, pikeOST, doggoOST, castleOST, catgodOST)",
              }));
    // Listed and not made yet: worth knowing, not a fault.
    EXPECT_EQ(report.warnings.texts(),
              (std::vector<std::string>{
                  d + "/levels.json: /scenes/menu: scene \"NewMenu\" has no document yet (" + d + "/scenes/NewMenu.json)",
                  d + "/levels.json: /levels/0/hard: scene \"Moon_HARD\" has no document yet (" + d +
                      "/scenes/Moon_HARD.json)",
              }));

    // A folder without a catalogue cannot say where the game starts.
    fs::remove(folder.path() + "/levels.json");
    // Intro now comes first, so the wrong order from above is no longer part of the picture.
    folder.write("scenes/build-order.json", R"(["Intro", "Moon", "Stray"])");
    const std::vector<std::string> faults = app::checkContentFolder(folder.path()).faults.texts();
    // Looks for this one fault and leaves open which others come with it.
    EXPECT_NE(std::find(faults.begin(), faults.end(), d + "/levels.json: (root): does not exist"), faults.end());
}

// Each case begins with the same folder, spoils it in one way and expects the full list of faults.
// The first case spoils nothing and must give none, which shows that the faults of the others come
// from their own change.
TEST(ContentCheck, AScenePlayedFromTheBuildOrderOrTheStartThatCannotBeReadIsAFault) {
    struct Case {
        const char* what;
        // Runs after all documents are written, so it can remove or replace them.
        std::function<void(ContentFolder&)> spoil;
        // The path is not known when the table is built, so an @ marks each further place where it
        // belongs.
        std::vector<std::string> faults;  // after the folder's own path
    };
    const Case cases[] = {
        {"every built scene reads", [](ContentFolder&) {}, {}},
        {"the first level's document is missing", [](ContentFolder& f) { fs::remove(f.path() + "/scenes/Moon.json"); },
         {"/scenes/build-order.json: /1: scene \"Moon\" cannot be read (@/scenes/Moon.json: no such file), so the game "
          "cannot load it"}},
        {"a folder stands in its place",
         [](ContentFolder& f) {
             // The file has to go first, because a folder cannot be made under a name that a
             // regular file still holds.
             fs::remove(f.path() + "/scenes/Moon.json");
             fs::create_directories(f.path() + "/scenes/Moon.json");
         },
         {"/scenes/build-order.json: /1: scene \"Moon\" cannot be read (@/scenes/Moon.json: not a regular file), so "
          "the game cannot load it"}},
        {"the start scene is missing", [](ContentFolder& f) { fs::remove(f.path() + "/scenes/Intro.json"); },
         {"/scenes/build-order.json: /0: scene \"Intro\" cannot be read (@/scenes/Intro.json: no such file), so the "
          "game cannot load it",
          "/levels.json: /start: the game starts in \"Intro\", which cannot be read (@/scenes/Intro.json: no such "
          "file)"}},
        {"the start scene is not built",
         [](ContentFolder& f) {
             // Intro is now missing from the disk and from the build order, yet only the build
             // order is reported: a start scene that is not listed is not also reported as
             // unreadable.
             fs::remove(f.path() + "/scenes/Intro.json");
             f.write("scenes/build-order.json", R"(["Moon"])");
         },
         {"/levels.json: /start: the game starts in \"Intro\", which the build order (@/scenes/build-order.json) "
          "does not name, so the game cannot load it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round. The previous one is destroyed at the end of its round, which
        // matters because all rounds run in one test and so use the same path.
        ContentFolder folder;
        const std::string d = folder.path();
        // Leaves out the soundtrack, and the first case shows that this alone is no fault.
        folder.write("levels.json", R"({"start": "Intro", "scenes": {"intro": "Intro", "menu": "NewMenu"},
            "levels": [{"name": "MOON", "easy": "Moon", "hard": "Moon_HARD", "preview": "m", "hotSeatPreview": "m_MP"}]})");
        folder.write("scenes/build-order.json", R"(["Intro", "Moon"])");
        folder.write("scenes/Intro.json", R"({ "objects": [] })");
        folder.write("scenes/Moon.json", R"({ "objects": [] })");
        c.spoil(folder);
        ContentCheckReport report = app::checkContentFolder(d);
        std::vector<std::string> want;
        // Taken by copy because it is edited in place while the table is const. The folder's path
        // replaces each @ and is then put in front, so a text starting with /levels.json becomes
        // the full path to that file.
        for (std::string f : c.faults) {
            for (size_t at; (at = f.find('@')) != std::string::npos;) f.replace(at, 1, d);
            want.push_back(d + f);
        }
        EXPECT_EQ(report.faults.texts(), want);
        // Scenes only the flow moves to stay warnings until they are made.
        EXPECT_EQ(report.warnings.size(), 2u);
        for (const std::string& w : report.warnings.texts()) EXPECT_NE(w.find("has no document yet"), std::string::npos) << w;
    }
}

// The same broken material as in the checker's test, now met by the running game: the level must
// still load, with one line in the log and the default material on the object.
TEST(ContentFolderInTheGame, ABadMaterialIsLoggedWithItsFileAndTheLevelBuildsWithTheDefault) {
    ContentFolder folder;
    folder.write("scenes/build-order.json", R"(["Intro"])");
    folder.write("scenes/Intro.json", kSceneWithBadMaterial);
    folder.write("materials/Bad.json", kHugeNumberMaterial);

    Engine engine;
    app::PlatformOptions options;
    options.contentDir = folder.path();
    ASSERT_TRUE(app::installPlatform(engine, options));
    // Cleared after the platform is installed and before the scene is loaded, so the exact
    // comparison at the end sees only what loading and the first frame write.
    Log::clear();
    ASSERT_TRUE(engine.scenes().loadScene("Intro"));
    engine.step(1.0f / 72);
    GameObject* logo = engine.find("Logo");
    ASSERT_NE(logo, nullptr);
    auto* renderer = logo->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The material is dereferenced on the next line, so a null one has to end the test here.
    ASSERT_NE(renderer->sharedMaterial, nullptr);
    EXPECT_EQ(renderer->sharedMaterial->color, Color::white());
    // Comparing the whole log also proves that the bad file is reported once, and not again when
    // the frame is stepped.
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{folder.path() + "/materials/Bad.json: line 1, column 12: the number "
                                                                      "1e400 is out of range; drawn with the default material"}));
}

}  // namespace
