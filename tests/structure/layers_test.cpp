// The source folders in layers: every include points down, so no two folders
// lean on each other and the engine layer knows nothing of the game. The
// compiler cannot see this (every folder includes from src/), so the sources
// are read here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom first. A file may include its own folder's files and those of any
// lower layer; folders of one layer stay out of each other. The bots play
// the game and the program sets them going, so app/ sits on bots/.
const std::vector<std::vector<std::string>> kLayers = {
    {"platform"},
    {"game"},
    {"game/art"},
    {"sound", "narrator", "cosmetics", "camera"},
    {"track"},
    {"objects"},
    {"racer"},
    {"ai"},
    {"aiming"},
    {"flow"},
    {"bots"},
    {"app"},
};

// "game/art/StandingsArt.h" -> "game/art"; "racer/Kitten.h" -> "racer".
std::string folderOf(const std::string& path) {
    if (path.rfind("game/art/", 0) == 0) return "game/art";
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct Include {
    std::string file;  // as under src/
    int line;
    std::string target;
};

std::vector<Include> includesUnder(const fs::path& src) {
    static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, quoted))
                out.push_back({fs::relative(entry.path(), src).generic_string(), n, m[1].str()});
        }
    }
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

TEST(Layers, EveryIncludePointsDownAndEveryFolderHasItsLayer) {
    std::map<std::string, size_t> layerOf;
    for (size_t i = 0; i < kLayers.size(); ++i)
        for (const std::string& f : kLayers[i]) layerOf[f] = i;
    const fs::path src = fs::path(YARNRACE_SOURCE_DIR) / "src";

    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory()) {
            EXPECT_TRUE(layerOf.count(entry.path().filename().string()))
                << "src/" << entry.path().filename().string() << " has no layer in this test's table";
        }

    const std::vector<Include> includes = includesUnder(src);
    ASSERT_GT(includes.size(), 500u) << "the sources were not found under " << src;
    for (const Include& inc : includes) {
        const std::string from = folderOf(inc.file), to = folderOf(inc.target);
        if (from == to || !layerOf.count(from) || !layerOf.count(to)) continue;
        const size_t a = layerOf[from], b = layerOf[to];
        EXPECT_TRUE(b < a) << "src/" << inc.file << ":" << inc.line << " includes \"" << inc.target
                                  << "\", but " << from << (b == a ? " and " : " sits below ") << to
                                  << (b == a ? " share a layer" : "");
    }
}

}  // namespace
