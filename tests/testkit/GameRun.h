#pragma once
// A run of the real play scene for tests: fixed step, fixed seed, recorded events, an aiming
// helper that fires through the shoot button like a player would.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TelemetryEvent.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/PressResult.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "screens/GameplayUI.h"

namespace engine {
class Button;
class SilentAudio;
}  // namespace engine

class GameRun {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    /// Resets the process-wide values; registers "GameScene" and a bare "FirstScene".
    explicit GameRun(uint64_t seed = 7, std::unique_ptr<engine::Prefs> prefs = nullptr);
    ~GameRun();

    /// Loads the scene; `adjust` runs on the game manager after the build, before its creation
    /// step (so palette and frequencies set there apply from the start).
    void load(const std::string& scene = "GameScene",
              std::function<void(GameManager&)> adjust = nullptr);
    void step(int frames = 1);
    void stepSeconds(float seconds);
    /// Taps a button's centre in the next frame's input step, through the pointer's hit test;
    /// the result says why when it was not pressed.
    engine::PressResult press(engine::Button& button);
    /// Holds a key down during the next frame (pressed in its input step), then releases it.
    void pressKey(engine::Key key);

    GameManager& gm();
    GameplayUI& ui();
    engine::SilentAudio& audio();
    /// Clocks present that are not on their way out (removal requested).
    std::vector<ClockController*> clocks();
    ClockController* shooter();
    bool bulletInFlight();

    /// The clock the shooting clock's ray meets first, if any.
    ClockController* aimedClock();
    /// True when the ray passes every clock with room to spare (a sure miss).
    bool aimedAtNothing();
    /// Steps until the ray meets a clock (or nothing, for `miss`), then presses shoot.
    bool shootWhenAimed(bool miss = false, int maxFrames = 1200);
    /// Steps until the ray meets `target` first, then presses shoot.
    bool shootAt(ClockController* target, int maxFrames = 1200);
    /// Steps until no bullet is in flight.
    void resolveShot(int maxFrames = 1200);

    /// The recorded events of this type, as the game emitted them.
    std::vector<engine::TelemetryEvent> eventsOf(const std::string& type) const;
    size_t eventCount() const { return events.size(); }

    engine::Runtime rt;
    std::vector<engine::TelemetryEvent> events;

  private:
    engine::Button* pending_ = nullptr;
    engine::PressResult pressed_;
    std::optional<engine::Key> pendingKey_;
};

/// A quest level built in code: the shooting clock first, then the others.
LevelData makeLevel(int number, float starTime, const std::vector<ClockData>& clocks);
ClockData clockAt(float x, float y, bool shooting = false, ClockType type = ClockType::NORMAL,
                  float speed = 90.0f, float scale = 0.6f);
