// The replay file: what goes in comes back, frame after frame; files that
// are no replay of this game are refused with one line; a file cut short
// gives what it holds and says where it stopped.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/replay/ReplayFile.h"
#include "support/TempDir.h"

using namespace yr;
using namespace yr::replay;

namespace {

// Writes replays to a temporary folder, reads them back and compares headers, controls and frames
// with what went in. sampleHeader and sampleFrames give the same data on each call, so a test can
// rebuild what a file should hold instead of keeping it, and can work out byte offsets from a
// second, shorter file. The other tests cut, alter or extend the bytes of a good file and check
// how far the reader gets and the message it leaves. A file that is refused gives no reader at
// all, while one that breaks off later gives its whole frames first and then an ending text.
constexpr const char* kVersion = "9.8.7";

Header sampleHeader() {
    Header h;
    h.gameVersion = kVersion;
    // Takes 48 bits, so a seed cut down to 32 would come back different.
    h.seed = 0xDEADBEEFCAFEull;
    h.scene = "SHOEMOUNTAIN_EASY";
    h.windowed = true;
    // An integer, a string, a float and an empty string: the value has to come back with its type
    // as well as its content.
    h.storedKeys = {{"CUPSCORE_LUDO", 12}, {"SelectedCat", std::string("TANK")}, {"bestTime_FOOT", 61.25f},
                    {"empty", std::string()}};
    h.dataFiles = {{"SHOEMOUNTAIN_EASY_savedTrack.json", "{\"savedPositionsJSON\":[{\"x\":1,\"y\":0,\"z\":2}]}"},
                   {"savedTrack.json", ""}};
    return h;
}

// Frames in which different parts change: the time, a hand, keys from both
// sources, the head, and a field list that grows and shrinks.
std::vector<Frame> sampleFrames() {
    std::vector<Frame> frames;
    Frame f;
    f.frameTime = 1.0f / 72.0f;
    f.hash = 1;
    f.digests = {1, 2, 3};
    frames.push_back(f);

    f.hash = 0xFFFFFFFFFFFFFFFFull;  // nothing else changes
    frames.push_back(f);

    f.frameTime = 0.0371f;
    HandState& right = f.controls.controller.hand(Hand::Right);
    right.connected = true;
    right.trigger = 0.5f;
    right.primary.set(true);
    right.orientation = Quaternion{0.1f, -0.2f, 0.3f, 0.927f};
    right.position = {0.2f, -0.3f, 0.1f};
    right.touchPosition = {-1, 0.25f};
    right.linearAcceleration = {0, -0.0f, 9.5f};
    f.controls.keys[0][int(Key::Space)] = {true, true, false};
    f.controls.keys[1][int(Key::Escape)] = {false, true, true};
    f.controls.pointers[1][0] = {true, false, false};
    f.controls.pointerPosition = {640, 360};
    f.controls.mouseMotion = {-3, 4};
    f.digests = {1, 7, 3, 0xBEEF, 0x8001};
    frames.push_back(f);

    f.controls.controller.head = Quaternion{0, 0.7071f, 0, 0.7071f};
    f.controls.controller.headPosition = Vector3{0.01f, -0.02f, 0.03f};
    f.controls.controller.levelled = true;  // a headset's frame
    right.primary.set(false);
    f.controls.keys[0][int(Key::Space)] = {true, false, false};
    f.digests = {9};
    frames.push_back(f);

    f.controls.controller.head.reset();
    f.controls.controller.headPosition.reset();
    f.controls.controller.levelled = false;
    f.controls.controller.hand(Hand::Left).back.click();
    f.digests = {};
    f.frameTime = 1.0f / 72.0f;
    frames.push_back(f);
    return frames;
}

void expectSame(const Frame& a, const Frame& b) {
    EXPECT_EQ(std::memcmp(&a.frameTime, &b.frameTime, 4), 0);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_TRUE(sameDigests(a, b)) << a.entryCount() << " entries against " << b.entryCount();
    EXPECT_EQ(encodeControls(a.controls), encodeControls(b.controls));
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The writer is gone when this returns, so callers read a finished file. The folder must outlive
// the path. Failures are only recorded, because a function that returns a value cannot use ASSERT.
std::string writeSample(const test::TempDir& dir) {
    const std::string path = dir.file("run.yrr");
    std::string error;
    auto w = Writer::create(path, sampleHeader(), error);
    EXPECT_TRUE(w) << error;
    for (const Frame& f : sampleFrames()) EXPECT_TRUE(w->write(f));
    return path;
}

TEST(ReplayFile, HeaderAndEveryFrameReadBackAsWritten) {
    test::TempDir dir;
    const std::string path = writeSample(dir);
    std::string error;
    auto r = Reader::open(path, kVersion, error);
    ASSERT_TRUE(r) << error;
    const Header& h = r->header();
    const Header want = sampleHeader();
    EXPECT_EQ(h.gameVersion, want.gameVersion);
    EXPECT_EQ(h.seed, want.seed);
    EXPECT_EQ(h.scene, want.scene);
    EXPECT_TRUE(h.windowed);
    ASSERT_EQ(h.storedKeys.size(), want.storedKeys.size());
    for (size_t i = 0; i < want.storedKeys.size(); ++i) {
        EXPECT_EQ(h.storedKeys[i].key, want.storedKeys[i].key);
        EXPECT_EQ(h.storedKeys[i].value, want.storedKeys[i].value) << want.storedKeys[i].key;
    }
    ASSERT_EQ(h.dataFiles.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(h.dataFiles[i].name, want.dataFiles[i].name);
        EXPECT_EQ(h.dataFiles[i].content, want.dataFiles[i].content);
    }
    const std::vector<Frame> frames = sampleFrames();
    Frame f;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Names the frame's index in any failure inside the loop.
        SCOPED_TRACE(i);
        ASSERT_TRUE(r->next(f));
        expectSame(f, frames[i]);
    }
    // Three signs of a file that ends where a frame ends: no further frame, no ending text, and
    // the reader at the end.
    EXPECT_FALSE(r->next(f));
    EXPECT_EQ(r->ending(), "");
    EXPECT_TRUE(r->atEnd());
}

TEST(ReplayFile, ControlsKeepEveryEdgeOfEverySource) {
    // Each source's own state, edges within a frame included, and the hands'
    // buttons as the backend gave them.
    Controls c;
    c.keys[0][int(Key::A)] = {false, true, true};   // tapped within the frame
    c.keys[1][int(Key::A)] = {true, true, true};    // up and down again
    c.keys[0][int(Key::F12)] = {false, false, true};
    c.pointers[0][2] = {true, true, false};
    c.controller.hand(Hand::Left).touch.setWithEdges(false, true, true);
    // decodeControls gets a bare pointer without a length, so the buffer has to hold
    // controlsSize() bytes. The temporary buffer lives until the end of this statement, long
    // enough for the call.
    const Controls back = decodeControls(encodeControls(c).data());
    EXPECT_EQ(encodeControls(back), encodeControls(c));
    // Looks at the decoded fields themselves: a flag lost in encoding would be missing from both
    // sides of the comparison above.
    const ButtonEdges a = back.keys[1][int(Key::A)];
    EXPECT_TRUE(a.held && a.pressed && a.released);
    const ButtonState& touch = back.controller.hands[int(Hand::Left)].touch;
    EXPECT_TRUE(touch.pressed && touch.released && !touch.held);
    EXPECT_EQ(encodeControls(c).size(), controlsSize());
}

TEST(ReplayFile, AFrameInWhichLittleChangesTakesAFewBytes) {
    test::TempDir dir;
    std::string error;
    auto w = Writer::create(dir.file("quiet.yrr"), sampleHeader(), error);
    ASSERT_TRUE(w) << error;
    Frame f;
    f.frameTime = 1.0f / 72.0f;
    // Many fields, so that writing them all again for the second frame could not fit the limit
    // below.
    f.digests.assign(400, 0x1234);
    ASSERT_TRUE(w->write(f));
    // Counts the header and the first, full frame, which are taken off to leave the second frame's
    // cost.
    const uint64_t first = w->bytes();
    f.hash = 42;
    f.digests[17] = 0x4321;
    f.controls.controller.hand(Hand::Right).trigger = 0.75f;
    ASSERT_TRUE(w->write(f));
    // Length, flags, one run of controls, the hash, the count, one run of fields.
    EXPECT_LE(w->bytes() - first, 24u);
}

TEST(ReplayFile, FramesAreOnDiskAsSoonAsTheyAreWritten) {
    // What a run that is killed leaves: every frame it finished, with the
    // writer never closed.
    test::TempDir dir;
    const std::string path = dir.file("live.yrr");
    std::string error;
    auto w = Writer::create(path, sampleHeader(), error);
    ASSERT_TRUE(w) << error;
    const std::vector<Frame> frames = sampleFrames();
    for (size_t n = 1; n <= frames.size(); ++n) {
        ASSERT_TRUE(w->write(frames[n - 1]));
        // Opens the file afresh after each frame while w still holds it open, so data kept back in
        // the writer would show as a missing frame.
        auto r = Reader::open(path, kVersion, error);
        ASSERT_TRUE(r) << error;
        Frame f;
        while (r->next(f)) {
        }
        EXPECT_EQ(r->framesRead(), long(n));
        // An empty ending also rules out half a record after the last whole frame.
        EXPECT_EQ(r->ending(), "");
    }
}

TEST(ReplayFile, AFileCutShortPlaysAsFarAsItGoesAndSaysWhere) {
    test::TempDir dir;
    const std::vector<uint8_t> whole = fileBytes(writeSample(dir));
    // Where the last frame's record starts: the file without it.
    std::string error;
    size_t lastStart = 0;
    {
        auto w = Writer::create(dir.file("four.yrr"), sampleHeader(), error);
        const auto frames = sampleFrames();
        // Stops one short of the end: four of the five frames. Equal input gives equal bytes, so
        // the length reached here is also where the fifth record starts in the whole file.
        for (size_t i = 0; i + 1 < frames.size(); ++i) w->write(frames[i]);
        lastStart = size_t(w->bytes());
    }
    // A cut exactly at lastStart would be a complete file of four frames, so the cuts start one
    // byte later and end one byte before the whole.
    for (size_t cut = lastStart + 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto r = Reader::fromBytes({whole.begin(), whole.begin() + long(cut)}, "cut.yrr", kVersion, error);
        ASSERT_TRUE(r) << error;
        Frame f;
        while (r->next(f)) {
        }
        EXPECT_EQ(r->framesRead(), 4);
        EXPECT_EQ(r->ending(), "the recording ends after frame 4: frame 5 at byte " + std::to_string(lastStart) +
                                   " is cut short");
    }
}

TEST(ReplayFile, WhatIsNoReplayOfThisGameIsRefusedInOneLine) {
    test::TempDir dir;
    const std::vector<uint8_t> good = fileBytes(writeSample(dir));
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    const std::string text = "{\"savedPositionsJSON\":[]}";
    auto headerOnly = [&](const Header& h) {
        std::string error;
        Writer::create(dir.file("header.yrr"), h, error);
        return fileBytes(dir.file("header.yrr"));
    };
    // A file name that would reach out of the fresh data folder, or one and
    // a scene name that a message could not show on one line.
    Header out = sampleHeader();
    out.dataFiles = {{"../prefs.db", "x"}};
    Header unprintableFile = sampleHeader();
    unprintableFile.dataFiles = {{"track\n.json", "x"}};
    Header unprintableScene = sampleHeader();
    unprintableScene.scene = "SHOE\rMOUNTAIN";
    // A header of a few bytes, whose length is one byte (at 12): told one
    // byte short, its last field cannot be read.
    Header small;
    small.gameVersion = kVersion;
    std::vector<uint8_t> shortened = headerOnly(small);
    shortened[12] -= 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string version;
        std::string error;
    } cases[] = {
        {"empty", {}, kVersion, "x.yrr is not a replay"},
        {"a track file", {text.begin(), text.end()}, kVersion, "x.yrr is not a replay"},
        {"the magic alone", {good.begin(), good.begin() + 8}, kVersion, "x.yrr is not a replay"},
        {"a later format", with(8, {uint8_t(kFormatVersion + 1), 0, 0, 0}), kVersion,
         "x.yrr is a replay of format " + std::to_string(kFormatVersion + 1) + "; this game reads format " +
             std::to_string(kFormatVersion)},
        {"another game version", good, "1.0.0",
         "x.yrr was recorded by yarnrace 9.8.7; this is 1.0.0, which plays only its own replays"},
        {"a header cut short", {good.begin(), good.begin() + 20}, kVersion, "x.yrr: the replay's header is cut short"},
        // The header's length one byte short: its last key cannot be read.
        {"a damaged header", shortened, kVersion, "x.yrr: the replay's header is damaged"},
        {"a file out of the folder", headerOnly(out), kVersion, "x.yrr: the replay's header is damaged"},
        {"a file name with a line break", headerOnly(unprintableFile), kVersion,
         "x.yrr: the replay's header is damaged"},
        {"a scene name with a return", headerOnly(unprintableScene), kVersion, "x.yrr: the replay's header is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Reader::fromBytes(c.bytes, "x.yrr", c.version, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_EQ(Reader::open(dir.file("missing.yrr"), kVersion, error), nullptr);
    EXPECT_EQ(error, "cannot read the replay " + dir.file("missing.yrr") + ": No such file or directory");
    // A folder opens like a file and fails only when read: refused, not thrown.
    std::filesystem::create_directory(dir.file("folder.yrr"));
    EXPECT_EQ(Reader::open(dir.file("folder.yrr"), kVersion, error), nullptr);
    EXPECT_EQ(error, "cannot read the replay " + dir.file("folder.yrr") + ": it is a folder, not a file");
}

// What a file holds, not what it claims, decides what reading it costs.
TEST(ReplayFile, AFrameClaimingMillionsOfEntriesKeepsOnlyTheDigestsItWrote) {
    test::TempDir dir;
    const std::string path = dir.file("claims.yrr");
    std::string error;
    {
        auto w = Writer::create(path, sampleHeader(), error);
        ASSERT_TRUE(w) << error;
        Frame f;
        f.frameTime = 1.0f / 72.0f;
        f.digests = {5, 6};
        f.zerosAfter = kMaxEntries - 2;  // the reader's own limit, all but two of them zeros
        for (int i = 0; i < 3; ++i) {
            f.hash = uint64_t(i);
            f.digests[1] = uint16_t(6 + i);
            ASSERT_TRUE(w->write(f));
        }
        f.zerosAfter += 1;  // one past the limit
        ASSERT_TRUE(w->write(f));
    }
    auto r = Reader::open(path, kVersion, error);
    ASSERT_TRUE(r) << error;
    Frame f;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(r->next(f)) << r->ending();
        EXPECT_EQ(f.entryCount(), kMaxEntries);
        EXPECT_EQ(f.digests, (std::vector<uint16_t>{5, uint16_t(6 + i)})) << "the zeros are not spelled out";
        EXPECT_EQ(f.digest(kMaxEntries - 1), 0);
    }
    EXPECT_FALSE(r->next(f));
    EXPECT_NE(r->ending().find("frame 4 at byte "), std::string::npos) << r->ending();
    EXPECT_NE(r->ending().find("is damaged"), std::string::npos) << r->ending();
}

#if !defined(__SANITIZE_ADDRESS__)
// Plays the file under a 2 GB address limit; 0 when its five frames play and
// the sixth record, at `framesEnd`, stops it as damaged.
int playUnderTwoGigabytes(const std::string& path, uintmax_t framesEnd) {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = rlim_t(2) << 30;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    std::string error;
    auto r = Reader::open(path, kVersion, error);
    if (!r) return 4;
    Frame f;
    long n = 0;
    while (r->next(f)) ++n;
    const std::string want = "frame 6 at byte " + std::to_string(framesEnd) + " is damaged";
    return n == 5 && r->ending().find(want) != std::string::npos ? 0 : 5;
}

// A recording is read as it plays, never whole: under a 2 GB address limit a
// 3 GB file plays its frames. The file is sparse: its frames, then zeros up
// to 3 GB, where the first zero is a record too short to be a frame.
TEST(ReplayFile, AFileLargerThanMemoryPlaysAsItIsRead) {
    test::TempDir dir;
    const std::string path = writeSample(dir);
    const uintmax_t framesEnd = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, uintmax_t(3) << 30);
    EXPECT_EXIT(_exit(playUnderTwoGigabytes(path, framesEnd)), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(ReplayFile, ADamagedFrameEndsThePlayThere) {
    test::TempDir dir;
    std::vector<uint8_t> bytes = fileBytes(writeSample(dir));
    // The record is as long as it says, so the reader has to find fault with its content; a
    // missing byte would make it cut short instead.
    bytes.push_back(3);  // a record of three bytes: flags 0xFF and two more
    bytes.insert(bytes.end(), {0xFF, 0, 0});
    std::string error;
    auto r = Reader::fromBytes(bytes, "x.yrr", kVersion, error);
    ASSERT_TRUE(r) << error;
    Frame f;
    while (r->next(f)) {
    }
    EXPECT_EQ(r->framesRead(), 5);
    // rfind with position 0 matches only at the start, which leaves the byte offset after it open.
    EXPECT_EQ(r->ending().rfind("the recording ends after frame 5: frame 6 at byte ", 0), 0u) << r->ending();
    EXPECT_NE(r->ending().find("is damaged"), std::string::npos);
}

}  // namespace
