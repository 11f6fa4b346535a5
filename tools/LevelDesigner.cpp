#include "LevelDesigner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "LevelChecker.h"
#include "ParallelFor.h"
#include "StarTimeRule.h"
#include "engine/core/Random.h"
#include "gameplay/GameArt.h"
#include "levels/LevelFile.h"
#include "tools/RouteSolver.h"

namespace {

using engine::Random;
using engine::Vec2;

constexpr float kPi = 3.14159265f;
constexpr double kMaxPlaySeconds = 180.0;

float radiusAt(float scale) { return GameArt::kClockSize * 0.5f * scale; }
// Two decimals; never -0, which the level file would read back as 0.
float round2(float v) { return std::round(v * 100.0f) / 100.0f + 0.0f; }
// Scales in steps of 0.05, written as short decimals ("0.65", not "0.65000004").
float scaleStep(float v) { return std::round(v * 20.0f) / 20.0f; }
float speedStep(float v) { return 5.0f * std::round(v / 5.0f); }

ClockData clockAt(float x, float y, float scale, float speed, bool ccw,
                  ClockType type = ClockType::NORMAL, bool shooting = false) {
    ClockData c;
    c.isShootingClock = shooting;
    c.clockType = type;
    c.arrowRoratingDirection =
        ccw ? ArrowRotatingDirection::COUNTER_CLOCKWISE : ArrowRotatingDirection::CLOCKWISE;
    c.arrowRotatingSpeed = speed;
    c.position = {round2(x), round2(y)};
    c.scale = {scale, scale};
    return c;
}

// The place `distance` away that the arrow of `shooter` points at `seconds` after the start
// (arrows start upright): for a clock meant to be hit first.
Vec2 aheadOf(const ClockData& shooter, float distance, float seconds) {
    const float turn =
        shooter.arrowRoratingDirection == ArrowRotatingDirection::COUNTER_CLOCKWISE ? 1.0f : -1.0f;
    const float a = turn * shooter.arrowRotatingSpeed * seconds * kPi / 180.0f;
    return shooter.position + Vec2{-std::sin(a), std::cos(a)} * distance;
}

ClockData placedAt(ClockData c, Vec2 p) {
    c.position = {round2(p.x), round2(p.y)};
    return c;
}

bool insideField(Vec2 p) {
    return std::fabs(p.x) <= LevelDesigner::kMaxX && p.y >= LevelDesigner::kMinY &&
           p.y <= LevelDesigner::kMaxY;
}

// Inside the field with the clock's edge clear of the shoot button and of the top band too.
bool insideField(Vec2 p, float scale) {
    return insideField(p) && p.y - radiusAt(scale) >= LevelDesigner::kMinEdgeY &&
           p.y + radiusAt(scale) <= LevelDesigner::kMaxEdgeY;
}

// True when a clock of this scale at p keeps its room from every clock placed.
bool roomAt(Vec2 p, float scale, const std::vector<ClockData>& placed) {
    if (!insideField(p, scale)) return false;
    for (const ClockData& o : placed)
        if ((p - o.position).length() <
            radiusAt(scale) + radiusAt(o.scale.x) + LevelDesigner::kGap + 0.01f)
            return false;
    return true;
}

Vec2 anywhere(Random& r) {
    return {r.range(-LevelDesigner::kMaxX, LevelDesigner::kMaxX),
            r.range(LevelDesigner::kMinY, LevelDesigner::kMaxY)};
}

// Moves each hand-laid clock a little, so that a layout the bot finds too slow can be drawn
// again; clocks whose line matters are given no jitter.
std::vector<ClockData> jittered(std::vector<ClockData> clocks, Random& r, float amount,
                                const std::vector<bool>& fixed = {}) {
    for (size_t i = 0; i < clocks.size(); ++i) {
        if (i < fixed.size() && fixed[i]) continue;
        std::vector<ClockData> others(clocks.begin(), clocks.end());
        others.erase(others.begin() + static_cast<long>(i));
        for (int tries = 0; tries < 20; ++tries) {
            Vec2 p = clocks[i].position + Vec2{r.range(-amount, amount), r.range(-amount, amount)};
            p = {round2(p.x), round2(p.y)};
            if (roomAt(p, clocks[i].scale.x, others)) {
                clocks[i].position = p;
                break;
            }
        }
    }
    return clocks;
}

int indexOfHit(const LevelRun::Result& route, ClockType type) {
    for (size_t i = 0; i < route.shots.size(); ++i)
        if (route.shots[i].hit && route.shots[i].type == type) return static_cast<int>(i);
    return -1;
}

/// What one level is to be: a hand-laid layout with the condition its route must meet, or the
/// settings of a generated one.
struct Plan {
    std::string idea;
    std::function<std::vector<ClockData>(Random&)> layout;
    std::function<bool(const LevelRun::Result&)> accept;
    double routeCap = 0.0;  ///< longest bot route accepted (0: by the number of shots)
    bool handLaid = false;
    // Generated levels.
    int clocks = 0;
    float speedLo = 50.0f, speedHi = 100.0f;
    float scaleLo = 0.6f, scaleHi = 0.7f;
    float ccwChance = 0.0f;
    std::vector<ClockType> specials;
    double targetHardness = 0.0;
    /// Share of the human model's plays that should solve it, and the least accepted.
    double targetSolveRate = 0.9;
    double minSolveRate = 1.0 / 3.0;
    /// A bank shot: the quickest route takes one clock off a wall, a target the wall clock's
    /// arrow cannot reach straight.
    bool bank = false;
    /// The shape of a generated level.
    std::vector<int> shapes;
    /// The first level number the level may move to when the levels are ordered.
    int earliest = 0;
};

// ---- Hand-laid levels: one idea each. --------------------------------------------------------

std::vector<Plan> teachingPlans() {
    std::vector<Plan> plans;
    auto add = [&plans](std::string idea, std::function<std::vector<ClockData>(Random&)> layout,
                        std::function<bool(const LevelRun::Result&)> accept, double cap) {
        Plan p;
        p.idea = std::move(idea);
        p.layout = std::move(layout);
        p.accept = std::move(accept);
        p.routeCap = cap;
        p.handLaid = true;
        plans.push_back(std::move(p));
    };
    auto any = [](const LevelRun::Result&) { return true; };

    // 1: one slow arrow and one clock beside its path: wait for the arrow, then shoot.
    add(
        "aim: wait for the arrow to point at the clock",
        [](Random& r) {
            const ClockData s = clockAt(-0.6f, -2.2f, 0.7f, 60.0f, false, ClockType::NORMAL, true);
            return std::vector<ClockData>{s, placedAt(clockAt(0.0f, 0.0f, 0.7f, 60.0f, true),
                                                      aheadOf(s, 2.3f, r.range(1.0f, 1.4f)))};
        },
        [](const LevelRun::Result& route) { return route.time >= 0.9; }, 3.0);
    // 2: the clock hit shoots next.
    add(
        "hand-over: the clock you hit shoots next",
        [](Random& r) {
            return jittered(
                {clockAt(-1.2f, -2.4f, 0.7f, 70.0f, false, ClockType::NORMAL, true),
                 clockAt(1.3f, -0.6f, 0.7f, 70.0f, true), clockAt(-0.9f, 1.9f, 0.7f, 70.0f, false)},
                r, 0.25f);
        },
        any, 9.0);
    // 3: the same distances with quicker hands: the moment matters.
    add(
        "timing: quicker hands",
        [](Random& r) {
            return jittered({clockAt(0.0f, -2.6f, 0.65f, 90.0f, false, ClockType::NORMAL, true),
                             clockAt(-1.6f, 0.2f, 0.65f, 100.0f, true),
                             clockAt(1.6f, 0.6f, 0.65f, 100.0f, false),
                             clockAt(0.0f, 2.8f, 0.65f, 90.0f, true)},
                            r, 0.25f);
        },
        any, 9.0);
    // 4: corner to corner: far clocks are narrow targets.
    add(
        "distance: clocks far apart",
        [](Random& r) {
            return jittered(
                {clockAt(-1.8f, -2.8f, 0.7f, 60.0f, false, ClockType::NORMAL, true),
                 clockAt(1.8f, 3.0f, 0.7f, 60.0f, true), clockAt(-1.8f, 3.0f, 0.7f, 55.0f, false),
                 clockAt(1.8f, -2.7f, 0.7f, 60.0f, true)},
                r, 0.15f);
        },
        any, 12.0);
    // 5: small clocks.
    add(
        "small targets",
        [](Random& r) {
            return jittered(
                {clockAt(0.0f, -2.5f, 0.55f, 70.0f, false, ClockType::NORMAL, true),
                 clockAt(-1.8f, -0.5f, 0.5f, 60.0f, true), clockAt(1.8f, -0.2f, 0.5f, 60.0f, false),
                 clockAt(-1.0f, 2.2f, 0.5f, 65.0f, false), clockAt(1.2f, 2.8f, 0.5f, 60.0f, true)},
                r, 0.25f);
        },
        any, 14.0);
    // 6: a front row shields the clocks behind it: they can only be reached in order.
    add(
        "a clock in the way: the front row first",
        [](Random& r) {
            return jittered(
                {clockAt(0.0f, -2.8f, 0.6f, 80.0f, false, ClockType::NORMAL, true),
                 clockAt(-1.2f, -0.8f, 0.6f, 80.0f, true), clockAt(0.0f, -0.8f, 0.6f, 85.0f, false),
                 clockAt(1.2f, -0.8f, 0.6f, 80.0f, true), clockAt(0.0f, 1.2f, 0.6f, 85.0f, true),
                 clockAt(0.0f, 3.1f, 0.6f, 80.0f, false)},
                r, 0.05f, {true, false, true, false, true, true});
        },
        [](const LevelRun::Result& route) {
            // The middle of the front row is hit before the clocks behind it.
            return route.shots.size() == 5 && route.shots[0].to.y < -0.5f;
        },
        22.0);
    // 7: hands turning both ways.
    add(
        "both ways: clockwise and counter-clockwise",
        [](Random& r) {
            std::vector<ClockData> c{
                clockAt(0.0f, -0.3f, 0.65f, 90.0f, true, ClockType::NORMAL, true)};
            const float phase = r.range(0.0f, 0.6f);
            for (int i = 0; i < 5; ++i) {
                const float a = phase + static_cast<float>(i) * 2.0f * kPi / 5.0f;
                c.push_back(clockAt(2.0f * std::sin(a), -0.3f + 2.2f * std::cos(a), 0.6f,
                                    80.0f + 10.0f * static_cast<float>(i % 3), i % 2 == 0));
            }
            return c;
        },
        any, 16.0);
    // A big-bullet clock where the arrow soon points; then five small clocks.
    add(
        "BIG_BULLET: five big bullets make small clocks easy",
        [](Random& r) {
            const ClockData s = clockAt(0.0f, -2.8f, 0.6f, 90.0f, false, ClockType::NORMAL, true);
            return jittered(
                {s,
                 placedAt(clockAt(0.0f, 0.0f, 0.7f, 90.0f, true, ClockType::BIG_BULLET),
                          aheadOf(s, 1.6f, r.range(0.6f, 0.9f))),
                 clockAt(-2.0f, 0.9f, 0.4f, 90.0f, false), clockAt(1.9f, 1.2f, 0.4f, 95.0f, true),
                 clockAt(-1.2f, 3.3f, 0.4f, 90.0f, true), clockAt(1.1f, 3.2f, 0.4f, 100.0f, false),
                 clockAt(-0.3f, 1.6f, 0.4f, 90.0f, false)},
                r, 0.2f, {true, true});
        },
        [](const LevelRun::Result& route) { return indexOfHit(route, ClockType::BIG_BULLET) == 0; },
        24.0);
    // Quick hands everywhere and a slow-down clock where the arrow soon points.
    add(
        "SPEED_DOWN: every hand slows to the least speed",
        [](Random& r) {
            const ClockData s = clockAt(-1.6f, -2.6f, 0.6f, 120.0f, false, ClockType::NORMAL, true);
            return jittered(
                {s,
                 placedAt(clockAt(0.0f, 0.0f, 0.65f, 130.0f, true, ClockType::SPEED_DOWN),
                          aheadOf(s, 1.7f, r.range(0.35f, 0.5f))),
                 clockAt(1.6f, 0.2f, 0.6f, 140.0f, true), clockAt(-0.2f, 1.6f, 0.6f, 135.0f, false),
                 clockAt(-1.5f, 3.0f, 0.6f, 150.0f, true)},
                r, 0.2f, {true, true});
        },
        [](const LevelRun::Result& route) { return indexOfHit(route, ClockType::SPEED_DOWN) == 0; },
        26.0);
    // Slow hands; one clock speeds every hand to the most.
    add(
        "SPEED_UP: every hand turns at the most speed: take it late",
        [](Random& r) {
            return jittered({clockAt(0.0f, -2.7f, 0.65f, 70.0f, false, ClockType::NORMAL, true),
                             clockAt(-1.7f, -0.9f, 0.65f, 65.0f, true),
                             clockAt(1.6f, 0.4f, 0.65f, 70.0f, false),
                             clockAt(0.0f, 1.9f, 0.7f, 60.0f, true, ClockType::SPEED_UP),
                             clockAt(-0.9f, 3.2f, 0.7f, 70.0f, false)},
                            r, 0.3f);
        },
        [](const LevelRun::Result& route) {
            // Seen, with one clock left after it.
            return indexOfHit(route, ClockType::SPEED_UP) + 2 ==
                   static_cast<int>(route.shots.size());
        },
        26.0);
    // Walls for ten seconds; clocks along the sides, where a wide shot bounces back.
    add(
        "WALL: walls bounce the bullet for ten seconds",
        [](Random& r) {
            const ClockData s = clockAt(0.0f, -2.8f, 0.6f, 75.0f, true, ClockType::NORMAL, true);
            // The side clocks the arrow meets before the wall clock are behind it at the start.
            return jittered(
                {s,
                 placedAt(clockAt(0.0f, 0.0f, 0.65f, 70.0f, false, ClockType::WALL),
                          aheadOf(s, 1.6f, r.range(0.4f, 0.5f))),
                 clockAt(-2.2f, 1.2f, 0.6f, 70.0f, false), clockAt(2.2f, 0.4f, 0.6f, 75.0f, true),
                 clockAt(-2.2f, 3.2f, 0.6f, 75.0f, true), clockAt(2.2f, 2.6f, 0.6f, 70.0f, false)},
                r, 0.1f, {true, true});
        },
        [](const LevelRun::Result& route) { return indexOfHit(route, ClockType::WALL) == 0; },
        24.0);
    return plans;
}

// ---- Generated levels. -----------------------------------------------------------------------

enum class Shape { Scatter, Mirror, Ring, Rows, Lanes, Spiral, Clusters, Corridor, Arc, kCount };

const char* shapeName(Shape s) {
    switch (s) {
        case Shape::Scatter:
            return "scatter";
        case Shape::Mirror:
            return "mirror";
        case Shape::Ring:
            return "ring";
        case Shape::Rows:
            return "rows";
        case Shape::Lanes:
            return "lanes";
        case Shape::Spiral:
            return "spiral";
        case Shape::Clusters:
            return "clusters";
        case Shape::Corridor:
            return "corridor";
        case Shape::Arc:
            return "arc";
        case Shape::kCount:
            break;
    }
    return "?";
}

// Wanted places of the shape for n clocks, the shooting clock's first. A place without room is
// moved by the caller.
std::vector<Vec2> shapePlaces(Shape shape, int n, Random& r) {
    std::vector<Vec2> places;
    switch (shape) {
        case Shape::Scatter:
        case Shape::Mirror:
        case Shape::kCount:
            for (int i = 0; i < n; ++i) places.push_back(anywhere(r));
            break;
        case Shape::Ring: {
            const float cy = r.range(-0.6f, 0.6f);
            places.push_back({r.range(-0.3f, 0.3f), cy});
            const int outer = std::min(n - 1, 12);
            const int inner = n - 1 - outer;
            const float phase = r.range(0.0f, 2.0f * kPi);
            for (int i = 0; i < outer; ++i) {
                const float a = phase + 2.0f * kPi * static_cast<float>(i) / outer;
                places.push_back({2.2f * std::sin(a), cy + 2.6f * std::cos(a)});
            }
            for (int i = 0; i < inner; ++i) {
                const float a = -phase + 2.0f * kPi * static_cast<float>(i) / std::max(inner, 1);
                places.push_back({1.1f * std::sin(a), cy + 1.3f * std::cos(a)});
            }
            break;
        }
        case Shape::Rows: {
            const int perRow = n <= 8 ? 3 : 4;
            const int rows = (n - 1 + perRow - 1) / perRow;
            const float top = LevelDesigner::kMaxY - r.range(0.0f, 0.5f);
            const float bottom = -1.2f;
            places.push_back({r.range(-1.0f, 1.0f), LevelDesigner::kMinY + r.range(0.0f, 0.4f)});
            for (int row = 0; row < rows; ++row) {
                const float y = rows == 1 ? 0.5f * (top + bottom)
                                          : bottom + (top - bottom) * static_cast<float>(row) /
                                                         static_cast<float>(rows - 1);
                const float shift = row % 2 == 0 ? 0.0f : 0.5f;
                for (int k = 0; k < perRow && static_cast<int>(places.size()) < n; ++k) {
                    float x = -LevelDesigner::kMaxX + 2.0f * LevelDesigner::kMaxX *
                                                          (static_cast<float>(k) + 0.25f + shift) /
                                                          static_cast<float>(perRow);
                    places.push_back({x, y});
                }
            }
            break;
        }
        case Shape::Lanes: {
            const int lanes = n <= 7 ? 2 : 3;
            std::vector<float> xs = lanes == 2 ? std::vector<float>{-1.1f, 1.1f}
                                               : std::vector<float>{-1.7f, 0.0f, 1.7f};
            const int perLane = (n + lanes - 1) / lanes;
            const float step = (LevelDesigner::kMaxY - LevelDesigner::kMinY) /
                               static_cast<float>(std::max(perLane - 1, 1));
            for (int k = 0; k < perLane; ++k)
                for (int lane = 0; lane < lanes && static_cast<int>(places.size()) < n; ++lane)
                    places.push_back({xs[static_cast<size_t>(lane)] + r.range(-0.1f, 0.1f),
                                      LevelDesigner::kMinY + step * static_cast<float>(k) +
                                          (lane % 2 == 0 ? 0.0f : 0.35f * step)});
            break;
        }
        case Shape::Spiral: {
            const float phase = r.range(0.0f, 2.0f * kPi);
            const float turn = r.value() < 0.5f ? 1.0f : -1.0f;
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1));
                const float a = phase + turn * t * 3.2f * kPi;
                const float rad = 0.3f + 2.6f * t;
                places.push_back({rad * 0.85f * std::sin(a), 0.2f + rad * 1.2f * std::cos(a)});
            }
            break;
        }
        case Shape::Corridor: {
            // One file up the field, a little zigzag: each clock hides the next one from the
            // clocks below it, so the file is taken in order.
            const float x0 = r.range(-1.2f, 1.2f);
            const float step = (LevelDesigner::kMaxY - LevelDesigner::kMinY) /
                               static_cast<float>(std::max(n - 1, 1));
            for (int i = 0; i < n; ++i)
                places.push_back({x0 + (i % 2 == 0 ? -0.25f : 0.25f),
                                  LevelDesigner::kMinY + step * static_cast<float>(i)});
            break;
        }
        case Shape::Arc: {
            // A fan of clocks at one distance above the shooting clock.
            const Vec2 s{r.range(-0.5f, 0.5f), LevelDesigner::kMinY + r.range(0.0f, 0.4f)};
            places.push_back(s);
            const float radius = r.range(4.4f, 5.8f);
            const float spread = 2.0f * std::asin(std::min(1.0f, 2.1f / radius));
            for (int i = 1; i < n; ++i) {
                const float t = static_cast<float>(i - 1) / static_cast<float>(std::max(n - 2, 1));
                const float a = -spread * 0.5f + spread * t;
                places.push_back(s + Vec2{radius * std::sin(a), radius * std::cos(a)});
            }
            break;
        }
        case Shape::Clusters: {
            const int groups = 2 + (n > 9 ? 1 : 0) + (n > 14 ? 1 : 0);
            std::vector<Vec2> centres;
            for (int g = 0; g < groups; ++g) centres.push_back(anywhere(r) * 0.8f);
            for (int i = 0; i < n; ++i) {
                Vec2 c = centres[static_cast<size_t>(i % groups)];
                places.push_back(c + Vec2{r.range(-0.9f, 0.9f), r.range(-0.9f, 0.9f)});
            }
            break;
        }
    }
    return places;
}

