#pragma once
// The preference store on one SQLite file (engine-internal; the game uses Prefs).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Prefs over one STRICT table (key, kind, value) in WAL mode. Each set is an autocommit
/// transaction, so it is on disk (in the WAL) before it returns; a crash of the process keeps it.
/// Inside `transaction` the sets wait for its one commit.
/// Statements are prepared once and reset after every use, so no read transaction stays open
/// and blocks a checkpoint. Safe to call from several threads (one lock around the connection).
class SqlitePrefs final : public Prefs {
  public:
    /// Opens the store file `path`. Throws PrefsError; a file that fails the checks is left
    /// exactly as it was. `readOnly`: the file must exist, is never written (not even the
    /// schema of an empty file, which reads as an empty store), and every write throws.
    /// A write waits up to `lockWaitMs` for another connection's write lock, then throws
    /// PrefsBusy; reads and the open itself keep Prefs::kLockWaitMs.
    explicit SqlitePrefs(const std::string& path, bool readOnly = false,
                         int lockWaitMs = kLockWaitMs);
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;
    ~SqlitePrefs() override;

    int getInt(const std::string& key, int defaultValue = 0) const override;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string getString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    void setInt(const std::string& key, int value) override;
    void setFloat(const std::string& key, float value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    std::vector<std::string> keys() const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;
    void transaction(const std::function<void()>& body) override;
    void flush() override;
    const std::string& path() const override { return path_; }
    uint64_t revision() const override { return revision_.load(std::memory_order_acquire); }

    /// The schema this build writes into PRAGMA user_version.
    static constexpr int kSchemaVersion = 1;

  private:
    enum class Kind { Int, Float, String };

    void openChecked();
    /// Opens the connection read-only, making nothing beside the file: as an immutable file when
    /// there is no WAL, else sharing the WAL's index (as an immutable file when even that
    /// cannot be had: a full disk, a folder not writable).
    void openReadOnly();
    /// Finalizes the statements and closes the connection (destructor, failed open).
    void release();
    void checkIntegrity();
    /// Whether the connection writes a WAL (else the rollback journal, or no WAL in this SQLite).
    bool journalIsWal();
    /// The schema version of a file that is ours (0: empty); throws PrefsError otherwise.
    int checkSchema();
    /// WAL mode, and the table when the file is new.
    void prepareSchema(int version);
    int queryInt(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    /// Throws PrefsBusy when the last call failed on another connection's lock, else PrefsError.
    [[noreturn]] void failWrite(const std::string& what) const;
    /// Steps a write statement to its end (one committed transaction); resets it. Moves the
    /// revision, also when the write fails.
    void runWrite(sqlite3_stmt* statement, const std::string& what);
    /// Steps `get_` for the key; true when a row of kind `kind` is ready. The caller resets.
    bool findRow(const std::string& key, Kind kind) const;
    void bindKey(sqlite3_stmt* statement, const std::string& key) const;
    [[noreturn]] void fail(const std::string& what) const;

    std::string path_;
    bool readOnly_ = false;
    int lockWaitMs_ = kLockWaitMs;
    // Recursive: a transaction holds it while its body sets keys.
    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* checkpoint_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
    std::atomic<uint64_t> revision_{freshRevision()};
};

}  // namespace engine
