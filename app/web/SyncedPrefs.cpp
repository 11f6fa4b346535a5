/*
 * Setting or deleting a key changes the store file first, then notes the key in `own_` under a
 * rising number, and last asks for a write-back, which waits while a transaction is open. A
 * write-back has two ends: snapshot() marks how far the numbers have come, and written() forgets
 * the notes up to that mark. What is still noted is this tab's own, and adopt() replays it onto
 * the file of another tab, reading the values from the store since the notes hold none.
 */
#include "SyncedPrefs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "levels/ProgressRecords.h"
#include "support/CoinManager.h"
#include "support/ScoreManager.h"

namespace {

/// The items of a level list ("1;2;3;"), each without its ';'; the piece after the last ';'
/// is no item.
std::vector<std::string> listItems(const std::string& list) {
    std::vector<std::string> items;
    size_t from = 0;
    // An empty item counts too: "1;;2;" gives "1", "" and "2".
    for (size_t at = list.find(';'); at != std::string::npos; at = list.find(';', from)) {
        items.push_back(list.substr(from, at - from));
        from = at + 1;
    }
    return items;
}

/// `theirs` with the items of `mine` it lacks added at its end, in their order.
std::string listUnion(const std::string& theirs, const std::string& mine) {
    std::vector<std::string> items = listItems(theirs);
    std::string merged;
    for (const std::string& item : items) merged += item + ";";
    for (const std::string& item : listItems(mine)) {
        if (std::find(items.begin(), items.end(), item) != items.end()) continue;
        // Added to `items` as well, so an item that `mine` repeats goes in once: "1;2;" with
        // "2;3;3;" gives "1;2;3;".
        items.push_back(item);
        merged += item + ";";
    }
    return merged;
}

bool isList(const std::string& key) {
    return key == ProgressRecords::LEVEL_SOLVED || key == ProgressRecords::LEVEL_HAS_STAR;
}

bool onlyRises(const std::string& key) {
    return key == ProgressRecords::MAX_LEVEL_SOLVED || key == Brenvik::ScoreManager::HIGHSCORE;
}

bool isCoins(const std::string& key) { return key == Brenvik::CoinManager::PPK_COINS; }

}  // namespace

SyncedPrefs::SyncedPrefs(const std::string& path, std::function<void()> persist)
    : path_(path), store_(engine::Prefs::open(path)), persist_(std::move(persist)) {
    // The file just opened counts as the stored copy, so coins already in it are not taken for
    // this tab's earnings.
    storedCoins_ = store_->getInt(Brenvik::CoinManager::PPK_COINS);
}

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
    store_->setInt(key, value);
    wrote(key, Kind::Int);
    persist();
}

void SyncedPrefs::setFloat(const std::string& key, float value) {
    store_->setFloat(key, value);
    wrote(key, Kind::Float);
    persist();
}

void SyncedPrefs::setString(const std::string& key, const std::string& value) {
    store_->setString(key, value);
    wrote(key, Kind::String);
    persist();
}

bool SyncedPrefs::hasKey(const std::string& key) const { return store_->hasKey(key); }

std::vector<std::string> SyncedPrefs::keys() const { return store_->keys(); }

void SyncedPrefs::deleteKey(const std::string& key) {
    store_->deleteKey(key);
    wrote(key, Kind::Deleted);
    persist();
}

void SyncedPrefs::deleteAll() {
    store_->deleteAll();
    own_.clear();
    // Numbered like any write, so it is at least 1 and never mistaken for the 0 that means none
    // pending.
    clearedAt_ = ++writes_;
    // What this tab earns from now on is counted from nothing.
    storedCoins_ = 0;
    persist();
}

void SyncedPrefs::flush() {
    store_->flush();
    persist();
}

void SyncedPrefs::transaction(const std::function<void()>& body) {
    ++depth_;
    try {
        store_->transaction(body);
    } catch (...) {
        // Without this a body that throws would leave the depth above 0, and no later write would
        // be persisted.
        --depth_;
        throw;
    }
    --depth_;
    persist();
}

void SyncedPrefs::snapshot() {
    snapshotAt_ = writes_;
    // A file that cannot be read now still goes back as it is; its coins count as before.
    try {
        snapshotCoins_ = store_->getInt(Brenvik::CoinManager::PPK_COINS);
    } catch (const engine::PrefsError&) {
        snapshotCoins_ = storedCoins_;
    }
}

void SyncedPrefs::written() {
    // With a snapshot at write 5, a key written again as write 6 keeps its note, as the stored
    // copy lacks that value.
    std::erase_if(own_, [this](const auto& entry) { return entry.second.number <= snapshotAt_; });
    if (clearedAt_ <= snapshotAt_) clearedAt_ = 0;
    // The snapshot's coins, not the present ones: with 15 at the snapshot and 18 now, 3 still
    // count as earned here.
    storedCoins_ = snapshotCoins_;
}

void SyncedPrefs::adopt(const std::string& newer) {
    int theirCoins = 0;
    {
        std::unique_ptr<engine::Prefs> other = engine::Prefs::open(newer);
        other->transaction([&] {
            // Comes before the coins are read and the notes replayed: their coins then read as 0,
            // and writes made after the clearing survive it.
            if (clearedAt_ != 0) other->deleteAll();
            theirCoins = other->getInt(Brenvik::CoinManager::PPK_COINS);
            for (const auto& [key, own] : own_) {
                if (own.kind == Kind::Deleted || !store_->hasKey(key)) {
                    other->deleteKey(key);
                } else if (isList(key) && own.kind == Kind::String) {
                    other->setString(key, listUnion(other->getString(key), store_->getString(key)));
                } else if (onlyRises(key) && own.kind == Kind::Int) {
                    other->setInt(key, std::max(other->getInt(key), store_->getInt(key)));
                } else if (isCoins(key) && own.kind == Kind::Int) {
                    // With 10 stored, 14 here and 25 in theirs, the result is 29; coins spent here
                    // lower it the same way.
                    other->setInt(key, theirCoins + store_->getInt(key) - storedCoins_);
                } else if (own.kind == Kind::Int) {
                    other->setInt(key, store_->getInt(key));
                } else if (own.kind == Kind::Float) {
                    other->setFloat(key, store_->getFloat(key));
                } else {
                    other->setString(key, store_->getString(key));
                }
            }
        });
        other->flush();
    }
    // Lets go of the old file before another is moved over its path; `store_` is null until the
    // reopening below.
    store_.reset();
    std::error_code error;
    std::filesystem::rename(newer, path_, error);
    store_ = engine::Prefs::open(path_);
    // Checked only after reopening, so a failed move still leaves a store to work with, and
    // `storedCoins_` keeps its value.
    if (error)
        throw engine::PrefsError(path_ +
                                 ": cannot take the copy of another tab: " + error.message());
    // The stored copy is theirs; this tab's writes stay its own until the merged copy is stored.
    storedCoins_ = theirCoins;
}

// A key has one note, that of its latest write.
void SyncedPrefs::wrote(const std::string& key, Kind kind) { own_[key] = Own{kind, ++writes_}; }

void SyncedPrefs::persist() {
    if (depth_ == 0) persist_();
}
