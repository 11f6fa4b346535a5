#pragma once
// Starts the quest level named by a level button's label.

#include <optional>

#include "engine/core/Component.h"

/// On a level button of the grid: a press reads the level number from the button's label,
/// hands it to the play scene through the game manager's process-wide values, plays the button
/// sound and loads "GameScene".
class LevelButtonController : public engine::Component {
  public:
    /// Starts the level; a label that is not a level number is logged and the press does nothing.
    void HandleOnClick();
    /// The number on the first text label of the button's object or its descendants; none when
    /// there is no label or it is not a whole decimal number.
    std::optional<int> levelNumber() const;
};
