#pragma once
// The game's short sound effects, synthesized.

#include <string>
#include <vector>

#include "Signal.h"

namespace synth {

/// The seven effects of the sound manager, each short and unlike the others: a click, a bright
/// rising arpeggio with sparkle, a softer rising two-note, a wooden tick, a glassy chime, a
/// falling minor phrase and the quick falling zip of a shot. Mono at 44100 Hz; the same on
/// every run.
class SoundEffects {
  public:
    static constexpr int kRate = 44100;

    struct Effect {
        std::string name;  ///< file name without extension
        Signal signal;
    };
    static std::vector<Effect> all();

    static Signal button();
    static Signal passLevelWithStar();
    static Signal passLevel();
    static Signal hitNormalClock();
    static Signal hitUnNormalClock();
    static Signal gameOver();
    static Signal shoot();
};

}  // namespace synth
