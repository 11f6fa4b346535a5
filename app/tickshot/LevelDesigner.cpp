/*
 * Designs a numbered series of levels by drawing layouts and keeping those that play well. The
 * first levels come from hand-laid plans with one idea each, one later level introduces the
 * fill-grid clock, and the rest are generated from settings that harden with the level number. For
 * each level, design draws candidates, drops those with layout faults, and has the exact bot play
 * the others. Survivors are sorted by closeness to the wanted hardness and tried by a careful
 * player with several seeds. The star time comes from the longest solved play measured for the
 * chosen layout.
 */
#include "LevelDesigner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "levels/LevelFile.h"
#include "scenes/GameArt.h"

namespace {

using engine::Random;
using engine::Vec2;

constexpr float kPi = 3.14159265f;
// Limit of game time for each play in this file. Only a play that ends as Solved counts, so a
// layout that needs longer is dropped or counted as not solved.
constexpr double kMaxPlaySeconds = 180.0;
// The most the slowest careful play may take against the exact route (plus 3 s) before a
// level counts as one of luck.
constexpr double kFairSpread = 1.4;
// The kinds a generated level draws from at random. FILL_GRID is not among them because design
// decides which levels get it.
constexpr ClockType kBasicSpecials[] = {ClockType::BIG_BULLET, ClockType::SPEED_DOWN,
                                        ClockType::SPEED_UP, ClockType::WALL};

// Radius in field units of a clock drawn at this scale; the room, edge and hardness rules all use
// this size.
float radiusAt(float scale) { return GameArt::kClockSize * 0.5f * scale; }
// Two decimals; never -0, which the level file would read back as 0.
float round2(float v) { return std::round(v * 100.0f) / 100.0f + 0.0f; }
// Scales in steps of 0.05, written as short decimals ("0.65", not "0.65000004").
float scaleStep(float v) { return std::round(v * 20.0f) / 20.0f; }
// Rounds to steps of 5 degrees per second: 87 becomes 85 and 88 becomes 90.
float speedStep(float v) { return 5.0f * std::round(v / 5.0f); }

ClockData clockAt(float x, float y, float scale, float speed, bool ccw,
                  ClockType type = ClockType::NORMAL, bool shooting = false) {
    // Positions are rounded on the way in, so the room checks see the same two decimals the level
    // keeps.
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
    // Counter-clockwise is the positive turn, with angle 0 pointing up. A clockwise arrow at 60
    // degrees per second has turned by -60 degrees after 1 s, which gives the direction (0.87,
    // 0.5), up and to the right.
    const float turn =
        shooter.arrowRoratingDirection == ArrowRotatingDirection::COUNTER_CLOCKWISE ? 1.0f : -1.0f;
    const float a = turn * shooter.arrowRotatingSpeed * seconds * kPi / 180.0f;
    return shooter.position + Vec2{-std::sin(a), std::cos(a)} * distance;
}

ClockData placedAt(ClockData c, Vec2 p) {
    // Replaces only the position, so the layouts below build such a clock at (0, 0) first and move
    // it here.
    c.position = {round2(p.x), round2(p.y)};
    return c;
}

bool insideField(Vec2 p) {
    return std::fabs(p.x) <= LevelDesigner::kMaxX && p.y >= LevelDesigner::kMinY &&
           p.y <= LevelDesigner::kMaxY;
}

// Inside the field with the clock's edge clear of the shoot button and of the top band too.
bool insideField(Vec2 p, float scale) {
    // Both the centre and the edge are tested, so a large clock has to stay further from the top
    // and bottom limits than a small one. The sides limit the centre only.
    return insideField(p) && p.y - radiusAt(scale) >= LevelDesigner::kMinEdgeY &&
           p.y + radiusAt(scale) <= LevelDesigner::kMaxEdgeY;
}

// True when a clock of this scale at p keeps its room from every clock placed.
bool roomAt(Vec2 p, float scale, const std::vector<ClockData>& placed) {
    // Distances are measured between edges: the centres must be both radii plus kGap apart. The
    // extra 0.01 makes this stricter than layoutFaults, so rounding cannot turn a clock accepted
    // here into a fault there.
    if (!insideField(p, scale)) return false;
    for (const ClockData& o : placed)
        if ((p - o.position).length() <
            radiusAt(scale) + radiusAt(o.scale.x) + LevelDesigner::kGap + 0.01f)
            return false;
    return true;
}

Vec2 anywhere(Random& r) {
    // Bounds the centre only; roomAt still has to check the edge and the neighbours.
    return {r.range(-LevelDesigner::kMaxX, LevelDesigner::kMaxX),
            r.range(LevelDesigner::kMinY, LevelDesigner::kMaxY)};
}

// Moves each hand-laid clock a little, so that a layout the bot finds too slow can be drawn
// again; clocks whose line matters are given no jitter.
std::vector<ClockData> jittered(std::vector<ClockData> clocks, Random& r, float amount,
                                const std::vector<bool>& fixed = {}) {
    // Clocks are moved one after another, each tested against the new places of those before it
    // and the old places of those after it. If 20 draws find no room, the clock stays where it was
    // laid.
    for (size_t i = 0; i < clocks.size(); ++i) {
        // The list may be shorter than the clocks: {true, true} holds the first two and lets the
        // others move. A held clock still takes up its room.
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
    // The index counts all shots, misses included. A result of 0 therefore means that the very
    // first shot hit this kind of clock, which several plans demand.
    for (size_t i = 0; i < route.shots.size(); ++i)
        if (route.shots[i].hit && route.shots[i].type == type) return static_cast<int>(i);
    return -1;
}

// The special clock was hit while other clocks remained, so its effect was seen.
bool effectSeen(const LevelRun::Result& route, ClockType type) {
    // A shot must follow the hit. In a route of 5 shots, index 3 passes and index 4, the last,
    // does not.
    const int i = indexOfHit(route, type);
    return i >= 0 && i + 1 < static_cast<int>(route.shots.size());
}

/// What one level is to be: a hand-laid layout with the condition its route must meet, or the
/// settings of a generated one.
struct Plan {
    // Ends up in the design's idea text; a generated level has its shape's name added.
    std::string idea;
    // Only hand-laid plans set this. It is called anew for each attempt, so it must draw from the
    // generator to give a different layout.
    std::function<std::vector<ClockData>(Random&)> layout;
    // Left empty by generated plans, which design takes as no condition.
    std::function<bool(const LevelRun::Result&)> accept;
    double routeCap = 0.0;  ///< longest bot route accepted (0: by the number of shots)
    bool handLaid = false;
    // Generated levels.
    int clocks = 0;
    // The defaults of these ranges are replaced by generatedPlan; hand-laid plans never read them.
    float speedLo = 50.0f, speedHi = 100.0f;
    float scaleLo = 0.6f, scaleHi = 0.7f;
    float ccwChance = 0.0f;
    std::vector<ClockType> specials;
    // Stays 0 for hand-laid plans, so their candidates are sorted with the lowest hardness first.
    double targetHardness = 0.0;
};

// ---- Hand-laid levels: one idea each. --------------------------------------------------------

std::vector<Plan> teachingPlans() {
    std::vector<Plan> plans;
    // Fills in one hand-laid plan. The order of the calls is the order of the levels, since design
    // takes plan number - 1.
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
    // For ideas that any solved route within the time cap shows well enough.
    auto any = [](const LevelRun::Result&) { return true; };

    // 1: one slow arrow and one clock beside its path: wait for the arrow, then shoot.
    add(
        "aim: wait for the arrow to point at the clock",
        [](Random& r) {
            // At 60 degrees per second, 1.0 to 1.4 s puts the target 60 to 84 degrees clockwise of
            // the upright start. The route must then take at least 0.9 s, so a layout that needs
            // no waiting is refused.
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
            // The hands turn at 110 to 120 degrees per second against 70 in the level before,
            // while the route cap stays at 9 s.
            return jittered({clockAt(0.0f, -2.6f, 0.65f, 110.0f, false, ClockType::NORMAL, true),
                             clockAt(-1.6f, 0.2f, 0.65f, 120.0f, true),
                             clockAt(1.6f, 0.6f, 0.65f, 120.0f, false),
                             clockAt(0.0f, 2.8f, 0.65f, 110.0f, true)},
                            r, 0.25f);
        },
        any, 9.0);
    // 4: corner to corner: far clocks are narrow targets.
    add(
        "distance: clocks far apart",
        [](Random& r) {
            return jittered(
                {clockAt(-1.9f, -2.9f, 0.6f, 60.0f, false, ClockType::NORMAL, true),
                 clockAt(1.9f, 3.2f, 0.6f, 65.0f, true), clockAt(-1.9f, 3.2f, 0.6f, 60.0f, false),
                 clockAt(1.9f, -2.8f, 0.6f, 65.0f, true)},
                r, 0.15f);
        },
        any, 12.0);
    // 5: small clocks.
    add(
        "small targets",
        [](Random& r) {
            return jittered(
                {clockAt(0.0f, -2.5f, 0.55f, 70.0f, false, ClockType::NORMAL, true),
                 clockAt(-1.8f, -0.5f, 0.4f, 75.0f, true), clockAt(1.8f, -0.2f, 0.4f, 70.0f, false),
                 clockAt(-1.0f, 2.4f, 0.4f, 80.0f, false), clockAt(1.2f, 3.0f, 0.4f, 75.0f, true)},
                r, 0.25f);
        },
        any, 14.0);
    // 6: a front row shields the clocks behind it: they can only be reached in order.
    add(
        "a clock in the way: the front row first",
        [](Random& r) {
            // The clocks on the middle line (first, third, fifth and sixth) are held, because the
            // shielding works only while they stand in one column; the outer two of the front row
            // may move by 0.05. The route must have exactly five shots for five targets, so none
            // missed. Its first must end below y = -0.5, which parts the front row at -0.8 from
            // the next clock at 1.2.
            return jittered(
                {clockAt(0.0f, -2.8f, 0.6f, 110.0f, false, ClockType::NORMAL, true),
                 clockAt(-1.2f, -0.8f, 0.6f, 110.0f, true),
                 clockAt(0.0f, -0.8f, 0.6f, 120.0f, false),
                 clockAt(1.2f, -0.8f, 0.6f, 110.0f, true), clockAt(0.0f, 1.2f, 0.55f, 120.0f, true),
                 clockAt(0.0f, 3.1f, 0.5f, 110.0f, false)},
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
                clockAt(0.0f, -0.3f, 0.65f, 120.0f, true, ClockType::NORMAL, true)};
            // The phase turns the whole ring by up to 0.6 radians, about 34 degrees. It is the
            // only thing that differs between two attempts, as this layout is not jittered.
            const float phase = r.range(0.0f, 0.6f);
            for (int i = 0; i < 5; ++i) {
                // Five clocks 72 degrees apart on an ellipse around the shooter. Their speeds run
                // 110, 120, 130, 110, 120, and the turning direction alternates.
                const float a = phase + static_cast<float>(i) * 2.0f * kPi / 5.0f;
                c.push_back(clockAt(2.0f * std::sin(a), -0.3f + 2.2f * std::cos(a), 0.6f,
                                    110.0f + 10.0f * static_cast<float>(i % 3), i % 2 == 0));
            }
            return c;
        },
        any, 16.0);
    // 8: a big-bullet clock where the arrow soon points; then five small clocks.
    add(
        "BIG_BULLET: five big bullets make small clocks easy",
        [](Random& r) {
            // At 100 degrees per second, 0.6 to 0.9 s places the big-bullet clock 60 to 90 degrees
            // clockwise. Shooter and special clock are held together, since moving either would
            // spoil the moment the arrow meets it. The route counts only if its first shot hits
            // that clock.
            const ClockData s = clockAt(0.0f, -2.8f, 0.6f, 100.0f, false, ClockType::NORMAL, true);
            return jittered(
                {s,
                 placedAt(clockAt(0.0f, 0.0f, 0.7f, 100.0f, true, ClockType::BIG_BULLET),
                          aheadOf(s, 1.6f, r.range(0.6f, 0.9f))),
                 clockAt(-2.0f, 0.9f, 0.4f, 130.0f, false), clockAt(1.9f, 1.2f, 0.4f, 135.0f, true),
                 clockAt(-1.2f, 3.3f, 0.4f, 130.0f, true), clockAt(1.1f, 3.2f, 0.4f, 140.0f, false),
                 clockAt(-0.3f, 1.6f, 0.4f, 130.0f, false)},
                r, 0.2f, {true, true});
        },
        [](const LevelRun::Result& route) { return indexOfHit(route, ClockType::BIG_BULLET) == 0; },
        24.0);
    // 9: fast hands everywhere and a slow-down clock where the arrow soon points.
    add(
        "SPEED_DOWN: every hand slows to the least speed",
        [](Random& r) {
            // At 240 degrees per second the arrow reaches the special clock, 84 to 120 degrees
            // round, within half a second. That leaves little time to hit another clock first,
            // which the condition would refuse.
            const ClockData s = clockAt(-1.6f, -2.6f, 0.6f, 240.0f, false, ClockType::NORMAL, true);
            return jittered(
                {s,
                 placedAt(clockAt(0.0f, 0.0f, 0.65f, 250.0f, true, ClockType::SPEED_DOWN),
                          aheadOf(s, 1.7f, r.range(0.35f, 0.5f))),
                 clockAt(1.6f, 0.2f, 0.55f, 270.0f, true),
                 clockAt(-0.2f, 1.6f, 0.55f, 260.0f, false),
                 clockAt(-1.5f, 3.0f, 0.55f, 280.0f, true)},
                r, 0.2f, {true, true});
        },
        [](const LevelRun::Result& route) { return indexOfHit(route, ClockType::SPEED_DOWN) == 0; },
        26.0);
    // 10: slow hands; one clock speeds every hand to the most.
    add(
        "SPEED_UP: every hand turns at the most speed (leave it for last?)",
        [](Random& r) {
            // No clock is held, as no line matters here. The condition asks only that the speed-up
            // clock is not the last one hit, so that faster hands are seen in play.
            return jittered(
                {clockAt(0.0f, -2.7f, 0.65f, 70.0f, false, ClockType::NORMAL, true),
                 clockAt(-1.7f, -0.9f, 0.6f, 65.0f, true), clockAt(1.8f, -0.4f, 0.6f, 70.0f, false),
                 clockAt(0.0f, 0.9f, 0.65f, 60.0f, true, ClockType::SPEED_UP),
                 clockAt(-1.5f, 2.6f, 0.6f, 70.0f, false), clockAt(1.5f, 3.0f, 0.6f, 65.0f, true)},
                r, 0.3f);
        },
        [](const LevelRun::Result& route) { return effectSeen(route, ClockType::SPEED_UP); }, 26.0);
    // 11: walls for ten seconds; clocks along the sides, where a wide shot bounces back.
    add(
        "WALL: walls bounce the bullet for ten seconds",
        [](Random& r) {
            // Counter-clockwise at 110 degrees per second, 0.4 to 0.5 s puts the wall clock 44 to
            // 55 degrees to the left of upright.
            const ClockData s = clockAt(0.0f, -2.8f, 0.6f, 110.0f, true, ClockType::NORMAL, true);
            // The side clocks the arrow meets before the wall clock are behind it at the start.
            return jittered(
                {s,
                 placedAt(clockAt(0.0f, 0.0f, 0.65f, 110.0f, false, ClockType::WALL),
                          aheadOf(s, 1.6f, r.range(0.4f, 0.5f))),
                 clockAt(-2.2f, 1.2f, 0.5f, 140.0f, false), clockAt(2.2f, 0.4f, 0.5f, 140.0f, true),
                 clockAt(-2.2f, 3.2f, 0.5f, 150.0f, true),
                 clockAt(2.2f, 2.6f, 0.5f, 140.0f, false)},
                r, 0.1f, {true, true});
        },
        [](const LevelRun::Result& route) { return indexOfHit(route, ClockType::WALL) == 0; },
        24.0);
    return plans;
}

// The fill-grid clock alone: right in front of the shooter, so the field fills at once.
Plan fillGridPlan() {
    // Leaves specials empty, because the layout itself places the FILL_GRID clock; design
    // therefore recognises this level by its number.
    Plan p;
    p.idea = "FILL_GRID: the field fills with a clock on every grid point";
    p.handLaid = true;
    p.layout = [](Random& r) {
        const ClockData s = clockAt(0.0f, -2.8f, 0.6f, 120.0f, false, ClockType::NORMAL, true);
        return jittered(
            {s,
             placedAt(clockAt(0.0f, 0.0f, 0.7f, 120.0f, true, ClockType::FILL_GRID),
                      aheadOf(s, 1.6f, r.range(0.5f, 0.8f))),
             clockAt(-1.8f, 1.5f, 0.55f, 150.0f, true), clockAt(1.0f, 2.9f, 0.55f, 150.0f, false)},
            r, 0.2f, {true, true});
    };
    // The fill must come from the first shot, or the player would see the field fill late in the
    // level.
    p.accept = [](const LevelRun::Result& route) {
        return indexOfHit(route, ClockType::FILL_GRID) == 0;
    };
    // Far above the caps of the other hand-laid plans, since the filled field adds clocks to hit.
    p.routeCap = 60.0;
    return p;
}

// ---- Generated levels. -----------------------------------------------------------------------

enum class Shape { Scatter, Mirror, Ring, Rows, Lanes, Spiral, Clusters, kCount };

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
        case Shape::kCount:
            break;
    }
    return "?";
}

