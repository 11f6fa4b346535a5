#pragma once
// The live view's hold on the run's machines: pause, step one frame, continue, a breakpoint.

#include <cstdint>
#include <string>

namespace engine::fsm {

/// One per run (Runtime::service<MachineDebugger>()). While paused, no machine updates its
/// actions or follows a transition; a step lets every machine run one frame. A breakpoint
/// pauses the run as a machine enters the named state: the state's enter hooks have run, and a
/// transition they asked for waits for the next step.
class MachineDebugger {
  public:
    bool paused() const { return paused_; }
    void pause() { paused_ = true; }
    /// Runs on; a step asked for and not yet taken is dropped.
    void resume() {
        paused_ = false;
        steps_ = 0;
    }
    /// While paused: the machines run `frames` more frames, one at a time.
    void step(int frames = 1) {
        if (paused_ && frames > 0) steps_ += frames;
    }

    /// Pauses on entering `state` of a machine named `machine` ("": any machine).
    void setBreakpoint(std::string machine, std::string state) {
        breakMachine_ = std::move(machine);
        breakState_ = std::move(state);
    }
    void clearBreakpoint() { setBreakpoint("", ""); }
    const std::string& breakMachine() const { return breakMachine_; }
    const std::string& breakState() const { return breakState_; }

    /// Asked by each machine before its frame's update: true when it must wait. The first ask of
    /// a frame takes a step when one is due, for every machine of that frame.
    bool holds(uint64_t frame) {
        if (!paused_) return false;
        if (stepFrame_ != frame && steps_ > 0) {
            stepFrame_ = frame;
            --steps_;
        }
        return stepFrame_ != frame;
    }
    /// The same, without taking a step (a transition waiting to be followed asks it).
    bool held(uint64_t frame) const { return paused_ && stepFrame_ != frame; }
    /// A machine entered `state`: true, and the run paused, on the breakpoint.
    bool entered(const std::string& machine, const std::string& state) {
        if (breakState_.empty() || state != breakState_) return false;
        if (!breakMachine_.empty() && machine != breakMachine_) return false;
        paused_ = true;
        steps_ = 0;
        stepFrame_ = 0;  // frames count from 1: no frame is being stepped
        return true;
    }

  private:
    bool paused_ = false;
    int steps_ = 0;
    uint64_t stepFrame_ = 0;
    std::string breakMachine_;
    std::string breakState_;
};

}  // namespace engine::fsm
