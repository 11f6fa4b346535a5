#include "tools/RouteSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "gameplay/GameArt.h"

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kNone = std::numeric_limits<int>::max();
// A planned hit passes within this share of the touching distance of the target's centre.
constexpr float kAim = 0.5f;
// Room kept from every other clock along the path.
constexpr float kClearance = 0.06f;
// Frames kept between a bounce and the walls falling.
constexpr int kWallMargin = 3;
constexpr int kMaxBounces = 3;
// Beyond any search (2^29 frames at 1/60 s are 100 days), and small enough that a sum of two
// frame numbers is still an int.
constexpr int kFarFrames = 1 << 29;

/// A count of frames as an int, defined for every value: values past the range (a star time
/// of 1e38, a speed near 0) stop at +-kFarFrames, and NaN, which no comparison reaches, counts
/// as never (kFarFrames).
int frames(double value) {
    if (!(value > -kFarFrames)) return std::isnan(value) ? kFarFrames : -kFarFrames;
    return value < kFarFrames ? static_cast<int>(value) : kFarFrames;
}

/// A sample index along a path as an int, defined for every value. A count past the int range
/// less one (a path all but parallel to a wall, a clock at 3e38; the callers add one) or NaN
/// gives the lowest int, which the callers raise to their first sample: the answer the search
/// has always given there (the processor's conversion of such a value), so that the routes and
/// star times of the shipped levels stay as they are.
int sampleIndex(double value) {
    constexpr double kLimit = 2147483647.0;  // 2^31 - 1
    return value > -kLimit && value < kLimit ? static_cast<int>(value)
                                             : std::numeric_limits<int>::min();
}

// The first sample m >= first (positions p + m * step * d) inside the circle of radius r
// around c, or kNone.
int firstInside(Vec2 p, Vec2 d, float step, Vec2 c, float r, int first) {
    const Vec2 pc = p - c;
    const float b = Vec2::dot(pc, d);
    const float k = Vec2::dot(pc, pc) - r * r;
    const float disc = b * b - k;
    if (disc <= 0.0f) return kNone;
    const float root = std::sqrt(disc);
    const float sIn = -b - root, sOut = -b + root;
    if (sOut <= 0.0f) return kNone;
    int m = std::max(first, sampleIndex(std::ceil(std::max(sIn, 0.0f) / step)));
    if (static_cast<float>(m) * step <= sIn) ++m;
    return static_cast<float>(m) * step < sOut ? m : kNone;
}

// The first sample m >= 1 past the line coordinate `limit` along one axis (moving towards it).
int firstPast(float from, float along, float limit, float step) {
    if (along <= 0.0f) return kNone;
    const float s = (limit - from) / along;
    if (s < 0.0f) return kNone;
    int m = std::max(1, sampleIndex(std::ceil(s / step)));
    if (static_cast<float>(m) * step <= s) ++m;
    return m;
}

bool hitsWall(int wallsUntil, int frame) { return wallsUntil >= 0 && frame < wallsUntil; }

/// What a search asks of a cast beyond where the bullet goes: a cast whose answer it would
/// drop anyway stops as soon as that is known.
struct CastNeeds {
    /// Clocks whose hit is of no use (already reached from this node); null: every clock.
    const std::vector<char>* known = nullptr;
    bool bounces = true;
    /// The clocks (bit i: clock i) the bullet may come near before any bounce; a clock left
    /// out is surely neither touched nor passed near on that stretch. All when not given.
    uint64_t ahead = ~uint64_t{0};
};