// A layout of the plan in the shape, or empty when the clocks do not fit.
std::vector<ClockData> generatedLayout(const Plan& plan, Shape shape, Random& r) {
    const int n = plan.clocks;
    auto scale = [&] { return scaleStep(r.range(plan.scaleLo, plan.scaleHi)); };
    auto speed = [&] { return speedStep(r.range(plan.speedLo, plan.speedHi)); };
    auto ccw = [&] { return r.value() < plan.ccwChance; };

    std::vector<ClockData> clocks;
    auto placeNear = [&](Vec2 want, float s) -> bool {
        want = {round2(want.x), round2(want.y)};
        if (roomAt(want, s, clocks)) {
            clocks.push_back(clockAt(want.x, want.y, s, speed(), ccw()));
            return true;
        }
        for (int tries = 0; tries < 200; ++tries) {
            const float reach = 0.2f + 0.01f * static_cast<float>(tries);
            Vec2 p = want + Vec2{r.range(-reach, reach), r.range(-reach, reach)};
            p = {round2(p.x), round2(p.y)};
            if (roomAt(p, s, clocks)) {
                clocks.push_back(clockAt(p.x, p.y, s, speed(), ccw()));
                return true;
            }
        }
        return false;
    };

    if (shape == Shape::Mirror) {
        // Pairs mirrored across the middle, turning opposite ways at one speed; the shooting
        // clock on the middle line.
        const float s0 = scale();
        if (!placeNear({0.0f, r.range(LevelDesigner::kMinY, -1.5f)}, s0)) return {};
        clocks.back().position.x = 0.0f;
        int left = n - 1;
        if (left % 2 == 1) {
            if (!placeNear({0.0f, r.range(0.0f, LevelDesigner::kMaxY)}, scale())) return {};
            clocks.back().position.x = 0.0f;
            --left;
        }
        for (int k = 0; k < left / 2; ++k) {
            const float s = scale();
            bool done = false;
            for (int tries = 0; tries < 300 && !done; ++tries) {
                Vec2 p{round2(r.range(radiusAt(s) + 0.1f, LevelDesigner::kMaxX)),
                       round2(r.range(LevelDesigner::kMinY, LevelDesigner::kMaxY))};
                Vec2 q{-p.x, p.y};
                if (!roomAt(p, s, clocks)) continue;
                if ((p - q).length() < 2.0f * radiusAt(s) + LevelDesigner::kGap + 0.01f) continue;
                if (!roomAt(q, s, clocks)) continue;
                const float v = speed();
                const bool turn = ccw();
                clocks.push_back(clockAt(p.x, p.y, s, v, turn));
                clocks.push_back(clockAt(q.x, q.y, s, v, !turn));
                done = true;
            }
            if (!done) return {};
        }
    } else {
        for (const Vec2& want : shapePlaces(shape, n, r))
            if (!placeNear(want, scale())) return {};
    }
    clocks.front().isShootingClock = true;

    // Special clocks: any clock but the shooting one, each kind once.
    std::vector<size_t> others;
    for (size_t i = 1; i < clocks.size(); ++i) others.push_back(i);
    for (ClockType type : plan.specials) {
        if (others.empty()) break;
        const size_t k = static_cast<size_t>(r.range(0, static_cast<int>(others.size())));
        clocks[others[k]].clockType = type;
        others.erase(others.begin() + static_cast<long>(k));
    }
    return clocks;
}

