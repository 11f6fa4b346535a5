#include "support/Utilities.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "support/SoundManager.h"

namespace Brenvik {

engine::Ref<Utilities> Utilities::instance_;

void Utilities::onCreate() { instance_ = this; }

void Utilities::onDestroy() {
    if (instance_.get() != this) return;
    instance_.reset();
    // Prefer one that stays; one whose removal is pending hands on again when it goes.
    for (Utilities* other : scene().findAll<Utilities>(true)) {
        if (other == this) continue;
        if (!instance_ || !other->object().destroyRequested()) instance_ = other;
        if (!other->object().destroyRequested()) break;
    }
}

void Utilities::PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance.get())
        sound->PlaySound(sound->button, true, 1.0f);
}

void Utilities::ToggleMute() {
    if (SoundManager* sound = SoundManager::Instance.get()) sound->ToggleMute();
}

void Utilities::StoreTime(engine::Prefs& prefs, const std::string& ppkey, const DateTime& time) {
    prefs.setString(ppkey, time.toText());
    prefs.flush();
}

DateTime Utilities::GetTime(const engine::Prefs& prefs, const std::string& ppkey,
                            const DateTime& defaultTime) {
    std::string text = prefs.getString(ppkey, "");
    if (text.empty()) return defaultTime;
    return DateTime::fromText(text);
}

engine::Routine Utilities::CRWaitForRealSeconds(float time) {
    if (time <= 0.0f) co_return;
    engine::RealSeconds wait(time);
    co_await wait;
}

}  // namespace Brenvik