RouteSolver::Cast castWith(const RouteSolver::Board& board, int wallsUntil,
                           const std::vector<char>& alive, int shooter, float angle, int frame,
                           bool big, const CastNeeds& needs = {}) {
    using namespace GameArt;
    RouteSolver::Cast out;
    const size_t count = board.clocks.size();
    // Nothing ahead and no walls: a miss.
    if (needs.ahead == 0 && wallsUntil < 0 && count <= 64) return out;
    out.sure = true;
    const float rb = board.bulletRadius * (big ? board.bigBulletScaleUp : 1.0f);
    const RouteSolver::Clock& from = board.clocks[static_cast<size_t>(shooter)];
    Vec2 d = RouteSolver::direction(angle);
    Vec2 p = from.position + d * from.tipLength;
    const float step = board.bulletSpeed * board.dt;
    // Lines the bullet's centre crosses when it touches a wall.
    const float wallX = kViewRight - kWallInset - rb;
    const float wallTop = kViewTop - kWallInset - rb;
    const float wallBottom = kBottomWallTop + rb;
    int elapsed = 0;  // samples since the press
    for (int segment = 0; segment <= kMaxBounces; ++segment) {
        const int first = segment == 0 ? 0 : 1;
        // Before the first bounce only the clocks ahead can be met; past it, any.
        const uint64_t near = segment == 0 ? needs.ahead : ~uint64_t{0};
        auto passedOver = [&](size_t i) {
            return !alive[i] || static_cast<int>(i) == shooter || (i < 64 && !(near >> i & 1));
        };
        // The first clock touched.
        int hitM = kNone, hit = -1, hits = 0;
        for (size_t i = 0; i < count; ++i) {
            if (passedOver(i)) continue;
            const RouteSolver::Clock& c = board.clocks[i];
            const int m = firstInside(p, d, step, c.position, c.radius + rb, first);
            if (m < hitM) {
                hitM = m;
                hit = static_cast<int>(i);
                hits = 1;
            } else if (m == hitM && m != kNone) {
                ++hits;
            }
        }
        // Walls that are down (and never rise during a cast) reflect nothing.
        int wallM = kNone;
        bool flipX = false, flipY = false;
        if (wallsUntil >= 0) {
            const int right = firstPast(p.x, d.x, wallX, step);
            const int left = firstPast(-p.x, -d.x, wallX, step);
            const int top = firstPast(p.y, d.y, wallTop, step);
            const int bottom = firstPast(-p.y, -d.y, -wallBottom, step);
            const int sideM = std::min(right, left), capM = std::min(top, bottom);
            wallM = std::min(sideM, capM);
            if (wallM != kNone) {
                const int wallFrame = frame + elapsed + wallM;
                if (std::abs(wallFrame - wallsUntil) <= kWallMargin) out.sure = false;
                if (!hitsWall(wallsUntil, wallFrame)) wallM = kNone;
                flipX = sideM == wallM;
                flipY = capM == wallM;
            }
        }
        const int eventM = std::min(hitM, wallM);
        // Nothing met: the bullet leaves the view.
        if (eventM == kNone ||
            std::min({firstPast(p.x, d.x, kMissX, step), firstPast(-p.x, -d.x, kMissX, step),
                      firstPast(p.y, d.y, kMissTopY, step),
                      firstPast(-p.y, -d.y, -kMissLineY, step)}) <= eventM) {
            out.target = -1;
            out.sure = false;
            return out;
        }
        if (eventM == hitM) {
            out.target = hit;
            out.hitFrame = frame + elapsed + hitM;
            if (hits > 1) out.sure = false;
            if (needs.known && (*needs.known)[static_cast<size_t>(hit)]) out.sure = false;
            // Closest approach of the path to the target's centre.
            const RouteSolver::Clock& c = board.clocks[static_cast<size_t>(hit)];
            const Vec2 pc = c.position - p;
            const float along = std::max(0.0f, Vec2::dot(pc, d));
            const float off = (pc - d * along).length();
            if (off > kAim * (c.radius + rb)) out.sure = false;
        } else if (!needs.bounces) {
            // A bounce the search does not take.
            out.target = -1;
            out.sure = false;
            return out;
        }
        // Room from every other clock up to the event; it only matters to a shot still sure.
        if (out.sure) {
            int nearM = kNone;
            for (size_t i = 0; i < count; ++i) {
                if (passedOver(i) || static_cast<int>(i) == hit) continue;
                const RouteSolver::Clock& c = board.clocks[i];
                nearM = std::min(
                    nearM, firstInside(p, d, step, c.position, c.radius + rb + kClearance, 0));
            }
            if (nearM <= eventM) out.sure = false;
        }
        if (eventM == hitM) return out;
        // A bounce: the bullet turns where it touched the wall.
        p = p + d * (static_cast<float>(wallM) * step);
        elapsed += wallM;
        if (flipX) d.x = -d.x;
        if (flipY) d.y = -d.y;
        ++out.bounces;
    }
    out.target = -1;
    out.sure = false;
    return out;
}

struct State {
    int base = 0;   // frame at which `angle` holds
    int frame = 0;  // first frame the shooter may press
    int shooter = -1;
    std::vector<char> alive;  // clocks on the field, the shooter not counted
    std::vector<float> angle;
    std::vector<float> speed;
    bool bigSeries = false;
    int bigLeft = 0;
    int wallsUntil = -1;
    int speedMode = 0;  // 0 as laid out, 1 slowed, 2 sped up
};

