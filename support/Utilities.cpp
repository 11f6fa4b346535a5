/*
 * Gathers small helpers behind one registered component: scene changes, outgoing links, shuffled
 * indices, the button sound and date-times in the preference store. The link methods take their
 * targets from the registered AppInfo, do nothing without one, and hand the link to open(), the
 * single place that calls the URL opener. The support mail is assembled from parts passed through
 * EscapeURL.
 */
#include "support/Utilities.h"

#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Prefs.h"
#include "support/AppInfo.h"
#include "support/SoundManager.h"
#include "tickshot/Version.h"

namespace Brenvik {

engine::Ref<Utilities> Utilities::instance_;

// The latest one created takes over the registration, even from one still present.
void Utilities::onCreate() { instance_ = this; }

void Utilities::onDestroy() {
    // When one that is not registered goes, the registration stays as it is.
    if (instance_.get() != this) return;
    instance_.reset();
    // Prefer one that stays; one whose removal is pending hands on again when it goes.
    for (Utilities* other : scene().findAll<Utilities>(true)) {
        if (other == this) continue;
        // The first other found is taken whatever its state, as a fallback. A later one replaces
        // it only if it is staying, and that ends the search.
        if (!instance_ || !other->object().destroyRequested()) instance_ = other;
        if (!other->object().destroyRequested()) break;
    }
}

void Utilities::GoToScene(const std::string& sceneName) { runtime().loadScene(sceneName); }

void Utilities::open(const std::string& link) {
    // A placeholder left in a link ("[YOUR_...") means the build did not set it.
    if (link.find('[') != std::string::npos) return;
    runtime().service<engine::UrlOpener>().open(link);
}

void Utilities::RateApp() {
    const AppInfo* info = AppInfo::Instance().get();
    if (!info) return;
    switch (engine::Device::platform()) {
        case engine::Platform::Android:
            open(info->PLAYSTORE_LINK);
            break;
        case engine::Platform::IPhone:
            open(info->APPSTORE_LINK);
            break;
        case engine::Platform::Other:
            break;
    }
}

void Utilities::ShowMoreGames() {
    const AppInfo* info = AppInfo::Instance().get();
    if (!info) return;
    switch (engine::Device::platform()) {
        case engine::Platform::Android:
            open(info->PLAYSTORE_HOMEPAGE);
            break;
        case engine::Platform::IPhone:
            open(info->APPSTORE_HOMEPAGE);
            break;
        case engine::Platform::Other:
            break;
    }
}

void Utilities::OpenFacebookPage() {
    if (const AppInfo* info = AppInfo::Instance().get()) open(info->FACEBOOK_LINK);
}

void Utilities::OpenTwitterPage() {
    if (const AppInfo* info = AppInfo::Instance().get()) open(info->TWITTER_LINK);
}

void Utilities::ContactUs() {
    // The address is escaped in the link, placeholder brackets too: it is tested here.
    if (const AppInfo* info = AppInfo::Instance().get();
        info && info->SUPPORT_EMAIL.find('[') == std::string::npos)
        open(SupportMailLink(info->APP_NAME, TICKSHOT_VERSION, info->SUPPORT_EMAIL));
}

std::string Utilities::SupportMailLink(const std::string& appName, const std::string& version,
                                       const std::string& email) {
    // The brackets around the version are escaped, so open() does not take them for a placeholder:
    // "My Game" and "1.0" give "My%20Game%20%5b1.0%5d%20Support".
    const std::string subject = EscapeURL(appName + " [" + version + "] Support");
    const std::string body = EscapeURL("");
    // The address is escaped too, all but its '@' and ':': an address holding "?cc=..." or
    // "&body=..." stays one address and adds no part of its own.
    std::string address = EscapeURL(email);
    // The patterns are in lower case because EscapeURL writes lower-case hex. A "%40" typed in the
    // address has become "%2540" and is not matched, so it stays as typed text.
    for (const auto& [escaped, kept] :
         {std::pair<std::string, std::string>{"%40", "@"}, {"%3a", ":"}})
        for (size_t at = address.find(escaped); at != std::string::npos;
             at = address.find(escaped, at + kept.size()))
            address.replace(at, escaped.size(), kept);
    return "mailto:" + address + "?subject=" + subject + "&body=" + body;
}

// Works in two passes, spaces first becoming '+' and then "%20": "a+b c" turns into "a%2bb+c" and
// then "a%2bb%20c".
std::string Utilities::EscapeURL(const std::string& url) {
    static const std::string kEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static const char kHex[] = "0123456789abcdef";
    std::string plus;
    for (char ch : url) {
        // Where char is signed, a byte above 0x7F would be negative and give a wrong index into
        // kHex. Text outside ASCII is escaped byte by byte.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == ' ') {
            plus += '+';
        } else if (byte < 0x20 || byte > 0x7E || kEscaped.find(ch) != std::string::npos) {
            plus += '%';
            plus += kHex[byte >> 4];
            plus += kHex[byte & 0xF];
        } else {
            plus += ch;
        }
    }
    // Only spaces made a '+': an input '+' is "%2b" by now.
    std::string out;
    for (char ch : plus) {
        if (ch == '+')
            out += "%20";
        else
            out += ch;
    }
    return out;
}

std::vector<int> Utilities::GenerateShuffleIndices(int length) {
    // A negative length gives an empty list, as zero does; neither loop runs then.
    std::vector<int> a(static_cast<size_t>(std::max(length, 0)));
    for (int i = 0; i < length; ++i) a[static_cast<size_t>(i)] = i;
    // Each step swaps place i with one drawn from i onward, so places already settled stay put and
    // each index remains in the list once. For length 3, drawing 2, 1, 2 turns 0 1 2 into 2 1 0.
    for (int i = 0; i < length; ++i) {
        const int j = random().range(i, length);
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
    }
    return a;
}

void Utilities::PlayButtonSound() {
    // Volume scaling is on, so quick presses do not pile up in loudness: the third click still
    // running sounds at a third. Without a manager the press is silent.
    if (SoundManager* sound = SoundManager::Instance().get())
        sound->PlaySound(sound->button, true, 1.0f);
}

void Utilities::ToggleMute() {
    if (SoundManager* sound = SoundManager::Instance().get()) sound->ToggleMute();
}

void Utilities::StoreTime(engine::Prefs& prefs, const std::string& ppkey, const DateTime& time) {
    prefs.setString(ppkey, time.toText());
    // Flushed at once, so the stored time does not wait for a later flush.
    prefs.flush();
}

DateTime Utilities::GetTime(const engine::Prefs& prefs, const std::string& ppkey,
                            const DateTime& defaultTime) {
    std::string text = prefs.getString(ppkey, "");
    // An absent and an empty value both give the default. Text that is not a date-time code throws
    // DateTimeError from fromText, so callers must expect it.
    if (text.empty()) return defaultTime;
    return DateTime::fromText(text);
}

engine::Routine Utilities::CRWaitForRealSeconds(float time) {
    // Zero or a negative time ends the routine without creating a wait.
    if (time <= 0.0f) co_return;
    engine::RealSeconds wait(time);
    co_await wait;
}

}  // namespace Brenvik
