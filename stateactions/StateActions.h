#pragma once
// The game's own state actions, made known to a run's machine files.

namespace engine::fsm {
class ActionRegistry;
}

/// Adds IsActiveInHierarchy, UiCanvasGroupGetAlpha and SecondsToClock (again is harmless).
void registerStateActions(engine::fsm::ActionRegistry& registry);