struct Search {
    Search(const RouteSolver::Board& b, const RouteSolver::Options& o) : board(b), options(o) {}
    const RouteSolver::Board& board;
    const RouteSolver::Options& options;
    int deadlineFrame = 0;
    size_t nodes = 0;
    bool outOfNodes = false;
    bool endsInRefill = false;
    std::map<std::pair<uint64_t, uint64_t>, int> earliest;
    std::vector<RouteSolver::Shot> route;

    /// For each frame of [first, last], the clocks whose circle grown by `room` a bullet fired
    /// on it may reach before any bounce: those whose centre lies within the angle that circle
    /// subtends from the arrow's pivot (with room to spare for rounding) of the arrow's
    /// direction on that frame, and those the arrow's tip may come near whatever its direction.
    /// Only a superset matters: a clock left out is surely not reached.
    std::vector<uint64_t> aheadByFrame(const State& s, float room, int first, int last) const {
        constexpr double kRoomDistance = 0.01;  // world units
        constexpr double kRoomDegrees = 0.5;
        constexpr double kDegrees = 180.0 / 3.14159265358979323846;
        std::vector<uint64_t> ahead(static_cast<size_t>(std::max(0, last - first + 1)),
                                    options.pruned ? 0 : ~uint64_t{0});
        if (ahead.empty() || !options.pruned) return ahead;
        const size_t shooterIndex = static_cast<size_t>(s.shooter);
        const RouteSolver::Clock& from = board.clocks[shooterIndex];
        const double angle0 = s.angle[shooterIndex];
        const double perFrame = static_cast<double>(from.turn) * s.speed[shooterIndex] * board.dt;
        auto angleAt = [&](int k) { return angle0 + perFrame * (k - s.base); };
        auto mark = [&](size_t clock, double kLow, double kHigh) {
            const double lo = std::max<double>(first, std::floor(kLow) - 1.0);
            const double hi = std::min<double>(last, std::ceil(kHigh) + 1.0);
            // Converted only once known to lie within [first, last] (kLow may be 1e34).
            if (!(lo <= hi)) return;
            for (int k = static_cast<int>(lo); k <= static_cast<int>(hi); ++k)
                ahead[static_cast<size_t>(k - first)] |= 1ULL << clock;
        };
        const double a = angleAt(first), b = angleAt(last);
        // An arrow this fast, or at no finite angle, may point anywhere on any frame.
        const bool anywhere =
            !(std::fabs(perFrame) < 90.0) || !std::isfinite(a) || !std::isfinite(b);
        for (size_t i = 0; i < board.clocks.size() && i < 64; ++i) {
            if (!s.alive[i] || i == shooterIndex) continue;
            const RouteSolver::Clock& c = board.clocks[i];
            const double vx = c.position.x - from.position.x, vy = c.position.y - from.position.y;
            const double dist = std::sqrt(vx * vx + vy * vy);
            const double reach = c.radius + room + kRoomDistance;
            if (anywhere || perFrame == 0.0 || !(dist > reach + from.tipLength)) {
                mark(i, first, last);
                continue;
            }
            const double centre = std::atan2(-vx, vy) * kDegrees;
            const double half = std::asin(reach / dist) * kDegrees + kRoomDegrees;
            const double low = std::min(a, b) - half, high = std::max(a, b) + half;
            for (double turn = std::floor((low - centre) / 360.0) * 360.0; centre + turn <= high;
                 turn += 360.0) {
                const double k1 = s.base + (centre + turn - half - angle0) / perFrame;
                const double k2 = s.base + (centre + turn + half - angle0) / perFrame;
                mark(i, std::min(k1, k2), std::max(k1, k2));
            }
        }
        return ahead;
    }

    std::pair<uint64_t, uint64_t> key(const State& s) const {
        uint64_t mask = 0;
        for (size_t i = 0; i < s.alive.size() && i < 64; ++i)
            if (s.alive[i]) mask |= 1ULL << i;
        const uint64_t rest = static_cast<uint64_t>(s.shooter) |
                              (static_cast<uint64_t>(s.bigSeries) << 8) |
                              (static_cast<uint64_t>(s.bigLeft & 0xff) << 9) |
                              (static_cast<uint64_t>(s.speedMode) << 17) |
                              (static_cast<uint64_t>(s.wallsUntil + 1) << 20);
        return {mask, rest};
    }