// Wanted places of the shape for n clocks, the shooting clock's first. A place without room is
// moved by the caller.
std::vector<Vec2> shapePlaces(Shape shape, int n, Random& r) {
    // Places are only wishes and may overlap or lie outside the field. Each shape must put the
    // shooting clock's place first, because generatedLayout makes the first clock the shooter.
    std::vector<Vec2> places;
    switch (shape) {
        case Shape::Scatter:
        case Shape::Mirror:
        case Shape::kCount:
            // Mirror is laid out by generatedLayout itself and does not come here; it and kCount
            // are listed to complete the switch.
            for (int i = 0; i < n; ++i) places.push_back(anywhere(r));
            break;
        case Shape::Ring: {
            const float cy = r.range(-0.6f, 0.6f);
            // The shooter stands near the centre with the other clocks around it. Up to 12 go on
            // the outer ring and the rest on an inner one of half its size: 16 clocks give 1 + 12
            // + 3.
            places.push_back({r.range(-0.3f, 0.3f), cy});
            const int outer = std::min(n - 1, 12);
            const int inner = n - 1 - outer;
            const float phase = r.range(0.0f, 2.0f * kPi);
            for (int i = 0; i < outer; ++i) {
                const float a = phase + 2.0f * kPi * static_cast<float>(i) / outer;
                places.push_back({2.2f * std::sin(a), cy + 2.6f * std::cos(a)});
            }
            for (int i = 0; i < inner; ++i) {
                // The inner ring starts from the opposite phase, so it is not simply aligned with
                // the outer one.
                const float a = -phase + 2.0f * kPi * static_cast<float>(i) / std::max(inner, 1);
                places.push_back({1.1f * std::sin(a), cy + 1.3f * std::cos(a)});
            }
            break;
        }
        case Shape::Rows: {
            const int perRow = n <= 8 ? 3 : 4;
            // Rounds up: 10 clocks leave 9 for rows of 4, which makes 3 rows. The last row may be
            // short.
            const int rows = (n - 1 + perRow - 1) / perRow;
            const float top = LevelDesigner::kMaxY - r.range(0.0f, 0.5f);
            const float bottom = -1.2f;
            // The shooter stands below the rows, near the lower limit of the field.
            places.push_back({r.range(-1.0f, 1.0f), LevelDesigner::kMinY + r.range(0.0f, 0.4f)});
            for (int row = 0; row < rows; ++row) {
                // A single row goes halfway up, which also avoids dividing by rows - 1 = 0. That
                // happens with 4 clocks: three of them fill one row of 3.
                const float y = rows == 1 ? 0.5f * (top + bottom)
                                          : bottom + (top - bottom) * static_cast<float>(row) /
                                                         static_cast<float>(rows - 1);
                // Every second row is shifted by half a column. In rows of 4, the first place lies
                // at 0.25 / 4 of the width in even rows and at 0.75 / 4 in odd ones.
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
            // Rounds up, so 7 clocks in 2 lanes make 4 levels of height and leave the last place
            // unused.
            const int perLane = (n + lanes - 1) / lanes;
            const float step = (LevelDesigner::kMaxY - LevelDesigner::kMinY) /
                               static_cast<float>(std::max(perLane - 1, 1));
            // Fills level by level from the bottom, so the shooter is the lowest clock of the left
            // lane. The second lane sits 0.35 of a step higher; its top place can pass the field's
            // limit and is then moved by the caller.
            for (int k = 0; k < perLane; ++k)
                for (int lane = 0; lane < lanes && static_cast<int>(places.size()) < n; ++lane)
                    places.push_back({xs[static_cast<size_t>(lane)] + r.range(-0.1f, 0.1f),
                                      LevelDesigner::kMinY + step * static_cast<float>(k) +
                                          (lane % 2 == 0 ? 0.0f : 0.35f * step)});
            break;
        }
        case Shape::Spiral: {
            const float phase = r.range(0.0f, 2.0f * kPi);
            // Picks the direction in which the spiral winds.
            const float turn = r.value() < 0.5f ? 1.0f : -1.0f;
            for (int i = 0; i < n; ++i) {
                // Runs from 0 at the shooter near the middle to 1 at the outer end. Over that way
                // the angle makes 1.6 turns and the radius grows from 0.3 to 2.9, before it is
                // squeezed in x and stretched in y.
                const float t = static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1));
                const float a = phase + turn * t * 3.2f * kPi;
                const float rad = 0.3f + 2.6f * t;
                places.push_back({rad * 0.85f * std::sin(a), 0.2f + rad * 1.2f * std::cos(a)});
            }
            break;
        }
        case Shape::Clusters: {
            // Two groups up to 9 clocks, three from 10 and four from 15.
            const int groups = 2 + (n > 9 ? 1 : 0) + (n > 14 ? 1 : 0);
            std::vector<Vec2> centres;
            // Scaling by 0.8 draws the centres towards the middle, leaving some room for the
            // clocks spread up to 0.9 around them.
            for (int g = 0; g < groups; ++g) centres.push_back(anywhere(r) * 0.8f);
            for (int i = 0; i < n; ++i) {
                // Clocks are dealt to the groups in turn, so group sizes differ by one at most.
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
    // Adds a clock at the wanted place or near it, and tells whether it did. On success the new
    // clock is clocks.back(), which the mirror branch relies on.
    auto placeNear = [&](Vec2 want, float s) -> bool {
        want = {round2(want.x), round2(want.y)};
        if (roomAt(want, s, clocks)) {
            clocks.push_back(clockAt(want.x, want.y, s, speed(), ccw()));
            return true;
        }
        // The search square grows with each try, from 0.2 to 2.19 either way, so a clock stays
        // close to its place in the shape when there is room. After 200 tries the whole layout is
        // given up.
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
        // placeNear may have moved the clock sideways to find room; this puts it back on the
        // middle line. Here it is the only clock, so no neighbour can be in the way.
        clocks.back().position.x = 0.0f;
        int left = n - 1;
        // Pairs need an even number. With 8 clocks, 7 are left after the shooter: one goes on the
        // middle line and three pairs follow.
        if (left % 2 == 1) {
            if (!placeNear({0.0f, r.range(0.0f, LevelDesigner::kMaxY)}, scale())) return {};
            // Moving back to the middle can take away the room placeNear found. design runs
            // layoutFaults on each layout, so one that became too tight is dropped there.
            clocks.back().position.x = 0.0f;
            --left;
        }
        for (int k = 0; k < left / 2; ++k) {
            const float s = scale();
            bool done = false;
            for (int tries = 0; tries < 300 && !done; ++tries) {
                // x starts beyond the clock's own radius, so the clock does not reach over the
                // middle line into its twin.
                Vec2 p{round2(r.range(radiusAt(s) + 0.1f, LevelDesigner::kMaxX)),
                       round2(r.range(LevelDesigner::kMinY, LevelDesigner::kMaxY))};
                Vec2 q{-p.x, p.y};
                if (!roomAt(p, s, clocks)) continue;
                // Neither twin is in the list yet, so roomAt cannot see one from the other; their
                // distance has to be tested here.
                if ((p - q).length() < 2.0f * radiusAt(s) + LevelDesigner::kGap + 0.01f) continue;
                if (!roomAt(q, s, clocks)) continue;
                // Drawn once and used for both twins, which is what gives them one speed and
                // opposite directions.
                const float v = speed();
                const bool turn = ccw();
                clocks.push_back(clockAt(p.x, p.y, s, v, turn));
                clocks.push_back(clockAt(q.x, q.y, s, v, !turn));
                done = true;
            }
            if (!done) return {};
        }
    } else {
        // One clock without room fails the whole layout, so a returned layout has the full number
        // of clocks.
        for (const Vec2& want : shapePlaces(shape, n, r))
            if (!placeNear(want, scale())) return {};
    }
    // In both branches above the first clock placed is the one meant to shoot.
    clocks.front().isShootingClock = true;

    // Special clocks: any clock but the shooting one, each kind once.
    std::vector<size_t> others;
    // Holds the indices of clocks that are still normal. Index 0, the shooter, is left out so that
    // it never becomes a special clock.
    for (size_t i = 1; i < clocks.size(); ++i) others.push_back(i);
    for (ClockType type : plan.specials) {
        if (others.empty()) break;
        // Used as an index, so this relies on the integer range leaving out its upper bound.
        // Removing the index afterwards keeps two specials off the same clock.
        const size_t k = static_cast<size_t>(r.range(0, static_cast<int>(others.size())));
        clocks[others[k]].clockType = type;
        others.erase(others.begin() + static_cast<long>(k));
    }
    return clocks;
}

Plan generatedPlan(int number, int firstGenerated, int count, bool fillGrid, Random& r) {
    // Progress from 0 at the first generated level to 1 at the last; all settings below follow
    // from it. With 100 levels of which the first 11 are hand-laid, level 56 has p = (56 - 12) /
    // 88 = 0.5. If only one level is generated, p is 1 and nothing is divided by zero.
    const float p = count > firstGenerated ? static_cast<float>(number - firstGenerated) /
                                                 static_cast<float>(count - firstGenerated)
                                           : 1.0f;
    Plan plan;
    // A longer level every tenth, a lighter one after it.
    const bool peak = number % 10 == 0;
    const bool rest = number % 10 == 1;
    // Grows from about 5 to 17 clocks, give or take one. At p = 0.5 the base is 11; a peak level
    // adds 2 and a rest level takes 2 away.
    int clocks = static_cast<int>(std::lround(5.0f + 12.0f * p)) + r.range(-1, 2);
    if (peak) clocks += 2;
    if (rest) clocks -= 2;
    // The limits matter at the ends: 5 - 1 - 2 = 2 becomes 4, and 17 + 1 + 2 = 20 becomes 19.
    plan.clocks = std::clamp(clocks, 4, 19);

    // At p = 0.5 hands turn at 90 to 210 degrees per second, or from 60 on a rest level. The floor
    // of 50 acts only on early rest levels.
    plan.speedHi = 120.0f + 180.0f * p;
    plan.speedLo = std::max(50.0f, 60.0f + 60.0f * p - (rest ? 30.0f : 0.0f));
    plan.scaleHi = 0.7f - 0.1f * p;
    // The lower scale falls faster than the upper one and stops at 0.4, the least layoutFaults
    // accepts, once p passes about 0.77. At p = 0.5 the range is 0.505 to 0.65.
    plan.scaleLo = 0.7f - 0.3f * std::min(1.0f, 1.3f * p);
    plan.ccwChance = 0.25f + 0.25f * std::min(1.0f, 2.0f * p);

    // One draw decides the number of special clocks, with the odds moving up in three bands. A
    // draw of 0.6 gives one special at p = 0.1 and at p = 0.4, but two at p = 0.8.
    const float draw = r.value();
    int specials = 0;
    if (p < 0.25f)
        specials = draw < 0.4f ? 0 : 1;
    else if (p < 0.6f)
        specials = draw < 0.25f ? 0 : draw < 0.75f ? 1 : 2;
    else
        specials = draw < 0.15f ? 0 : draw < 0.55f ? 1 : draw < 0.85f ? 2 : 3;
    // A copy that shrinks with each pick, so no kind is chosen twice. At most 3 of the 4 kinds are
    // taken.
    std::vector<ClockType> pool(std::begin(kBasicSpecials), std::end(kBasicSpecials));
    for (int i = 0; i < specials; ++i) {
        const size_t k = static_cast<size_t>(r.range(0, static_cast<int>(pool.size())));
        plan.specials.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<long>(k));
    }
    // Comes on top of the drawn kinds, so such a level can have one special more than its band
    // allows.
    if (fillGrid) plan.specials.push_back(ClockType::FILL_GRID);

    std::string kinds;
    for (ClockType t : plan.specials) kinds += std::string(kinds.empty() ? "" : "+") + toString(t);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d clocks, hands %d..%d deg/s, scales %.2f..%.2f%s%s%s",
                  plan.clocks, static_cast<int>(plan.speedLo), static_cast<int>(plan.speedHi),
                  plan.scaleLo, plan.scaleHi, kinds.empty() ? "" : ", ", kinds.c_str(),
                  peak   ? " (peak)"
                  : rest ? " (rest)"
                         : "");
    plan.idea = buf;
    // The hardness wanted for this level, on the scale of LevelDesigner::hardness. It rises from
    // 2.6 to 5.2; p = 0.5 gives about 3.99, or 4.29 on a peak level.
    plan.targetHardness = 2.6 + 2.6 * std::pow(p, 0.9) + (peak ? 0.3 : 0.0) - (rest ? 0.4 : 0.0);
    return plan;
}

