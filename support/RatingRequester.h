#pragma once
// When a store's rating prompt would be asked for; this game never prompts.

#include <cstdint>

#include "engine/core/Component.h"

namespace Brenvik {

/// Whether the prompt would follow games played or days passed.
enum class RequestMode : int32_t { GameBased = 0, TimeBased = 1 };

/// A placeholder holding the prompt's settings; it asks nothing of the player.
class RatingRequester : public engine::Component {
  public:
    RequestMode requestMode = RequestMode::GameBased;
    /// Games played (GameBased) or days (TimeBased) before the first prompt and between two.
    int gamesPlayedAfterInstall = 2;
    int gamesPlayedBetweenRequests = 10;
    int daysAfterInstall = 14;
    int daysBetweenRequests = 14;
};

}  // namespace Brenvik
