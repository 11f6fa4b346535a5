#pragma once
// The three layers of the game's music, synthesized as loops that play in step.

#include <string>
#include <vector>

#include "Signal.h"

namespace synth {

/// One piece in A minor (Am F C G Am F Dm E, 8 bars at 112 bpm) as three loops of rising
/// intensity: soft is a pad and a ticking clock; medium adds bass and a melody; forte adds drums
/// and a lead. The layers have exactly the same length and share their common parts sample for
/// sample at the same level, so a cross-fade between them only adds or takes away instruments.
class MusicLoops {
  public:
    static constexpr int kRate = 22050;
    static constexpr int kBeatsPerMinute = 112;
    static constexpr int kBars = 8;
    /// 8 bars of 4 beats at 112 bpm: 17.14 s, a whole number of frames at 22050 Hz.
    static constexpr size_t kFrames = size_t{kBars} * 4 * 60 * kRate / kBeatsPerMinute;

    struct Layer {
        std::string name;  ///< file name without extension
        Signal signal;
    };
    /// Soft, medium and forte, named so that a folder sorted by name lists them in this order.
    static std::vector<Layer> layers();
};

}  // namespace synth