// What a generated level may hold: the kinds that may be combined, a kind just introduced that
// comes alone on a gentle board, the refill clock (left for last), a band's new shape.
struct Kinds {
    std::vector<ClockType> combinable;
    std::optional<ClockType> alone;
    bool fillGrid = false;
};

// "8 clocks, hands 60..120 deg/s, scales 0.55..0.70, WALL+BIG_BULLET" and the note given.
std::string summaryOf(const Plan& plan, const char* note) {
    std::string names;
    for (ClockType t : plan.specials) names += std::string(names.empty() ? "" : "+") + toString(t);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d clocks, hands %d..%d deg/s, scales %.2f..%.2f%s%s%s",
                  plan.clocks, static_cast<int>(plan.speedLo), static_cast<int>(plan.speedHi),
                  plan.scaleLo, plan.scaleHi, names.empty() ? "" : ", ", names.c_str(), note);
    return buf;
}

Plan generatedPlan(int number, float p, const Kinds& kinds, Random& r) {
    Plan plan;
    // A longer level every tenth, a lighter one after it.
    const bool peak = number % 10 == 0;
    const bool rest = number % 10 == 1;
    const bool gentle = kinds.alone.has_value();
    int clocks = static_cast<int>(std::lround(4.5f + 8.0f * p)) + r.range(-1, 2);
    if (peak) clocks += 2;
    if (rest || gentle) clocks -= 2;
    plan.clocks = std::clamp(clocks, 4, 16);

    plan.speedHi = 100.0f + 90.0f * p - (gentle ? 20.0f : 0.0f);
    plan.speedLo = std::max(50.0f, 55.0f + 30.0f * p - (rest || gentle ? 30.0f : 0.0f));
    plan.scaleHi = 0.7f - 0.05f * p;
    plan.scaleLo =
        std::min(plan.scaleHi, 0.7f - 0.25f * std::min(1.0f, 1.3f * p) + (gentle ? 0.1f : 0.0f));
    plan.ccwChance = 0.25f + 0.25f * std::min(1.0f, 2.0f * p);

    if (kinds.alone) {
        plan.specials.push_back(*kinds.alone);
        // Quick hands everywhere are no gentle board: the speed-up comes late.
        if (*kinds.alone == ClockType::SPEED_UP)
            plan.accept = [](const LevelRun::Result& route) {
                return indexOfHit(route, ClockType::SPEED_UP) + 2 >=
                       static_cast<int>(route.shots.size());
            };
    } else {
        const float draw = r.value();
        int specials = 0;
        if (p < 0.25f)
            specials = draw < 0.4f ? 0 : 1;
        else if (p < 0.6f)
            specials = draw < 0.25f ? 0 : draw < 0.75f ? 1 : 2;
        else
            specials = draw < 0.15f ? 0 : draw < 0.55f ? 1 : draw < 0.85f ? 2 : 3;
        std::vector<ClockType> pool = kinds.combinable;
        for (int i = 0; i < specials && !pool.empty(); ++i) {
            const size_t k = static_cast<size_t>(r.range(0, static_cast<int>(pool.size())));
            plan.specials.push_back(pool[k]);
            pool.erase(pool.begin() + static_cast<long>(k));
        }
    }
    if (kinds.fillGrid) {
        plan.specials.push_back(ClockType::FILL_GRID);
        // The refill is the last clock taken: hit earlier, it fills the field.
        plan.accept = [](const LevelRun::Result& route) {
            return indexOfHit(route, ClockType::FILL_GRID) + 1 ==
                   static_cast<int>(route.shots.size());
        };
    }

    plan.idea = summaryOf(plan, gentle ? " (again, alone)"
                                : peak ? " (peak)"
                                : rest ? " (rest)"
                                       : "");
    if (kinds.fillGrid) plan.idea += ", the refill left for last";
    plan.targetHardness = 2.6 + 2.2 * std::pow(p, 0.9) + (peak ? 0.3 : 0.0) - (rest ? 0.4 : 0.0);
    plan.targetSolveRate = 0.92 - 0.4 * p + (gentle ? 0.05 : 0.0) + (rest ? 0.05 : 0.0);
    plan.minSolveRate = std::max(0.4, plan.targetSolveRate - 0.25);
    return plan;
}

