/*
 * Passes each call on to the wrapped store and, after a change, runs a callback that copies the
 * store's file to where it is kept. Reads never trigger the callback. A depth counter holds it
 * back while a transaction is open, so a group of writes costs one copy.
 */
#include "SyncedPrefs.h"

SyncedPrefs::SyncedPrefs(std::unique_ptr<engine::Prefs> store, std::function<void()> persist)
    : store_(std::move(store)), persist_(std::move(persist)) {}

int SyncedPrefs::getInt(const std::string& key, int defaultValue) const {
    return store_->getInt(key, defaultValue);
}

float SyncedPrefs::getFloat(const std::string& key, float defaultValue) const {
    return store_->getFloat(key, defaultValue);
}

std::string SyncedPrefs::getString(const std::string& key, const std::string& defaultValue) const {
    return store_->getString(key, defaultValue);
}

void SyncedPrefs::setInt(const std::string& key, int value) {
    // The store writes first: if it throws, the callback is skipped and nothing half done is
    // copied.
    store_->setInt(key, value);
    persist();
}

void SyncedPrefs::setFloat(const std::string& key, float value) {
    store_->setFloat(key, value);
    persist();
}

void SyncedPrefs::setString(const std::string& key, const std::string& value) {
    store_->setString(key, value);
    persist();
}

bool SyncedPrefs::hasKey(const std::string& key) const { return store_->hasKey(key); }

std::vector<std::string> SyncedPrefs::keys() const { return store_->keys(); }

void SyncedPrefs::deleteKey(const std::string& key) {
    store_->deleteKey(key);
    persist();
}

void SyncedPrefs::deleteAll() {
    store_->deleteAll();
    persist();
}

void SyncedPrefs::flush() {
    store_->flush();
    persist();
}

void SyncedPrefs::transaction(const std::function<void()>& body) {
    // Counted up before the body runs, so that setters called inside it find a depth above 0 and
    // skip the callback.
    ++depth_;
    try {
        store_->transaction(body);
    } catch (...) {
        // Without this step a failed transaction would leave the depth above 0, and no later write
        // would be copied again.
        --depth_;
        throw;
    }
    // Must come before persist(), which does nothing above depth 0. With one transaction inside
    // another, the inner one ends at depth 1 and stays quiet; the outer one reaches 0 and copies.
    --depth_;
    persist();
}

void SyncedPrefs::persist() {
    if (depth_ == 0) persist_();
}
