#pragma once
// Sprites, sizes, colours and layout of the play field, shared by the scene builders and tests.

#include "engine/core/Math.h"
#include "gameplay/MissBounds.h"

namespace GameArt {

// Sprite names drawn by the renderer.
inline constexpr const char* kClockFace = "clock_face";
inline constexpr const char* kRing = "ring";
inline constexpr const char* kArrow = "arrow";
inline constexpr const char* kHand = "hand";
inline constexpr const char* kIconBigBullet = "icon_big_bullet";
inline constexpr const char* kIconFillGrid = "icon_fill_grid";
inline constexpr const char* kIconSpeedUp = "icon_speed_up";
inline constexpr const char* kIconSpeedDown = "icon_speed_down";
inline constexpr const char* kIconWall = "icon_wall";
inline constexpr const char* kBullet = "bullet";
inline constexpr const char* kWall = "wall";
// Particle shapes.
inline constexpr const char* kParticleStar = "star";
inline constexpr const char* kParticleSpark = "spark";
inline constexpr const char* kParticleShard = "shard";
// Interface images.
inline constexpr const char* kImageButton = "button";
inline constexpr const char* kImagePanel = "panel";
inline constexpr const char* kImageStar = "star";
inline constexpr const char* kImageCrown = "crown";
inline constexpr const char* kImageBack = "back";
inline constexpr const char* kImageLock = "lock";

// The view: orthographic size 5 at 9:16, centred on the origin.
inline constexpr float kOrthographicSize = 5.0f;
inline constexpr float kViewHeight = 2.0f * kOrthographicSize;   // 10
inline constexpr float kViewWidth = kViewHeight * 9.0f / 16.0f;  // 5.625
inline constexpr float kViewTop = kOrthographicSize;             // 5
inline constexpr float kViewBottom = -kOrthographicSize;         // -5
inline constexpr float kViewRight = kViewWidth * 0.5f;           // 2.8125
// The miss bounds in world units: below the miss line, beyond kMissX either side or above
// kMissTopY a bullet has missed.
inline constexpr float kMissLineY = kViewBottom + MissBounds::kBottom * kViewHeight;  // -4
inline constexpr float kMissX = -kViewRight + MissBounds::kRight * kViewWidth;        // 3.375
inline constexpr float kMissTopY = kViewBottom + MissBounds::kTop * kViewHeight;      // 6

// Clock sprite extent at scale 1 (world units); the trigger radius is half of it.
inline constexpr float kClockSize = 1.2f;
// Arrow: from the clock's centre to its tip at scale 1 (inside the face).
inline constexpr float kArrowLength = 0.55f;
inline constexpr float kHandLength = 0.5f;
// The hand and arrow sprites reach 0.8 and 0.96 of their half size from the hub at their middle.
inline constexpr float kHandSpriteSize = 2.0f * kHandLength / 0.8f;
inline constexpr float kArrowSpriteSize = 2.0f * kArrowLength / 0.96f;
inline constexpr float kRingSize = 1.3f;
// Bullet extent at scale 1; big bullets scale it by the game manager's factor.
inline constexpr float kBulletSize = 0.2f;

// Grid points: 4 columns x 6 rows, centred; spacing keeps clocks at scale 0.7 (0.84 across)
// apart, the top row clear of the score band and the bottom row clear of the shoot button and
// of the miss line.
inline constexpr int kGridColumns = 4;
inline constexpr int kGridRows = 6;
inline constexpr float kGridSpacingX = 1.4f;
inline constexpr float kGridSpacingY = 1.2f;
inline constexpr float kGridCenterY = 0.0f;

// Walls: thickness and the top edge of the bottom wall (above the miss line by more than one
// frame of bullet travel at 30 frames per second, so the bounce comes before the miss).
inline constexpr float kWallThickness = 0.5f;
// How far each side and top wall reaches into the view (a thin strip shows while they stand).
inline constexpr float kWallInset = 0.08f;
inline constexpr float kBottomWallTop = -3.7f;
// The drawn face of a wall: a strip this thick along the side the bullet meets.
inline constexpr float kWallFace = 0.08f;

// Interface bands in canvas units (1080 x 1920, y up).
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;
inline constexpr float kTopBandHeight = 190.0f;
// Below the bottom wall's face (canvas y 234 to 250), which stays in sight above the button.
inline constexpr float kShootButtonTop = 226.0f;

/// A canvas height (y up from the bottom) as a world y of the view.
constexpr float canvasToWorldY(float canvasY) {
    return kViewBottom + canvasY / kCanvasHeight * kViewHeight;
}

}  // namespace GameArt
