#include "engine/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/platform/AppIdentity.h"
#include "engine/platform/Log.h"
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

namespace {

// SQLite's name of a database in memory: never a store file (openInMemory makes that store).
constexpr const char* kMemory = ":memory:";

// Indexed by the numeric value of Kind, so the order has to follow that enum. The names are also
// stored in each row and listed in the table's CHECK: changing one makes existing rows read as
// another kind.
const char* kindName(int kind) {
    static const char* const names[] = {"int", "float", "string"};
    return names[kind];
}

/// Gives writes their own wait for another connection's lock while it lives; reads keep the
/// store's usual wait.
class WriteWait {
  public:
    WriteWait(sqlite3* db, int writeMs) : db_(db), changed_(writeMs != Prefs::kLockWaitMs) {
        if (changed_) sqlite3_busy_timeout(db_, writeMs);
    }
    WriteWait(const WriteWait&) = delete;
    WriteWait& operator=(const WriteWait&) = delete;
    ~WriteWait() {
        if (changed_) sqlite3_busy_timeout(db_, Prefs::kLockWaitMs);
    }

  private:
    sqlite3* db_;
    bool changed_;
};

/// Resets a statement when the scope ends, so it never holds a transaction open.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;
    ~ResetOnExit() {
        if (!statement_) return;  // a statement an empty read-only store never prepared
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

  private:
    sqlite3_stmt* statement_;
};

// An unset variable and an empty one both give "", so the caller moves on to its next choice for
// either.
std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::unique_ptr<Prefs> Prefs::open(const std::string& path, int lockWaitMs) {
    if (path.empty() || path == kMemory) {
        throw PrefsError("prefs: a store file needs a path (use openInMemory for none)");
    }
    return std::make_unique<SqlitePrefs>(path, false, lockWaitMs);
}

std::unique_ptr<Prefs> Prefs::openReadOnly(const std::string& path) {
    if (path.empty() || path == kMemory) {
        throw PrefsError("prefs: a store file needs a path (use openInMemory for none)");
    }
    return std::make_unique<SqlitePrefs>(path, true);
}

std::unique_ptr<Prefs> Prefs::openInMemory() { return std::make_unique<MemoryPrefs>(); }

uint64_t Prefs::freshRevision() {
    static std::atomic<uint64_t> last{0};
    // fetch_add returns the old value, so the first revision is 1 and 0 is never handed out, which
    // lets CachedPref use 0 for "not read yet". Relaxed order is enough to keep the numbers
    // unique; the stores publish them with their own release writes.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string Prefs::pathIn(const std::string& dataDir) { return dataDir + "/prefs.sqlite"; }

std::string Prefs::defaultDataDir(const AppIdentity& app) {
    std::string dir = app.dataDirVariable.empty() ? "" : envOrEmpty(app.dataDirVariable.c_str());
    // This variable names the data folder itself, so the program's name is not appended and a
    // relative path is taken as it is.
    if (!dir.empty()) return dir;
    // XDG base directories must be absolute; a relative XDG_DATA_HOME is ignored.
    dir = envOrEmpty("XDG_DATA_HOME");
    if (!dir.empty() && dir.front() == '/') return dir + "/" + app.name;
    dir = envOrEmpty("HOME");
    // With HOME "/home/u" and the name "game" this gives "/home/u/.local/share/game".
    if (!dir.empty()) return dir + "/.local/share/" + app.name;
    return "";
}

SqlitePrefs::SqlitePrefs(const std::string& path, bool readOnly, int lockWaitMs)
    : path_(path), readOnly_(readOnly), lockWaitMs_(lockWaitMs < 0 ? 0 : lockWaitMs) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path_, ec) || ec;
    try {
        if (readOnly_)
            openReadOnly();
        else
            openChecked();
    } catch (...) {
        release();
        // A store that could not be created (a full disk) leaves no empty file to trip on.
        if (!existed) {
            for (const char* suffix : {"", "-journal", "-wal", "-shm"})
                std::filesystem::remove(path_ + suffix, ec);
        }
        throw;
    }
}

SqlitePrefs::~SqlitePrefs() { release(); }

