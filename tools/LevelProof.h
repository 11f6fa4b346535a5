#pragma once
// The proof of one level that came from outside the level file (a share code).

#include <string>
#include <vector>

#include "gameplay/LevelData.h"

/// The level check of a single level: its layout rules and a play by the route solver's bot,
/// which must solve it within its star time. Numbering rules of a file do not apply.
class LevelProof {
  public:
    /// Why the level fails, one line each; empty when it is proven.
    static std::vector<std::string> problems(const LevelData& level);
};
