#pragma once
// The game's view of its store: a store error is reported and play goes on.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine {

/// Wraps a store so that no PrefsError reaches the game: a read that fails gives the default,
/// a write that fails is dropped, and each failure goes to the reporter with its reason. The
/// next write tries the store again. A failed read moves the revision, so that a reader keeping
/// the default it was given reads again. Inside `transaction` a failure undoes the transaction's
/// writes (all or nothing) and is reported once.
///
/// A write refused because another program holds the store's lock (PrefsBusy) is not dropped:
/// it waits here, reads see it at once, and later writes join it. `retryPendingWrites` (every
/// frame) writes what waits as one transaction once the lock is gone, trying at most every
/// `retryEvery`; writes that still wait after `tellAfter` are reported once. The destructor
/// tries for `waitAtEnd` more, then logs as an error what could not be written.
class GuardedPrefs final : public Prefs {
  public:
    using Reporter = std::function<void(const std::string& why)>;
    using Clock = std::chrono::steady_clock;

    struct Timing {
        std::chrono::milliseconds retryEvery{100};
        std::chrono::milliseconds tellAfter{2000};
        std::chrono::milliseconds waitAtEnd{2000};
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
    };

    GuardedPrefs(std::unique_ptr<Prefs> inner, Reporter reporter);
    GuardedPrefs(std::unique_ptr<Prefs> inner, Reporter reporter, Timing timing);
    GuardedPrefs(const GuardedPrefs&) = delete;
    GuardedPrefs& operator=(const GuardedPrefs&) = delete;
    ~GuardedPrefs() override;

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
    /// Tries the waiting writes once (not waiting for the lock), then flushes the store.
    void flush() override;
    void retryPendingWrites() override;
    const std::string& path() const override { return inner_->path(); }
    uint64_t revision() const override {
        const uint64_t inner = inner_->revision();
        return movedAt_ > inner ? movedAt_ : inner;
    }

    Prefs& inner() { return *inner_; }
    /// Keys whose writes wait for the store's lock (a deleteAll that waits counts as one).
    size_t pendingWrites() const { return waiting_.keys.size() + (waiting_.clearAll ? 1 : 0); }

  private:
    using Value = std::variant<int, float, std::string>;
    /// Writes a locked store refused, as their effect: the store cleared first (a deleteAll),
    /// then each key set (a value) or deleted (none).
    struct Waiting {
        bool clearAll = false;
        std::map<std::string, std::optional<Value>> keys;
        bool empty() const { return !clearAll && keys.empty(); }
    };

    /// Runs `call`; a PrefsError is reported and `fallback` returned, but inside a transaction
    /// it goes on, so that the transaction is undone.
    template <class T, class Call>
    T guard(Call&& call, T fallback) const;
    /// Makes one write: straight into the store, or kept to wait when writes wait already or
    /// the store is locked.
    void write(const std::string& key, std::optional<Value> value);
    void keep(const std::string& key, std::optional<Value> value);
    void writeInto(Prefs& store, const std::string& key, const std::optional<Value>& value);
    /// The waiting write of `key`, if any: a value, or none for a key deleted.
    const std::optional<Value>* waitingFor(const std::string& key) const;
    /// Runs a transaction's body with its writes kept to wait (all of them, or none when it
    /// throws).
    void keepTransaction(const std::function<void()>& body);
    /// Writes what waits as one transaction; true when nothing waits any more.
    bool writeWaiting();
    void startWaiting(const std::string& why);

    std::unique_ptr<Prefs> inner_;
    Reporter reporter_;
    Timing timing_;
    mutable int transactionDepth_ = 0;
    bool keeping_ = false;  ///< inside a transaction whose writes wait
    Waiting waiting_;
    Clock::time_point waitingSince_{};
    Clock::time_point lastTry_{};
    std::string waitingWhy_;
    bool told_ = false;
    /// A fresh revision taken at the latest failure or waiting write: later than any the inner
    /// store had shown.
    mutable uint64_t movedAt_ = 0;
};

}  // namespace engine