// Works on a half-opened store too, as SQLite ignores a null statement or connection. Statements
// go first: sqlite3_close refuses to close a connection that still has some. The pointers are then
// nulled so that a second call does nothing.
void SqlitePrefs::release() {
    for (sqlite3_stmt* statement : {get_, set_, delete_, deleteAll_, checkpoint_, keys_})
        sqlite3_finalize(statement);
    get_ = set_ = delete_ = deleteAll_ = checkpoint_ = keys_ = nullptr;
    // The last connection checkpoints the WAL into the main file and removes it.
    sqlite3_close(db_);
    db_ = nullptr;
}

// Never returns, and callers rely on that to end their error path.
void SqlitePrefs::fail(const std::string& what) const {
    throw PrefsError(path_ + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no connection"));
}

void SqlitePrefs::failWrite(const std::string& what) const {
    if (db_ && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY)
        throw PrefsBusy(path_ + ": " + what + ": " + sqlite3_errmsg(db_));
    fail(what);
}

void SqlitePrefs::openChecked() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            throw PrefsError(path_ + ": cannot create folder " + parent.string() + ": " +
                             ec.message());
        }
    }
    if (fs::is_directory(path_, ec)) {
        throw PrefsError(path_ + ": cannot open preference store: it is a folder");
    }

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (!db_) throw PrefsError(path_ + ": cannot open preference store: " + sqlite3_errstr(rc));
        fail("cannot open preference store");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kLockWaitMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        throw PrefsError(path_ + ": cannot open preference store: the file is read-only");
    }

    // Nothing is written before the file has passed these checks: the connection cannot write
    // while they run.
    if (sqlite3_exec(db_, "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot open preference store");
    checkIntegrity();
    const int version = checkSchema();
    if (sqlite3_exec(db_, "PRAGMA query_only=0", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot open preference store");
    prepareSchema(version);

    get_ = prepare("SELECT kind, value FROM prefs WHERE key = ?1");
    set_ = prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = prepare("DELETE FROM prefs");
    // Only a store in WAL mode has a log to copy into the main file; with the rollback journal
    // (a file system without shared memory, a SQLite built without WAL) every commit is there.
    if (journalIsWal()) checkpoint_ = prepare("PRAGMA wal_checkpoint(FULL)");
    keys_ = prepare("SELECT key FROM prefs ORDER BY key");
}

bool SqlitePrefs::journalIsWal() {
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        wal = name && std::string(name) == "wal";
    }
    sqlite3_finalize(mode);
    return wal;
}

namespace {

/// A file name as an SQLite URI path: the characters that end a path or escape are escaped.
std::string uriPath(const std::string& path) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

void SqlitePrefs::openReadOnly() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec))
        throw PrefsError(path_ + ": cannot open preference store: no such file");
    // Without a WAL beside it every commit is in the file itself: it is read as an immutable
    // file, so that not even SQLite's shared index or an empty WAL is made beside it. With a
    // WAL (a game may be writing), the reader shares the writer's index.
    const bool wal = std::filesystem::exists(path_ + "-wal", ec);
    const std::vector<const char*> modes =
        wal ? std::vector<const char*>{"?mode=ro", "?mode=ro&immutable=1"}
            : std::vector<const char*>{"?mode=ro&immutable=1"};
    for (const char* mode : modes) {
        const std::string uri = "file:" + uriPath(path_) + mode;
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, kLockWaitMs);
            try {
                checkIntegrity();
                const int version = checkSchema();
                // An empty file holds no table: an empty store, read as it is.
                if (version > 0) {
                    get_ = prepare("SELECT kind, value FROM prefs WHERE key = ?1");
                    keys_ = prepare("SELECT key FROM prefs ORDER BY key");
                }
                return;
            } catch (const PrefsError&) {
                // Only a reader that could not start (no shared index) tries the immutable open.
                const int code = sqlite3_extended_errcode(db_) & 0xff;
                if (std::string(mode).find("immutable") != std::string::npos ||
                    (code != SQLITE_CANTOPEN && code != SQLITE_IOERR && code != SQLITE_READONLY))
                    throw;
            }
        } else if (!db_) {
            throw PrefsError(path_ + ": cannot open preference store: " + sqlite3_errstr(rc));
        }
        release();
    }
    fail("cannot open preference store");
}

