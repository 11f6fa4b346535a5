/*
 * Plays with a person's delays and mistakes, one step call a frame. A new shooting clock starts a
 * time of looking; then alignments lists when the arrow will point at each other clock, and the
 * best value is chosen. The choice becomes the countdown pressIn_, shifted by random reaction and
 * aim errors, and the button is pressed when it runs out. The reader is fed on each step, even
 * during the countdown, so it does not miss the walls rising.
 */
#include "HumanBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "gameplay/GameArt.h"

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;
constexpr float kSqrt2 = 1.41421356f;
// A bank shot feels less sure than a straight one of the same length.
constexpr float kBounceFeel = 0.85f;

float angleOf(engine::Vec2 d) { return std::atan2(-d.x, d.y) * kDegrees; }

// a folded into [0, 360).
float wrap360(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

}  // namespace

HumanBot::Skill HumanBot::skillOf(LevelRun::Player player) {
    switch (player) {
        case LevelRun::Player::Novice:
            return kNovice;
        case LevelRun::Player::Expert:
            return kExpert;
        // An expert in everything but the one flag, so changes to kExpert carry over to it.
        case LevelRun::Player::BlindAfterWall: {
            Skill blind = kExpert;
            blind.name = "blind";
            blind.blindAfterWall = true;
            return blind;
        }
        default:
            return kAverage;
    }
}

std::optional<HumanBot::Skill> HumanBot::skillNamed(std::string_view name) {
    if (name == "novice") return kNovice;
    if (name == "average" || name == "human") return kAverage;
    if (name == "expert") return kExpert;
    return std::nullopt;
}

// The exponential keeps times above zero, with half of them below the median; a sigma of 0 gives
// the median itself.
float HumanBot::lognormal(float median, float sigma) { return median * std::exp(normal(sigma)); }

float HumanBot::normal(float sd) {
    // Box-Muller on the bot's own draws.
    const float u = std::max(random_.value(), 1e-7f);
    // Each call takes two draws, so adding or removing a call shifts the rest of a seeded play.
    // The floor on u above keeps the logarithm finite.
    const float v = random_.value();
    return sd * std::sqrt(-2.0f * std::log(u)) * std::cos(2.0f * 3.14159265f * v);
}

std::vector<HumanBot::Alignment> HumanBot::alignments(const RouteSolver::Board& board,
                                                      int fromFrame, bool reachable) const {
    std::vector<Alignment> out;
    const RouteSolver::Clock& shooter = board.clocks[static_cast<size_t>(board.shooter)];
    const bool big = board.bigSeries && board.bigLeft > 0;
    const float rb = board.bulletRadius * (big ? board.bigBulletScaleUp : 1.0f);
    // The walls are moved inwards by the bullet's radius, so the bullet's centre can be treated as
    // a point that bounces on these lines.
    const float wallX = GameArt::kViewRight - GameArt::kWallInset - rb;
    const float wallTop = GameArt::kViewTop - GameArt::kWallInset - rb;
    const float wallBottom = GameArt::kBottomWallTop + rb;
    const float perFrame = shooter.speed * board.dt;  // degrees the arrow turns a frame
    // Written as a negation so that NaN is caught as well. A still arrow never comes round to a
    // target, and the divisions by its speed need it to turn.
    if (!(perFrame > 1e-4f)) return out;
    const float turnFrames = 360.0f / perFrame;
    // Its timing spread, in degrees of the arrow's turn.
    const float spread =
        std::hypot(shooter.speed * skill_.reactionMedian * skill_.reactionSigma, skill_.aimError);
    const std::vector<char> alive(board.clocks.size(), 1);
    const bool wallsStand = board.wallsUntil > fromFrame;
    const int images = skill_.plansBounces && wallsStand ? 5 : 1;
    for (size_t i = 0; i < board.clocks.size(); ++i) {
        if (static_cast<int>(i) == board.shooter) continue;
        const RouteSolver::Clock& c = board.clocks[i];
        const engine::Vec2 p = c.position;
        // The clock itself, then its mirror images in the right, left, top and bottom walls.
        // Aiming straight at an image makes a shot that reaches the clock after one bounce: with
        // wallX at 4, a clock at x = 1 has images at 7 and -9.
        const engine::Vec2 points[5] = {p,
                                        {2.0f * wallX - p.x, p.y},
                                        {-2.0f * wallX - p.x, p.y},
                                        {p.x, 2.0f * wallTop - p.y},
                                        {p.x, 2.0f * wallBottom - p.y}};
        for (int w = 0; w < images; ++w) {
            const engine::Vec2 to = points[w] - shooter.position;
            const float distance = to.length();
            if (distance < 1e-3f) continue;
            // Frames until the arrow points there, from `fromFrame` on, within one turn.
            const float ahead = wrap360(shooter.turn * (angleOf(to) - shooter.angle));
            // At 3 degrees a frame, a target 90 degrees ahead is met at frame 30. If fromFrame is
            // 40, a full turn of 120 frames is added and the answer is 150.
            float k = ahead / perFrame;
            while (k < static_cast<float>(fromFrame)) k += turnFrames;
            Alignment a;
            a.frame = static_cast<int>(std::lround(k));
            a.target = static_cast<int>(i);
            a.bounces = w == 0 ? 0 : 1;
            if (reachable) {
                const float angle =
                    shooter.angle + shooter.turn * perFrame * static_cast<float>(a.frame);
                const RouteSolver::Cast cast =
                    RouteSolver::cast(board, alive, board.shooter, angle, a.frame, big);
                // The simulated shot must hit this very clock after the same number of bounces;
                // otherwise another clock is in the way or the path runs differently.
                if (cast.target != a.target || cast.bounces != a.bounces) continue;
            }
            const float half = std::asin(std::min(1.0f, (c.radius + rb) / distance)) * kDegrees;
            // The chance that a normal error stays within the angle the clock covers. When that
            // half angle equals the spread it is about 0.68, or 0.58 for a bank shot.
            a.chance = std::erf(half / (spread * kSqrt2)) * (a.bounces ? kBounceFeel : 1.0f);
            a.value = a.chance - kWaitCost * static_cast<float>(a.frame) * board.dt;
            out.push_back(a);
        }
    }
    return out;
}

