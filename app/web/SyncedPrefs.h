#pragma once
// A preference store whose file lives in a copy that must be written back after each change
// (the browser's file system, mirrored into IndexedDB), where other tabs of the same page
// write back copies of their own.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"

/// Forwards to the store file it opens and calls `persist` after every committed write, so the
/// copy the browser keeps is never behind the store by more than the write in flight.
///
/// It also remembers which keys this tab wrote since its copy last reached the browser's
/// storage, so that a newer copy stored by another tab is never replaced by this one: `adopt`
/// takes the newer copy and puts this tab's own writes over it by the progress rules (a solved
/// level stays solved, a star stays earned, the highest level and the best score only rise,
/// coins earned in both tabs add up; any other key takes this tab's value, its latest write).
class SyncedPrefs final : public engine::Prefs {
  public:
    /// Opens the store file `path` (throws engine::PrefsError as Prefs::open does).
    SyncedPrefs(const std::string& path, std::function<void()> persist);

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
    const std::string& path() const override { return path_; }
    uint64_t revision() const override { return store_->revision(); }

    /// The file as it is now is being written back: `written` then means this copy is stored.
    /// Never throws.
    void snapshot();
    /// The copy of the last `snapshot` reached the browser's storage: the writes it holds are no
    /// longer this tab's own.
    void written();
    /// The store file `newer` is a copy another tab stored after this tab's: it becomes this
    /// store's file (moved over it), with this tab's own writes applied over it. Throws
    /// engine::PrefsError when `newer` is no store; the store is then left as it was.
    void adopt(const std::string& newer);

  private:
    enum class Kind { Int, Float, String, Deleted };

    std::string path_;
    std::unique_ptr<engine::Prefs> store_;
    std::function<void()> persist_;
    int depth_ = 0;  ///< transactions open; writes inside them persist at the end

    /// This tab's own writes: key -> its kind and the number of the write (to tell which a
    /// snapshot holds).
    struct Own {
        Kind kind;
        uint64_t number;
    };
    std::map<std::string, Own> own_;
    uint64_t writes_ = 0;      ///< writes made, numbered from 1
    uint64_t clearedAt_ = 0;   ///< the number of this tab's last deleteAll (0: none pending)
    uint64_t snapshotAt_ = 0;  ///< the writes the copy being written back holds
    /// Coins as the stored copy holds them, and as the snapshot does: the difference from this
    /// tab's value is what this tab earned.
    int storedCoins_ = 0;
    int snapshotCoins_ = 0;

    void wrote(const std::string& key, Kind kind);
    void persist();
};
