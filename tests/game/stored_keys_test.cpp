// The stored keys: their literal names and types as the game's saves know
// them, what an absent key reads as, and the meaning of their values.
#include <gtest/gtest.h>

#include <map>

#include "game/LevelCatalogue.h"
#include "game/StoredKeys.h"

using namespace yr;
using keys::KeyType;

namespace {

// Written out by hand, so a misspelt key in the code shows up here.
const std::map<std::string, KeyType> kExpected = {
    {"returning", KeyType::Int},
    {"CUP", KeyType::Int},
    {"MULTIPLAYER", KeyType::Int},
    {"CONSTALLATION", KeyType::Int},
    {"Predrawn", KeyType::Int},
    {"PrevLevel", KeyType::Int},
    {"CurrentAward", KeyType::Int},
    {"MULTIPLAYER_LEVEL", KeyType::String},
    {"SelectedCat", KeyType::Int},
    {"SelectedCatP2", KeyType::Int},
    {"IngameQuality", KeyType::Int},
    {"LUDO_SCORE", KeyType::Float},
    {"SHADE_SCORE", KeyType::Float},
    {"TANK_SCORE", KeyType::Float},
    {"SCRAM_SCORE", KeyType::Float},
    {"MITTENS_SCORE", KeyType::Float},
    {"MP_P1_SCORE", KeyType::Int},
    {"MP_P2_SCORE", KeyType::Int},
    {"GoldTrophy", KeyType::Int},
    {"SilverTrophy", KeyType::Int},
    {"BronzeTrophy", KeyType::Int},
    {"ParticipationAward", KeyType::Int},
    {"GoldenBurger_SHOEMOUNTAIN_DIFFICULT", KeyType::Int},
    {"GoldenBurger_SHAVEICE_DIFFICULT", KeyType::Int},
    {"GoldenBurger_PIKE_DIFFICULT", KeyType::Int},
    {"GoldenBurger_DOGGO_DIFFICULT", KeyType::Int},
    {"GoldenBurger_CASTLE_DIFFICULT", KeyType::Int},
    {"SHOEMOUNTAIN_EASY", KeyType::Float},
    {"SHOEMOUNTAIN_DIFFICULT", KeyType::Float},
    {"SHOEMOUNTAIN_DIFFICULT_ZERO", KeyType::Float},
    {"SHAVEICE_EASY", KeyType::Float},
    {"SHAVEICE_DIFFICULT", KeyType::Float},
    {"SHAVEICE_DIFFICULT_ZERO", KeyType::Float},
    {"PIKE_EASY", KeyType::Float},
    {"PIKE_DIFFICULT", KeyType::Float},
    {"PIKE_DIFFICULT_ZERO", KeyType::Float},
    {"DOGGO_EASY", KeyType::Float},
    {"DOGGO_DIFFICULT", KeyType::Float},
    {"DOGGO_DIFFICULT_ZERO", KeyType::Float},
    {"CASTLE_EASY", KeyType::Float},
    {"CASTLE_DIFFICULT", KeyType::Float},
    {"CASTLE_DIFFICULT_ZERO", KeyType::Float},
    {"CATGOD_EASY", KeyType::Float},
};

// The hand-written table is looked up in the code's list, so a key missing, renamed or retyped
// there fails by name. The second half then walks the code's own list, so a key that is listed but
// not in the table still has its absent value and round trip checked.
TEST(StoredKeys, EveryKeyHasItsNameTypeAndAbsentValueAndRoundTrips) {
    std::map<std::string, KeyType> listed;
    for (const keys::KeyInfo& k : keys::everyKey()) {
        // emplace refuses a name already in the map and returns false in second, which is how a
        // duplicate shows, even one listed with another type.
        EXPECT_TRUE(listed.emplace(k.name, k.type).second) << k.name << " is listed twice";
    }
    for (const auto& [name, type] : kExpected) {
        SCOPED_TRACE(name);
        auto it = listed.find(name);
        // ASSERT leaves the test here, since the next line would otherwise dereference end().
        ASSERT_NE(it, listed.end()) << "not listed";
        EXPECT_EQ(it->second, type);
    }

    // One fresh store serves all keys and each name comes up once, so the first read of a key
    // finds it absent. Two keys sharing a slot would show up too: the second would read 21 instead
    // of 0.
    auto store = PreferenceStore::openInMemory();
    for (const auto& [name, type] : listed) {
        SCOPED_TRACE(name);
        switch (type) {
            case KeyType::Int: {
                keys::IntKey key{name};
                EXPECT_EQ(key.read(*store), 0);
                key.write(*store, 21);
                EXPECT_EQ(key.read(*store), 21);
                EXPECT_EQ(store->getInt(key), 21) << "the store itself sees the same key";
                break;
            }
            case KeyType::Float: {
                keys::FloatKey key{name};
                EXPECT_EQ(key.read(*store), 0.0f);
                // 48.25 has an exact binary form, so the value read back can be compared with
                // plain equality.
                key.write(*store, 48.25f);
                EXPECT_EQ(key.read(*store), 48.25f);
                break;
            }
            case KeyType::String: {
                keys::StringKey key{name};
                EXPECT_EQ(key.read(*store), "");
                key.write(*store, "PIKE_DIFFICULT");
                EXPECT_EQ(key.read(*store), "PIKE_DIFFICULT");
                break;
            }
        }
    }
}

TEST(StoredKeys, FamiliesAndValueMeanings) {
    EXPECT_EQ(keys::cupScore("SCRAM").name, "SCRAM_SCORE");
    // The name is built from the level alone: CATGOD_EASY gets a burger key here although the
    // table above has none for it.
    EXPECT_EQ(keys::goldenBurger("CATGOD_EASY").name, "GoldenBurger_CATGOD_EASY");
    EXPECT_EQ(keys::bestTime("PIKE_EASY").name, "PIKE_EASY");
    EXPECT_EQ(keys::bestTime("SHOEMOUNTAIN_DIFFICULT", true).name, "SHOEMOUNTAIN_DIFFICULT_ZERO");
    EXPECT_FALSE(keys::hasBestTime(0.0f)) << "a time of exactly 0 is no best time";
    EXPECT_FALSE(keys::hasBestTime(-0.0f));
    // What counts is being different from zero, not being positive: a millionth of a second and
    // even -3 are times, while -0.0 above compares equal to 0 and is none.
    for (float stored : {0.5f, 1e-6f, -3.0f}) EXPECT_TRUE(keys::hasBestTime(stored)) << stored << " is a best time";

    // characterIndex must give back the position in kCharacters, and cupScores must follow that
    // same order, so one index serves both arrays.
    for (size_t i = 0; i < keys::kCharacters.size(); ++i) {
        EXPECT_EQ(keys::characterIndex(keys::kCharacters[i]), int(i));
        EXPECT_EQ(keys::cupScores()[i].name, keys::cupScore(keys::kCharacters[i]).name);
    }
    // Matching is exact about case, and a name that is not found gives -1, which must not be used
    // as an index.
    EXPECT_EQ(keys::characterIndex("Ludo"), -1);

    // The phases do not split by size: 11 belongs to the second cat's key but 21 to the first's,
    // so a simple threshold on the number would pick the wrong key.
    const std::pair<int, const char*> drivers[] = {
        {0, "SelectedCat"}, {1, "SelectedCat"}, {11, "SelectedCatP2"}, {2, "SelectedCatP2"}, {21, "SelectedCat"}};
    for (auto [phase, key] : drivers) EXPECT_EQ(keys::driverKey(phase).name, key) << "phase " << phase;

    const std::pair<int, const char*> trophies[] = {{1, "GoldTrophy"},   {2, "SilverTrophy"},
                                                    {3, "BronzeTrophy"}, {4, "ParticipationAward"},
                                                    {5, "ParticipationAward"}};
    for (auto [award, key] : trophies) {
        // The result is a pointer that is null for awards outside 1 to 5, as 0 and 6 show below,
        // so it is checked before it is dereferenced.
        ASSERT_NE(keys::trophyFor(award), nullptr);
        EXPECT_EQ(keys::trophyFor(award)->name, key);
    }
    EXPECT_EQ(keys::trophyFor(0), nullptr);
    EXPECT_EQ(keys::trophyFor(6), nullptr);

    // "PrevLevel" holds the cup slot of the game's catalogue.
    const LevelCatalogue& game = LevelCatalogue::game();
    // The order is part of the save format: a stored slot of 2 means PIKE_DIFFICULT, and
    // reordering the catalogue would make existing saves point at another level.
    const char* cup[] = {"SHOEMOUNTAIN_DIFFICULT", "SHAVEICE_DIFFICULT", "PIKE_DIFFICULT",
                         "DOGGO_DIFFICULT",        "CASTLE_DIFFICULT",   "CATGOD_EASY"};
    ASSERT_EQ(game.cupScenes().size(), std::size(cup));
    for (int slot = 0; slot < int(std::size(cup)); ++slot) {
        EXPECT_EQ(game.cupSlotOf(cup[slot]), slot);
        EXPECT_EQ(game.cupScene(slot), cup[slot]);
    }
    // A level outside the cup has no slot even though it has a best-time key, and slot 6, one past
    // the last, gives an empty name.
    EXPECT_EQ(game.cupSlotOf("PIKE_EASY"), -1);
    EXPECT_EQ(game.cupScene(6), "");

    struct Preset {
        int value;
        const char* marker;
        float scale;
        int samples;
    };
    // 0, which an absent key reads as, and the unknown 9 both fall back to the scale and samples
    // of preset 4, but with an empty marker.
    const Preset presets[] = {{1, "retro", 0.5f, 0},  {2, "turbo", 0.6f, 4},      {3, "crisp", 1.25f, 0},
                              {4, "basic", 1.0f, 2},  {5, "highroller", 1.5f, 2}, {0, "", 1.0f, 2},
                              {9, "", 1.0f, 2}};
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.value);
        keys::QualityPreset q = keys::qualityPreset(p.value);
        EXPECT_EQ(q.marker, p.marker);
        EXPECT_FLOAT_EQ(q.renderScale, p.scale);
        EXPECT_EQ(q.antiAliasing, p.samples);
    }
}

}  // namespace

