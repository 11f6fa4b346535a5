#pragma once
// The menu's leaderboard panel: the local best endless scores with their dates.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
namespace Brenvik {
class ScoreReporter;
}

/// Fills its rows from the reporter's leaderboard each time it is shown: "1.  137  2026-12-23",
/// best first; with no score yet the first row says so.
class LeaderboardPanel : public engine::Component {
  public:
    static constexpr const char* EMPTY_TEXT = "No endless scores yet";

    engine::Ref<Brenvik::ScoreReporter> reporter;
    std::vector<engine::Ref<engine::Text>> rows;

    void Refresh();

  protected:
    void onEnable() override;
};
