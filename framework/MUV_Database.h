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

    /// The registered instance; empty when there is none.
    static const engine::Ref<MUV_Database>& Instance() { return instance_; }

    const char* className() const override { return "Corvander.MUV_Database"; }

  protected:
    void onCreate() override { instance_ = this; }

  private:
    static engine::Ref<MUV_Database> instance_;
};

}  // namespace Corvander
