/*
 * Puts a second preference store in front of inner_, so that store errors outside a transaction
 * become a log line, a call to the reporter and a fallback value. Writes refused with PrefsBusy
 * are kept in waiting_, and reads look there first, so callers see their own changes before they
 * are stored. Once something waits, later writes join it until writeWaiting puts the whole set
 * into the store in one transaction. Retries happen on queued writes, on calls to
 * retryPendingWrites, before a transaction, on flush and finally in the destructor. Changes to
 * waiting_ also take a fresh revision in movedAt_.
 */
#include "engine/prefs/GuardedPrefs.h"

#include <set>
#include <thread>
#include <utility>

#include "engine/platform/Log.h"

namespace engine {

GuardedPrefs::GuardedPrefs(std::unique_ptr<Prefs> inner, Reporter reporter)
    : GuardedPrefs(std::move(inner), std::move(reporter), Timing{}) {}

GuardedPrefs::GuardedPrefs(std::unique_ptr<Prefs> inner, Reporter reporter, Timing timing)
    : inner_(std::move(inner)), reporter_(std::move(reporter)), timing_(std::move(timing)) {}

GuardedPrefs::~GuardedPrefs() {
    if (waiting_.empty()) return;
    // The run is over: waiting for the lock costs no frame now. Real time, whatever clock the
    // retries were timed by.
    const auto deadline = Clock::now() + timing_.waitAtEnd;
    // The write is tried before the clock is looked at, so even a waitAtEnd of zero gets one
    // attempt.
    while (!writeWaiting() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waiting_.empty()) return;
    std::string keys = waiting_.clearAll ? "(every key deleted)" : "";
    // Keys waiting to be deleted are named as well as those waiting to be set. A clear followed by
    // a write to "volume" reads "(every key deleted), volume".
    for (const auto& [key, value] : waiting_.keys) keys += (keys.empty() ? "" : ", ") + key;
    // The reporter belongs to the run being taken down; the log still reaches the player.
    const size_t n = pendingWrites();
    Log::shared().error("PREFS: " + path() + ": " + std::to_string(n) +
                        (n == 1 ? " change" : " changes") +
                        " could not be saved, the store stayed locked by another program (" +
                        waitingWhy_ + "): " + keys);
}

// Outside a transaction a PrefsError ends here and the caller gets the fallback; other exceptions
// pass through.
template <class T, class Call>
T GuardedPrefs::guard(Call&& call, T fallback) const {
    try {
        return call();
    } catch (const PrefsError& e) {
        // Inside a transaction the error has to leave the body, or the store would commit a
        // half-done change.
        if (transactionDepth_ > 0) throw;
        movedAt_ = freshRevision();
        Log::shared().warning(std::string("PREFS: ") + e.what());
        if (reporter_) reporter_(e.what());
        return fallback;
    }
}

// The result has three cases: null means nothing waits for the key and the store decides, a
// pointer to an empty optional means the key is to be deleted, and otherwise it points to the new
// value. The pointer leads into waiting_, so use it before the next change there.
const std::optional<GuardedPrefs::Value>* GuardedPrefs::waitingFor(const std::string& key) const {
    static const std::optional<Value> cleared;
    auto it = waiting_.keys.find(key);
    if (it != waiting_.keys.end()) return &it->second;
    return waiting_.clearAll ? &cleared : nullptr;
}

int GuardedPrefs::getInt(const std::string& key, int defaultValue) const {
    // A kept value of another type is not converted: with the string "5" waiting, getInt returns
    // the default.
    if (const auto* kept = waitingFor(key))
        return *kept && std::holds_alternative<int>(**kept) ? std::get<int>(**kept) : defaultValue;
    return guard([&] { return inner_->getInt(key, defaultValue); }, defaultValue);
}

float GuardedPrefs::getFloat(const std::string& key, float defaultValue) const {
    if (const auto* kept = waitingFor(key))
        return *kept && std::holds_alternative<float>(**kept) ? std::get<float>(**kept)
                                                              : defaultValue;
    return guard([&] { return inner_->getFloat(key, defaultValue); }, defaultValue);
}

std::string GuardedPrefs::getString(const std::string& key, const std::string& defaultValue) const {
    if (const auto* kept = waitingFor(key))
        return *kept && std::holds_alternative<std::string>(**kept) ? std::get<std::string>(**kept)
                                                                    : defaultValue;
    return guard([&] { return inner_->getString(key, defaultValue); }, defaultValue);
}

bool GuardedPrefs::hasKey(const std::string& key) const {
    if (const auto* kept = waitingFor(key)) return kept->has_value();
    return guard([&] { return inner_->hasKey(key); }, false);
}

std::vector<std::string> GuardedPrefs::keys() const {
    std::vector<std::string> stored;
    if (!waiting_.clearAll)
        stored = guard([&] { return inner_->keys(); }, std::vector<std::string>{});
    if (waiting_.keys.empty()) return stored;
    // Waiting changes are laid over the stored names: with a and b stored, b waiting for deletion
    // and c waiting to be set, the result is a and c.
    std::set<std::string> all(stored.begin(), stored.end());
    for (const auto& [key, value] : waiting_.keys) {
        if (value)
            all.insert(key);
        else
            all.erase(key);
    }
    return {all.begin(), all.end()};
}

void GuardedPrefs::writeInto(Prefs& store, const std::string& key,
                             const std::optional<Value>& value) {
    if (!value)
        store.deleteKey(key);
    else if (const int* i = std::get_if<int>(&*value))
        store.setInt(key, *i);
    else if (const float* f = std::get_if<float>(&*value))
        store.setFloat(key, *f);
    else
        store.setString(key, std::get<std::string>(*value));
}

void GuardedPrefs::keep(const std::string& key, std::optional<Value> value) {
    // Both clocks start with the first waiting change, so this test must come before the
    // insertion. Later changes leave waitingSince_ alone.
    if (waiting_.empty()) waitingSince_ = lastTry_ = timing_.now();
    waiting_.keys[key] = std::move(value);
    movedAt_ = freshRevision();
}

// Call this before anything is put into waiting_: the emptiness test is what limits the warning to
// the start of a wait.
void GuardedPrefs::startWaiting(const std::string& why) {
    if (waiting_.empty())
        Log::shared().warning("PREFS: " + why +
                              "; the change waits and is written once the store is free");
    waitingWhy_ = why;
}

void GuardedPrefs::write(const std::string& key, std::optional<Value> value) {
    // Once writes wait, later ones join them: written straight in, they could be overtaken by
    // an older value of the same key.
    if (keeping_ || (!waiting_.empty() && transactionDepth_ == 0)) {
        keep(key, std::move(value));
        // A transaction being kept is still incomplete, so no retry may write part of it.
        if (!keeping_) retryPendingWrites();
        return;
    }
    guard(
        [&] {
            try {
                writeInto(*inner_, key, value);
            } catch (const PrefsBusy& e) {
                if (transactionDepth_ > 0) throw;  // the transaction waits as a whole
                startWaiting(e.what());
                // The value is still whole here, since writeInto took it by const reference.
                keep(key, std::move(value));
            }
            return true;
        },
        false);
}

void GuardedPrefs::setInt(const std::string& key, int value) { write(key, Value(value)); }

void GuardedPrefs::setFloat(const std::string& key, float value) { write(key, Value(value)); }

void GuardedPrefs::setString(const std::string& key, const std::string& value) {
    write(key, Value(value));
}

void GuardedPrefs::deleteKey(const std::string& key) { write(key, std::nullopt); }

void GuardedPrefs::deleteAll() {
    auto keepClear = [this] {
        if (waiting_.empty()) waitingSince_ = lastTry_ = timing_.now();
        waiting_.clearAll = true;
        // Earlier waiting writes would be wiped anyway. Later ones are written after the clear:
        // volume=3, deleteAll, volume=5 leaves only volume=5.
        waiting_.keys.clear();
        movedAt_ = freshRevision();
    };
    if (keeping_ || (!waiting_.empty() && transactionDepth_ == 0)) {
        keepClear();
        if (!keeping_) retryPendingWrites();
        return;
    }
    guard(
        [&] {
            try {
                inner_->deleteAll();
            } catch (const PrefsBusy& e) {
                if (transactionDepth_ > 0) throw;
                startWaiting(e.what());
                keepClear();
            }
            return true;
        },
        false);
}

// Runs the body with its writes going to waiting_ instead of the store. If it throws, the snapshot
// brings back what waited before, so the transaction is kept whole or not at all.
void GuardedPrefs::keepTransaction(const std::function<void()>& body) {
    if (waiting_.empty()) waitingSince_ = lastTry_ = timing_.now();
    Waiting before = waiting_;
    keeping_ = true;
    ++transactionDepth_;
    try {
        body();
    } catch (...) {
        keeping_ = false;
        // The depth must be back at 0 before the rethrow, because guard reports an error only
        // then.
        --transactionDepth_;
        waiting_ = std::move(before);
        movedAt_ = freshRevision();
        throw;
    }
    keeping_ = false;
    --transactionDepth_;
    movedAt_ = freshRevision();
}

// The body may run twice, so its effects outside the store must bear repeating.
void GuardedPrefs::transaction(const std::function<void()>& body) {
    guard(
        [&] {
            // For a nested call guard rethrows this error, which then reaches the outer body.
            if (keeping_ || transactionDepth_ > 0)
                throw PrefsError(path() + ": cannot begin a transaction: one is open already");
            // Writes that wait go first, so the transaction lands after them.
            if (!waiting_.empty() && !writeWaiting()) {
                keepTransaction(body);
                return true;
            }
            ++transactionDepth_;
            try {
                inner_->transaction(body);
            } catch (const PrefsBusy& e) {
                // Undone in the store: the body runs again with its writes kept to wait.
                --transactionDepth_;
                startWaiting(e.what());
                keepTransaction(body);
                return true;
            } catch (...) {
                --transactionDepth_;
                throw;
            }
            --transactionDepth_;
            return true;
        },
        false);
}

// True means that nothing waits any more, which includes changes dropped after a failure; false
// means the store is still locked and waiting_ is untouched.
bool GuardedPrefs::writeWaiting() {
    if (waiting_.empty()) return true;
    try {
        // The clear goes before the keys, and one transaction keeps the set together. It uses
        // inner_ directly, as this class's own transaction would call back here.
        inner_->transaction([this] {
            if (waiting_.clearAll) inner_->deleteAll();
            for (const auto& [key, value] : waiting_.keys) writeInto(*inner_, key, value);
        });
    } catch (const PrefsBusy& e) {
        waitingWhy_ = e.what();
        return false;
    } catch (const PrefsError& e) {
        // The store failed otherwise (a full disk): dropped and reported as any failed write.
        waiting_ = {};
        told_ = false;
        movedAt_ = freshRevision();
        Log::shared().warning(std::string("PREFS: ") + e.what());
        if (reporter_) reporter_(e.what());
        return true;
    }
    waiting_ = {};
    movedAt_ = freshRevision();
    if (told_) Log::shared().info("PREFS: " + path() + ": the changes that waited are saved");
    told_ = false;
    return true;
}

void GuardedPrefs::retryPendingWrites() {
    if (waiting_.empty() || keeping_ || transactionDepth_ > 0) return;
    const Clock::time_point now = timing_.now();
    if (now - lastTry_ < timing_.retryEvery) return;
    lastTry_ = now;
    // The write is tried first, even when the player has been told already. With retryEvery at 1 s
    // and tellAfter at 5 s, failed tries up to 4 s stay silent, the one at 5 s reports, and later
    // ones are silent again.
    if (writeWaiting() || told_ || now - waitingSince_ < timing_.tellAfter) return;
    told_ = true;
    const std::string why = waitingWhy_ + "; kept, and saved as soon as the store is free";
    Log::shared().warning("PREFS: " + why);
    if (reporter_) reporter_(why);
}

void GuardedPrefs::flush() {
    guard(
        [&] {
            // This try does not wait for retryEvery. If the store is still locked, the changes
            // stay kept and inner_ is flushed all the same.
            writeWaiting();
            inner_->flush();
            return true;
        },
        false);
}

}  // namespace engine
