// The game's saves as the installed game keeps them: a save file another
// program holds must not lose progress to what a session wrote blind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/Platform.h"
#include "platform/core/Engine.h"
#include "game/StoredKeys.h"
#include "platform/storage/AppData.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempDir.h"

using namespace yr;

TEST(Saves, ABestTimeWonWhileTheFileWasHeldDoesNotReplaceABetterOneInIt) {
    test::TempDir dir;
    const std::string path = storage::preferenceStorePath(dir.file(""));
    {
        auto first = PreferenceStore::open(path);
        first->setFloat("SHOEMOUNTAIN_EASY", 25.5f);
        first->setInt("GoldenBurger_SHOEMOUNTAIN_DIFFICULT", 1);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Engine engine(EngineConfig{1, dir.file(""), std::chrono::milliseconds(0)});
        ASSERT_TRUE(app::installPlatform(engine, app::PlatformOptions{}));
        // The session sees no best time, so its win of 31 s is a new one, and
        // the golden burger it did not take reads as not taken.
        ASSERT_FALSE(keys::hasBestTime(engine.prefs().getFloat("SHOEMOUNTAIN_EASY")));
        engine.prefs().setFloat("SHOEMOUNTAIN_EASY", 31.0f);
        engine.prefs().setFloat("PIKE_EASY", 44.0f);
        engine.prefs().setInt("GoldenBurger_SHOEMOUNTAIN_DIFFICULT", 0);
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        ASSERT_TRUE(engine.prefs().retry());
        EXPECT_EQ(engine.prefs().getFloat("SHOEMOUNTAIN_EASY"), 25.5f);
    }
    auto after = PreferenceStore::open(path);
    EXPECT_EQ(after->getFloat("SHOEMOUNTAIN_EASY"), 25.5f) << "the better time in the file stays";
    EXPECT_EQ(after->getFloat("PIKE_EASY"), 44.0f) << "a time the file had none of is kept";
    EXPECT_EQ(after->getInt("GoldenBurger_SHOEMOUNTAIN_DIFFICULT"), 1) << "a golden burger stays taken";
}
