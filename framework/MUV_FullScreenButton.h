#pragma once
// Shows one button object while this component is enabled, and hides it while disabled.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

/// A plain component (not of the framework's base). `MyFullButton` must be set.
class MUV_FullScreenButton : public engine::Component {
  public:
    engine::Ref<engine::Object> MyFullButton;

  protected:
    void onEnable() override {
        if (engine::Object* o = MyFullButton.get()) o->setActive(true);
    }
    void onDisable() override {
        if (engine::Object* o = MyFullButton.get()) o->setActive(false);
    }
};
