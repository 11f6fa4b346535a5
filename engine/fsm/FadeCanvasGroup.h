#pragma once
// Fades a canvas group's opacity to a value over a time of game time.

#include <string>

#include "engine/fsm/ComponentAction.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::fsm {

/// From the opacity the group has at entry to `to`, linearly over `time` seconds; then it
/// finishes and sends `finishEvent`.
class FadeCanvasGroup : public ComponentAction<CanvasGroup> {
  public:
    Target targetObject;
    float to = 1.0f;
    float time = 1.0f;
    std::string finishEvent;

    const char* typeName() const override { return "FadeCanvasGroup"; }
    ActionDoc doc() const override {
        return {
            "Fades the target's canvas group from its opacity at entry to `to`, linearly over "
            "`time` seconds of game time.",
            "Starts the fade (a time of 0 or less sets `to` at once, finishes and sends "
            "finishEvent).",
            "Moves the opacity on; once the time is up, sets `to`, finishes and sends finishEvent.",
            ""};
    }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  private:
    void step(float elapsed);
    float from_ = 0.0f;
    float elapsed_ = 0.0f;
};

}  // namespace engine::fsm
