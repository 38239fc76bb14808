// Text from outside (a recording's header, a command-line value) reaches a
// message as a short excerpt, once: a 10 KB name gives a line of a few words.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CommandLine.h"
#include "app/ReplayRun.h"
#include "platform/core/Excerpt.h"
#include "platform/core/Log.h"
#include "platform/replay/ReplayFile.h"
#include "support/TempDir.h"

using namespace yr;

namespace {

// How many separate stretches of `c` the text holds: each showing of a value.
size_t stretchesOf(const std::string& text, char c) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) n += text[i] == c && (i == 0 || text[i - 1] != c);
    return n;
}

}  // namespace

TEST(OutsideText, AnExcerptIsOneShortLineCutAtACharactersEdge) {
    const std::string tenKilobytes(10240, 'S');
    const struct {
        std::string in, out;
    } cases[] = {
        {"SHOEMOUNTAIN_EASY", "SHOEMOUNTAIN_EASY"},
        {tenKilobytes, std::string(kExcerptChars, 'S') + "..."},
        {"line\nbreak\rand\x1b[2Jescape\x7f", "line?break?and?[2Jescape?"},
        {"\xc2\x85" "C1", "?C1"},                          // a C1 control, as UTF-8
        {"bad \xff\xfe utf8 \xe2\x82", "bad ?? utf8 ??"},  // broken and cut-short characters
        {"\xc0\xaf", "??"},                                // an overlong '/'
        // 40 characters of three bytes each, then more: cut after the 40th, not inside one.
        {[] { std::string s; for (int i = 0; i < 45; ++i) s += "\xe2\x82\xac"; return s; }(),
         [] { std::string s; for (size_t i = 0; i < kExcerptChars; ++i) s += "\xe2\x82\xac"; return s + "..."; }()},
    };
    for (const auto& c : cases) EXPECT_EQ(excerpt(c.in), c.out) << c.in.substr(0, 60);
}

TEST(OutsideText, ARejectedPrefShowsItsValueOnceAndShort) {
    const std::string value(10240, '7');
    for (const std::string& arg : {"SelectedCat=" + value + "x", "LUDO_SCORE=" + value + "x", "NO_SUCH_" + value + "=1"}) {
        const app::ParseResult r = app::parseCommandLine({"--pref", arg});
        ASSERT_FALSE(r.error.empty());
        EXPECT_LT(r.error.size(), 200u) << r.error.substr(0, 300);
        EXPECT_EQ(stretchesOf(r.error, '7'), 1u) << r.error;
    }
    // The key it names, so the player knows which.
    EXPECT_NE(app::parseCommandLine({"--pref", "SelectedCat=" + value + "x"}).error.find("--pref SelectedCat"),
              std::string::npos);
}

TEST(OutsideText, ARecordingOfAnUnknownSceneIsRefusedInOneShortLine) {
    test::TempDir dir;
    const std::string path = dir.file("long-scene.yrr");
    replay::Header h;
    h.gameVersion = YARNRACE_VERSION;
    h.scene = std::string(10240, 'Z');
    std::string error;
    ASSERT_TRUE(replay::Writer::create(path, h, error)) << error;

    app::Options opt;
    opt.replay = path;
    opt.headless = true;
    Log::clear();
    ::testing::internal::CaptureStderr();
    const int code = app::playReplay(opt);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said.substr(0, 300);
    EXPECT_LT(said.size(), path.size() + 160) << said.substr(0, 300);
    EXPECT_NE(said.find(path + " starts in the scene 'ZZZZ"), std::string::npos) << said.substr(0, 300);
    for (const std::string& line : Log::lines()) EXPECT_LT(line.size(), 200u) << line.substr(0, 300);
}
