#pragma once
// Keeps a widget in the menu's background colour.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

/// Colours the image and the text label on its own object (either may be missing) with the
/// main camera's background colour, every frame while its object is active.
class ColorHandler : public engine::Component {
  public:
    engine::Ref<engine::Image> imgComp;
    engine::Ref<engine::Text> txtComp;

  protected:
    void onStart() override;
    void onUpdate() override;
};
