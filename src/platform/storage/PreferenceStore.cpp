/*
 * Serves preferences from a hash map in memory and writes each change through to an SQLite table,
 * so rows are loaded only while a store opens. openFile connects, creates the table, checks the
 * file, fills the map and prepares the two write statements last. open uses the fault it reports
 * to choose between moving the file aside and running in memory. Setters meet in write, which
 * changes the map before the table, so a failed write still shows in later reads.
 */
#include "platform/storage/PreferenceStore.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>

#include "platform/core/Log.h"

namespace yr {

namespace {
// These numbers are stored in the kind column and repeated in the table's CHECK, so renumbering
// them would make existing files read under the wrong type.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// The result is UTC, 16 characters long, and has no colons or spaces, so it can be part of a file
// name.
std::string timestamp() {
    // Only names the file kept aside; nothing in the game reads it.
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Why a stored row cannot be read as its kind says (a file edited by hand, or
// written by something else), or empty when it can.
std::string rowFault(int kind, sqlite3_stmt* row) {
    // Column 2 is the value in the SELECT of openFile. Its type is asked before any column read,
    // because a converting read can change what SQLite reports.
    const int type = sqlite3_column_type(row, 2);
    switch (kind) {
        case kInt: {
            if (type != SQLITE_INTEGER) return "an int key whose value is not a whole number";
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            // SQLite integers have 64 bits. 3000000000 is above 2147483647 and is refused here, so
            // the cast to int in openFile does not alter a value.
            if (v < INT32_MIN || v > INT32_MAX) return "an int key whose value " + std::to_string(v) + " is out of range";
            return {};
        }
        case kFloat: {
            // The value column has no declared type, so a 5 put in by hand stays an integer; it is
            // accepted and reads as 5.0.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return "a float key whose value is not a number";
            const double v = sqlite3_column_double(row, 2);
            // A finite double such as 1e39 lies beyond the largest float, about 3.4e38, and is
            // refused. An infinity passes, since float has one too.
            if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX)) return "a float key whose value is out of range";
            return {};
        }
        default:  // kString; the table allows no other kind
            return type == SQLITE_TEXT ? std::string() : "a string key whose value is not text";
    }
}

// Runs one or more statements and stops at the first that fails. SQLite allocates the message, so
// it is copied into error before being freed; when there is none, the connection's own message is
// used.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::string error;
    if (store->openFile(":memory:", {}, error) != OpenFault::None) Log::error("preference store in memory: " + error);
    return store;
}

// Tries the file, then a fresh file if the first was damaged, then memory, all on the same object.
// close must come before each further openFile, which overwrites the handles without releasing
// them.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, std::chrono::milliseconds lockWait) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::string error;
    OpenFault fault = store->openFile(path, lockWait, error);
    if (fault == OpenFault::None) return store;
    store->close();
    std::error_code ec;
    if (fault == OpenFault::Damaged && std::filesystem::exists(path, ec)) {
        std::string aside = path + ".corrupt-" + timestamp();
        std::filesystem::rename(path, aside, ec);
        // SQLite finds these side files by the database's name, so leftovers of the old file could
        // be taken for the fresh one's.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            std::filesystem::remove(path + suffix, ec);
        Log::error("preference store " + path + " is unreadable (" + error + "); kept it as " + aside +
                   " and started a fresh store");
        // The new fault and error replace the first ones, so the message below tells why the fresh
        // file failed.
        fault = store->openFile(path, lockWait, error);
        if (fault == OpenFault::None) return store;
        store->close();
    }
    // Busy, read-only or out of reach is no damage: the file stays as it is
    // and the settings last this session only.
    Log::error("preference store " + path +
               (fault == OpenFault::Locked ? " is locked by another program (" : " cannot be opened (") + error +
               "); left it as it is, and settings last this session only");
    // path_ becomes ":memory:" here, so path() shows that the session is not kept in the file.
    std::string memoryError;
    store->openFile(":memory:", {}, memoryError);
    return store;
}

