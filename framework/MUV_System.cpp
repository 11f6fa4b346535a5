#include "framework/MUV_System.h"

#include "engine/core/Runtime.h"

namespace Corvander {

engine::Ref<MUV_System> MUV_System::Instance;

float MUV_System::timeUI() { return Instance ? Instance->m_TimeUI : 0.0f; }

void MUV_System::setTimeUI(float value) {
    if (Instance) Instance->m_TimeUI = value;
}

bool MUV_System::isAnal() { return Instance && Instance->m_isAnal; }

ENUM_AppStore MUV_System::appStore() {
    return Instance ? Instance->m_AppStore : ENUM_AppStore::DEFAULT;
}

ENUM_AppStore MUV_System::DetectAppStore(engine::Platform platform) {
    return platform == engine::Platform::IPhone ? ENUM_AppStore::APPLE : ENUM_AppStore::ANDROID;
}

void MUV_System::onCreate() {
    if (Instance) {
        duplicate_ = true;
        setEnabled(false);
        scene().destroy(object());
        return;
    }
    Instance = this;
    object().keepAcrossLoads();
}

void MUV_System::onStart() {
    if (duplicate_) return;
    MUV_Base::onStart();
    m_StateMachine = Encuentra(m_StateMachine, false);
    if (Instance->m_AppStore != ENUM_AppStore::DEFAULT) return;
    Instance->m_AppStore = DetectAppStore(engine::Device::platform());
}

}  // namespace Corvander
