/*
 * Turns enum values into fixed names, each returned as a pointer to a string literal that the
 * caller may keep and must not free.
 */
#include "gameplay/GameTypes.h"

const char* toString(GameState state) {
    switch (state) {
        case GameState::Prepare:
            return "Prepare";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::LevelCompleted:
            return "LevelCompleted";
        case GameState::PreGameOver:
            return "PreGameOver";
        case GameState::GameOver:
            return "GameOver";
    }
    // Reached when the value is none of the enumerators, as after a cast from an integer. Leaving
    // out a default label lets compilers warn about an enumerator without a name.
    return "?";
}

// Any value but Quest reads as Endless, so a further mode needs a branch here.
const char* toString(GameMode mode) { return mode == GameMode::Quest ? "Quest" : "Endless"; }

const char* toString(ClockType type) {
    switch (type) {
        case ClockType::NORMAL:
            return "NORMAL";
        case ClockType::BIG_BULLET:
            return "BIG_BULLET";
        case ClockType::FILL_GRID:
            return "FILL_GRID";
        case ClockType::SPEED_UP:
            return "SPEED_UP";
        case ClockType::SPEED_DOWN:
            return "SPEED_DOWN";
        case ClockType::WALL:
            return "WALL";
    }
    return "?";
}

const char* toString(ArrowRotatingDirection direction) {
    return direction == ArrowRotatingDirection::COUNTER_CLOCKWISE ? "COUNTER_CLOCKWISE"
                                                                  : "CLOCKWISE";
}
