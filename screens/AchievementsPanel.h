#pragma once
// The menu's achievements panel: every score achievement, locked or unlocked.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
namespace Brenvik {
class AchievementUnlocker;
}

/// Fills a row per achievement of the unlocker each time it is shown: "Warming Up (10 points):
/// unlocked" or "...: locked", unlocked rows in `unlockedColor`, locked ones in
/// `lockedColor`.
class AchievementsPanel : public engine::Component {
  public:
    engine::Ref<Brenvik::AchievementUnlocker> unlocker;
    std::vector<engine::Ref<engine::Text>> rows;
    engine::Color unlockedColor = engine::Color::white();
    engine::Color lockedColor = engine::Color::hex(0x9E9E9E);

    void Refresh();

  protected:
    void onEnable() override;
};
