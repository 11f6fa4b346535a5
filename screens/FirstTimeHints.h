#pragma once
// One-line hints the first time a player meets something new on the play screen.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/prefs/CachedPref.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

class GameManager;

/// Says what something does the first time the player meets it: how to shoot, in the first
/// quest level; each kind of special clock, the first time one stands on the field (in a quest
/// level or in endless). One hint shows at a time, in `banner` (its text in `label`), until the
/// next press of a key or a button; it is then remembered in the preference store (the key
/// "HintSeen_" + its name, set to 1), so each hint shows once per player. No hint shows over an
/// end panel. The banner (anchored in the middle of the canvas, which is the middle of the field)
/// stands in a band of the field that no clock reaches, the highest free one between the top band
/// and the bottom wall (a notice shown keeps its room too); where no band is as tall as the
/// banner, it shrinks into the tallest.
class FirstTimeHints : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Object> banner;
    engine::Ref<engine::Text> label;
    /// The screen's notice banner (its shown child is the notice's strip), or none.
    engine::Ref<engine::Object> notice;

    static constexpr const char* KEY_PREFIX = "HintSeen_";
    /// The hint of the first level.
    static constexpr const char* SHOOT_HINT = "shoot";
    /// A hint's text: SHOOT_HINT or a special clock type's name; "" for another name.
    static std::string textOf(const std::string& name);

    /// The hint shown now ("" when none).
    const std::string& showing() const { return showing_; }

    /// A free band for the banner: `spans` are the canvas heights (low, high) taken by clocks,
    /// `low`..`high` the room there is. The result is the banner's centre and height (at most
    /// `height`, less only where no band holds it, down to `minHeight`).
    struct Band {
        float center = 0.0f;
        float height = 0.0f;
    };
    static Band freeBand(std::vector<std::pair<float, float>> spans, float low, float high,
                         float height, float minHeight, float margin);

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    /// Hints by number: 0 the shoot hint, else a clock type's value.
    static constexpr int kHints = static_cast<int>(ClockType::WALL) + 1;
    static std::string nameOf(int hint);
    /// Asked every frame for each special clock on the field: kept between store writes.
    bool seen(int hint) const;
    /// The number of the hint to show now, -1 for none.
    int pending() const;
    void show(const std::string& name);
    /// Moves the banner into the field's free band.
    void place();
    bool pressedSinceShown() const;

    std::vector<std::pair<float, float>> spans_;      ///< kept for its storage
    std::vector<std::pair<float, float>> placedFor_;  ///< the spans and room last placed for
    mutable int pending_ = -1;
    mutable uint64_t pendingClocks_ = 0, pendingMarks_ = 0;  ///< what pending_ was found at
    std::string showing_;
    double shownAfter_ = 0.0;  ///< the latest button press when the hint came up
    std::vector<engine::CachedPref> seenMarks_ = makeMarks();  ///< by hint number
    static std::vector<engine::CachedPref> makeMarks();
};
