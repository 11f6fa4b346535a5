#pragma once
// The application's identity and outward links, composed once from the build's values.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Resources;
}

/// Single-instance settings: the first AppInfo registers in `Instance` and survives scene loads;
/// a later one removes its whole object at once in its creation step. The start step of the
/// registered one appends the ids to the link prefixes, once. A value still in brackets
/// ("[YOUR_...]") is a placeholder: that link is not set for this build.
class AppInfo : public engine::Component {
  public:
    /// The file of the build's values, beside the level file: a JSON object of strings named
    /// after the fields.
    static constexpr const char* VALUES_PATH = "Assets/_Zendrival/Resources/AppInfo.json";

    /// The registered instance; empty when there is none.
    static const engine::Ref<AppInfo>& Instance() { return instance_; }

    std::string APP_NAME = "[YOUR_APP_NAME]";
    std::string APPSTORE_ID = "[YOUR_APPSTORE_ID";
    std::string BUNDLE_ID = "[YOUR_BUNDLE_ID]";
    std::string APPSTORE_LINK = "itms-apps://itunes.apple.com/app/id";
    std::string PLAYSTORE_LINK = "market://details?id=";
    std::string APPSTORE_SHARE_LINK = "https://itunes.apple.com/app/id";
    std::string PLAYSTORE_SHARE_LINK = "https://play.google.com/store/apps/details?id=";
    std::string APPSTORE_HOMEPAGE = "[YOUR_APPSTORE_PUBLISHER_LINK]";
    std::string PLAYSTORE_HOMEPAGE = "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]";
    std::string FACEBOOK_ID = "[YOUR_FACEBOOK_PAGE_ID]";
    std::string TWITTER_NAME = "[YOUR_TWITTER_PAGE_NAME]";
    std::string SUPPORT_EMAIL = "[YOUR_SUPPORT_EMAIL]";
    std::string FACEBOOK_LINK = "https://www.facebook.com/";
    std::string TWITTER_LINK = "https://twitter.com/";

    /// Sets the fields named in a JSON object of strings (`where` names the file in errors).
    /// Returns "" when every entry was taken, else one line per problem (an entry that is not a
    /// string, an unknown name, text that is not such an object); good entries are taken anyway.
    std::string readValues(const std::string& json, const std::string& where);
    /// readValues of the project's VALUES_PATH; a missing file leaves the defaults ("").
    std::string readValuesFile(const engine::Resources& resources);

    /// True for a value that is set: not empty and not a bracketed placeholder.
    static bool isSet(const std::string& value);

  protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    std::string* field(const std::string& name);
    static engine::Ref<AppInfo> instance_;
};
