// Every file of the fuzz corpus (tests/fuzz/corpus/<target>/), the
// reproducers of faults found by fuzzing among them, through the same entry
// points as the fuzz programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzTargets.h"
#include "platform/core/Log.h"

namespace {

TEST(FuzzCorpus, EveryFileIsHandledAsItShouldBe) {
    namespace fs = std::filesystem;
    yr::fuzz::prepare();
    for (const yr::fuzz::Target& target : yr::fuzz::targets()) {
        const fs::path dir = fs::path(YARNRACE_FUZZ_CORPUS) / target.name;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        EXPECT_FALSE(files.empty()) << "no corpus for " << target.name << " in " << dir;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(target.run(text.str()), "") << file;
            yr::Log::clear();
        }
    }
}

}  // namespace