bool HumanBot::step(engine::Runtime& runtime) {
    reader_.observe(runtime);
    if (pressIn_ > 0) {
        // A countdown set to n presses on the nth step after it was set.
        if (--pressIn_ > 0) return false;
        pressIn_ = -1;
        // A position no clock has, so the next shooting clock counts as new wherever it stands.
        lastShooter_ = {1e9f, 1e9f};
        return BoardReader::pressShoot(runtime);
    }
    std::optional<RouteSolver::Board> board = reader_.board(runtime);
    if (!board) return false;
    const double now = runtime.time().time();
    const RouteSolver::Clock& shooter = board->clocks[static_cast<size_t>(board->shooter)];
    if ((shooter.position - lastShooter_).length() > 1e-3f) {
        // A new shooting clock: the first is read with the board from the level's start.
        const bool first = lookFrom_ < 0.0;
        sightAt_ = first ? 0.0 : now;
        lookFrom_ = first ? skill_.readBoard +
                                skill_.readPerClock * static_cast<float>(board->clocks.size())
                          : now + skill_.findArrow;
        firstLookDone_ = false;
        lastShooter_ = shooter.position;
        // Once set, this stays set for the rest of the play.
        blind_ = blind_ || (skill_.blindAfterWall && board->wallsUntil > 0);
        if (blind_) {
            // A random wait of a quarter to a whole second, 15 to 60 frames at 60 a second, with
            // no look at the field.
            pressIn_ =
                std::max(1, static_cast<int>(std::lround(random_.range(0.25f, 1.0f) / board->dt)));
            return false;
        }
    }
    if (blind_) return false;
    if (now < lookFrom_ - 1e-9) return false;

    // The small slack keeps rounding from adding a frame: 6.00001 becomes 6, not 7.
    const int soonest = static_cast<int>(std::ceil(skill_.warning / board->dt - 1e-4f));
    const std::vector<Alignment> seen = alignments(*board, soonest, true);
    if (seen.empty()) {
        lookFrom_ = now + 0.1;  // nothing it can reach: look again in a moment
        return false;
    }
    const Alignment chosen =
        *std::max_element(seen.begin(), seen.end(),
                          [](const Alignment& a, const Alignment& b) { return a.value < b.value; });
    ++record_.choices;
    if (chosen.bounces > 0) ++record_.bounceChoices;
    record_.leads.push_back(static_cast<float>(chosen.frame) * board->dt);
    if (!firstLookDone_) record_.firstLooks.push_back(static_cast<float>(now - sightAt_));
    firstLookDone_ = true;
    if (random_.value() < skill_.passChance) {
        ++record_.passed;
        // Looks again one frame after the passed chance has gone by, so the same alignment is not
        // chosen straight away.
        lookFrom_ = now + (chosen.frame + 1) * board->dt;
        return false;
    }
    Alignment aimed = chosen;
    if (random_.value() < skill_.wrongTarget) {
        // Another clock, reachable or not, as if mistaken for the chosen one.
        std::vector<Alignment> others;
        for (const Alignment& a : alignments(*board, soonest, false))
            if (a.target != chosen.target && a.bounces == 0) others.push_back(a);
        if (!others.empty()) {
            aimed = others[static_cast<size_t>(random_.range(0, static_cast<int>(others.size())))];
            ++record_.wrong;
        }
    }
    const float reaction = lognormal(skill_.reactionMedian, skill_.reactionSigma);
    const float aimError = normal(skill_.aimError);
    record_.reactions.push_back(reaction);
    record_.aimErrors.push_back(aimError);
    // The aim already allows for the median reaction, so only the difference moves the press. A
    // reaction 0.03 s slow plus 9 degrees at 180 degrees a second gives 0.08 s, or 5 frames late
    // at 60 a second. The speed is not zero here, as alignments would have found nothing.
    const float off = reaction - skill_.reactionMedian + aimError / shooter.speed;
    pressIn_ = aimed.frame + static_cast<int>(std::lround(off / board->dt));
    // An early slip can bring the frame to zero or below; the press then comes at once.
    if (pressIn_ > 0) return false;
    pressIn_ = -1;
    lastShooter_ = {1e9f, 1e9f};
    return BoardReader::pressShoot(runtime);
}
