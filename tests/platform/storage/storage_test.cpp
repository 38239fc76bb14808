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
#include "platform/render/ScreenOverlay.h"
#include "support/VrFixture.h"

using namespace yr;
namespace fs = std::filesystem;

namespace {

// A folder of its own for the running test, emptied when made and deleted when it goes out of
// scope. Tests declare it before their stores, so the stores are destroyed first and their files
// are closed by the time the folder goes.
class TempDir {
public:
    TempDir() {
        // The process id keeps parallel test processes apart and the test's name keeps tests
        // within one process apart. Two of these alive in one test would share a path, and the
        // second would wipe the first; the loops below declare theirs inside the body, so the
        // previous one is gone before the next is made.
        path_ = fs::temp_directory_path() / ("yarnrace-storage-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have died before its destructor ran. A path that
        // does not exist is no error here.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Only joins the path and creates nothing. An empty name gives the folder itself with a
    // trailing separator, which the engine and loader tests use.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Reads the whole file. One that cannot be opened gives an empty string, so a match with non-empty
// text also proves the file is there.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PreferenceStore, ValuesSurviveReopenAndTypesDoNotMix) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        auto store = PreferenceStore::open(path);
        // Keys that were never written read as zero or an empty string, one check for each type.
        EXPECT_EQ(store->getInt("CUP"), 0);
        EXPECT_EQ(store->getFloat("LUDO_SCORE"), 0.0f);
        EXPECT_EQ(store->getString("name"), "");
        store->setInt("CUP", 1);
        // 12.5 and 2.5 are exact in binary, so the exact comparisons after reopening are sound.
        store->setFloat("LUDO_SCORE", 12.5f);
        // Quotes, a semicolon and a comment mark would break a statement built by pasting text
        // together; the value has to come back byte for byte as plain data.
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
    // A very long key is looked up like any other and is merely absent.
    EXPECT_EQ(store->getInt(std::string(1000, 'k')), 0);
}

TEST(PreferenceStore, CorruptFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        std::ofstream out(path);
        // Plain text without the header of an SQLite database, so it cannot be read as one.
        out << "this is not a database, it is a cat walking on the keyboard";
    }
    Log::clear();
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("CUP"), 0);
    store->setInt("CUP", 1);
    EXPECT_TRUE(store->lastWriteOk());
    bool keptAside = false;
    // Only the start of the kept file's name is fixed, so the folder is searched for the prefix
    // instead of an exact name. The content is compared too: the old bytes must have been moved
    // aside, not replaced.
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) {
            keptAside = true;
            EXPECT_NE(slurp(e.path().string()).find("cat walking"), std::string::npos);
        }
    EXPECT_TRUE(keptAside);
    int lines = 0;
    // Each matching line adds one, so the check below wants exactly one report, neither silence
    // nor a repeat.
    for (auto& l : Log::lines()) lines += l.find("unreadable") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // Closes the store first, so the next line reads what reached the file and not what this store
    // holds in memory.
    store.reset();
    EXPECT_EQ(PreferenceStore::open(path)->getInt("CUP"), 1);
}

// Another program (a backup tool, a database browser) holding the file,
// with the file in rollback-journal mode (a writer there locks out readers).
struct HeldFile {
    // Open while the file is held and null after letGo(), which is how the destructor knows
    // whether there is still something to close.
    sqlite3* other = nullptr;
    // The file must already hold a prefs table, and no store may have it open. `lock` is the
    // statement that begins the transaction, and so decides how much others are shut out. The
    // checks are EXPECT because ASSERT returns from the function, which a constructor does not
    // allow.
    HeldFile(const std::string& path, const char* lock) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // Has to come before the transaction: SQLite cannot switch into or out of write-ahead
        // logging inside one, and leaving that mode needs the file to itself.
        EXPECT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
        // Stays uncommitted until letGo(), so 4 is seen by no other connection before then. Where
        // the table has no CUP row the update changes nothing and still returns SQLITE_OK.
        EXPECT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = 4 WHERE key = 'CUP'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // The commit publishes the 4 and releases the lock in one go.
    void letGo() {
        EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        other = nullptr;
    }
    // If a test ends early, closing the connection rolls the open transaction back.
    ~HeldFile() {
        if (other) sqlite3_close(other);
    }
};