// ---- Playing and timing. ---------------------------------------------------------------------

LevelRun::Result playLevel(const LevelData& level, uint64_t seed) {
    // The level is written as a record and split again before it is played, so the run gets the
    // values as they stand in level text and not the ones in memory.
    const std::vector<std::string> pieces = LevelFile::split(LevelFile::writeRecord(level) + ";\n");
    LevelRun run(pieces, level.levelNumber, seed);
    return run.play(kMaxPlaySeconds);
}

bool hasType(const LevelData& level, ClockType type) {
    for (const ClockData& c : level.listClockData)
        if (c.clockType == type) return true;
    return false;
}

// The longest route among the plays a player may meet: the other refills of a fill-grid
// level, and the level with its special clocks left alone (taken as normal ones). Negative
// when one of them is not solved.
double timedRoute(const LevelData& level, const LevelRun::Result& checked) {
    // Starts from the route already played with seed 1, which is why the refills below begin at
    // seed 2.
    double longest = checked.time;
    if (hasType(level, ClockType::FILL_GRID))
        for (uint64_t seed = 2; seed <= 5; ++seed) {
            LevelRun::Result other = playLevel(level, seed);
            // One failed refill rejects the level, since a player could be given a field like that
            // one.
            if (other.outcome != LevelRun::Outcome::Solved) return -1.0;
            longest = std::max(longest, other.time);
        }
    bool special = false;
    // Works on a copy, so the level itself keeps its special clocks. If it has none, the extra
    // play is skipped, as it would only repeat the first.
    LevelData plain = level;
    for (ClockData& c : plain.listClockData)
        if (c.clockType != ClockType::NORMAL) {
            c.clockType = ClockType::NORMAL;
            special = true;
        }
    if (special) {
        LevelRun::Result other = playLevel(plain, 1);
        if (other.outcome != LevelRun::Outcome::Solved) return -1.0;
        longest = std::max(longest, other.time);
    }
    return longest;
}

}  // namespace

