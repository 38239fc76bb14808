// The preference store, atomic writes and the file loader.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/FileLoader.h"
#include "platform/storage/Files.h"
#include "platform/storage/PreferenceStore.h"

using namespace yr;
namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own, named after the process id and the running test, so test
// processes running side by side do not meet. Two of these alive in one test would share a path,
// and the second constructor would empty the first one's folder.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("yarnrace-storage-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Some tests count or search the folder's entries, so anything left by an earlier run
        // under the same name has to go first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Locals are destroyed in reverse order, so a store declared after the TempDir is gone before
    // its folder is removed.
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Reads byte for byte, white space included. A file that cannot be opened gives an empty string,
// which the comparisons with real content then reject.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PreferenceStore, ValuesSurviveReopenAndTypesDoNotMix) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        // The inner block ends this store's life, so what is read further down has to come from
        // the file and not from the object's memory.
        auto store = PreferenceStore::open(path);
        EXPECT_EQ(store->getInt("CUP"), 0);
        EXPECT_EQ(store->getFloat("LUDO_SCORE"), 0.0f);
        EXPECT_EQ(store->getString("name"), "");
        store->setInt("CUP", 1);
        store->setFloat("LUDO_SCORE", 12.5f);
        // Quotes and SQL in the value show that it is stored as data and does not become part of a
        // statement.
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
    // A key of 1000 characters that was never written reads as absent, like a short one.
    EXPECT_EQ(store->getInt(std::string(1000, 'k')), 0);
}

TEST(PreferenceStore, CorruptFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        std::ofstream out(path);
        out << "this is not a database, it is a cat walking on the keyboard";
    }
    // The log is shared by the whole process. Clearing it here makes the count below cover this
    // opening alone.
    Log::clear();
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("CUP"), 0);
    store->setInt("CUP", 1);
    EXPECT_TRUE(store->lastWriteOk());
    bool keptAside = false;
    // The name only has to start with the original name and ".corrupt-"; what follows is left
    // open. The content check then shows that the old bytes were kept and not just a new file
    // made.
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) {
            keptAside = true;
            EXPECT_NE(slurp(e.path().string()).find("cat walking"), std::string::npos);
        }
    EXPECT_TRUE(keptAside);
    int lines = 0;
    // Each comparison adds 0 or 1, so this counts the lines that hold the word; the damage is to
    // be reported exactly once.
    for (auto& l : Log::lines()) lines += l.find("unreadable") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The store is closed before the path is opened again, so the 1 must come from a working
    // database now standing where the damaged file was.
    store.reset();
    EXPECT_EQ(PreferenceStore::open(path)->getInt("CUP"), 1);
}

TEST(PreferenceStore, AFileLockedByAnotherProgramIsLeftAloneAndTheSessionRunsInMemory) {
    // What a backup tool or a database browser may hold on the file, with
    // the file in rollback-journal mode (a writer there locks out readers).
    const char* locks[] = {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"};
    // In SQLite, IMMEDIATE keeps other writers out but still lets readers in, while EXCLUSIVE in
    // rollback-journal mode keeps out both. The store must act the same whether or not it could
    // have read the file.
    for (const char* lock : locks) {
        SCOPED_TRACE(lock);
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        // The temporary store ends with this statement. The file is left holding CUP = 3, and the
        // test has no store open when the other connection changes the journal mode.
        PreferenceStore::open(path)->setInt("CUP", 3);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // This has to come before the BEGIN, because SQLite does not change the journal mode
        // inside a transaction.
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
        // The 4 stays uncommitted until the COMMIT below, so the lock is held for the whole time
        // the store is open.
        ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = 4 WHERE key = 'CUP'", nullptr, nullptr, nullptr),
                  SQLITE_OK);

        Log::clear();
        // The lock is let go further down on this same thread, so waiting for it could only slow
        // the test; hence the duration of zero.
        auto store = PreferenceStore::open(path, std::chrono::milliseconds(0));
        store->setInt("LEVEL", 2);  // kept for the session
        EXPECT_EQ(store->getInt("LEVEL"), 2);
        // One line for the opening, the write and the read together: a session in memory does not
        // complain again at each write.
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines().at(0).find(path + " is locked by another program"), std::string::npos)
            << Log::lines().at(0);
        // A locked file must not be taken for a damaged one, or the player's real preferences
        // would be moved away.
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
        store.reset();

        // The other program's commit lands in the file; the session's value does not.
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        store = PreferenceStore::open(path);
        // 4 rather than 3 or 0 shows that the file was neither replaced nor written over.
        EXPECT_EQ(store->getInt("CUP"), 4);
        EXPECT_FALSE(store->hasKey("LEVEL"));
    }
}