// Expects no open connection. On a fault the handle, the statements or part of the map may remain,
// and close releases the first two; the map is cleared at the start of the next attempt.
PreferenceStore::OpenFault PreferenceStore::openFile(const std::string& path, std::chrono::milliseconds lockWait,
                                                     std::string& error) {
    path_ = path;
    cache_.clear();
    // What a failed call says about the file: damage, a lock held elsewhere,
    // or something that is neither (permissions, a full disk).
    auto failed = [&](const std::string& what, int code) {
        error = what;
        // Extended result codes keep the primary code in the low byte: 517, a kind of busy,
        // becomes 5, which is SQLITE_BUSY.
        code &= 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return OpenFault::Damaged;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return OpenFault::Locked;
        return OpenFault::Other;
    };
    // A failed open usually still yields a handle, which carries the message and has to be closed;
    // it is null only when memory ran out.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return failed(db_ ? sqlite3_errmsg(db_) : "out of memory", db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM);
    // Set before the first statement, since switching the journal mode and creating the table may
    // already meet a lock.
    sqlite3_busy_timeout(db_, int(lockWait.count()));
    if (!exec(db_,
              "PRAGMA journal_mode=WAL;"
              "PRAGMA synchronous=FULL;"
              "CREATE TABLE IF NOT EXISTS prefs ("
              "  key TEXT PRIMARY KEY NOT NULL,"
              "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
              "  value NOT NULL) WITHOUT ROWID;",
              error))
        return failed(error, sqlite3_errcode(db_));
    // A damaged file often opens fine and fails only here.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db_), sqlite3_errcode(db_));
    const int checkRc = sqlite3_step(check);
    if (checkRc != SQLITE_ROW) {
        // The message is copied first because finalizing may replace it.
        std::string what = sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        return failed(what, checkRc);
    }
    // A sound database gives the single row "ok", otherwise the rows describe problems, so the
    // first row decides. The text belongs to the statement and must be copied before finalize.
    const bool healthy = std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        error = "integrity check failed";
        return OpenFault::Damaged;
    }
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db_), sqlite3_errcode(db_));
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)));
        const int kind = sqlite3_column_int(all, 1);
        if (std::string fault = rowFault(kind, all); !fault.empty()) {
            // Left in the file as it is; the key reads as absent until the game writes it.
            Log::error("preference store " + path + ": key \"" + key + "\": " + fault + "; it reads as absent");
            continue;
        }
        switch (kind) {
            case kInt: cache_[key] = int(sqlite3_column_int64(all, 2)); break;
            // Narrowing gives back the exact float that setFloat stored, because widening it to
            // double lost nothing.
            case kFloat: cache_[key] = float(sqlite3_column_double(all, 2)); break;
            default: {
                const unsigned char* t = sqlite3_column_text(all, 2);
                cache_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
    }
    // The loop ends on any code but a row. Only SQLITE_DONE means the whole table was read;
    // anything else fails the open rather than leaving a partly filled map in use.
    if (rc != SQLITE_DONE) {
        std::string what = sqlite3_errmsg(db_);
        sqlite3_finalize(all);
        return failed(what, rc);
    }
    sqlite3_finalize(all);
    // The update replaces kind along with value, so a key can change type. The numbered parameters
    // match the bind calls in write and deleteKey.
    if (sqlite3_prepare_v2(db_, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db_), sqlite3_errcode(db_));
    return OpenFault::None;
}

// Statements go first, because sqlite3_close refuses a connection that still has some. Finalizing
// null does nothing and the pointers are cleared, so the destructor can follow an earlier close.
void PreferenceStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

PreferenceStore::~PreferenceStore() { close(); }

// The map has no fixed order, so the copy is sorted, by bytes: "B" comes before "a".
std::vector<PreferenceStore::Row> PreferenceStore::rows() const {
    std::vector<Row> out;
    out.reserve(cache_.size());
    for (const auto& [key, value] : cache_) out.push_back({key, value});
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return out;
}

int PreferenceStore::getInt(std::string_view key, int absent) const {
    auto it = cache_.find(std::string(key));
    if (it == cache_.end()) return absent;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return absent;
}

float PreferenceStore::getFloat(std::string_view key, float absent) const {
    auto it = cache_.find(std::string(key));
    if (it == cache_.end()) return absent;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return absent;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view absent) const {
    auto it = cache_.find(std::string(key));
    if (it == cache_.end()) return std::string(absent);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(absent);
}

// Looks at the key alone: with a string under "n" this is true, yet getInt("n", 7) returns 7.
bool PreferenceStore::hasKey(std::string_view key) const { return cache_.count(std::string(key)) != 0; }

void PreferenceStore::setInt(std::string_view key, int value) { write(key, value); }
void PreferenceStore::setFloat(std::string_view key, float value) { write(key, value); }
void PreferenceStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void PreferenceStore::write(std::string_view key, const Value& value) {
    cache_[std::string(key)] = value;
    // Without a prepared statement the value lives in the map only, and the write counts as
    // failed.
    if (!upsert_) {
        lastWriteOk_ = false;
        return;
    }
    // A statement that has been stepped must be reset before it takes new bindings.
    sqlite3_reset(upsert_);
    // The length is passed because a string_view need not end in a zero byte; SQLITE_TRANSIENT
    // makes SQLite take its own copy.
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, kInt);
        sqlite3_bind_int64(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, kFloat);
        sqlite3_bind_double(upsert_, 3, double(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, kString);
        sqlite3_bind_text(upsert_, 3, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    // No transaction is opened around this, so the step also commits, and SQLITE_DONE means the
    // commit succeeded.
    lastWriteOk_ = sqlite3_step(upsert_) == SQLITE_DONE;
    if (!lastWriteOk_) Log::error("preference store " + path_ + ": write failed: " + sqlite3_errmsg(db_));
    sqlite3_reset(upsert_);
}

void PreferenceStore::deleteKey(std::string_view key) {
    cache_.erase(std::string(key));
    if (!remove_) return;
    sqlite3_reset(remove_);
    sqlite3_bind_text(remove_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that has no row also ends in SQLITE_DONE and counts as success.
    lastWriteOk_ = sqlite3_step(remove_) == SQLITE_DONE;
    sqlite3_reset(remove_);
}

void PreferenceStore::deleteAll() {
    cache_.clear();
    if (!db_) return;
    std::string error;
    // This also removes rows that were refused on loading and so never entered the map.
    lastWriteOk_ = exec(db_, "DELETE FROM prefs", error);
}

}  // namespace yr
