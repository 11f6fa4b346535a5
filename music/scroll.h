#pragma once
// Slides an interface element endlessly to and fro between two turning points.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

/// Moves its own element by 0.08 world units a frame along x (not scaled by the frame time):
/// rightwards until its world x is 950 or more, then leftwards until it is 150 or less, and so
/// on. The position after the previous frame starts at 0, so the first frame always moves right.
class scroll : public engine::Component {
  public:
    static constexpr float RIGHT_TURN = 950.0f;
    static constexpr float LEFT_TURN = 150.0f;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    engine::Ref<engine::RectTransform> rTrans;
    float right_scroll = -0.08f;
    float left_scroll = 0.08f;
    float scroll_final = 0.0f;
    float x = 0.0f;
};
