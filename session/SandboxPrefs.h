#pragma once
// The preference store as a watched replay sees it: the player's, written to a copy.

#include <climits>
#include <cmath>
#include <memory>

#include "engine/prefs/Prefs.h"

/// Wraps the run's store. While sandboxed every read and write goes to a copy in memory taken
/// when the sandbox began, so a replay played back (which solves levels, beats scores and
/// unlocks achievements as its play did) changes nothing of the player's progress; leaving the
/// sandbox drops the copy.
class SandboxPrefs : public engine::Prefs {
  public:
    explicit SandboxPrefs(std::unique_ptr<engine::Prefs> store) : store_(std::move(store)) {}

    void setSandboxed(bool on);
    bool sandboxed() const { return copy_ != nullptr; }

    int getInt(const std::string& key, int defaultValue) const override {
        return now().getInt(key, defaultValue);
    }
    float getFloat(const std::string& key, float defaultValue) const override {
        return now().getFloat(key, defaultValue);
    }
    std::string getString(const std::string& key, const std::string& defaultValue) const override {
        return now().getString(key, defaultValue);
    }
    void setInt(const std::string& key, int value) override { now().setInt(key, value); }
    void setFloat(const std::string& key, float value) override { now().setFloat(key, value); }
    void setString(const std::string& key, const std::string& value) override {
        now().setString(key, value);
    }
    bool hasKey(const std::string& key) const override { return now().hasKey(key); }
    std::vector<std::string> keys() const override { return now().keys(); }
    void deleteKey(const std::string& key) override { now().deleteKey(key); }
    void deleteAll() override { now().deleteAll(); }
    void transaction(const std::function<void()>& body) override { now().transaction(body); }
    void flush() override { now().flush(); }
    const std::string& path() const override { return store_->path(); }
    uint64_t revision() const override { return now().revision(); }

  private:
    engine::Prefs& now() const { return copy_ ? *copy_ : *store_; }

    std::unique_ptr<engine::Prefs> store_;
    std::unique_ptr<engine::Prefs> copy_;
};

inline void SandboxPrefs::setSandboxed(bool on) {
    if (!on) {
        copy_.reset();
        return;
    }
    if (copy_) return;
    auto copy = engine::Prefs::openInMemory();
    // A key holds one kind and reads as the default in any other: the kind is the one whose
    // read does not give back a default no value of it can be.
    static const std::string kNoText("\x01\x02 no text");
    for (const std::string& key : store_->keys()) {
        if (std::string text = store_->getString(key, kNoText); text != kNoText) {
            copy->setString(key, text);
        } else if (const float f = store_->getFloat(key, NAN); !std::isnan(f)) {
            // An integer key reads as the default float too; try it as an integer first.
            const int i = store_->getInt(key, INT_MIN);
            const int j = store_->getInt(key, INT_MAX);
            if (i == j)
                copy->setInt(key, i);
            else
                copy->setFloat(key, f);
        } else {
            const int i = store_->getInt(key, INT_MIN);
            if (i == store_->getInt(key, INT_MAX)) copy->setInt(key, i);
        }
    }
    copy_ = std::move(copy);
}
