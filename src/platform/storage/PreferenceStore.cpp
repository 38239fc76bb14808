/*
 * Serves reads from an in-memory map and puts each change into both that map and a list of pending
 * writes, which is then flushed to SQLite in one transaction. connect() checks the file and its
 * table before it writes anything, then loads the rows and prepares the statements the flush
 * needs. When the file can't be used, startWaiting() leaves the store running from memory, and
 * retry() later reconnects, merges the file's rows with the pending writes and flushes. Pending
 * writes are dropped after a successful commit or by deleteAll(), so a failed flush can be
 * repeated.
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

#include "platform/core/Excerpt.h"
#include "platform/core/Log.h"

namespace yr {

namespace {
// These numbers are stored in the file's kind column and repeated in the table's CHECK constraint,
// so renumbering them would misread existing rows.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// UTC to the second, without colons or spaces, so it can stand in a file name. The text is 16
// characters long and fits the buffer with its terminator.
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
    // The value must be column 2, so a query whose rows are passed here selects key, kind, value
    // in that order. The type is taken before any sqlite3_column_* call that could convert the
    // value, because SQLite leaves it undefined afterwards.
    const int type = sqlite3_column_type(row, 2);
    switch (kind) {
        case kInt: {
            if (type != SQLITE_INTEGER) return "an int key whose value is not a whole number";
            // Read as 64 bits so that the range test sees the real number: 3000000000 is reported
            // here, where a 32-bit read would have cut it to another value.
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < INT32_MIN || v > INT32_MAX) return "an int key whose value " + std::to_string(v) + " is out of range";
            return {};
        }
        case kFloat: {
            // An integer passes too, since the value column has no declared type and SQLite keeps
            // a hand-typed 3 as an integer.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return "a float key whose value is not a number";
            const double v = sqlite3_column_double(row, 2);
            // Infinity passes, as a float can hold it. A finite 1e39 does not, being beyond the
            // largest float, about 3.4e38.
            if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX)) return "a float key whose value is out of range";
            return {};
        }
        case kString: return type == SQLITE_TEXT ? std::string() : "a string key whose value is not text";
        default: return "a key of unknown kind " + std::to_string(kind);
    }
}

// Runs one or more statements that need no parameters. The error text is replaced on failure and
// left alone on success. SQLite allocates the message, so sqlite3_free must release it.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// What a failed call says about the file: damage, a lock held elsewhere, or
// something that is neither (permissions, a full disk).
enum class Fault { Damaged, Locked, Other };
Fault faultOf(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    code &= 0xff;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return Fault::Damaged;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return Fault::Locked;
    return Fault::Other;
}

// Empty when "prefs" is absent or of the game's shape (columns key, kind and
// value, key the primary key); else what it is instead. Only reads.
std::string foreignShape(sqlite3* db, int& code) {
    code = SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    std::string type;
    if ((code = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", -1, &st, nullptr)) !=
        SQLITE_OK)
        return {};
    code = sqlite3_step(st);
    if (code == SQLITE_ROW) type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // Both ROW and DONE are good outcomes here; DONE means nothing is named "prefs", which leaves
    // `type` empty.
    if (code != SQLITE_ROW && code != SQLITE_DONE) return {};
    code = SQLITE_OK;
    if (type.empty()) return {};  // a fresh file: the game makes the table
    if (type != "table") return "its \"prefs\" is a " + excerpt(type) + ", not a table";
    if ((code = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr)) != SQLITE_OK) return {};
    std::string columns;
    bool ours = true;
    int n = 0;
    while ((code = sqlite3_step(st)) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string column = name ? name : "";
        const bool key = sqlite3_column_int(st, 5) != 0;
        columns += (n++ ? ", " : "") + excerpt(column, 20) + (key ? " (key)" : "");
        // "key" must be part of the primary key, while "kind" and "value" must not be; another
        // name makes the table foreign. Column names are unique within a table, so three that pass
        // are exactly the expected three. A table with just key and value passes this test but
        // fails the count below.
        ours = ours && (column == "key" ? key : (column == "kind" || column == "value") && !key);
    }
    sqlite3_finalize(st);
    if (code != SQLITE_DONE) return {};
    code = SQLITE_OK;
    if (ours && n == 3) return {};
    return "its table \"prefs\" has the columns " + excerpt(columns, 120) + ", not key (key), kind, value";
}
}  // namespace

// The same connect() path as for a file, with SQLite's ":memory:" name and no lock wait. A failure
// is logged and the store is still returned.
std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::string error;
    store->path_ = ":memory:";
    if (store->connect({}, store->cache_, true, error) != OpenFault::None)
        Log::error("preference store in memory: " + error);
    return store;
}

// Returns a store on every path, so callers see a failure through savesToFile() and not through a
// null pointer.
std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path, std::chrono::milliseconds lockWait) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = path;
    std::string error;
    OpenFault fault = store->connect(lockWait, store->cache_, true, error);
    if (fault == OpenFault::None) return store;
    // The connection has to go before the file is renamed or opened again, since connect()
    // overwrites db_.
    store->close();
    std::error_code ec;
    if ((fault == OpenFault::Damaged || fault == OpenFault::Foreign) && std::filesystem::exists(path, ec)) {
        // Kept aside whole, with its journal, so nothing in it is lost.
        const std::string aside = path + (fault == OpenFault::Damaged ? ".corrupt-" : ".other-") + timestamp();
        std::filesystem::rename(path, aside, ec);
        // SQLite finds these companions by the database's name. Left behind, they would be taken
        // for the fresh file's own, and the file kept aside would lack changes they still hold.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (std::filesystem::exists(path + suffix, ec)) std::filesystem::rename(path + suffix, aside + suffix, ec);
        Log::error("preference store " + path +
                   (fault == OpenFault::Damaged ? " is unreadable (" + error + ")" : " is not the game's: " + error) +
                   "; kept it as " + aside + " and started a fresh store");
        // A scan that failed partway may already have filled the cache with some of the old file's
        // rows; the fresh store must not show them.
        store->cache_.clear();
        fault = store->connect(lockWait, store->cache_, true, error);
        if (fault == OpenFault::None) return store;
        store->close();
    }
    // Busy, read-only or out of reach is no damage: the file stays as it is,
    // and the session's writes wait for it.
    const bool locked = fault == OpenFault::Locked;
    Log::error("preference store " + path +
               (locked ? " is locked by another program (" : " cannot be opened (") + error +
               "); left it as it is: progress is kept in memory and written to it once it can be");
    store->startWaiting(locked);
    return store;
}

void PreferenceStore::startWaiting(bool locked) {
    waiting_ = true;
    locked_ = locked;
    lastWriteOk_ = false;
    // Once a connection has loaded the rows, the cache is at least as recent as the file for this
    // session, so there is nothing to read again.
    if (!readRows_) {
        Cache rows;
        if (readWhileLocked(rows)) {
            // A key in pending_ keeps the session's state. That covers deletions too: they are
            // held there without a value, so the file's row does not bring the key back.
            for (auto& [key, value] : rows)
                if (!pending_.count(key)) cache_[key] = std::move(value);
            readRows_ = true;
        }
    }
}

// Opens a separate read-only connection, which neither creates the file nor touches db_. True
// means the scan reached its end; the caller drops the rows of a partial one.
bool PreferenceStore::readWhileLocked(Cache& rows) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* all = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(all, 0);
        const int kind = sqlite3_column_int(all, 1);
        if (!k || !rowFault(kind, all).empty()) continue;  // named when the file is opened properly
        const std::string key(reinterpret_cast<const char*>(k));
        if (kind == kInt) rows[key] = int(sqlite3_column_int64(all, 2));
        else if (kind == kFloat) rows[key] = float(sqlite3_column_double(all, 2));
        else rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(all, 2)));
    }
    sqlite3_finalize(all);
    // SQLite can hand back a handle even when opening fails, so it is closed on every path. Null
    // is harmless to both calls.
    sqlite3_close(db);
    return ok && rc == SQLITE_DONE;
}

// On failure db_ and the statements may be left set, so close() has to run before another attempt.
// Rows read before the failure stay in `rows`, which is why retry() passes a local map.
PreferenceStore::OpenFault PreferenceStore::connect(std::chrono::milliseconds lockWait, Cache& rows,
                                                    bool logRowFaults, std::string& error) {
    auto failed = [&](const std::string& what, int code) {
        error = what;
        switch (faultOf(code)) {
            case Fault::Damaged: return OpenFault::Damaged;
            case Fault::Locked: return OpenFault::Locked;
            default: return OpenFault::Other;
        }
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return failed(db_ ? sqlite3_errmsg(db_) : "out of memory", db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM);
    // Zero, as retry() passes, turns waiting off, so a locked file is reported at once.
    sqlite3_busy_timeout(db_, int(lockWait.count()));
    // Read before anything is written, so a file that is not the game's is
    // set aside as it was found. A damaged file often opens fine and fails
    // only here.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db_), sqlite3_errcode(db_));
    // A sound database gives a single row reading "ok"; otherwise the rows describe problems, so
    // the first row is enough to decide.
    const int checkRc = sqlite3_step(check);
    if (checkRc != SQLITE_ROW) {
        std::string what = sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        return failed(what, checkRc);
    }
    const bool healthy = std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        error = "integrity check failed";
        return OpenFault::Damaged;
    }
    int code = SQLITE_OK;
    if (std::string foreign = foreignShape(db_, code); !foreign.empty()) {
        error = foreign;
        return OpenFault::Foreign;
    }
    // An empty description alone does not prove the shape fits, so the query's own result code is
    // checked before the table is created or read.
    if (code != SQLITE_OK) return failed(sqlite3_errmsg(db_), code);
    // In WAL mode, synchronous=FULL syncs the log at each commit, which is what makes a finished
    // write survive a power cut. An existing table is left as it is.
    if (!exec(db_,
              "PRAGMA journal_mode=WAL;"
              "PRAGMA synchronous=FULL;"
              "CREATE TABLE IF NOT EXISTS prefs ("
              "  key TEXT PRIMARY KEY NOT NULL,"
              "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
              "  value NOT NULL) WITHOUT ROWID;",
              error))
        return failed(error, sqlite3_errcode(db_));
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db_), sqlite3_errcode(db_));
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(all, 0);
        const std::string key(k ? reinterpret_cast<const char*>(k) : "");
        const int kind = sqlite3_column_int(all, 1);
        if (std::string fault = rowFault(kind, all); !fault.empty()) {
            // Left in the file as it is; the key reads as absent until the game writes it.
            if (logRowFaults && !rowFaultsNamed_)
                Log::error("preference store " + path_ + ": key \"" + excerpt(key) + "\": " + fault +
                           "; it reads as absent");
            continue;
        }
        // rowFault() has already checked type and range, so the narrowing to int cannot change the
        // value.
        switch (kind) {
            case kInt: rows[key] = int(sqlite3_column_int64(all, 2)); break;
            case kFloat: rows[key] = float(sqlite3_column_double(all, 2)); break;
            default: {
                const unsigned char* t = sqlite3_column_text(all, 2);
                rows[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
    }
    // Anything but DONE means the scan broke off, and a partial set of rows must not pass for the
    // whole file.
    if (rc != SQLITE_DONE) {
        std::string what = sqlite3_errmsg(db_);
        sqlite3_finalize(all);
        return failed(what, rc);
    }
    sqlite3_finalize(all);
    // Both statements take the key as ?1, which lets flushPending() bind it the same way for
    // either. The upsert replaces the kind along with the value, so a key can change type when it
    // is written again.
    if (sqlite3_prepare_v2(db_, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK)
        return failed(sqlite3_errmsg(db_), sqlite3_errcode(db_));
    readRows_ = rowFaultsNamed_ = true;
    return OpenFault::None;
}

// Safe to call repeatedly: with nothing outstanding it returns at once, and a failed attempt keeps
// both the cache and the pending writes.
bool PreferenceStore::retry() {
    if (savesToFile()) return true;
    if (waiting_) {
        close();
        Cache rows;
        std::string error;
        if (connect(std::chrono::milliseconds(0), rows, !rowFaultsNamed_, error) != OpenFault::None) {
            close();
            return false;
        }
        // The file's values, with the session's own writes over them, unless
        // the keep rule prefers what the file holds.
        Cache merged = pendingClearAll_ ? Cache{} : std::move(rows);
        // The result goes back into pending_ as well as into the merged map, so the flush writes
        // what the getters return. With 5 in the file, 3 written and a rule that keeps the larger,
        // both end up as 5. Deletions and values of a different type skip the rule, and after a
        // deleteAll() the map starts empty, so there is nothing to compare.
        for (auto& [key, value] : pending_) {
            if (!value) {
                merged.erase(key);
                continue;
            }
            auto inFile = merged.find(key);
            if (keepRule_ && inFile != merged.end() && inFile->second.index() == value->index())
                *value = keepRule_(key, inFile->second, *value);
            merged[key] = *value;
        }
        cache_ = std::move(merged);
        waiting_ = false;
    }
    std::string error;
    // The cache is already merged at this point; if the flush fails, the writes are still pending
    // and the store goes back to waiting.
    if (!flushPending(error)) {
        close();
        waiting_ = true;
        return false;
    }
    lastWriteOk_ = true;
    Log::info("preference store " + path_ + ": the file can be written again; this session's progress is in it");
    return true;
}

bool PreferenceStore::flushPending(std::string& error) {
    if (!db_ || !upsert_) return false;
    // IMMEDIATE takes the write lock up front, so a file locked by someone else is refused before
    // any row is changed.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    // The clear must come before the rows: pending_ holds just what was written after deleteAll(),
    // and those rows have to survive it.
    bool ok = !pendingClearAll_ || exec(db_, "DELETE FROM prefs", error);
    for (const auto& [key, value] : pending_) {
        if (!ok) break;
        sqlite3_stmt* st = value ? upsert_ : remove_;
        // A statement that has been stepped must be reset before it can be bound again.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (auto* i = std::get_if<int>(&*value)) {
                sqlite3_bind_int(st, 2, kInt);
                sqlite3_bind_int64(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&*value)) {
                sqlite3_bind_int(st, 2, kFloat);
                // Every float is exact as a double, so the value read back and narrowed again is
                // the one written.
                sqlite3_bind_double(st, 3, double(*f));
            } else {
                const auto& text = std::get<std::string>(*value);
                sqlite3_bind_int(st, 2, kString);
                sqlite3_bind_text(st, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(db_);
        sqlite3_reset(st);
    }
    // Pending writes are forgotten only once the commit succeeds; until then a failure at any step
    // leaves them all for the next attempt.
    if (ok && exec(db_, "COMMIT", error)) {
        pending_.clear();
        pendingClearAll_ = false;
        return true;
    }
    // The rollback has its own error string so that it cannot overwrite the reason the flush
    // failed.
    std::string ignored;
    exec(db_, "ROLLBACK", ignored);
    return false;
}

// Statements are finalized first, because sqlite3_close refuses a connection that still has some.
// The pointers are nulled, so calling it twice is harmless; cache_ and pending_ are not touched.
void PreferenceStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// The retry may call the keep rule, so whatever the rule refers to must outlive the store.
PreferenceStore::~PreferenceStore() {
    // A last try on the way out: a lock let go since the last retry still
    // gets the session's progress.
    if (!savesToFile()) retry();
    close();
}

std::vector<PreferenceStore::Row> PreferenceStore::rows() const {
    std::vector<Row> out;
    out.reserve(cache_.size());
    for (const auto& [key, value] : cache_) out.push_back({key, value});
    // The hash map has no useful order, so the copy is sorted to give the same sequence for the
    // same contents.
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
    return out;
}

// Types are not converted: a key set with setFloat(2.0f) gives `absent` here, not 2.
int PreferenceStore::getInt(std::string_view key, int absent) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return absent;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return absent;
}

float PreferenceStore::getFloat(std::string_view key, float absent) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return absent;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return absent;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view absent) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(absent);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(absent);
}

// Ignores the type, so it can be true for a key whose getter still returns `absent`.
bool PreferenceStore::hasKey(std::string_view key) const { return cache_.count(key) != 0; }

void PreferenceStore::setInt(std::string_view key, int value) { write(key, Value(value)); }
void PreferenceStore::setFloat(std::string_view key, float value) { write(key, Value(value)); }
void PreferenceStore::setString(std::string_view key, std::string_view value) {
    write(key, Value(std::string(value)));
}
// The empty optional stands for deletion all the way through pending_ to the DELETE statement.
void PreferenceStore::deleteKey(std::string_view key) { write(key, std::nullopt); }

// The cache changes first, so getters see the new value whether or not the file takes it.
void PreferenceStore::write(std::string_view key, const std::optional<Value>& value) {
    const std::string k(key);
    if (value) cache_[k] = *value;
    else cache_.erase(k);
    // One entry per key, the latest winning: setting a key to 1 and then 2 while waiting leaves a
    // single pending row with 2.
    pending_[k] = value;
    if (waiting_) {
        lastWriteOk_ = false;
        return;
    }
    // Everything waiting goes with it: usually just this write.
    std::string error;
    lastWriteOk_ = flushPending(error);
    if (!lastWriteOk_) {
        const int code = db_ ? sqlite3_errcode(db_) : SQLITE_ERROR;
        Log::error("preference store " + path_ + ": write failed: " + error +
                   "; progress is kept in memory and written once the file takes it");
        close();
        startWaiting(faultOf(code) == Fault::Locked);
    }
}

// Earlier pending writes are dropped because the clear supersedes them. Set a, call deleteAll(),
// then set b while waiting: pending_ holds just b, and the flush empties the table before
// inserting it.
void PreferenceStore::deleteAll() {
    cache_.clear();
    pending_.clear();
    pendingClearAll_ = true;
    if (waiting_) {
        lastWriteOk_ = false;
        return;
    }
    std::string error;
    lastWriteOk_ = flushPending(error);
    if (!lastWriteOk_) {
        close();
        startWaiting(false);
    }
}

}  // namespace yr