// A bank shot: the shooting clock's arrow soon points at a wall clock; from there the next
// target stands behind a blocker, straight in the wall clock's line, but its image in a side wall
// is where the wall clock's slow arrow points early in its turn. One shot off the wall takes it
// while the walls stand; straight, it waits for the blocker to go first.
Plan bankPlan(float p) {
    Plan plan;
    plan.idea = "bank shot: off the wall, round the blocker";
    plan.handLaid = true;
    plan.bank = true;
    plan.targetSolveRate = 0.85 - 0.35 * p;
    plan.targetHardness = 2.6 + 2.6 * p;
    plan.layout = [p](Random& r) {
        const bool ccw = r.value() < 0.5f;
        const float turn = ccw ? 1.0f : -1.0f;
        const float side = ccw ? -1.0f : 1.0f;  // a counter-clockwise arrow sweeps left first
        const Vec2 w{r.range(-0.6f, 0.6f) - side * r.range(0.0f, 0.6f), r.range(-1.8f, -0.4f)};
        const float wallX = GameArt::kViewRight - GameArt::kWallInset - GameArt::kBulletSize * 0.5f;
        const float imageAngle = turn * r.range(25.0f, 55.0f);
        const Vec2 image = w + RouteSolver::direction(imageAngle) * r.range(3.8f, 5.2f);
        const Vec2 target{2.0f * side * wallX - image.x, image.y};
        const float along = r.range(0.5f, 0.65f);
        const Vec2 blocker = w + (target - w) * along;
        std::vector<ClockData> clocks;
        const float shooterSpeed = speedStep(r.range(60.0f, 80.0f + 40.0f * p));
        const bool shooterCcw = r.value() < 0.5f;
        const float soon = (shooterCcw ? 1.0f : -1.0f) * shooterSpeed * r.range(0.9f, 1.4f);
        const Vec2 s = w - RouteSolver::direction(soon) * r.range(1.5f, 2.0f);
        if (!roomAt(s, 0.6f, clocks)) return std::vector<ClockData>{};
        clocks.push_back(
            clockAt(s.x, s.y, 0.6f, shooterSpeed, shooterCcw, ClockType::NORMAL, true));
        if (!roomAt(w, 0.65f, clocks)) return std::vector<ClockData>{};
        clocks.push_back(
            clockAt(w.x, w.y, 0.65f, speedStep(r.range(45.0f, 55.0f)), ccw, ClockType::WALL));
        const float targetScale = scaleStep(r.range(0.6f, 0.7f));
        if (!roomAt(target, targetScale, clocks)) return std::vector<ClockData>{};
        clocks.push_back(clockAt(target.x, target.y, targetScale,
                                 speedStep(r.range(50.0f, 70.0f + 30.0f * p)), r.value() < 0.5f));
        const float blockerScale = scaleStep(r.range(0.6f, 0.7f));
        if (!roomAt(blocker, blockerScale, clocks)) return std::vector<ClockData>{};
        clocks.push_back(clockAt(blocker.x, blocker.y, blockerScale,
                                 speedStep(r.range(50.0f, 70.0f + 30.0f * p)), r.value() < 0.5f));
        const int n = r.range(0, p > 0.4f ? 3 : 2);
        for (int i = 0; i < n; ++i) {
            const float scale = scaleStep(r.range(0.6f - 0.1f * p, 0.7f));
            bool placed = false;
            for (int tries = 0; tries < 60 && !placed; ++tries) {
                const Vec2 at = anywhere(r);
                if (!roomAt(at, scale, clocks)) continue;
                clocks.push_back(clockAt(at.x, at.y, scale,
                                         speedStep(r.range(50.0f, 70.0f + 40.0f * p)),
                                         r.value() < 0.5f));
                placed = true;
            }
            if (!placed) return std::vector<ClockData>{};
        }
        return clocks;
    };
    // The wall clock first, then the bank shot at the target behind the blocker; one bounce in
    // all.
    plan.accept = [](const LevelRun::Result& route) {
        if (indexOfHit(route, ClockType::WALL) != 0 || route.shots.size() < 3) return false;
        int bounces = 0;
        for (const LevelRun::Shot& s : route.shots) bounces += s.bounces;
        return bounces == 1 && route.shots[1].bounces == 1;
    };
    plan.routeCap = 14.0;
    return plan;
}

