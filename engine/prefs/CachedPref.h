#pragma once
// One integer key of the preference store, read again only when the store has been written.

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

class Prefs;

/// A setting asked for every frame (the mute switch, a hint's seen mark) costs a store read
/// only after a write: the value is kept with the store revision it was read at and read again
/// when the revision has moved, so a write made straight into the store, past the code that
/// keeps the value, is seen at the next ask.
class CachedPref {
  public:
    CachedPref(std::string key, int defaultValue) : key_(std::move(key)), default_(defaultValue) {}

    /// The key's integer in `prefs` (the default when absent), as of now.
    int get(const Prefs& prefs) const;
    const std::string& key() const { return key_; }

  private:
    std::string key_;
    int default_;
    mutable uint64_t revision_ = 0;  ///< 0: not read yet (no store shows 0)
    mutable int value_ = 0;
};

}  // namespace engine
