/*
 * Registers the action types by class, so an action added to this folder needs its own line here.
 */
#include "stateactions/StateActions.h"

#include "engine/fsm/ActionRegistry.h"
#include "stateactions/IsActiveInHierarchy.h"
#include "stateactions/SecondsToClock.h"
#include "stateactions/UiCanvasGroupGetAlpha.h"

void registerStateActions(engine::fsm::ActionRegistry& registry) {
    registry.add<IsActiveInHierarchy>();
    registry.add<SecondsToClock>();
    registry.add<UiCanvasGroupGetAlpha>();
}
