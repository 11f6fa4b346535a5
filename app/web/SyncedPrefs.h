#pragma once
// A preference store whose file lives in a copy that must be written back after each change
// (the browser's file system, mirrored into IndexedDB).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

/// Forwards to the store it wraps and calls `persist` after every committed write, so the copy
/// the browser keeps is never behind the store by more than the write in flight.
class SyncedPrefs final : public engine::Prefs {
  public:
    SyncedPrefs(std::unique_ptr<engine::Prefs> store, std::function<void()> persist);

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
    /// Persists once, after the whole transaction is committed.
    void transaction(const std::function<void()>& body) override;
    void flush() override;
    const std::string& path() const override { return store_->path(); }
    uint64_t revision() const override { return store_->revision(); }

  private:
    std::unique_ptr<engine::Prefs> store_;
    std::function<void()> persist_;
    int depth_ = 0;  ///< transactions open; writes inside them persist at the end

    void persist();
};
