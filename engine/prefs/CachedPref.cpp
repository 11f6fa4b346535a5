#include "engine/prefs/CachedPref.h"

#include "engine/prefs/Prefs.h"

namespace engine {

int CachedPref::get(const Prefs& prefs) const {
    // The revision is taken before the read: a write between the two reads the key once more.
    const uint64_t revision = prefs.revision();
    if (revision != revision_) {
        value_ = prefs.getInt(key_, default_);
        revision_ = revision;
    }
    return value_;
}

}  // namespace engine
