#pragma once
// Where an advertising service would show its adverts; this game shows none.

#include "engine/core/Component.h"

namespace Brenvik {

/// A placeholder with no settings and no behaviour: no adverts are shown.
class AdDisplayer : public engine::Component {};

}  // namespace Brenvik