TEST(PreferenceStore, AFileHeldByAnotherProgramGetsTheSessionsWritesOnceItIsFree) {
    // BEGIN IMMEDIATE shuts out other writers but lets readers in, so the session still sees the
    // committed 3. BEGIN EXCLUSIVE in rollback-journal mode shuts out readers as well, so CUP
    // reads as absent, which is 0.
    const struct {
        const char* lock;
        int cupWhileHeld;  // what the session can read of the file meanwhile
    } locks[] = {{"BEGIN IMMEDIATE", 3}, {"BEGIN EXCLUSIVE", 0}};
    for (const auto& c : locks) {
        SCOPED_TRACE(c.lock);
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        {
            auto first = PreferenceStore::open(path);
            first->setInt("CUP", 3);
            first->setFloat("SHOEMOUNTAIN_EASY", 40.0f);
        }
        HeldFile held(path, c.lock);

        Log::clear();
        auto store = PreferenceStore::open(path, std::chrono::milliseconds(0));
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_NE(Log::lines().at(0).find(path + " is locked by another program"), std::string::npos)
            << Log::lines().at(0);
        EXPECT_FALSE(store->savesToFile());
        EXPECT_TRUE(store->lockedByAnotherProgram());
        EXPECT_EQ(store->getInt("CUP"), c.cupWhileHeld);
        // What the session wins is kept, and nobody is told it was saved.
        store->setInt("GoldTrophy", 1);
        store->setFloat("SHOEMOUNTAIN_EASY", 31.5f);
        // The write did not reach the file, yet the next line reads the value back: the session
        // keeps it in memory.
        EXPECT_FALSE(store->lastWriteOk());
        EXPECT_EQ(store->getInt("GoldTrophy"), 1);
        EXPECT_FALSE(store->retry()) << "still held";
        // A locked file is not a damaged one, so it must not be moved aside.
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();

        // Let go: the next try writes the session's keys and reads the rest.
        held.letGo();
        EXPECT_TRUE(store->retry());
        EXPECT_TRUE(store->savesToFile());
        // CUP was never written by this session, so the file decides: 3 becomes 4 in the first
        // case and 0 becomes 4 in the second.
        EXPECT_EQ(store->getInt("CUP"), 4) << "the other program's commit, read in";
        // Both sides have a value here, 40 in the file and 31.5 from the session. No keep rule is
        // set, so the session's stands.
        EXPECT_EQ(store->getFloat("SHOEMOUNTAIN_EASY"), 31.5f) << "the session's own write wins";
        store->setInt("SilverTrophy", 1);
        EXPECT_TRUE(store->lastWriteOk());
        // Reopening shows that the held-back keys and the one written after the retry are all in
        // the file.
        store.reset();
        store = PreferenceStore::open(path);
        EXPECT_EQ(store->getInt("GoldTrophy"), 1);
        EXPECT_EQ(store->getInt("SilverTrophy"), 1);
        EXPECT_EQ(store->getFloat("SHOEMOUNTAIN_EASY"), 31.5f);
        EXPECT_EQ(store->getInt("CUP"), 4);
    }
}

// Under an exclusive lock the session reads nothing, so a race won then
// writes its time as if none were stored: the keep rule decides, once the
// file is free, whether the file's own value stays.
TEST(PreferenceStore, TheKeepRulePicksBetweenTheFilesValueAndABlindWrite) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    {
        auto first = PreferenceStore::open(path);
        first->setFloat("SHOEMOUNTAIN_EASY", 25.5f);
        first->setFloat("PIKE_EASY", 50.0f);
    }
    // This file has no CUP row, so the holder's update touches nothing; only its lock matters
    // here.
    HeldFile held(path, "BEGIN EXCLUSIVE");
    auto store = PreferenceStore::open(path, std::chrono::milliseconds(0));
    ASSERT_TRUE(store->lockedByAnotherProgram());
    // The lower time stays, for one key only; the other key shows the rule is
    // asked about the keys the session wrote, not the rest of the file.
    store->setKeepRule([](std::string_view key, const PreferenceStore::Value& inFile,
                          const PreferenceStore::Value& written) {
        // The key is tested before the values are opened, because std::get<float> throws if a
        // value holds another type.
        if (key != "SHOEMOUNTAIN_EASY") return written;
        // With 25.5 in the file and 31 written, the lower 25.5 is what the store must keep and the
        // file must hold.
        return PreferenceStore::Value{std::min(std::get<float>(inFile), std::get<float>(written))};
    });
    store->setFloat("SHOEMOUNTAIN_EASY", 31.0f);
    store->setFloat("PIKE_EASY", 60.0f);
    // The file has no row for this key, so nothing competes with the 70.
    store->setFloat("DOGGO_EASY", 70.0f);
    held.letGo();
    ASSERT_TRUE(store->retry());
    EXPECT_EQ(store->getFloat("SHOEMOUNTAIN_EASY"), 25.5f) << "the file's better time is kept";
    EXPECT_EQ(store->getFloat("PIKE_EASY"), 60.0f) << "without the rule's say, the session's write stays";
    store.reset();
    store = PreferenceStore::open(path);
    EXPECT_EQ(store->getFloat("SHOEMOUNTAIN_EASY"), 25.5f);
    EXPECT_EQ(store->getFloat("PIKE_EASY"), 60.0f);
    EXPECT_EQ(store->getFloat("DOGGO_EASY"), 70.0f);
}