// Steps through quick_check, which gives a single row "ok" or one row for each problem. A failed
// prepare skips the loop and is sorted by the same tests as a failed step.
void SqlitePrefs::checkIntegrity() {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    std::vector<std::string> problems;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            std::string line = text ? text : "";
            if (line != "ok") problems.push_back(line);
        }
    }
    // This statement is not among those release finalizes, so it has to go before any throw, or
    // the connection could not be closed.
    sqlite3_finalize(check);
    // Extended codes carry the basic one in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    if ((rc & 0xff) == SQLITE_NOTADB) fail("not a preference store");
    if ((rc & 0xff) == SQLITE_CORRUPT) fail("damaged preference store");
    if (rc != SQLITE_DONE) fail("cannot read preference store");
    if (!problems.empty()) {
        // Three problems read as the first one followed by "(and 2 more)".
        std::string detail = problems.front();
        if (problems.size() > 1)
            detail += " (and " + std::to_string(problems.size() - 1) + " more)";
        throw PrefsError(path_ + ": damaged preference store: quick_check: " + detail);
    }
}

int SqlitePrefs::queryInt(const char* sql) {
    sqlite3_stmt* statement = prepare(sql);
    int rc = sqlite3_step(statement);
    // Read before the finalize, which ends the life of the row. The 0 for a missing row is never
    // returned, since fail throws below.
    int value = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) fail(std::string("cannot read ") + sql);
    return value;
}

// Returns 0 for an empty database, which prepareSchema then fills, or the version of a store whose
// layout was confirmed. It only reads, as it runs while the connection refuses writes.
int SqlitePrefs::checkSchema() {
    const int version = queryInt("PRAGMA user_version");
    if (version > kSchemaVersion) {
        throw PrefsError(path_ + ": preference store of a newer version (schema " +
                         std::to_string(version) + ", this build knows up to " +
                         std::to_string(kSchemaVersion) + ")");
    }
    if (version < 0) {
        throw PrefsError(path_ + ": not a preference store: schema version " +
                         std::to_string(version) + " is no version of ours");
    }
    if (version == 0) {
        // A database SQLite has just created also has version 0, but no schema entries; one entry
        // is enough to show that the file belongs to something else.
        if (queryInt("SELECT count(*) FROM sqlite_schema") > 0) {
            throw PrefsError(path_ +
                             ": not a preference store: a database of another program (it has "
                             "tables but no schema version)");
        }
        return version;
    }

    // Version 1 is the one table of ours and nothing else: its columns, STRICT and WITHOUT ROWID.
    auto foreign = [this](const std::string& what) {
        throw PrefsError(path_ + ": not a preference store: " + what);
    };
    // The second query also turns away views and triggers: a trigger on prefs has the right
    // tbl_name but fails the type test.
    if (queryInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'") !=
            1 ||
        queryInt("SELECT count(*) FROM sqlite_schema WHERE tbl_name != 'prefs' OR type NOT IN "
                 "('table', 'index')") > 0)
        foreign("it holds tables that are not ours");
    // Each condition of the second query describes one column, so a count of 3 means that all of
    // them match, and ncol = 3 rules out a fourth.
    if (queryInt("SELECT count(*) FROM pragma_table_list WHERE name = 'prefs' AND schema = 'main' "
                 "AND ncol = 3 AND wr = 1 AND strict = 1") != 1 ||
        queryInt("SELECT count(*) FROM pragma_table_info('prefs') WHERE "
                 "(cid = 0 AND name = 'key' AND type = 'TEXT' AND \"notnull\" = 1 AND pk = 1) OR "
                 "(cid = 1 AND name = 'kind' AND type = 'TEXT' AND \"notnull\" = 1 AND pk = 0) OR "
                 "(cid = 2 AND name = 'value' AND type = 'ANY' AND pk = 0)") != 3)
        foreign("its prefs table is not ours (key, kind, value; STRICT, WITHOUT ROWID)");
    return version;
}