float LevelDesigner::starTimeFor(double routeSeconds) {
    // Taking off 1e-9 before rounding up keeps floating-point noise from costing a second: a route
    // of 2 s gives 6 and not 7. A route of 7 s gives 13.5 and so 14.
    return static_cast<float>(std::ceil(routeSeconds * 1.5 + 3.0 - 1e-9));
}

// Rates a route by how short the moments are in which each hit could be fired, averaged over the
// hits, plus a smaller part for their number. Misses are skipped.
double LevelDesigner::hardness(const LevelRun::Result& route) {
    double sum = 0.0;
    int counted = 0;
    for (const LevelRun::Shot& s : route.shots) {
        if (!s.hit) continue;
        // The bullet hits when its edge touches the clock, so half the bullet's size is added to
        // the clock's radius.
        const double reach = GameArt::kClockSize * 0.5 * s.targetScale + GameArt::kBulletSize * 0.5;
        // Never less than reach, which keeps the argument of asin at 1 or below when the target is
        // very close.
        const double d = std::max(static_cast<double>((s.to - s.tip).length()), reach);
        // Seconds during which the turning arrow points at the target. With reach / d = 0.25 the
        // target spans about 29 degrees, which an arrow at 120 degrees per second crosses in 0.24
        // s. The least speed of 1 prevents a division by zero.
        const double window = 2.0 * std::asin(reach / d) * 180.0 / kPi /
                              std::max(static_cast<double>(s.arrowSpeed), 1.0);
        // Each halving of the window adds 1: 0.5 s counts 1 and 0.25 s counts 2. A window of a
        // second or more counts 0 and never lowers the sum.
        sum += std::log2(std::max(1.0, 1.0 / window));
        ++counted;
    }
    // A route without hits would otherwise divide by zero and take the logarithm of 0.
    if (counted == 0) return 0.0;
    // Length counts by its logarithm: 4 hits add 1 and 16 hits add 2.
    return sum / counted + 0.5 * std::log2(static_cast<double>(counted));
}

