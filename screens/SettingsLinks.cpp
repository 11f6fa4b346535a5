/*
 * Decides once, at the start, which link buttons are active, from the platform and the AppInfo
 * fields; a later change to either is not picked up.
 */
#include "screens/SettingsLinks.h"

#include "engine/core/Object.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "support/AppInfo.h"

void SettingsLinks::onStart() {
    const AppInfo* info = AppInfo::Instance().get();
    const engine::Platform platform = engine::Device::platform();
    const bool android = platform == engine::Platform::Android;
    const bool ios = platform == engine::Platform::IPhone;
    auto show = [](const engine::Ref<engine::Button>& button, bool shown) {
        if (button) button->object().setActive(shown);
    };
    // Takes a pointer to the field, so info is tested before anything is read through it and a
    // missing AppInfo hides the buttons.
    auto set = [info](const std::string AppInfo::*field) {
        return info && AppInfo::isSet(info->*field);
    };
    show(btnRate, (android && set(&AppInfo::BUNDLE_ID)) || (ios && set(&AppInfo::APPSTORE_ID)));
    show(btnMoreGames, (android && set(&AppInfo::PLAYSTORE_HOMEPAGE)) ||
                           (ios && set(&AppInfo::APPSTORE_HOMEPAGE)));
    show(btnFacebook, set(&AppInfo::FACEBOOK_ID));
    show(btnTwitter, set(&AppInfo::TWITTER_NAME));
    show(btnContact, set(&AppInfo::SUPPORT_EMAIL));
}