void SqlitePrefs::prepareSchema(int version) {
    // WAL keeps each commit to one append; NORMAL syncs at checkpoints, which still keeps every
    // commit through a crash of the process. The mode is reported back; a file system without
    // shared memory keeps the rollback journal, which is as safe, only slower.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("cannot set synchronous mode");
    }

    if (version == 0) {
        // Two processes may both have seen version 0. BEGIN IMMEDIATE makes the second wait for
        // the first, and IF NOT EXISTS then lets it pass over the finished table. Table and
        // version are committed together, so a crash midway leaves an empty database that the next
        // open accepts as new.
        const char* create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs ("
            "  key TEXT PRIMARY KEY NOT NULL,"
            "  kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
            "  value ANY"
            ") STRICT, WITHOUT ROWID;"
            "PRAGMA user_version = 1;"
            "COMMIT;";
        if (sqlite3_exec(db_, create, nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Copied before the ROLLBACK, which would replace the connection's message.
            std::string reason = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw PrefsError(path_ + ": cannot create preference store: " + reason);
        }
    }
}

// The caller owns the result: the members are finalized by release, a one-time query by queryInt.
// The persistent flag tells SQLite that the statement will be kept for long.
sqlite3_stmt* SqlitePrefs::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int flags = SQLITE_PREPARE_PERSISTENT;
    if (sqlite3_prepare_v3(db_, sql, -1, flags, &statement, nullptr) != SQLITE_OK) {
        fail(std::string("not a preference store (") + sql + ")");
    }
    return statement;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so `key` has to outlive the step
// and stay unchanged until ResetOnExit clears the binding.
void SqlitePrefs::bindKey(sqlite3_stmt* statement, const std::string& key) const {
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void SqlitePrefs::runWrite(sqlite3_stmt* statement, const std::string& what) {
    if (readOnly_) {
        revision_.store(freshRevision(), std::memory_order_release);
        throw PrefsError(path_ + ": cannot " + what + ": the store is open for reading only");
    }
    ResetOnExit reset(statement);
    WriteWait wait(db_, lockWaitMs_);
    int rc = sqlite3_step(statement);
    revision_.store(freshRevision(), std::memory_order_release);
    if (rc != SQLITE_DONE) failWrite("cannot " + what);
}

bool SqlitePrefs::findRow(const std::string& key, Kind kind) const {
    if (!get_) return false;  // an empty file opened read-only
    bindKey(get_, key);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) fail("cannot read key '" + key + "'");
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    return stored && std::string(stored) == kindName(static_cast<int>(kind));
}

int SqlitePrefs::getInt(const std::string& key, int defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ResetOnExit reset(get_);
    // The kind column alone is not enough: the value column is ANY, so an edited row could say
    // "int" and hold text.
    if (!findRow(key, Kind::Int) || sqlite3_column_type(get_, 1) != SQLITE_INTEGER) {
        return defaultValue;
    }
    sqlite3_int64 value = sqlite3_column_int64(get_, 1);
    // Only this class writes the file, but an edited file must not overflow the int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        // A stored 3000000000 is above 2147483647 and gives the default, not a wrapped number.
        return defaultValue;
    }
    return static_cast<int>(value);
}

float SqlitePrefs::getFloat(const std::string& key, float defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ResetOnExit reset(get_);
    if (!findRow(key, Kind::Float)) return defaultValue;
    switch (sqlite3_column_type(get_, 1)) {
        case SQLITE_FLOAT:
        case SQLITE_INTEGER:
            // An integer stored under the float kind is converted as well.
            return static_cast<float>(sqlite3_column_double(get_, 1));
        case SQLITE_NULL:
            // SQLite binds a NaN as NULL; a float key with no value was a NaN.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return defaultValue;
    }
}

std::string SqlitePrefs::getString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ResetOnExit reset(get_);
    if (!findRow(key, Kind::String) || sqlite3_column_type(get_, 1) != SQLITE_TEXT) {
        return defaultValue;
    }
    // Taken with its byte length, so a zero byte inside the text does not cut it short. SQLite may
    // return null for an empty value, which then reads as "".
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 1));
    int size = sqlite3_column_bytes(get_, 1);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Binds key, kind and value in the order of set_'s parameters, as the other setters do. The
