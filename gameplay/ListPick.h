#pragma once
// Random picks from the lists set in a scene: background colours and the three message lists.

#include <cstddef>

#include "engine/core/Random.h"

/// A pick draws an index from 0 to count - 2, so the last entry of such a list is never drawn
/// and a list of one entry always gives that entry.
namespace ListPick {

/// The index of the entry drawn from a list of `count` entries (count >= 1).
inline size_t index(engine::Random& random, size_t count) {
    return static_cast<size_t>(random.range(0, static_cast<int>(count) - 1));
}

}  // namespace ListPick
