#pragma once
// Settings of the framework for one run, held by the run (Runtime::service<FrameworkSettings>()).

#include "framework/ENUM_Verbose.h"

namespace Corvander {

struct FrameworkSettings {
    /// Every framework component logs at least at this threshold (`--verbose`); the scene's
    /// own per-object setting is kept and wins when it is higher.
    ENUM_Verbose verboseFloor = ENUM_Verbose::NONE;
};

}  // namespace Corvander
