#pragma once
// Scene logic of the level panel: a drag on the grid starts the hint's idle time again.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

/// On the scroll view: a drag begin switches `hintTimer` off and on again, so its delayed
/// toggles hide the hint and count the idle seconds afresh.
class IdleHintReset : public engine::Component {
  public:
    engine::Ref<engine::Object> hintTimer;

  protected:
    void onBeginDrag(const engine::PointerEvent& event) override;
};
