#pragma once
// The words the game speaks: states, modes, environments, clock kinds, turning directions.

#include <cstdint>
#include <string>

/// State of the current game, held by the game manager.
enum class GameState : int32_t {
    Prepare = 0,
    Playing = 1,
    Paused = 2,
    LevelCompleted = 3,
    PreGameOver = 4,
    GameOver = 5
};

/// Which game is played: numbered levels, or random clocks refilled after every shot.
enum class GameMode : int32_t { Quest = 0, Endless = 1 };

/// Normal play, or the level editor's play-test (no sounds, score, progress or effects).
enum class GameEnvironment : int32_t { PLAY = 0, LEVEL_EDITOR = 1 };

/// Kind of clock; every kind but NORMAL is a special clock with an effect when hit.
enum class ClockType : int32_t {
    NORMAL = 0,
    BIG_BULLET = 1,
    FILL_GRID = 2,
    SPEED_UP = 3,
    SPEED_DOWN = 4,
    WALL = 5
};

/// Turning direction of a clock's hand: clockwise lowers the angle about the view axis.
enum class ArrowRotatingDirection : int32_t { CLOCKWISE = 0, COUNTER_CLOCKWISE = 1 };

/// Names as written in the code ("BIG_BULLET"), for events and tools.
const char* toString(GameState state);
const char* toString(GameMode mode);
const char* toString(ClockType type);
const char* toString(ArrowRotatingDirection direction);