std::vector<std::string> LevelDesigner::layoutFaults(const LevelData& level) {
    std::vector<std::string> faults;
    const auto& clocks = level.listClockData;
    // Faults are collected and not returned at the first one, so the list names all of them. An
    // empty list means the layout may be used.
    if (clocks.size() < 2) faults.push_back("fewer than 2 clocks");
    if (std::count_if(clocks.begin(), clocks.end(),
                      [](const ClockData& c) { return c.isShootingClock; }) != 1)
        faults.push_back("not exactly one shooting clock");
    for (size_t i = 0; i < clocks.size(); ++i) {
        const ClockData& c = clocks[i];
        if (!insideField(c.position, c.scale.x))
            faults.push_back("clock " + std::to_string(i + 1) + " outside the field");
        // The small tolerance lets 0.4 and 0.7 pass although floats do not hold them exactly. The
        // two axes must be equal to the last bit.
        if (c.scale.x < 0.4f - 1e-4f || c.scale.x > 0.7f + 1e-4f || c.scale.x != c.scale.y)
            faults.push_back("clock " + std::to_string(i + 1) + " scale out of 0.4..0.7");
        // Looks only at earlier clocks, so each pair is tested and named once. Numbers in the
        // messages count from 1.
        for (size_t j = 0; j < i; ++j)
            if ((c.position - clocks[j].position).length() <
                radiusAt(c.scale.x) + radiusAt(clocks[j].scale.x) + kGap)
                faults.push_back("clocks " + std::to_string(j + 1) + " and " +
                                 std::to_string(i + 1) + " too close");
    }
    return faults;
}

