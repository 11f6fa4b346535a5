#pragma once
// Shows the player notice on a screen while there is one.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

/// Sits on the banner object; shows `panel` with the notice in `label` (a passing word while it
/// lasts, else the problem), hides it when there is none. The banner is drawn last on its canvas,
/// above the screen's panels. Where the screen has no fixed room for it (the play screen, whose
/// clocks stand anywhere), `place` moves it in each frame it shows, before it is drawn.
class NoticeBanner : public engine::Component {
  public:
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Text> label;
    std::function<void(engine::Object& banner)> place;

  protected:
    void onStart() override { refresh(); }
    void onUpdate() override { refresh(); }

  private:
    void refresh();
};
