#pragma once
// Sends an event to its own machine, at once or after a delay of game time.

#include <string>

#include "engine/fsm/Action.h"

namespace engine::fsm {

class SendEvent : public Action {
  public:
    std::string sendEvent;
    /// Seconds of game time before sending; 0 or less sends at entry.
    float delay = 0.0f;

    const char* typeName() const override { return "SendEvent"; }
    ActionDoc doc() const override {
        return {"Sends an event to its own machine, at once or after `delay` seconds of game time.",
                "With no delay, finishes and sends the event.",
                "Once the delay has passed, finishes and sends the event.", ""};
    }
    void reset() override;
    void settings(Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

  private:
    void send();
    double elapsed_ = 0.0;
};

}  // namespace engine::fsm
