#pragma once
// The framework's settings holder that lives for the whole run, with the app store detected.

#include "engine/core/Ref.h"
#include "engine/fsm/StateMachine.h"
#include "engine/platform/Device.h"
#include "framework/ENUM_AppStore.h"
#include "framework/MUV_Base.h"

namespace Corvander {

/// Exactly one lives for the run, kept across scene loads; a later copy removes its own object
/// at creation (at the end of that frame, without starting). At start it runs the base start
/// step, looks for a state machine silently, and fills `m_AppStore` when the scene left it
/// DEFAULT: APPLE on iOS, ANDROID on every other platform (HUAWEI is only ever chosen).
class MUV_System : public MUV_Base {
  public:
    engine::Ref<engine::fsm::StateMachine> m_StateMachine;
    float m_TimeUI = 0.0f;
    bool m_isAnal = false;
    ENUM_AppStore m_AppStore = ENUM_AppStore::DEFAULT;

    /// The registered instance; empty when there is none.
    static const engine::Ref<MUV_System>& Instance() { return instance_; }

    const char* className() const override { return "Corvander.MUV_System"; }

    static float timeUI();
    static void setTimeUI(float value);
    static bool isAnal();
    static ENUM_AppStore appStore();

    /// The store a DEFAULT setting becomes on this platform.
    static ENUM_AppStore DetectAppStore(engine::Platform platform);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    bool duplicate_ = false;
    static engine::Ref<MUV_System> instance_;
};

}  // namespace Corvander
