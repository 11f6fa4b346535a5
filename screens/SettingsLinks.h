#pragma once
// The settings panel's link buttons: each shown only where its link is set and can be opened.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

/// At its start, shows the button of each link whose value this build sets (AppInfo) and whose
/// platform opens it: rating and more games on Android and iOS only, the social pages and the
/// support mail everywhere. Without AppInfo, or with its placeholders, none is shown.
class SettingsLinks : public engine::Component {
  public:
    engine::Ref<engine::Button> btnRate;
    engine::Ref<engine::Button> btnMoreGames;
    engine::Ref<engine::Button> btnFacebook;
    engine::Ref<engine::Button> btnTwitter;
    engine::Ref<engine::Button> btnContact;

  protected:
    void onStart() override;
};
