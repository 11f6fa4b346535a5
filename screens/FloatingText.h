#pragma once
// A short label that rises and fades where something happened, then removes itself.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

/// On an object with a rectangle and a text label: moves up `rise` canvas units over `lifetime`
/// seconds of game time, slowing as it goes, fades out over the second half, and removes its
/// object at the end.
class FloatingText : public engine::Component {
  public:
    float lifetime = 0.7f;
    float rise = 150.0f;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::RectTransform> rect_;
    float startY_ = 0.0f;
    float startAlpha_ = 1.0f;
    float age_ = 0.0f;
};