// The game's own loop tries the file every two seconds and tells the player
// on screen, for as long as it takes, that progress is not being saved.
TEST(PreferenceStore, TheGameSaysOnScreenThatProgressIsNotSavedAndKeepsTrying) {
    TempDir dir;
    // The temporary store is destroyed at the end of this statement. That leaves a file with its
    // table and no open connection, as HeldFile needs.
    PreferenceStore::open(dir.file("preferences.sqlite3"))->setInt("CUP", 3);
    HeldFile held(dir.file("preferences.sqlite3"), "BEGIN EXCLUSIVE");
    {
        Engine engine(EngineConfig{1, dir.file(""), std::chrono::milliseconds(0)});
        engine.addSystem<ScreenOverlay>();
        auto& seen = engine.addSystem<test::OverlaySeen>();
        engine.prefs().setFloat("PIKE_EASY", 52.25f);
        engine.step(1.0f / 72);
        EXPECT_TRUE(seen.has("Progress is not being saved: another program is using the save file"));
        // Five seconds of frames, long enough for more than one failed try; the message must
        // outlast them.
        for (int i = 0; i < 5 * 72; ++i) engine.step(1.0f / 72);
        EXPECT_TRUE(seen.has("Progress is not being saved")) << "still held";

        held.letGo();
        // Within one try's interval the file has it, and the line is gone.
        for (int i = 0; i < int(PreferenceStore::kRetrySeconds * 72) + 1; ++i) engine.step(1.0f / 72);
        EXPECT_TRUE(engine.prefs().savesToFile());
        EXPECT_FALSE(seen.has("Progress is not being saved"));
        // Read by another reader while the game still runs.
        EXPECT_EQ(PreferenceStore::open(dir.file("preferences.sqlite3"))->getFloat("PIKE_EASY"), 52.25f);
    }
}

// A file the game cannot use is no use kept: a table "prefs" of another
// shape would take no write and give no read, every session, for ever.
TEST(PreferenceStore, APrefsTableOfAnotherShapeIsKeptAsideAndAFreshStoreStarts) {
    const struct {
        const char* what;
        const char* sql;
        // Whether the store should use the table as it stands. If so its CUP row reads as 2; if
        // not, the fresh store knows no CUP and gives 0.
        bool ours;
    } cases[] = {
        {"another program's", "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES ('theme', 'dark')",
         false},
        {"no primary key", "CREATE TABLE prefs(key TEXT, kind INTEGER, value); INSERT INTO prefs VALUES ('CUP', 0, 2)",
         false},
        {"a further column",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value, note TEXT NOT NULL);"
         "INSERT INTO prefs VALUES ('CUP', 0, 2, 'x')",
         false},
        {"a view", "CREATE TABLE t(key, kind, value); INSERT INTO t VALUES ('CUP', 0, 2); CREATE VIEW prefs AS SELECT * FROM t",
         false},
        // Written by hand, but of the game's shape: used as it is.
        {"the game's shape by hand",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value); INSERT INTO prefs VALUES ('CUP', 0, 2)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // One call runs all the statements in the string, the table and its row together.
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        Log::clear();
        auto store = PreferenceStore::open(path);
        store->setInt("LEVEL", 7);
        EXPECT_TRUE(store->lastWriteOk());
        EXPECT_TRUE(store->savesToFile());
        EXPECT_EQ(store->getInt("CUP"), c.ours ? 2 : 0);
        store.reset();
        EXPECT_EQ(PreferenceStore::open(path)->getInt("LEVEL"), 7) << "the write is there at the next start";

        std::string aside;
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            if (e.path().filename().string().rfind("prefs.sqlite3.other-", 0) == 0) aside = e.path().string();
        int lines = 0;
        for (const std::string& l : Log::lines()) lines += l.find("is not the game's") != std::string::npos;
        if (c.ours) {
            EXPECT_EQ(aside, "");
            EXPECT_EQ(lines, 0);
            continue;
        }
        EXPECT_EQ(lines, 1);
        // Kept as it was found: the other program's table and row.
        ASSERT_NE(aside, "");
        ASSERT_EQ(sqlite3_open(aside.c_str(), &db), SQLITE_OK);
        // Starts at a count no query can return, so a query that fails cannot pass for the one
        // expected row.
        int rows = -1;
        // SQLite hands the count over as text, and a return of 0 tells it to carry on. The lambda
        // captures nothing, since it must convert to a plain C function pointer; the target goes
        // in as the void pointer.
        sqlite3_exec(db, "SELECT count(*) FROM prefs", [](void* n, int, char** v, char**) {
            *static_cast<int*>(n) = std::atoi(v[0]);
            return 0;
        }, &rows, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(rows, 1);
    }
}