// A session that could not read a busy save file writes blind; once the file
// is free, what it holds of progress that only improves must survive.
TEST(StoredKeys, ProgressWrittenBlindKeepsTheBetterOfFileAndSession) {
    using V = PreferenceStore::Value;
    // Times appear in both orders, so neither "the file wins" nor "the session wins" can pass:
    // 25.5 is kept against 31 from either side. A plain minimum fails as well, because 0 against
    // 40 must keep 40.
    const struct {
        const char* key;
        V inFile, written, kept;
    } cases[] = {
        {"GoldTrophy", V{1}, V{0}, V{1}},                      // won stays won
        {"ParticipationAward", V{0}, V{1}, V{1}},
        {"GoldenBurger_PIKE_DIFFICULT", V{1}, V{0}, V{1}},
        {"SHOEMOUNTAIN_EASY", V{25.5f}, V{31.0f}, V{25.5f}},   // the lower time
        {"SHOEMOUNTAIN_EASY", V{31.0f}, V{25.5f}, V{25.5f}},
        {"SHOEMOUNTAIN_DIFFICULT_ZERO", V{0.0f}, V{40.0f}, V{40.0f}},  // 0 is no time
        {"PIKE_EASY", V{40.0f}, V{0.0f}, V{40.0f}},
        {"CUP", V{1}, V{0}, V{0}},                             // flow state: the session's
        {"LUDO_SCORE", V{12.0f}, V{3.0f}, V{3.0f}},            // the running cup's points
        {"SHOEMOUNTAIN_EASY_ZERO", V{25.0f}, V{31.0f}, V{31.0f}},  // no such best time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The file's value goes first and the session's second; the order matters for keys such as
        // CUP, where the second is kept whatever the first holds.
        EXPECT_EQ(keys::keptProgress(c.key, c.inFile, c.written), c.kept);
    }
}
