#pragma once
// Operations for buttons and screens: sound forwarding, stored date-times, a real-time wait.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "support/DateTime.h"

namespace engine {
class Prefs;
}

namespace Brenvik {

/// A component of general operations that screens bind to buttons. Every Utilities registers in
/// `Instance` when created (the newest wins, none is removed); it lives with its scene. When the
/// registered one is removed, `Instance` passes to another live Utilities, or becomes empty.
class Utilities : public engine::Component {
  public:
    /// The registered instance; empty when there is none.
    static const engine::Ref<Utilities>& Instance() { return instance_; }

    /// Plays the sound manager's button sound; nothing when there is no sound manager.
    void PlayButtonSound();
    /// Toggles the sound manager's mute setting; nothing when there is no sound manager.
    void ToggleMute();

    /// Stores `time` under `ppkey` in the stored date-time text form, then flushes the store.
    static void StoreTime(engine::Prefs& prefs, const std::string& ppkey, const DateTime& time);
    /// The date-time stored under `ppkey`, or `defaultTime` when the key is absent or empty.
    /// Throws DateTimeError for stored text that does not decode.
    static DateTime GetTime(const engine::Prefs& prefs, const std::string& ppkey,
                            const DateTime& defaultTime);
    /// A routine for the caller to run (start it, or await it in another routine): it ends once
    /// `time` seconds of real time have passed since its first step, at once when `time` <= 0.
    /// Real time runs on at any time scale, zero included.
    static engine::Routine CRWaitForRealSeconds(float time);

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    static engine::Ref<Utilities> instance_;
};

}  // namespace Brenvik
