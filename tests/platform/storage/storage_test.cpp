// The preference store, atomic writes and the file loader.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/FileLoader.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"

using namespace yr;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("yarnrace-storage-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PreferenceStore, ValuesSurviveReopenAndTypesDoNotMix) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        auto store = PreferenceStore::open(path);
        EXPECT_EQ(store->getInt("CUP"), 0);
        EXPECT_EQ(store->getFloat("LUDO_SCORE"), 0.0f);
        EXPECT_EQ(store->getString("name"), "");
        store->setInt("CUP", 1);
        store->setFloat("LUDO_SCORE", 12.5f);
        store->setString("name", "it's \"quoted\"; DROP TABLE prefs;--");
        store->setInt("overwritten", 1);
        store->setFloat("overwritten", 2.5f);  // a key holds one value of one type
        store->setInt("gone", 3);
        store->deleteKey("gone");
        EXPECT_TRUE(store->lastWriteOk());
    }  // no flush, no close call: every write is already committed
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("CUP"), 1);
    EXPECT_EQ(store->getFloat("LUDO_SCORE"), 12.5f);
    EXPECT_EQ(store->getString("name"), "it's \"quoted\"; DROP TABLE prefs;--");
    EXPECT_EQ(store->getFloat("overwritten"), 2.5f);
    EXPECT_EQ(store->getInt("overwritten"), 0);        // read with another type: absent
    EXPECT_EQ(store->getString("CUP"), "");            // likewise
    EXPECT_EQ(store->getFloat("CUP"), 0.0f);
    EXPECT_FALSE(store->hasKey("gone"));
    EXPECT_EQ(store->getInt(std::string(1000, 'k')), 0);
}

TEST(PreferenceStore, CorruptFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        std::ofstream out(path);
        out << "this is not a database, it is a cat walking on the keyboard";
    }
    Log::clear();
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("CUP"), 0);
    store->setInt("CUP", 1);
    EXPECT_TRUE(store->lastWriteOk());
    bool keptAside = false;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) {
            keptAside = true;
            EXPECT_NE(slurp(e.path().string()).find("cat walking"), std::string::npos);
        }
    EXPECT_TRUE(keptAside);
    int lines = 0;
    for (auto& l : Log::lines()) lines += l.find("unreadable") != std::string::npos;
    EXPECT_EQ(lines, 1);
    store.reset();
    EXPECT_EQ(PreferenceStore::open(path)->getInt("CUP"), 1);
}

TEST(Files, AtomicWriteKeepsOldContentWhenTheWriteFails) {
    TempDir dir;
    std::string path = dir.file("savedTrack.json");
    ASSERT_TRUE(files::writeTextAtomic(path, "old"));
    EXPECT_EQ(slurp(path), "old");

    // A file size limit makes the write fail part way, as a full disk would.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    bool ok = files::writeTextAtomic(path, std::string(10000, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(slurp(path), "old");
    int files = 0;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) (void)e, ++files;
    EXPECT_EQ(files, 1);  // no temporary left behind

    EXPECT_FALSE(files::writeTextAtomic(dir.file("no/such/folder/x.json"), "x"));
    EXPECT_TRUE(files::writeTextAtomic(path, "new"));
    EXPECT_EQ(slurp(path), "new");
}

TEST(FileLoader, CompletesOnTheNextFrameWithTextOrError) {
    TempDir dir;
    std::string good = dir.file("good.json");
    ASSERT_TRUE(files::writeTextAtomic(good, "{\"a\":1}"));
    Engine engine;
    auto& loader = engine.files();
    auto ok = loader.load("file://" + good);
    auto missing = loader.load("file://" + dir.file("missing.json"));
    auto folder = loader.load("file://" + dir.file(""));
    auto http = loader.load("http://example.com/track.json");
    EXPECT_FALSE(ok->done);
    engine.step(0.02f);
    for (auto* r : {ok.get(), missing.get(), folder.get(), http.get()}) EXPECT_TRUE(r->done) << r->url;
    EXPECT_EQ(ok->error, "");
    EXPECT_EQ(ok->text, "{\"a\":1}");
    EXPECT_NE(missing->error.find("no such file"), std::string::npos);
    EXPECT_NE(folder->error.find("not a regular file"), std::string::npos);
    EXPECT_NE(http->error.find("only file://"), std::string::npos);
    EXPECT_TRUE(missing->text.empty());
}

}  // namespace