// ---- Playing and timing. ---------------------------------------------------------------------

LevelPieces piecesOf(const LevelData& level) {
    return LevelFile::split(LevelFile::writeRecord(level) + ";\n");
}

LevelRun::Result playLevel(const LevelData& level, LevelRun::Player player, uint64_t seed) {
    LevelRun run(piecesOf(level), level.levelNumber, seed);
    return run.play(kMaxPlaySeconds, player, seed);
}

// The clock kinds of a level, with a bounce puzzle counted as one more.
struct Needs {
    std::vector<ClockType> kinds;
    bool bounce = false;
};

Needs needsOf(const LevelDesigner::Design& d) {
    Needs n;
    for (const ClockData& c : d.level.listClockData)
        if (c.clockType != ClockType::NORMAL &&
            std::find(n.kinds.begin(), n.kinds.end(), c.clockType) == n.kinds.end())
            n.kinds.push_back(c.clockType);
    n.bounce = d.needsBounce;
    return n;
}

// The average player's plays of a timed level: the star time's own and as many more on other
// seeds.
struct Judged {
    int plays = 0, solved = 0, stars = 0;
    int leastStars = 0;  ///< the fewer stars of the two sets of plays
};

Judged judge(const LevelData& level, const StarTimeRule::Suggestion& star,
             const LevelDesigner::Options& options) {
    Judged j;
    j.plays = star.plays;
    j.solved = static_cast<int>(star.solvedTimes.size());
    j.stars = star.stars;
    const int more = options.humanPlays;
    std::vector<LevelRun::Result> plays(static_cast<size_t>(more));
    parallelFor(more, options.threads, [&](int i) {
        plays[static_cast<size_t>(i)] = StarTimeRule::play(
            level, LevelRun::Player::Average, static_cast<uint64_t>(StarTimeRule::kPlays + 1 + i));
    });
    int stars = 0;
    for (const LevelRun::Result& p : plays) {
        ++j.plays;
        if (p.outcome != LevelRun::Outcome::Solved) continue;
        ++j.solved;
        stars += p.time < level.getStarTime ? 1 : 0;
    }
    j.stars += stars;
    j.leastStars = std::min(star.stars, stars);
    return j;
}