TEST(PreferenceStore, AValueThatDoesNotFitItsTypeIsNamedAndReadsAsAbsent) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        // Two good rows written by the store itself; they must still be read when bad rows stand
        // beside them.
        auto store = PreferenceStore::open(path);
        store->setInt("IngameQuality", 4);
        store->setFloat("LUDO_SCORE", 12.0f);
    }
    // What a hand-edited file may hold.
    const struct {
        const char* key;
        // Pasted into the INSERT as SQL text, so the inner quotes make a text value. The whole
        // numbers sit at the edges of 32 bits: 4294967297 is 2^32 + 1 and would turn into 1 if it
        // were cut short, -2147483649 is one below the smallest int, and -2147483648 just fits.
        // 1e300 is beyond the range of a float.
        const char* row;  // kind, value
        // False means that the row is named once in the log and reads as absent through every
        // getter.
        bool fits;
    } rows[] = {
        {"CUP", "0, 4294967297", false},
        {"MULTIPLAYER", "0, -2147483649", false},
        {"SelectedCat", "0, 'two'", false},
        {"SelectedCatP2", "0, 2.5", false},
        {"PrevLevel", "0, -2147483648", true},
        {"SHADE_SCORE", "1, 'lots'", false},
        {"TANK_SCORE", "1, 1e300", false},
        {"SCRAM_SCORE", "1, 7", true},
        {"MULTIPLAYER_LEVEL", "2, 5", false},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (const auto& r : rows) {
        // Written through SQLite directly, since the store's setters could not produce such rows.
        // With no column list, the INSERT depends on the table's columns being key, kind and value
        // in that order.
        std::string sql = std::string("INSERT INTO prefs VALUES ('") + r.key + "', " + r.row + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);

    Log::clear();
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("IngameQuality"), 4);
    EXPECT_EQ(store->getFloat("LUDO_SCORE"), 12.0f);
    EXPECT_EQ(store->getInt("PrevLevel"), INT32_MIN);
    EXPECT_EQ(store->getFloat("SCRAM_SCORE"), 7.0f);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        // The quotes around the key are part of the search, so "SelectedCat" is not also counted
        // for the line about "SelectedCatP2".
        int named = 0;
        for (const std::string& l : Log::lines())
            named += l.find(path) != std::string::npos && l.find(std::string("\"") + r.key + "\"") != std::string::npos;
        EXPECT_EQ(named, r.fits ? 0 : 1);
        if (r.fits) continue;
        EXPECT_FALSE(store->hasKey(r.key));
        EXPECT_EQ(store->getInt(r.key), 0);
        EXPECT_EQ(store->getFloat(r.key), 0.0f);
        EXPECT_EQ(store->getString(r.key), "");
    }
    // Nothing is lost: the rows wait in the file until the game writes the key.
    store->setInt("CUP", 1);
    store.reset();
    Log::clear();
    store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("CUP"), 1);
    int kept = 0;
    // The warning comes again on reopening, which shows that the bad row is still in the file,
    // while the rewritten CUP now reads normally.
    for (const std::string& l : Log::lines()) kept += l.find("\"SelectedCat\"") != std::string::npos;
    EXPECT_EQ(kept, 1);
}

TEST(Files, AtomicWriteKeepsOldContentWhenTheWriteFails) {
    TempDir dir;
    std::string path = dir.file("savedTrack.json");
    ASSERT_TRUE(files::writeTextAtomic(path, "old"));
    EXPECT_EQ(slurp(path), "old");

    // A file size limit makes the write fail part way, as a full disk would.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The 10000 characters
    // written below go far beyond 64 bytes.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    bool ok = files::writeTextAtomic(path, std::string(10000, 'x'), &error);
    // The limit and the handler belong to the whole process, so both are put back before any
    // expectation can fail and print.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(slurp(path), "old");
    int files = 0;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) (void)e, ++files;
    EXPECT_EQ(files, 1);  // no temporary left behind

    // A missing parent folder is a failure and is not created on the way. The error argument may
    // be left out.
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
    // The call hands back a request at once, and the test keeps it to read the result after the
    // frame has been stepped.
    auto ok = loader.load("file://" + good);
    auto missing = loader.load("file://" + dir.file("missing.json"));
    // An empty name gives the path of the folder itself.
    auto folder = loader.load("file://" + dir.file(""));
    auto http = loader.load("http://example.com/track.json");
    EXPECT_FALSE(ok->done);
    // One step finishes all four requests, the failed ones included, so a caller that waits on
    // done is not left hanging by an error.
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
