#include "support/PlayerNotice.h"

#include "engine/platform/Log.h"

namespace Brenvik {

std::string PlayerNotice::text_;

void PlayerNotice::show(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    engine::Log::shared().warning("NOTICE: " + text);
}

void PlayerNotice::clear() { text_.clear(); }

const std::string& PlayerNotice::text() { return text_; }

}  // namespace Brenvik
