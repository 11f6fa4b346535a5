#pragma once
// Shows the player notice on a screen while there is one.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

/// Sits on the banner object; shows `panel` with the notice in `label` (a passing word while it
/// lasts, else the problem), hides it when there is none. The banner is drawn last on its canvas,
/// above the screen's panels.
class NoticeBanner : public engine::Component {
  public:
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Text> label;

  protected:
    void onStart() override { refresh(); }
    void onUpdate() override { refresh(); }

  private:
    void refresh();
};