// ---- Ordering. -------------------------------------------------------------------------------

// How far the band means fall short of a curve that never falls: hardness may not drop and the
// human model's solve rate may not rise from one band of ten to the next, nor fall steeply.
double curveFault(const std::vector<LevelDesigner::Design>& levels) {
    std::vector<double> hard, rate;
    for (size_t from = 0; from < levels.size(); from += 10) {
        const size_t to = std::min(levels.size(), from + 10);
        double h = 0.0, s = 0.0;
        for (size_t i = from; i < to; ++i) {
            h += levels[i].hardness;
            s += levels[i].humanSolveRate();
        }
        hard.push_back(h / static_cast<double>(to - from));
        rate.push_back(s / static_cast<double>(to - from));
    }
    double fault = 0.0;
    for (size_t b = 0; b + 1 < hard.size(); ++b)
        fault += std::max(0.0, hard[b] - hard[b + 1]) + 4.0 * std::max(0.0, rate[b + 1] - rate[b]) +
                 8.0 * std::max(0.0, rate[b] - rate[b + 1] - 0.04);
    return fault;
}

}  // namespace

double LevelDesigner::Design::humanSolveRate() const {
    return humanPlays > 0 ? static_cast<double>(humanSolved) / humanPlays : 0.0;
}

double LevelDesigner::Design::humanStarRate() const {
    return humanSolved > 0 ? static_cast<double>(humanStars) / humanSolved : 0.0;
}

double LevelDesigner::hardness(const LevelRun::Result& route) {
    double sum = 0.0;
    int counted = 0;
    for (const LevelRun::Shot& s : route.shots) {
        if (!s.hit) continue;
        const double reach = GameArt::kClockSize * 0.5 * s.targetScale + GameArt::kBulletSize * 0.5;
        const double d = std::max(static_cast<double>((s.to - s.tip).length()), reach);
        const double window = 2.0 * std::asin(reach / d) * 180.0 / kPi /
                              std::max(static_cast<double>(s.arrowSpeed), 1.0);
        sum += std::log2(std::max(1.0, 1.0 / window));
        ++counted;
    }
    if (counted == 0) return 0.0;
    return sum / counted + 0.5 * std::log2(static_cast<double>(counted));
}

std::vector<std::string> LevelDesigner::layoutFaults(const LevelData& level) {
    std::vector<std::string> faults;
    const auto& clocks = level.listClockData;
    if (clocks.size() < 2) faults.push_back("fewer than 2 clocks");
    if (std::count_if(clocks.begin(), clocks.end(),
                      [](const ClockData& c) { return c.isShootingClock; }) != 1)
        faults.push_back("not exactly one shooting clock");
    for (size_t i = 0; i < clocks.size(); ++i) {
        const ClockData& c = clocks[i];
        if (!insideField(c.position, c.scale.x))
            faults.push_back("clock " + std::to_string(i + 1) + " outside the field");
        if (c.scale.x < 0.4f - 1e-4f || c.scale.x > 0.7f + 1e-4f || c.scale.x != c.scale.y)
            faults.push_back("clock " + std::to_string(i + 1) + " scale out of 0.4..0.7");
        for (size_t j = 0; j < i; ++j)
            if ((c.position - clocks[j].position).length() <
                radiusAt(c.scale.x) + radiusAt(clocks[j].scale.x) + kGap)
                faults.push_back("clocks " + std::to_string(j + 1) + " and " +
                                 std::to_string(i + 1) + " too close");
    }
    return faults;
}

namespace {

// The shapes every generated level may take, and the new idea of each band of ten from 51 on.
constexpr Shape kFirstShapes[] = {Shape::Scatter, Shape::Mirror, Shape::Rows, Shape::Lanes};

enum class Idea { Shape, SlowDownFirst, SpeedUpLast, BigThroughACrowd, WallsFall, EveryKind };

struct BandIdea {
    int from;
    Idea idea;
    Shape shape;  // for Idea::Shape
    const char* name;
};

const BandIdea kBandIdeas[] = {
    {51, Idea::Shape, Shape::Ring, "a ring round the shooting clock"},
    {61, Idea::Shape, Shape::Corridor, "a corridor: one file, taken in order"},
    {71, Idea::SlowDownFirst, Shape::Scatter, "quick hands: the slow-down must come first"},
    {81, Idea::Shape, Shape::Spiral, "a spiral"},
    {91, Idea::SpeedUpLast, Shape::Scatter, "the speed-up is best left for last"},
    {101, Idea::Shape, Shape::Clusters, "clusters"},
    {111, Idea::Shape, Shape::Arc, "an arc: a fan of far clocks"},
    {121, Idea::BigThroughACrowd, Shape::Scatter, "big bullets through a crowd of small clocks"},
    {131, Idea::WallsFall, Shape::Scatter, "walls first: order matters because the walls fall"},
    {141, Idea::EveryKind, Shape::Scatter, "every special kind in one level"},
};

// The band idea a level of this number belongs to, if any.
const BandIdea* bandIdeaOf(int number) {
    for (const BandIdea& b : kBandIdeas)
        if (number >= b.from && number < b.from + 10) return &b;
    return nullptr;
}

// Gives a generated plan a band's idea.
void applyIdea(Plan& plan, const BandIdea& band, Random& r) {
    plan.earliest = band.from;
    switch (band.idea) {
        case Idea::Shape:
            plan.shapes = {static_cast<int>(band.shape)};
            break;
        case Idea::SlowDownFirst:
            plan.speedLo = std::max(plan.speedLo, 160.0f);
            plan.speedHi = std::max(plan.speedHi, 230.0f);
            plan.specials = {ClockType::SPEED_DOWN};
            plan.accept = [](const LevelRun::Result& route) {
                return indexOfHit(route, ClockType::SPEED_DOWN) == 0;
            };
            break;
        case Idea::SpeedUpLast:
            plan.specials = {ClockType::SPEED_UP};
            if (r.value() < 0.5f) plan.specials.push_back(ClockType::SPEED_DOWN);
            plan.accept = [](const LevelRun::Result& route) {
                return indexOfHit(route, ClockType::SPEED_UP) + 1 ==
                       static_cast<int>(route.shots.size());
            };
            break;
        case Idea::BigThroughACrowd:
            plan.clocks = std::max(plan.clocks, 9);
            plan.scaleLo = 0.4f;
            plan.scaleHi = 0.45f;
            plan.specials = {ClockType::BIG_BULLET};
            plan.accept = [](const LevelRun::Result& route) {
                return indexOfHit(route, ClockType::BIG_BULLET) == 0;
            };
            break;
        case Idea::WallsFall:
            plan.specials = {ClockType::WALL};
            plan.accept = [](const LevelRun::Result& route) {
                if (indexOfHit(route, ClockType::WALL) != 0) return false;
                for (const LevelRun::Shot& s : route.shots)
                    if (s.bounces > 0) return true;
                return false;
            };
            break;
        case Idea::EveryKind:
            plan.specials = {ClockType::BIG_BULLET, ClockType::SPEED_DOWN, ClockType::SPEED_UP,
                             ClockType::WALL};
            plan.clocks = std::max(plan.clocks, 8);
            break;
    }
    plan.idea = std::string(band.name) + ": " + summaryOf(plan, "");
}

}  // namespace

