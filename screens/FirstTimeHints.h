#pragma once
// One-line hints the first time a player meets something new on the play screen.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/prefs/CachedPref.h"
#include "engine/ui/Rect.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Object;
class Scene;
class Text;
}  // namespace engine

class GameManager;

/// Says what something does the first time the player meets it: how to shoot, in the first
/// quest level; each kind of special clock, the first time one stands on the field (in a quest
/// level or in endless). One hint shows at a time, in `banner` (its text in `label`), until the
/// next press of a key or a button; it is then remembered in the preference store (the key
/// "HintSeen_" + its name, set to 1), so each hint shows once per player. No hint shows over an
/// end panel. The banner (anchored in the middle of the canvas, which is the middle of the field)
/// stands where no clock reaches, between the top band and the bottom wall (a notice shown keeps
/// its room too): across the field in the highest free band, else in the widest free column.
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
    /// `height`, less only where no band holds it, down to `minHeight`); `fits` when a band
    /// held the whole height.
    struct Band {
        float center = 0.0f;
        float height = 0.0f;
        bool fits = false;
    };
    static Band freeBand(std::vector<std::pair<float, float>> spans, float low, float high,
                         float height, float minHeight, float margin);
    /// A free place for a banner of `size` in `room` among `boxes` (canvas rectangles, y up):
    /// across the whole width in the highest band that holds it; where no band does (a column
    /// of clocks), in the widest column of the room free to that height, at least `minWidth`
    /// wide and taller as its text takes more lines there; else across the whole width in the
    /// tallest band, shrunk down to `minHeight`. The result is centred.
    static engine::Rect freePlace(const std::vector<engine::Rect>& boxes, const engine::Rect& room,
                                  engine::Vec2 size, float minWidth, float minHeight, float margin);
    /// Adds the canvas rectangles (in units from the field's middle, y up) the clocks of the
    /// scene take, each at the largest size it may grow to (the game's largest scale), ring
    /// included.
    static void addClockBoxes(engine::Scene& scene, const GameManager* game,
                              std::vector<engine::Rect>& boxes);
    /// Adds the rectangle `shown` takes (when shown) to `boxes`, in units from the middle of a
    /// canvas `canvasSize` large.
    static void addBoxOf(const engine::Object& shown, engine::Vec2 canvasSize,
                         std::vector<engine::Rect>& boxes);
    /// Moves `banner` (anchored in the middle of the canvas, `size` when there is room) into a
    /// free place (freePlace) of the field over the bottom wall and under the top band.
    static void placeInField(engine::Object& banner, const std::vector<engine::Rect>& boxes,
                             engine::Vec2 size, float minHeight);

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

    std::vector<engine::Rect> boxes_;      ///< kept for its storage
    std::vector<engine::Rect> placedFor_;  ///< the boxes and the canvas last placed for
    mutable int pending_ = -1;
    mutable uint64_t pendingClocks_ = 0, pendingMarks_ = 0;  ///< what pending_ was found at
    std::string showing_;
    double shownAfter_ = 0.0;  ///< the latest button press when the hint came up
    std::vector<engine::CachedPref> seenMarks_ = makeMarks();  ///< by hint number
    static std::vector<engine::CachedPref> makeMarks();
};
