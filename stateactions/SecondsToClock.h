#pragma once
// Turns a whole number of seconds into a minutes-and-seconds text ("01:15").

#include <cstdint>
#include <memory>
#include <string>

#include "engine/fsm/Action.h"
#include "engine/fsm/Variable.h"

/// M = floor(S / 60) in 32-bit floating point, R = S - 60 M; the text is M and R with at least
/// two digits each and a colon between them ("100:00", "-01:55"). Minutes never carry into
/// hours.
class SecondsToClock : public engine::fsm::Action {
  public:
    std::shared_ptr<engine::fsm::IntVar> secondsToCalculate;
    std::shared_ptr<engine::fsm::StringVar> storeResult;
    bool everyFrame = false;

    const char* typeName() const override { return "SecondsToClock"; }
    engine::fsm::ActionDoc doc() const override {
        return {
            "Formats a whole number of seconds as minutes and seconds, \"{0:00}:{1:00}\" (75 -> "
            "01:15, -5 -> -01:55, 6000 -> 100:00).",
            "Formats once; finishes unless everyFrame.",
            "With everyFrame, formats again each frame the seconds have changed.", ""};
    }
    void reset() override;
    void settings(engine::fsm::Settings& s) override;
    void onEnter() override;
    void onUpdate() override;

    void DoFormatClock();
    /// The text for S seconds.
    static std::string Format(int32_t seconds);

  private:
    // Where the last text went and for what: the seconds shown change once a second, the
    // frames sixty times.
    const engine::fsm::StringVar* formattedFor_ = nullptr;
    int32_t formattedSeconds_ = 0;
};
