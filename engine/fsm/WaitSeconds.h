#pragma once
// Waits a number of seconds of game time, then finishes and sends its event.

#include <string>

#include "engine/fsm/Action.h"

namespace engine::fsm {

class WaitSeconds : public Action {
  public:
    /// Seconds of game time; 0 or less finishes at entry.
    float time = 1.0f;
    /// Sent when the time is up ("" sends nothing; the state's FINISHED still follows).
    std::string finishEvent;

    const char* typeName() const override { return "WaitSeconds"; }
    ActionDoc doc() const override {
        return {"Waits `time` seconds of game time, then sends finishEvent.",
                "A time of 0 or less finishes at once and sends finishEvent.",
                "Counts the frame's time; once the time is up, finishes and sends finishEvent (the "
                "state's FINISHED follows when every action has finished).",
                ""};
    }
    void reset() override;
    void onEnter() override;
    void onUpdate() override;
    void settings(Settings& s) override;

    /// Seconds waited in this entry.
    double elapsed() const { return elapsed_; }

  private:
    void done();
    double elapsed_ = 0.0;
};

}  // namespace engine::fsm