    bool run(const State& s) {
        if (++nodes > options.maxNodes) {
            outOfNodes = true;
            return false;
        }
        // The bullet of this shot, by the big-bullet series.
        bool big = false;
        bool series = s.bigSeries;
        int left = s.bigLeft;
        if (series && left > 0) {
            --left;
            big = true;
        } else if (series) {
            series = false;
        } else {
            left = board.bigBulletTime;
        }
        const RouteSolver::Clock& shooter = board.clocks[static_cast<size_t>(s.shooter)];
        const float speed = s.speed[static_cast<size_t>(s.shooter)];
        const int turnFrames =
            speed > 0.0f ? frames(std::ceil(360.0f / (speed * board.dt))) + 1 : 0;
        const int last = std::min(deadlineFrame, s.frame + turnFrames);
        struct Child {
            RouteSolver::Shot shot;
        };
        std::vector<Child> children;
        std::vector<char> seen(board.clocks.size(), 0);
        const size_t remaining =
            static_cast<size_t>(std::count(s.alive.begin(), s.alive.end(), char(1)));
        CastNeeds needs = options.pruned ? CastNeeds{&seen, options.bounces} : CastNeeds{};
        const float rb = board.bulletRadius * (big ? board.bigBulletScaleUp : 1.0f);
        // The clocks a press may pass near, and those it may touch.
        const std::vector<uint64_t> near = aheadByFrame(s, rb + kClearance, s.frame, last);
        const std::vector<uint64_t> touched = aheadByFrame(s, rb, s.frame, last);
        // Once every clock left has its earliest shot, later presses add nothing.
        uint64_t reached = 0;  // the clocks of `seen`, as bits
        for (int k = s.frame; k <= last && (children.size() < remaining || !options.pruned); ++k) {
            const size_t at = static_cast<size_t>(k - s.frame);
            // With only reached clocks to touch the bullet hits one of them or misses, unless a
            // standing wall turns it.
            if (options.pruned && (touched[at] & ~reached) == 0 && !hitsWall(s.wallsUntil, k))
                continue;
            needs.ahead = near[at];
            const float angle = s.angle[static_cast<size_t>(s.shooter)] +
                                shooter.turn * speed * static_cast<float>(k - s.base) * board.dt;
            const RouteSolver::Cast c =
                castWith(board, s.wallsUntil, s.alive, s.shooter, angle, k, big, needs);
            if (c.target < 0 || !c.sure || seen[static_cast<size_t>(c.target)]) continue;
            if (c.bounces > 0 && !options.bounces) continue;
            if (c.hitFrame > deadlineFrame) continue;
            seen[static_cast<size_t>(c.target)] = 1;
            reached |= 1ULL << c.target;
            children.push_back({{k, c.target, c.bounces, c.hitFrame}});
        }
        std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.shot.hitFrame < b.shot.hitFrame;
        });
        for (const Child& child : children) {
            const RouteSolver::Shot& shot = child.shot;
            const size_t t = static_cast<size_t>(shot.target);
            if (remaining == 1) {
                route.push_back(shot);
                return true;
            }
            const ClockType type = board.clocks[t].type;
            if (type == ClockType::FILL_GRID) {
                route.push_back(shot);
                endsInRefill = true;
                return true;
            }
            State next = s;
            next.base = shot.hitFrame;
            next.frame = shot.hitFrame + 1;
            next.shooter = shot.target;
            next.alive[t] = 0;
            next.bigSeries = series;
            next.bigLeft = left;
            const float elapsed = static_cast<float>(shot.hitFrame - s.base) * board.dt;
            for (size_t i = 0; i < board.clocks.size(); ++i)
                if (next.alive[i] || i == t)
                    if (board.clocks[i].turnsWhileWaiting)
                        next.angle[i] += board.clocks[i].turn * s.speed[i] * elapsed;
            switch (type) {
                case ClockType::BIG_BULLET:
                    next.bigSeries = true;
                    break;
                case ClockType::SPEED_UP:
                case ClockType::SPEED_DOWN: {
                    const bool down = type == ClockType::SPEED_DOWN;
                    for (float& v : next.speed)
                        v = down ? board.minRotatingSpeed : board.maxRotatingSpeed;
                    next.speedMode = down ? 1 : 2;
                    break;
                }
                case ClockType::WALL:
                    if (!hitsWall(s.wallsUntil, shot.hitFrame))
                        next.wallsUntil =
                            shot.hitFrame +
                            frames(std::round(static_cast<float>(board.showWallsTime) / board.dt));
                    break;
                default:
                    break;
            }
            auto [it, fresh] = earliest.try_emplace(key(next), shot.hitFrame);
            if (!fresh) {
                if (it->second <= shot.hitFrame) continue;
                it->second = shot.hitFrame;
            }
            if (run(next)) {
                route.insert(route.begin(), shot);
                return true;
            }
            if (outOfNodes) return false;
        }
        return false;
    }
};

}  // namespace

