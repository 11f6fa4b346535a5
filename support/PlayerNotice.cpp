/*
 * Keeps the newest notice and logs it only when the text changes; after clear() the same text is
 * logged again.
 */
#include "support/PlayerNotice.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace Brenvik {

PlayerNotice& PlayerNotice::of(engine::Runtime& runtime) {
    return runtime.services().get<PlayerNotice>();
}

void PlayerNotice::show(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    engine::Log::shared().warning("NOTICE: " + text);
}

}  // namespace Brenvik
