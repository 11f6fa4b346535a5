/*
 * Keeps the values in one sorted map of variants, with get and set as the shared path behind the
 * typed accessors. Operations on the map take the recursive lock, and changes move the revision
 * while still holding it, which tells caching readers to read again. A transaction keeps the lock
 * for its whole body and puts back a copy of the map if the body throws.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

template <class T>
T MemoryPrefs::get(const std::string& key, const T& defaultValue) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the variant holds another type: after setFloat, getInt on the same
    // key returns its default.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

void MemoryPrefs::set(const std::string& key, Value value) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Replaces value and type together, so a key never has two kinds.
    values_.insert_or_assign(key, std::move(value));
    moveRevision();
}

int MemoryPrefs::getInt(const std::string& key, int defaultValue) const {
    return get(key, defaultValue);
}

float MemoryPrefs::getFloat(const std::string& key, float defaultValue) const {
    return get(key, defaultValue);
}

std::string MemoryPrefs::getString(const std::string& key, const std::string& defaultValue) const {
    return get(key, defaultValue);
}

void MemoryPrefs::setInt(const std::string& key, int value) { set(key, value); }

void MemoryPrefs::setFloat(const std::string& key, float value) { set(key, value); }

void MemoryPrefs::setString(const std::string& key, const std::string& value) { set(key, value); }

bool MemoryPrefs::hasKey(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return values_.count(key) > 0;
}

std::vector<std::string> MemoryPrefs::keys() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(values_.size());
    // std::string orders by unsigned bytes, as the store file's keys do.
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

void MemoryPrefs::deleteKey(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_.erase(key);
    // Moves even when the key was absent.
    moveRevision();
}

void MemoryPrefs::deleteAll() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    values_.clear();
    moveRevision();
}

void MemoryPrefs::transaction(const std::function<void()>& body) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Refused as the store file refuses it, so that code run on this store fails here too.
    if (inTransaction_)
        throw PrefsError(
            "prefs (in memory): cannot begin a transaction: cannot start a transaction within a "
            "transaction");
    // Copies the whole map, so a transaction costs time in proportion to the store's size, however
    // little it writes.
    std::map<std::string, Value> before = values_;
    inTransaction_ = true;
    try {
        body();
    } catch (...) {
        // A reader may have seen the writes taken back.
        values_ = std::move(before);
        // Cleared before the rethrow, or later transactions on this store would be refused.
        inTransaction_ = false;
        moveRevision();
        throw;
    }
    inTransaction_ = false;
}

}  // namespace engine
