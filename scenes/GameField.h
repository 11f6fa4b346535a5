#pragma once
// The play field's parts built in code: clock, bullet and effect templates, grid, walls, palette.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "gameplay/GameTypes.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine
class GameManager;

/// The templates of one play field, shared by the play scene and the editor's scene.
struct GameField {
    engine::TemplatePtr normalClock;
    engine::TemplatePtr bigBulletClock;
    engine::TemplatePtr fillGridClock;
    engine::TemplatePtr speedUpClock;
    engine::TemplatePtr speedDownClock;
    engine::TemplatePtr wallClock;
    engine::TemplatePtr bullet;
    engine::TemplatePtr passLevelWithStarParticle;
    engine::TemplatePtr passLevelParticle;
    engine::TemplatePtr gameOverParticle;
    /// Sparks where a bullet hits a clock (the play screen's feedback, not the game's).
    engine::TemplatePtr hitBurst;

    static GameField make();
    /// The clock template of one kind (face, `circle`, `arrow` with its `tip`, `other`, trigger,
    /// ClockController of that kind).
    static engine::TemplatePtr clockTemplate(ClockType type);
    /// Dark backgrounds on which the white faces and the hands tinted in the same colour read
    /// well (contrast with white of at least 7:1); the last entry is never drawn.
    static std::vector<engine::Color> palette();
    /// World positions of the grid points, row by row from the top left.
    static std::vector<engine::Vec2> gridPositions();

    /// Gives a game manager these templates and the palette.
    void applyTo(GameManager& gameManager) const;
    /// Adds the grid points as children of the game manager's object.
    static void addGridPoints(engine::Object& gameManagerObject);
    /// The walls object with its four tagged triggers at the view's edges (shown by the caller).
    static engine::Object& buildWalls(engine::Scene& scene);
    /// The main camera: orthographic size 5, 9:16, centred on the origin.
    static engine::Object& buildCamera(engine::Scene& scene);
};
