#pragma once
// The persistent preference store: typed keys in one SQLite table.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct AppIdentity;

/// A store that cannot be opened or read: names the file and the reason.
class PrefsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A write refused because another connection holds the store's write lock: nothing was
/// written, and the same write may be made again later.
class PrefsBusy : public PrefsError {
  public:
    using PrefsError::PrefsError;
};

/// Integers, floats and strings by key, with a default for an absent key. Every set is committed
/// before it returns, so a killed process loses nothing written; `flush` makes the writes durable
/// against power loss too. A key holds one kind; reading it as another kind gives the default.
class Prefs {
  public:
    /// Opens (creating when absent, with its folder) the store file. Throws PrefsError for a file
    /// that is not a store, is damaged, is read-only or is of a newer schema; such a file is
    /// never replaced nor modified. A write waits up to `lockWaitMs` for another connection's
    /// write lock, then throws PrefsBusy (the game's frame waits 0 and writes later).
    static std::unique_ptr<Prefs> open(const std::string& path, int lockWaitMs = kLockWaitMs);
    /// Opens an existing store file for reading only: nothing is ever written to it (a tool that
    /// only looks, a store the game cannot write but whose progress it still shows); every
    /// write throws PrefsError. Throws PrefsError as open does.
    static std::unique_ptr<Prefs> openReadOnly(const std::string& path);
    /// A store that lives in memory only (tests, runs without a data directory).
    static std::unique_ptr<Prefs> openInMemory();
    /// The store file of a data directory: <dir>/prefs.sqlite.
    static std::string pathIn(const std::string& dataDir);
    /// The user's data directory for the program: the folder its `dataDirVariable` names, else
    /// $XDG_DATA_HOME/<name>, else $HOME/.local/share/<name>; "" when none of them is set (then
    /// use openInMemory).
    static std::string defaultDataDir(const AppIdentity& app);

    /// How long a write waits for another connection's lock by default: another commit takes
    /// milliseconds, a lock held longer fails the write.
    static constexpr int kLockWaitMs = 1000;

    virtual ~Prefs() = default;
    // Getters and setters throw PrefsError when the file cannot be read or written.
    virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float getFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string getString(const std::string& key,
                                  const std::string& defaultValue = "") const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    /// Every key in the store, in byte order (tools list the store with it).
    virtual std::vector<std::string> keys() const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;
    /// Runs `body` as one transaction: its writes are committed together when it returns, and
    /// none of them when it throws (the exception goes on) or the commit fails (PrefsError).
    /// Transactions do not nest.
    virtual void transaction(const std::function<void()>& body) = 0;
    /// Writes committed data into the main file and syncs it (durable against power loss).
    virtual void flush() = 0;
    /// Tries again the writes a locked store refused and that wait in this store object (the
    /// game calls it every frame; a store that keeps no waiting writes does nothing).
    virtual void retryPendingWrites() {}
    /// The file of the store, or "" in memory.
    virtual const std::string& path() const = 0;
    /// Names what the store holds as of now: it moves with every write made through this store
    /// object (a set, a delete, the end of a transaction, also one that failed), and no two
    /// stores of the process ever show the same value. A reader that keeps a value it read
    /// reads it again only when the revision has moved. A wrapper shows the revision of the
    /// store it wraps (or a later one), so a write made past the wrapper is seen too. Writes of
    /// other connections to the same file do not move it.
    virtual uint64_t revision() const = 0;

  protected:
    /// A revision no store of this process has shown before.
    static uint64_t freshRevision();
};

}  // namespace engine
