#pragma once
// The support services every scene carries, so that any scene can start a run.

namespace engine {
class Scene;
}

/// Score, sound (with its audio source and clips), coins, daily reward and utilities, each on
/// its own object. The first scene's copies register and stay across loads; a later scene's
/// copies remove themselves.
void buildServices(engine::Scene& scene);
