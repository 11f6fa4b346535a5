/*
 * Keeps a single settings component registered and answers static queries from it, with zero,
 * false or DEFAULT while none is registered.
 */
#include "framework/MUV_System.h"

#include "engine/core/Runtime.h"

namespace Corvander {

engine::Ref<MUV_System> MUV_System::instance_;

float MUV_System::timeUI() { return instance_ ? instance_->m_TimeUI : 0.0f; }

void MUV_System::setTimeUI(float value) {
    if (instance_) instance_->m_TimeUI = value;
}

bool MUV_System::isAnal() { return instance_ && instance_->m_isAnal; }

ENUM_AppStore MUV_System::appStore() {
    return instance_ ? instance_->m_AppStore : ENUM_AppStore::DEFAULT;
}

ENUM_AppStore MUV_System::DetectAppStore(engine::Platform platform) {
    return platform == engine::Platform::IPhone ? ENUM_AppStore::APPLE : ENUM_AppStore::ANDROID;
}

void MUV_System::onCreate() {
    if (instance_) {
        // The object lives on until the end of the frame, so the flag and the disabling keep this
        // copy idle; returning early leaves the registered one in place.
        duplicate_ = true;
        setEnabled(false);
        scene().destroy(object());
        return;
    }
    instance_ = this;
    object().keepAcrossLoads();
}

void MUV_System::onStart() {
    if (duplicate_) return;
    // This override replaces the base start step, so it has to be called explicitly.
    MUV_Base::onStart();
    m_StateMachine = Encuentra(m_StateMachine, false);
    if (instance_->m_AppStore != ENUM_AppStore::DEFAULT) return;
    instance_->m_AppStore = DetectAppStore(engine::Device::platform());
}

}  // namespace Corvander
