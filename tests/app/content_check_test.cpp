// The content checker as the program runs it: over a folder on disk, with the
// platform installed as the game has it.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Platform.h"

using namespace yr;

namespace {

TEST(ContentCheck, ShippedContentHasNoFaults) {
    ContentCheckReport report = app::checkContentFolder(YARNRACE_SOURCE_DIR "/content");
    for (const std::string& line : report.faults.texts()) ADD_FAILURE() << line;
}

TEST(ContentCheck, FolderFaultsNameTheFilesAsOnDisk) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("yarnrace-content-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    auto write = [&](const char* path, const char* text) { std::ofstream(dir / path) << text; };
    write("scenes/build-order.json", R"(["Intro"])");
    write("scenes/Intro.json", R"({ "objects": [ { "name": "Logo", "components": [ { "type": "Camera", "fov": 60 } ] } ] })");
    write("scenes/Extra.json", "{}");
    write("prefabs/Lamp.json", R"({ "name": "Lamp", "layer": "UI" })");
    write("prefabs/notes.txt", "not a document");

    ContentCheckReport report = app::checkContentFolder(dir.string());
    const std::string d = dir.string();
    EXPECT_EQ(report.faults.texts(),
              (std::vector<std::string>{
                  d + "/scenes/build-order.json: (root): scene \"Extra\" (" + d + "/scenes/Extra.json) is not in the build order",
                  d + "/scenes/Intro.json: /objects/0/components/0/fov: Camera has no field \"fov\"",
              }));
    EXPECT_EQ(report.scenes, 2u);
    EXPECT_EQ(report.prefabs, 1u);
    fs::remove_all(dir);
}

}  // namespace
