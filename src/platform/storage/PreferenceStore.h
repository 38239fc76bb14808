#pragma once
// The key-value preference store: typed int, float and string values, kept in
// an SQLite file in the app data folder. Every write is committed durably at
// once. An absent key reads as 0, 0.0 or "", and so does a key read with
// another type than it was written with. A store file that fails the
// integrity check (or is no database at all) is moved aside and a fresh store
// is started. A file another program holds locked past the wait, or one that
// cannot be opened for writing, is left alone: the game runs on a store in
// memory for the session, with one log line. A stored value that does not
// fit its type (a 64-bit number under an int key, say) is named in the log
// and reads as absent, and stays in the file until it is written.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace yr {

class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;
    struct Row {
        std::string key;
        Value value;
    };

    // How long opening waits for another program's lock on the file.
    static constexpr std::chrono::milliseconds kLockWait{2000};
    static std::unique_ptr<PreferenceStore> open(const std::string& path,
                                                 std::chrono::milliseconds lockWait = kLockWait);
    static std::unique_ptr<PreferenceStore> openInMemory();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(std::string_view key, int absent = 0) const;
    float getFloat(std::string_view key, float absent = 0.0f) const;
    std::string getString(std::string_view key, std::string_view absent = {}) const;
    bool hasKey(std::string_view key) const;
    // Every key that reads as present, sorted by key.
    std::vector<Row> rows() const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    const std::string& path() const { return path_; }
    // Whether the last write reached the file (a full disk, say, makes it fail;
    // the value is still kept for this session).
    bool lastWriteOk() const { return lastWriteOk_; }

private:
    PreferenceStore() = default;
    enum class OpenFault { None, Damaged, Locked, Other };
    OpenFault openFile(const std::string& path, std::chrono::milliseconds lockWait, std::string& error);
    void close();
    void write(std::string_view key, const Value& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::unordered_map<std::string, Value> cache_;
    bool lastWriteOk_ = true;
};

}  // namespace yr
