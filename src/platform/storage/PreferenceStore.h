#pragma once
// The key-value preference store: typed int, float and string values, kept in
// an SQLite file in the app data folder. Every write is committed durably at
// once. An absent key reads as 0, 0.0 or "", and so does a key read with
// another type than it was written with.
//
// A file the game cannot use is moved aside, with one log line, and a fresh
// store is started: one that fails the integrity check or is no database at
// all, and one whose table "prefs" has another shape (another program's, or
// one written by hand), which the game could neither read nor write.
//
// A file another program holds locked past the wait, or one that cannot be
// opened for writing, is left as it is. The session then reads what the file
// let it read (nothing, under an exclusive lock) and keeps what it writes in
// memory; savesToFile() is false, so the player can be told. retry() tries
// the file again; once it is free the session's writes go into it, in one
// transaction, over the file's values for those keys, and the file's values
// for every other key are read in. A write that fails later (a full disk)
// waits the same way. Where the file holds a value of its own for a key the
// session wrote meanwhile, the keep rule (if one is set) picks which stays:
// a session that could not read the file wrote blind, and progress that only
// ever improves must not be lost to it.
//
// A stored value that does not fit its type (a 64-bit number under an int
// key, say) is named in the log and reads as absent, and stays in the file
// until it is written.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    // the value is still kept for this session, and written by a later retry).
    bool lastWriteOk() const { return lastWriteOk_; }

    // Every write of the session so far is in the file (always, in memory).
    bool savesToFile() const { return pending_.empty() && !pendingClearAll_ && !waiting_; }
    // Why not: another program holds the file locked, or it cannot be written.
    bool lockedByAnotherProgram() const { return waiting_ && locked_; }
    // How often the engine tries the file again while the session waits for it.
    static constexpr double kRetrySeconds = 2.0;
    // Tries the file once, without waiting for a lock; true when every write
    // of the session is in it.
    bool retry();
    // Which value stays when the file, once free again, holds `inFile` for a
    // key the session wrote as `written` while it waited. Without a rule the
    // session's write stays. Only called for values of the same type.
    using KeepRule = std::function<Value(std::string_view key, const Value& inFile, const Value& written)>;
    void setKeepRule(KeepRule rule) { keepRule_ = std::move(rule); }

private:
    PreferenceStore() = default;
    enum class OpenFault { None, Damaged, Foreign, Locked, Other };
    // Looked up by the caller's string_view as it is, so a read copies no key.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    // Opens path_ for reading and writing and reads every row into `rows`.
    OpenFault connect(std::chrono::milliseconds lockWait, Cache& rows, bool logRowFaults, std::string& error);
    // What the file lets a reader see while another program holds it.
    bool readWhileLocked(Cache& rows);
    // The session's waiting writes into the connected file, in one transaction.
    bool flushPending(std::string& error);
    void startWaiting(bool locked);
    void close();
    void write(std::string_view key, const std::optional<Value>& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    Cache cache_;
    bool lastWriteOk_ = true;
    // The session's writes that are not in the file yet, by key (no value: deleted).
    std::map<std::string, std::optional<Value>> pending_;
    bool pendingClearAll_ = false;  // deleteAll() came first
    bool waiting_ = false;          // the file could not be used; retry() tries it
    bool locked_ = false;           // ... because another program holds it
    bool readRows_ = false;         // the file's rows have been read once
    bool rowFaultsNamed_ = false;   // ... and the ones that do not fit their kind named
    KeepRule keepRule_;             // picks between the file's value and a blind write
};

}  // namespace yr
