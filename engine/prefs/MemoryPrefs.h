#pragma once
// The preference store of a run that keeps nothing: typed keys in a map (engine-internal).

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace engine {

/// Prefs held in memory only, with the rules of the store file: a key holds one kind and reads
/// as the default when asked for another, keys list in byte order, a transaction's writes land
/// all together or not at all. A read is a map lookup, so per-frame reads of settings cost
/// next to nothing. Safe to call from several threads (one lock).
class MemoryPrefs final : public Prefs {
  public:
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
    /// Nothing to make durable.
    void flush() override {}
    const std::string& path() const override { return path_; }
    uint64_t revision() const override { return revision_.load(std::memory_order_acquire); }

  private:
    using Value = std::variant<int, float, std::string>;

    template <class T>
    T get(const std::string& key, const T& defaultValue) const;
    void set(const std::string& key, Value value);
    void moveRevision() { revision_.store(freshRevision(), std::memory_order_release); }

    const std::string path_;
    // Recursive: a transaction holds it while its body sets keys.
    mutable std::recursive_mutex mutex_;
    std::map<std::string, Value> values_;
    bool inTransaction_ = false;  ///< a transaction's body runs (under the lock)
    std::atomic<uint64_t> revision_{freshRevision()};
};

}  // namespace engine
