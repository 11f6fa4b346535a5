#pragma once
// Builds the level grid: pages of level buttons, locked or pressable, with their stars.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Object;
}  // namespace engine

/// The menu's level grid, built once per menu load from the progress stored then: one button per
/// level in pages of `levelNumberInAGroup`, solved levels and the one after the highest solved
/// pressable, the others tinted `disableColor` and showing their "Lock" child. It opens at the
/// page left last in this run, at the first page after a restart.
class LevelScroller : public engine::Component {
  public:
    /// Anchored x of the grid content in canvas units, restored at every build; updated by the
    /// page snap.
    /// Process-wide: 0 at process start.
    static float anchoredPositionX;
    /// Keeps the grid's position for the rest of the run (the page snap, once it rests).
    static void keepPosition(float x);
    /// Back to the process-start position (tests).
    static void resetStatics();

    /// The scroll view's content: parent of the pages; carries a grid layout and a rectangle.
    engine::Ref<engine::Object> content;
    /// One level button: a button, an image, a text label, a direct child "Star" with an
    /// outline, a direct child "Lock" (optional) and a LevelButtonController.
    engine::TemplatePtr levelButtonTemplate;
    /// One page that lays out its buttons.
    engine::TemplatePtr levelGroupTemplate;
    /// Buttons per page (at least 1).
    int levelNumberInAGroup = 12;
    /// Tint of a locked button's image.
    engine::Color disableColor = engine::Color::hex(0x9e9e9e);

    bool IsTheLevelSolved(int levelNumber) const;
    bool IsTheLevelHasStar(int levelNumber) const;

  protected:
    void onStart() override;

  private:
    void buildButton(engine::Object& page, int number, engine::Color bg, int maxLevelSolved);
};