TEST(PreferenceStore, AValueThatDoesNotFitItsTypeIsNamedAndReadsAsAbsent) {
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    {
        // This store creates the table that the hand-written rows below are inserted into.
        auto store = PreferenceStore::open(path);
        store->setInt("IngameQuality", 4);
        store->setFloat("LUDO_SCORE", 12.0f);
    }
    // What a hand-edited file may hold.
    const struct {
        const char* key;
        const char* row;  // kind, value
        // 4294967297 is 2^32 + 1 and would pass for 1 if cut to 32 bits; -2147483649 is one below
        // the lowest int, while -2147483648 is that lowest int and fits. 1e300 is far beyond a
        // float's range of about 3.4e38. The whole number 7 is fine as a float, but 2.5 is no int
        // and the number 5 is no string.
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
        // No columns are named, so the values go in by table order: key, kind, value.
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
        int named = 0;
        // The key is searched for with its quotation marks. Without them a line about
        // MULTIPLAYER_LEVEL would also count for MULTIPLAYER, and one about SelectedCatP2 for
        // SelectedCat.
        for (const std::string& l : Log::lines())
            named += l.find(path) != std::string::npos && l.find(std::string("\"") + r.key + "\"") != std::string::npos;
        EXPECT_EQ(named, r.fits ? 0 : 1);
        if (r.fits) continue;
        // Absent means absent for every type, the one the row claims to be included.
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
    // The row holding 'two' is reported again on this opening, which shows that neither the first
    // opening nor the write to CUP removed it.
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
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    // 10000 bytes against a limit of 64. The limit holds for the whole process, so nothing but
    // this write runs under it, and the checks wait until it is lifted.
    bool ok = files::writeTextAtomic(path, std::string(10000, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(slurp(path), "old");
    // Shares its name with the namespace. A name before :: is looked up among namespaces and types
    // only, so files::writeTextAtomic below still means the function.
    int files = 0;
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path())) (void)e, ++files;
    EXPECT_EQ(files, 1);  // no temporary left behind

    // Missing parent folders are not created; the write reports failure.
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
    // This path exists but is a folder, so it needs a different error from the missing file.
    auto folder = loader.load("file://" + dir.file(""));
    auto http = loader.load("http://example.com/track.json");
    // Asking for a file does not finish the load; the step below does, for the failing requests as
    // well as the good one.
    EXPECT_FALSE(ok->done);
    engine.step(0.02f);
    for (auto* r : {ok.get(), missing.get(), folder.get(), http.get()}) EXPECT_TRUE(r->done) << r->url;
    EXPECT_EQ(ok->error, "");
    EXPECT_EQ(ok->text, "{\"a\":1}");
    // Only the telling part of each message is compared, which leaves the rest of the wording
    // free.
    EXPECT_NE(missing->error.find("no such file"), std::string::npos);
    EXPECT_NE(folder->error.find("not a regular file"), std::string::npos);
    EXPECT_NE(http->error.find("only file://"), std::string::npos);
    EXPECT_TRUE(missing->text.empty());
}

}  // namespace