Vec2 RouteSolver::direction(float angle) {
    const float a = angle * kPi / 180.0f;
    return {-std::sin(a), std::cos(a)};
}

bool RouteSolver::Route::usesBounce() const {
    for (const Shot& s : shots)
        if (s.bounces > 0) return true;
    return false;
}

RouteSolver::Board RouteSolver::Board::fromLevel(const LevelData& level, float dt) {
    Board board;
    board.dt = dt;
    // Shooting opens after the grow-in delay of 0.3 s.
    board.firstFrame = frames(std::ceil(0.3f / dt)) + 1;
    for (const ClockData& c : level.listClockData) {
        Clock clock;
        clock.position = c.position;
        const float scale = std::max(std::fabs(c.scale.x), std::fabs(c.scale.y));
        clock.radius = GameArt::kClockSize * 0.5f * scale;
        clock.tipLength = GameArt::kArrowLength * std::fabs(c.scale.y);
        clock.speed = c.arrowRotatingSpeed;
        clock.turn =
            c.arrowRoratingDirection == ArrowRotatingDirection::COUNTER_CLOCKWISE ? 1.0f : -1.0f;
        clock.type = c.clockType;
        clock.turnsWhileWaiting = c.clockType == ClockType::NORMAL;
        if (c.isShootingClock && board.shooter < 0)
            board.shooter = static_cast<int>(board.clocks.size());
        board.clocks.push_back(clock);
    }
    return board;
}

RouteSolver::Cast RouteSolver::cast(const Board& board, const std::vector<char>& alive, int shooter,
                                    float angle, int frame, bool big) {
    return castWith(board, board.wallsUntil, alive, shooter, angle, frame, big);
}

RouteSolver::Route RouteSolver::solve(const Board& board, const Options& options) {
    Route route;
    if (board.shooter < 0 || board.clocks.size() < 2 || board.clocks.size() > 64) {
        route.exhausted = true;
        return route;
    }
    Search search(board, options);
    search.deadlineFrame = frames(std::floor(options.deadline / board.dt));
    State root;
    root.base = 0;
    root.frame = std::max(0, board.firstFrame);
    root.shooter = board.shooter;
    root.alive.assign(board.clocks.size(), 1);
    root.alive[static_cast<size_t>(board.shooter)] = 0;
    for (const Clock& c : board.clocks) {
        root.angle.push_back(c.angle);
        root.speed.push_back(c.speed);
    }
    root.bigSeries = board.bigSeries;
    root.bigLeft = board.bigLeft;
    root.wallsUntil = board.wallsUntil;
    route.found = search.run(root);
    route.nodes = search.nodes;
    route.exhausted = !route.found && !search.outOfNodes;
    if (route.found) {
        route.shots = std::move(search.route);
        route.endsInRefill = search.endsInRefill;
        route.time = static_cast<double>(route.shots.back().hitFrame) * board.dt;
    }
    return route;
}

RouteSolver::Verdict RouteSolver::prove(const LevelData& level, size_t maxNodes) {
    Verdict verdict;
    const Board board = Board::fromLevel(level);
    Options options;
    options.maxNodes = maxNodes;
    options.deadline = level.getStarTime;
    bool hasWall = false;
    for (const ClockData& c : level.listClockData) hasWall |= c.clockType == ClockType::WALL;
    if (hasWall) {
        options.bounces = false;
        const Route straight = solve(board, options);
        if (straight.found) {
            verdict.route = straight;
            return verdict;
        }
        options.bounces = true;
        verdict.route = solve(board, options);
        verdict.needsBounce = straight.exhausted && verdict.route.found;
        return verdict;
    }
    verdict.route = solve(board, options);
    return verdict;
}
