/*
 * Turns the arrow's passage over a clock into a delayed button press. While a press is pending,
 * step only counts frames. Otherwise it takes the board from the FieldReader, measures the signed
 * angle from the led arrow to several aim points per clock, and compares it with the previous
 * frame's. A change of sign means the arrow has crossed that point, and RouteSolver::cast then
 * confirms that the clock can be hit. The stored angles are comparable only for the same shooter
 * and number of clocks, so they are dropped whenever that may have changed.
 */
#include "HumanBot.h"

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "gameplay/GameArt.h"

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;
// Marks an aim point that was not measured this frame; it has to be tested with std::isnan, since
// NaN equals nothing, itself included.
constexpr float kUnseen = std::numeric_limits<float>::quiet_NaN();
// Aim points per clock: its centre, then its images in the right, left, top and bottom walls.
constexpr int kAimPoints = 5;

// Zero is straight up and angles grow counter-clockwise: (0, 1) gives 0, (-1, 0) gives 90 and (1,
// 0) gives -90.
float angleOf(engine::Vec2 d) { return std::atan2(-d.x, d.y) * kDegrees; }

// a - b folded into (-180, 180].
float turnBetween(float a, float b) {
    // fmod keeps the sign of its first argument, so both folds are needed: 350 - (-20) gives 10,
    // and -170 - 170 = -340 becomes 20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

bool HumanBot::step(engine::Runtime& runtime) {
    reader_.observe(runtime);
    // A pressIn_ of k presses k frames after it was set; alignments that come up in between are
    // not looked at.
    if (pressIn_ > 0) {
        if (--pressIn_ > 0) return false;
        pressIn_ = -1;
        lastOffsets_.clear();
        return FieldReader::pressShoot(runtime);
    }
    std::optional<RouteSolver::Board> board = reader_.board(runtime);
    if (!board) {
        lastOffsets_.clear();
        return false;
    }
    const RouteSolver::Clock& shooter = board->clocks[static_cast<size_t>(board->shooter)];
    if ((shooter.position - lastShooter_).length() > 1e-3f) lastOffsets_.clear();
    lastShooter_ = shooter.position;

    const bool big = board->bigSeries && board->bigLeft > 0;
    const float rb = board->bulletRadius * (big ? board->bigBulletScaleUp : 1.0f);
    // Where the bullet's centre turns at each wall.
    const float wallX = GameArt::kViewRight - GameArt::kWallInset - rb;
    const float wallTop = GameArt::kViewTop - GameArt::kWallInset - rb;
    const float wallBottom = GameArt::kBottomWallTop + rb;
    // Where the arrow will point after the usual reaction: angle 10, turn -1, speed 120 and 0.25 s
    // give -20.
    const float led = shooter.angle + shooter.turn * shooter.speed * reflexes_.usualReaction;
    const int leadFrames = static_cast<int>(std::lround(reflexes_.usualReaction / board->dt));

    const size_t n = board->clocks.size();
    std::vector<float> offsets(n * kAimPoints, kUnseen);
    std::vector<float> aims(n * kAimPoints, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<int>(i) == board->shooter) continue;
        const engine::Vec2 c = board->clocks[i].position;
        // A shot off a flat wall is aimed at the mirror image of its target: with wallX 3, a clock
        // at x = 1 has its image at x = 5.
        const engine::Vec2 points[kAimPoints] = {c,
                                                 {2.0f * wallX - c.x, c.y},
                                                 {-2.0f * wallX - c.x, c.y},
                                                 {c.x, 2.0f * wallTop - c.y},
                                                 {c.x, 2.0f * wallBottom - c.y}};
        // Wall images count only if the walls outlast the lead; otherwise their offsets stay
        // kUnseen and the loop below skips them.
        const int count = board->wallsUntil > leadFrames ? kAimPoints : 1;
        for (int w = 0; w < count; ++w) {
            const size_t k = i * kAimPoints + static_cast<size_t>(w);
            aims[k] = angleOf((points[w] - shooter.position).normalized());
            offsets[k] = turnBetween(led, aims[k]);
        }
    }

    bool aligned = false;
    if (lastOffsets_.size() == offsets.size()) {
        std::vector<char> alive(n, 1);
        for (size_t k = 0; k < offsets.size() && !aligned; ++k) {
            const float now = offsets[k], before = lastOffsets_[k];
            if (std::isnan(now) || std::isnan(before)) continue;
            // A crossing flips the sign with a small step, as from 1 to -1. Behind the arrow the
            // fold flips it too, from 179 to -179, and the limit of 90 rules that out.
            if ((now > 0.0f) == (before > 0.0f) || std::fabs(now - before) > 90.0f) continue;
            // Into line with this aim point: can the clock be reached along it?
            const int target = static_cast<int>(k / kAimPoints);
            const int bounces = k % kAimPoints == 0 ? 0 : 1;
            const RouteSolver::Cast cast =
                RouteSolver::cast(*board, alive, board->shooter, aims[k], leadFrames, big);
            // Another clock may stand in the way, or the path may bounce differently; then the
            // remaining aim points still get their chance.
            if (cast.target != target || cast.bounces != bounces) continue;
            aligned = true;
        }
    }
    lastOffsets_ = std::move(offsets);
    if (!aligned) return false;
    ++record_.alignments;
    // This frame's offsets are already stored, so a crossing let pass is not seen again on the
    // next frame.
    if (random_.value() < reflexes_.passChance) {
        ++record_.passed;
        return false;
    }
    const float reaction = random_.range(reflexes_.fastest, reflexes_.slowest);
    record_.reactions.push_back(reaction);
    // At least 1, because step treats 0 as no press pending. A reaction of 0.25 s at a dt of 1/60
    // s gives 15 frames.
    pressIn_ = std::max(1, static_cast<int>(std::lround(reaction / board->dt)));
    return false;
}
