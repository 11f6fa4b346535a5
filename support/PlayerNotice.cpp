/*
 * Keeps a lasting problem line and a timed word in separate fields, so when the word runs out the
 * problem shows again without being set anew.
 */
#include "support/PlayerNotice.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace Brenvik {

PlayerNotice& PlayerNotice::of(engine::Runtime& runtime) {
    return runtime.services().get<PlayerNotice>();
}

void PlayerNotice::tell(engine::Runtime& runtime, const std::string& text) {
    PlayerNotice& notice = of(runtime);
    notice.passing_ = text;
    notice.passingUntil_ = runtime.time().realTimeSinceStart() + kTellSeconds;
    engine::Log::shared().info("NOTICE: " + text);
    if (runtime.telemetry().enabled()) runtime.telemetry().emit("notice", {{"text", text}});
}

void PlayerNotice::show(const std::string& text) {
    // An unchanged line returns before the log; after clear(), the same non-empty text is logged
    // again.
    if (text == text_) return;
    text_ = text;
    engine::Log::shared().warning("NOTICE: " + text);
}

}  // namespace Brenvik
