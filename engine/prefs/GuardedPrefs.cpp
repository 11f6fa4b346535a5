/*
 * Forwards reads and writes to the inner store through guard, which turns a PrefsError into a log
 * line, a reporter call and a fallback value. transaction raises a depth counter around the inner
 * call, and while it is above zero guard rethrows instead. The error then travels through the body
 * to the inner store, which takes the writes back, and on to the outermost guard, which reports
 * it.
 */
#include "engine/prefs/GuardedPrefs.h"

#include <utility>

#include "engine/platform/Log.h"

namespace engine {

GuardedPrefs::GuardedPrefs(std::unique_ptr<Prefs> inner, Reporter reporter)
    : inner_(std::move(inner)), reporter_(std::move(reporter)) {}

template <class T, class Call>
T GuardedPrefs::guard(Call&& call, T fallback) const {
    try {
        return call();
    } catch (const PrefsError& e) {
        if (transactionDepth_ > 0) throw;
        // Drawn from the counter all stores share, so it exceeds the inner revision until the next
        // inner write: with the inner store at 7 and a failure at 8, revision() shows 8 until a
        // write takes 9.
        failedAt_ = freshRevision();
        Log::shared().warning(std::string("PREFS: ") + e.what());
        if (reporter_) reporter_(e.what());
        return fallback;
    }
}

int GuardedPrefs::getInt(const std::string& key, int defaultValue) const {
    return guard([&] { return inner_->getInt(key, defaultValue); }, defaultValue);
}

float GuardedPrefs::getFloat(const std::string& key, float defaultValue) const {
    return guard([&] { return inner_->getFloat(key, defaultValue); }, defaultValue);
}

std::string GuardedPrefs::getString(const std::string& key, const std::string& defaultValue) const {
    return guard([&] { return inner_->getString(key, defaultValue); }, defaultValue);
}

void GuardedPrefs::setInt(const std::string& key, int value) {
    // The comma expression gives the void call a bool result, since guard has to return a value;
    // the result is ignored.
    guard([&] { return (inner_->setInt(key, value), true); }, false);
}

void GuardedPrefs::setFloat(const std::string& key, float value) {
    guard([&] { return (inner_->setFloat(key, value), true); }, false);
}

void GuardedPrefs::setString(const std::string& key, const std::string& value) {
    guard([&] { return (inner_->setString(key, value), true); }, false);
}

bool GuardedPrefs::hasKey(const std::string& key) const {
    return guard([&] { return inner_->hasKey(key); }, false);
}

std::vector<std::string> GuardedPrefs::keys() const {
    return guard([&] { return inner_->keys(); }, std::vector<std::string>{});
}

void GuardedPrefs::deleteKey(const std::string& key) {
    guard([&] { return (inner_->deleteKey(key), true); }, false);
}

void GuardedPrefs::deleteAll() {
    guard([&] { return (inner_->deleteAll(), true); }, false);
}

void GuardedPrefs::transaction(const std::function<void()>& body) {
    guard(
        [&] {
            ++transactionDepth_;
            try {
                inner_->transaction(body);
            } catch (...) {
                // Lowered before the rethrow, so that the guard around this lambda sees depth 0
                // and reports. Exceptions other than PrefsError pass on to the caller.
                --transactionDepth_;
                throw;
            }
            --transactionDepth_;
            return true;
        },
        false);
}

void GuardedPrefs::flush() {
    guard([&] { return (inner_->flush(), true); }, false);
}

}  // namespace engine
