/*
 * Adds one to a session counter on start and saves on removal.
 */
#include "scenes/GamesPlayed.h"

#include "framework/MUV_Session.h"

void GamesPlayed::onStart() { Corvander::MUV_Session::Add(kObject, kData); }

void GamesPlayed::onDestroy() { Corvander::MUV_Session::Save(); }
