/*
 * Counts down to a planned press, and plans a new one from the live field when nothing is pending.
 * Only the first shot of a route is used; the rest is worked out afresh after the press.
 */
#include "SolverBot.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "gameplay/GameManager.h"

bool SolverBot::step(engine::Runtime& runtime) {
    // Runs before every early return, so the reader sees each frame, including those spent
    // counting down or waiting.
    reader_.observe(runtime);
    if (pressIn_ > 0) {
        // A plan of 3 counts 2, 1, 0 and presses on the third call after planning.
        --pressIn_;
        if (pressIn_ > 0) return false;
    }
    if (pressIn_ == 0) {
        pressIn_ = -1;
        return BoardReader::pressShoot(runtime);
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return false;
    }
    std::optional<RouteSolver::Board> board = reader_.board(runtime);
    if (!board) return false;
    GameManager* gm = runtime.scene().find<GameManager>();
    const double now = runtime.time().time();
    RouteSolver::Options options;
    // Solver deadlines run from the current frame, so elapsed time is taken off: star time 20 at
    // second 12 leaves 7.95.
    options.deadline = gm ? gm->getStarTime - now - 0.05 : 0.0;
    RouteSolver::Route route;
    if (options.deadline > 0.0) route = RouteSolver::solve(*board, options);
    if (!route.found) {
        options.deadline = std::max(0.0, maxSeconds_ - now);
        route = RouteSolver::solve(*board, options);
    }
    if (!route.found) {
        // Nothing sure from here yet: look again a little later, when the arrows have turned.
        pressIn_ = -1;
        waitFrames_ = 10;
        return false;
    }
    pressIn_ = route.shots.front().frame;
    if (pressIn_ > 0) return false;
    pressIn_ = -1;
    return BoardReader::pressShoot(runtime);
}