std::vector<LevelDesigner::Design> LevelDesigner::design(const Options& options) {
    const std::vector<Plan> teaching = teachingPlans();
    const int count = options.count;
    // Where each new idea comes first: the plain teaching levels, then one special clock at a
    // time, each met again alone on gentle boards before it is combined, the first bank shot,
    // and the refill clock.
    std::map<int, Plan> pinned;
    for (int i = 0; i < 7; ++i) pinned[i + 1] = teaching[static_cast<size_t>(i)];
    const std::vector<std::pair<int, ClockType>> introductions{{8, ClockType::BIG_BULLET},
                                                               {13, ClockType::SPEED_DOWN},
                                                               {18, ClockType::WALL},
                                                               {28, ClockType::SPEED_UP}};
    constexpr int kAloneLevels = 3;  // gentle levels with the new kind alone after its first
    // The teaching plans of the kinds, in their order there.
    const ClockType taught[] = {ClockType::BIG_BULLET, ClockType::SPEED_DOWN, ClockType::SPEED_UP,
                                ClockType::WALL};
    for (const auto& [at, kind] : introductions)
        for (size_t k = 0; k < 4; ++k)
            if (taught[k] == kind) pinned[at] = teaching[7 + k];
    const int firstBank = 20;
    const int fillIntro = std::max(firstBank + 5, std::min(45, count / 3));
    auto isBank = [&](int number) { return number >= firstBank && (number - firstBank) % 11 == 0; };
    auto isFill = [&](int number) { return number >= fillIntro && (number - fillIntro) % 25 == 0; };
    auto introOf = [&](ClockType t) {
        if (t == ClockType::FILL_GRID) return fillIntro;
        for (const auto& [at, kind] : introductions)
            if (kind == t) return at;
        return 0;
    };
    // A kind just introduced, met alone on the next gentle levels.
    auto aloneAt = [&](int number) -> std::optional<ClockType> {
        for (const auto& [at, kind] : introductions) {
            int met = 0;
            for (int n = at + 1; n < number; ++n) met += isBank(n) ? 0 : 1;
            if (number > at && met < kAloneLevels && !isBank(number)) return kind;
        }
        return std::nullopt;
    };

    std::vector<Design> designs;
    for (int number = 1; number <= count; ++number) {
        Random r(options.seed * 1000003ULL + static_cast<uint64_t>(number));
        const float p =
            count > 9 ? std::clamp(static_cast<float>(number - 9) / static_cast<float>(count - 9),
                                   0.0f, 1.0f)
                      : 1.0f;
        bool isPinned = pinned.count(number) > 0;
        Plan plan;
        if (isPinned) {
            plan = pinned[number];
        } else if (isBank(number)) {
            plan = bankPlan(p);
            isPinned = true;
        } else {
            Kinds kinds;
            kinds.alone = aloneAt(number);
            for (const auto& [at, kind] : introductions)
                if (at + kAloneLevels + 1 < number && !kinds.alone)
                    kinds.combinable.push_back(kind);
            kinds.fillGrid = isFill(number);
            if (kinds.fillGrid && number == fillIntro) kinds.combinable.clear();
            plan = generatedPlan(number, p, kinds, r);
            isPinned = kinds.alone.has_value() || kinds.fillGrid;
            const BandIdea* band = bandIdeaOf(number);
            // The band's first free level shows its idea; a few more of the band take it too.
            if (band && !kinds.fillGrid &&
                (number == band->from || number == band->from + 1 || r.value() < 0.35f)) {
                applyIdea(plan, *band, r);
                isPinned = isPinned || number <= band->from + 1;
            }
        }
        if (number <= 10) {
            plan.targetSolveRate = std::max(plan.targetSolveRate, 0.97 - 0.004 * number);
            plan.minSolveRate = 0.85;
        }
        if (plan.shapes.empty()) {
            for (Shape sh : kFirstShapes) plan.shapes.push_back(static_cast<int>(sh));
            for (const BandIdea& b : kBandIdeas)
                if (b.idea == Idea::Shape && b.from + 10 <= number)
                    plan.shapes.push_back(static_cast<int>(b.shape));
        }

        std::vector<Design> candidates;
        struct {
            int layout = 0, copy = 0, bank = 0, route = 0, human = 0;
        } turnedDown;
        Design tooHard;  // the best of the layouts the human model solved too rarely
        const int wanted = plan.handLaid ? 3 : std::max(1, options.candidates);
        const int attempts = plan.bank ? 1500 : plan.handLaid ? 160 : 120;
        for (int attempt = 0; attempt < attempts && static_cast<int>(candidates.size()) < wanted;
             ++attempt) {
            Shape shape = static_cast<Shape>(
                plan.shapes[static_cast<size_t>(r.range(0, static_cast<int>(plan.shapes.size())))]);
            // Scatter, the shape of no idea, for at most a third of the levels.
            if (shape == Shape::Scatter && plan.shapes.size() > 1 && r.value() < 0.5f)
                shape = static_cast<Shape>(plan.shapes[1]);
            Design d;
            d.level.levelNumber = number;
            d.level.listClockData =
                plan.handLaid ? plan.layout(r) : generatedLayout(plan, shape, r);
            if (d.level.listClockData.empty() || !layoutFaults(d.level).empty()) {
                ++turnedDown.layout;
                continue;
            }
            bool copy = false;
            for (const Design& e : designs)
                copy = copy || LevelChecker::nearCopies(e.level, d.level);
            if (copy) {
                ++turnedDown.copy;
                continue;
            }
            if (plan.bank && !LevelChecker::bankShot(d.level)) {
                ++turnedDown.bank;
                continue;
            }
            d.level.getStarTime = 1000.0f;  // timed below
            d.route = playLevel(d.level, LevelRun::Player::Solver, 1);
            if (d.route.outcome != LevelRun::Outcome::Solved) {
                ++turnedDown.route;
                continue;
            }
            const double cap = plan.routeCap > 0.0
                                   ? plan.routeCap
                                   : 4.0 + 2.0 * static_cast<double>(d.route.shots.size());
            if (d.route.time > cap || (plan.accept && !plan.accept(d.route))) {
                ++turnedDown.route;
                continue;
            }
            // The average player's plays, each with its own refills and reactions, and the
            // star time they give.
            const StarTimeRule::Suggestion star =
                StarTimeRule::suggest(d.level, options.humanPlays, nullptr, options.threads);
            d.level.getStarTime = star.starTime;
            // Judged on more plays than the star time's, so that a layout is not chosen for
            // the luck of twenty plays.
            const Judged judged = judge(d.level, star, options);
            d.humanPlays = judged.plays;
            d.humanSolved = judged.solved;
            d.humanStars = judged.stars;
            d.hardness = hardness(d.route);
            d.needsBounce = RouteSolver::prove(d.level).needsBounce;
            d.bankShot = plan.bank;
            d.earliest = plan.earliest;
            // A shape that is a band's idea comes no earlier than that band.
            for (const BandIdea& b : kBandIdeas)
                if (b.idea == Idea::Shape && b.shape == shape)
                    d.earliest = std::max(d.earliest, b.from);
            d.idea = plan.handLaid ? plan.idea : plan.idea + ", " + shapeName(shape) + " layout";
            if (d.humanSolved < plan.minSolveRate * d.humanPlays || judged.leastStars == 0) {
                ++turnedDown.human;
                // Kept in case no layout suits the human model better.
                if (d.humanSolved > tooHard.humanSolved) tooHard = d;
                continue;
            }
            candidates.push_back(std::move(d));
        }
        // Nearest the curve: the human model's solve rate first, the hardness of the route next.
        auto distance = [&plan](const Design& d) {
            return std::fabs(d.humanSolveRate() - plan.targetSolveRate) +
                   0.1 * std::fabs(d.hardness - plan.targetHardness);
        };
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [&](const Design& a, const Design& b) { return distance(a) < distance(b); });
        Design best;
        if (!candidates.empty()) {
            best = candidates.front();
        } else if (tooHard.humanSolved > 0 && tooHard.humanStars > 0) {
            best = tooHard;
        } else {
            // Nothing fit: a plain level in its place keeps the numbering whole.
            Plan plain = generatedPlan(number, p, Kinds{}, r);
            for (int attempt = 0; attempt < 400; ++attempt) {
                best.level.levelNumber = number;
                best.level.listClockData = generatedLayout(plain, Shape::Rows, r);
                if (best.level.listClockData.empty() || !layoutFaults(best.level).empty()) continue;
                bool copy = false;
                for (const Design& e : designs)
                    copy = copy || LevelChecker::nearCopies(e.level, best.level);
                if (copy) continue;
                best.level.getStarTime = 1000.0f;
                best.route = playLevel(best.level, LevelRun::Player::Solver, 1);
                if (best.route.outcome != LevelRun::Outcome::Solved) continue;
                const StarTimeRule::Suggestion star =
                    StarTimeRule::suggest(best.level, options.humanPlays, nullptr, options.threads);
                best.level.getStarTime = star.starTime;
                best.humanPlays = star.plays;
                best.humanSolved = static_cast<int>(star.solvedTimes.size());
                best.humanStars = star.stars;
                if (best.humanStars > 0) break;
            }
            best.hardness = hardness(best.route);
            char why[240];
            std::snprintf(why, sizeof why,
                          "plain level: no layout of the plan fit (%d did not fit the field, %d "
                          "near copies, %d no bank shot, %d routes too slow or off the "
                          "plan, %d too hard for the human model)",
                          turnedDown.layout, turnedDown.copy, turnedDown.bank, turnedDown.route,
                          turnedDown.human);
            best.idea = why;
        }
        best.pinned = isPinned;
        if (options.progress) options.progress(describe(best));
        designs.push_back(std::move(best));
    }

    // Order the levels that are free to move so the curve never falls; a level stays after the
    // first level of each of its kinds, after the band that brings its idea, and bounce levels
    // after the first bank shot.
    auto allowedAt = [&](const Design& d, int number) {
        if (d.pinned) return d.level.levelNumber == number;
        if (number < d.earliest) return false;
        const Needs n = needsOf(d);
        for (ClockType t : n.kinds)
            if (introOf(t) + kAloneLevels >= number) return false;
        return !n.bounce || firstBank < number;
    };
    std::vector<Design> free;
    for (const Design& d : designs)
        if (!d.pinned) free.push_back(d);
    std::vector<Design> ordered;
    for (int number = 1; number <= count; ++number) {
        const Design& original = designs[static_cast<size_t>(number - 1)];
        if (original.pinned) {
            ordered.push_back(original);
            continue;
        }
        // The easiest free level allowed here.
        size_t pick = free.size();
        for (size_t i = 0; i < free.size(); ++i)
            if (allowedAt(free[i], number) &&
                (pick == free.size() || free[i].humanSolveRate() > free[pick].humanSolveRate() ||
                 (free[i].humanSolveRate() == free[pick].humanSolveRate() &&
                  free[i].hardness < free[pick].hardness)))
                pick = i;
        if (pick == free.size()) pick = 0;  // nothing allowed: keep the numbering whole
        ordered.push_back(free[pick]);
        free.erase(free.begin() + static_cast<long>(pick));
    }
    Random shuffle(options.seed ^ 0xC0FFEEULL);
    double fault = curveFault(ordered);
    for (int step = 0; step < 40000 && fault > 0.0; ++step) {
        const int a = shuffle.range(0, count), b = shuffle.range(0, count);
        Design& da = ordered[static_cast<size_t>(a)];
        Design& db = ordered[static_cast<size_t>(b)];
        if (a == b || da.pinned || db.pinned) continue;
        if (!allowedAt(da, b + 1) || !allowedAt(db, a + 1)) continue;
        std::swap(da, db);
        const double f = curveFault(ordered);
        if (f <= fault)
            fault = f;
        else
            std::swap(da, db);
    }
    // Relief after a spike: a level far harder than its band is followed by an easier one,
    // taken from the same band when it can be.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i + 1 < count; ++i) {
            const size_t from = static_cast<size_t>(i / 10 * 10);
            const size_t to = std::min(static_cast<size_t>(count), from + 10);
            double band = 0.0;
            for (size_t k = from; k < to; ++k) band += ordered[k].humanSolveRate();
            band /= static_cast<double>(to - from);
            Design& spike = ordered[static_cast<size_t>(i)];
            Design& next = ordered[static_cast<size_t>(i) + 1];
            if (spike.humanSolveRate() >= band - 0.2 ||
                next.humanSolveRate() > spike.humanSolveRate())
                continue;
            for (size_t k = from; k < to && !next.pinned; ++k) {
                Design& other = ordered[k];
                if (static_cast<int>(k) <= i + 1 || other.pinned) continue;
                if (other.humanSolveRate() <= spike.humanSolveRate()) continue;
                if (!allowedAt(other, i + 2) || !allowedAt(next, static_cast<int>(k) + 1)) continue;
                std::swap(next, other);
                break;
            }
        }
    for (int number = 1; number <= count; ++number)
        ordered[static_cast<size_t>(number - 1)].level.levelNumber = number;
    return ordered;
}

std::string LevelDesigner::describe(const Design& d) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "level %d: %zu clocks, route %.2f s (%zu shots)%s, star %g, hardness %.2f, "
                  "human model solved %d/%d, %d of them with the star: %s",
                  d.level.levelNumber, d.level.listClockData.size(), d.route.time,
                  d.route.shots.size(), d.needsBounce ? ", needs a bounce" : "",
                  d.level.getStarTime, d.hardness, d.humanSolved, d.humanPlays, d.humanStars,
                  d.idea.c_str());
    return buf;
}