// statement replaces the whole row, so a key that held a string becomes an int.
void SqlitePrefs::setInt(const std::string& key, int value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    bindKey(set_, key);
    sqlite3_bind_text(set_, 2, kindName(static_cast<int>(Kind::Int)), -1, SQLITE_STATIC);
    sqlite3_bind_int64(set_, 3, value);
    runWrite(set_, "set key '" + key + "'");
}

void SqlitePrefs::setFloat(const std::string& key, float value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    bindKey(set_, key);
    sqlite3_bind_text(set_, 2, kindName(static_cast<int>(Kind::Float)), -1, SQLITE_STATIC);
    // Each float fits a double exactly, so the cast back in getFloat restores the same value.
    sqlite3_bind_double(set_, 3, static_cast<double>(value));
    runWrite(set_, "set key '" + key + "'");
}

void SqlitePrefs::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    bindKey(set_, key);
    sqlite3_bind_text(set_, 2, kindName(static_cast<int>(Kind::String)), -1, SQLITE_STATIC);
    // Bound without a copy: `value` only has to last until runWrite returns, which clears the
    // binding.
    sqlite3_bind_text64(set_, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    runWrite(set_, "set key '" + key + "'");
}

bool SqlitePrefs::hasKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!get_) return false;
    ResetOnExit reset(get_);
    bindKey(get_, key);
    int rc = sqlite3_step(get_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("cannot read key '" + key + "'");
    return rc == SQLITE_ROW;
}

std::vector<std::string> SqlitePrefs::keys() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    if (!keys_) return out;
    ResetOnExit reset(keys_);
    int rc;
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(keys_, 0));
        int size = sqlite3_column_bytes(keys_, 0);
        out.emplace_back(text ? std::string(text, static_cast<size_t>(size)) : std::string());
    }
    if (rc != SQLITE_DONE) fail("cannot list keys");
    return out;
}

void SqlitePrefs::deleteKey(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    bindKey(delete_, key);
    // Deleting an absent key also ends in SQLITE_DONE: it is no error, and the revision still
    // moves.
    runWrite(delete_, "delete key '" + key + "'");
}

void SqlitePrefs::deleteAll() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    runWrite(deleteAll_, "delete all keys");
}

void SqlitePrefs::transaction(const std::function<void()>& body) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (readOnly_)
        throw PrefsError(path_ +
                         ": cannot begin a transaction: the store is open for reading only");
    // The lock is taken here, so the body's writes never wait; only the commit may.
    {
        WriteWait wait(db_, lockWaitMs_);
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            failWrite("cannot begin a transaction");
    }
    // A rollback takes back writes a reader may have seen inside the body: the revision moves
    // at the end whichever way the transaction ends.
    struct MoveRevision {
        std::atomic<uint64_t>& revision;
        ~MoveRevision() { revision.store(freshRevision(), std::memory_order_release); }
    } moveAtEnd{revision_};
    try {
        body();
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    WriteWait wait(db_, lockWaitMs_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const bool busy = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY;
        const std::string reason = path_ + ": cannot commit: " + sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (busy) throw PrefsBusy(reason);
        throw PrefsError(reason);
    }
}

void SqlitePrefs::flush() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!checkpoint_) return;
    ResetOnExit reset(checkpoint_);
    // A checkpoint waits for writers like a write does.
    WriteWait wait(db_, lockWaitMs_);
    int rc = sqlite3_step(checkpoint_);
    if (rc == SQLITE_DONE) return;  // no log to copy
    if (rc != SQLITE_ROW) fail("cannot flush");
    // The commits are safe in the WAL already; a reader of another process that holds the
    // checkpoint back only delays the copy into the main file, so it is a warning.
    if (sqlite3_column_int(checkpoint_, 0) != 0) {
        Log::shared().warning("PREFS: " + path_ +
                              ": flush could not finish, another connection is busy");
    }
}

}  // namespace engine