std::vector<LevelDesigner::Design> LevelDesigner::design(const Options& options) {
    const std::vector<Plan> teaching = teachingPlans();
    const int teachingCount = std::min(options.count, static_cast<int>(teaching.size()));
    const int firstGenerated = teachingCount + 1;
    // The fill-grid twist comes at half way, and again every fifteen levels.
    const int fillIntro = std::max(firstGenerated + 1, options.count / 2);

    std::vector<Design> designs;
    for (int number = 1; number <= options.count; ++number) {
        // Each level has its own generator, so the number of attempts one level needs does not
        // change the draws of the next.
        Random r(options.seed * 1000003ULL + static_cast<uint64_t>(number));
        Plan plan;
        if (number <= teachingCount)
            plan = teaching[static_cast<size_t>(number - 1)];
        else if (number == fillIntro)
            plan = fillGridPlan();
        else
            plan = generatedPlan(number, firstGenerated, options.count,
                                 number > fillIntro && (number - fillIntro) % 15 == 0, r);

        // Candidates the exact bot solves in good time, with the plan's condition met.
        std::vector<Design> candidates;
        // Hand-laid plans vary little between attempts, so three candidates are enough for them.
        const int wanted = plan.handLaid ? 3 : std::max(1, options.candidates);
        // The 80 attempts are shared by all candidates of a level. When they run out, the level is
        // chosen from what was found, even if that is fewer than wanted.
        for (int attempt = 0; attempt < 80 && static_cast<int>(candidates.size()) < wanted;
             ++attempt) {
            // Drawn for hand-laid plans too, which do not use it.
            const Shape shape = static_cast<Shape>(r.range(0, static_cast<int>(Shape::kCount)));
            Design d;
            d.level.levelNumber = number;
            d.level.listClockData =
                plan.handLaid ? plan.layout(r) : generatedLayout(plan, shape, r);
            if (d.level.listClockData.empty() || !layoutFaults(d.level).empty()) continue;
            // Only a stand-by value for the plays; the final time is set once a candidate is
            // chosen.
            d.level.getStarTime = 1000.0f;  // timed below
            d.route = playLevel(d.level, 1);
            if (d.route.outcome != LevelRun::Outcome::Solved) continue;
            // Generated levels get 4 s plus 2 s a shot, so a route of 8 shots may take 20 s.
            const double cap = plan.routeCap > 0.0
                                   ? plan.routeCap
                                   : 4.0 + 2.0 * static_cast<double>(d.route.shots.size());
            if (d.route.time > cap) continue;
            if (plan.accept && !plan.accept(d.route)) continue;
            // Plays the level up to five more times, so it comes after the cheaper tests have
            // dropped what they can.
            d.timedRoute = timedRoute(d.level, d.route);
            if (d.timedRoute < 0.0) continue;
            d.hardness = hardness(d.route);
            d.idea = plan.handLaid ? plan.idea : plan.idea + ", " + shapeName(shape) + " layout";
            candidates.push_back(std::move(d));
        }
        // Nearest the curve first; the first that careful players solve without much luck
        // either way is kept, else the one whose time depends least on luck.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&plan](const Design& a, const Design& b) {
                             return std::fabs(a.hardness - plan.targetHardness) <
                                    std::fabs(b.hardness - plan.targetHardness);
                         });
        // The first fill-grid level has an empty specials list, so it has to be recognised by its
        // number.
        const bool fills =
            plan.specials.end() !=
                std::find(plan.specials.begin(), plan.specials.end(), ClockType::FILL_GRID) ||
            number == fillIntro;
        Design best;
        double bestSpread = 1e9;
        bool found = false;
        for (Design& d : candidates) {
            double slowest = 0.0;
            // The seed feeds both the run and the player, so each play differs in both. Candidates
            // are compared over the same seeds.
            for (uint64_t seed = 1; seed <= static_cast<uint64_t>(options.carefulPlays); ++seed) {
                const std::vector<std::string> pieces =
                    LevelFile::split(LevelFile::writeRecord(d.level) + ";\n");
                LevelRun run(pieces, number, seed);
                LevelRun::Result careful = run.play(kMaxPlaySeconds, LevelRun::Player::Careful, seed);
                ++d.carefulPlays;
                // A play that was not solved lowers the share of solved ones but gives no time,
                // since its length says nothing about the route.
                if (careful.outcome != LevelRun::Outcome::Solved) continue;
                ++d.carefulSolved;
                slowest = std::max(slowest, careful.time);
                // A negative carefulTime means that no time has been kept yet.
                if (d.carefulTime < 0.0 || careful.time < d.carefulTime)
                    d.carefulTime = careful.time;
            }
            d.slowestCareful = slowest;
            // A fill-grid level may or may not fill, by design: its spread is not held against it.
            const double spread = fills ? 0.0 : slowest / (d.route.time + 3.0);
            // More than half must be solved, so 5 of 10 is not enough. Without careful plays no
            // candidate is fair, and the first in the sorted list is taken below.
            const bool fair = 2 * d.carefulSolved > d.carefulPlays;
            if (fair && (!found || spread < bestSpread)) {
                found = true;
                bestSpread = spread;
                // Copied and not moved, because the candidates are still needed for the loop and
                // the fallback.
                best = d;
            }
            // Stops at the first candidate that is good enough, which in this order is also
            // nearest to the wanted hardness. The remaining ones are not played.
            if (found && bestSpread <= kFairSpread) break;
        }
        // No candidate was fair, so the one nearest to the wanted hardness stands in.
        if (!found && !candidates.empty()) best = candidates.front();
        if (candidates.empty()) {
            // Nothing fit: the level before, renumbered, keeps the numbering whole.
            best = designs.empty() ? Design{} : designs.back();
            best.idea = "repeat of level " + std::to_string(number - 1) + " (no layout fit)";
        }
        // Needed for a repeated level, which still carries the number of the one before it.
        best.level.levelNumber = number;
        // The careful player's slowest solved play can outlast the routes of the exact bot, and
        // the star time must allow for it. A timed route of 8.2 s with a slowest play of 10 s
        // gives 10 * 1.5 + 3 = 18.
        best.timedRoute = std::max(best.timedRoute, best.slowestCareful);
        best.level.getStarTime = starTimeFor(best.timedRoute);
        if (options.progress) {
            char buf[320];
            std::snprintf(buf, sizeof buf,
                          "level %d: %zu clocks, route %.2f s (%zu shots), star %g from %.2f s, "
                          "hardness %.2f, careful player %d/%d solved in %.2f..%.2f s: %s",
                          number, best.level.listClockData.size(), best.route.time,
                          best.route.shots.size(), best.level.getStarTime, best.timedRoute,
                          best.hardness, best.carefulSolved, best.carefulPlays, best.carefulTime,
                          best.slowestCareful, best.idea.c_str());
            options.progress(buf);
        }
        // Added after the progress line, which still reads best. The entry also serves as the
        // source if the next level finds no layout.
        designs.push_back(std::move(best));
    }
    return designs;
}
