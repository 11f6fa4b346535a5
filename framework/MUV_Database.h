#pragma once
// A platform and an app store chosen in the scene.

#include "engine/core/Ref.h"
#include "framework/ENUM_AppStore.h"
#include "framework/ENUM_Platform.h"
#include "framework/MUV_Base.h"

namespace Corvander {

/// The newest one is `Instance`.
class MUV_Database : public MUV_Base {
  public:
    ENUM_Platform m_Platform = ENUM_Platform::EDITOR;
    ENUM_AppStore m_AppStore = ENUM_AppStore::DEFAULT;

    static engine::Ref<MUV_Database> Instance;

    const char* className() const override { return "Corvander.MUV_Database"; }

  protected:
    void onCreate() override { Instance = this; }
};

}  // namespace Corvander
