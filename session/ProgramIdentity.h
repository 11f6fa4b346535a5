#pragma once
// The program's names as the engine is told them.

#include "engine/platform/AppIdentity.h"

/// The names of this program. The data folder's name and the environment variables are part of
/// what players have on disk and in their settings: they never change.
inline engine::AppIdentity programIdentity() {
    engine::AppIdentity identity;
    identity.name = "tickshot";
    identity.dataDirVariable = "TICKSHOT_DATA_DIR";
    identity.fontVariable = "TICKSHOT_FONT";
    return identity;
}
