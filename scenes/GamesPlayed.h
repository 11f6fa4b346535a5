#pragma once
// Scene logic of the play scene: counts the games played in the framework's session.

#include "engine/core/Component.h"

/// At start adds one to "Player: GamesPlayed" of the session; when the play scene is left (its
/// object removed) the session saves, flushing the store only when something changed. Put it
/// on the session's object before the session component, so the session is still there.
class GamesPlayed : public engine::Component {
  public:
    static constexpr const char* kObject = "Player";
    static constexpr const char* kData = "GamesPlayed";

  protected:
    void onStart() override;
    void onDestroy() override;
};
