#include "screens/FirstTimeHints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "screens/GameplayUI.h"

namespace {

// The banner's size, the least it shrinks to, and the room kept to a clock's edge.
constexpr float kBannerWidth = 1040.0f;
constexpr float kBannerHeight = 110.0f;
constexpr float kMinBannerWidth = 380.0f;
constexpr float kMinBannerHeight = 64.0f;
constexpr float kMargin = 6.0f;
// Canvas units per world unit: the field is the canvas's 1920 reference units high.
constexpr float kUnitsPerWorld = GameArt::kCanvasHeight / GameArt::kViewHeight;

// Gives the time of the newest press over the scene's buttons, or -1 when there are none.
double latestPress(const engine::Scene& scene) {
    double latest = -1.0;
    scene.forEach<engine::Button>(
        [&latest](const engine::Button* b) { latest = std::max(latest, b->lastPressTime()); },
        true);
    return latest;
}

}  // namespace

std::string FirstTimeHints::textOf(const std::string& name) {
    if (name == SHOOT_HINT) return "Shoot when the arrow points at a clock";
    if (name == toString(ClockType::BIG_BULLET)) return "Big bullets: your next shots are bigger";
    if (name == toString(ClockType::FILL_GRID)) return "This clock fills the field with new clocks";
    if (name == toString(ClockType::SPEED_UP)) return "This clock makes every hand turn faster";
    if (name == toString(ClockType::SPEED_DOWN)) return "This clock makes every hand turn slower";
    if (name == toString(ClockType::WALL))
        return "This clock raises walls: your bullet bounces off them for a while";
    return "";
}

FirstTimeHints::Band FirstTimeHints::freeBand(std::vector<std::pair<float, float>> spans, float low,
                                              float high, float height, float minHeight,
                                              float margin) {
    std::sort(spans.begin(), spans.end());
    // Free gaps from the top down; the first that holds the banner wins, else the tallest.
    std::vector<std::pair<float, float>> gaps;
    float top = high;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const float floor = std::max(it->second, low);
        if (floor < top) gaps.push_back({floor, top});
        top = std::min(top, it->first);
        if (top <= low) break;
    }
    if (top > low) gaps.push_back({low, top});
    const std::pair<float, float>* tallest = nullptr;
    for (const auto& gap : gaps) {
        const float room = gap.second - gap.first - 2.0f * margin;
        if (room >= height) return {gap.second - margin - height * 0.5f, height, true};
        if (!tallest || room > tallest->second - tallest->first - 2.0f * margin) tallest = &gap;
    }
    if (!tallest) return {high - margin - height * 0.5f, height};
    const float room = std::max(minHeight, tallest->second - tallest->first - 2.0f * margin);
    return {(tallest->first + tallest->second) * 0.5f, std::min(room, height)};
}

engine::Rect FirstTimeHints::freePlace(const std::vector<engine::Rect>& boxes,
                                       const engine::Rect& room, engine::Vec2 size, float minWidth,
                                       float minHeight, float margin) {
    const float left = room.x, right = room.x + room.w;
    const float low = room.y, high = room.y + room.h;
    const auto spansWithin = [&boxes](float a, float b) {
        std::vector<std::pair<float, float>> spans;
        for (const engine::Rect& box : boxes)
            if (box.x < b && box.x + box.w > a) spans.push_back({box.y, box.y + box.h});
        return spans;
    };
    const Band across = freeBand(spansWithin(left, right), low, high, size.y, minHeight, margin);
    if (across.fits) return {left, across.center - across.height * 0.5f, room.w, across.height};
    // Columns between the clocks' sides (and the room's): the widest that holds its banner.
    std::vector<float> edges{left, right};
    for (const engine::Rect& box : boxes)
        for (const float edge : {box.x - margin, box.x + box.w + margin})
            if (edge > left && edge < right) edges.push_back(edge);
    std::sort(edges.begin(), edges.end());
    engine::Rect best;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const float width = edges[j] - edges[i];
            if (width < minWidth || width <= best.w) continue;
            // A narrower banner holds its text in more lines: half its height again per line.
            const float lines = std::ceil(size.x / width - 0.01f);
            const float height = std::min(size.y * (lines + 1.0f) * 0.5f, high - low);
            const Band band =
                freeBand(spansWithin(edges[i], edges[j]), low, high, height, height, margin);
            if (band.fits) best = {edges[i], band.center - height * 0.5f, width, height};
        }
    if (best.w > 0.0f) return best;
    return {left, across.center - across.height * 0.5f, room.w, across.height};
}

void FirstTimeHints::addClockBoxes(engine::Scene& scene, const GameManager* game,
                                   std::vector<engine::Rect>& boxes) {
    const float largest = game ? game->getMaxClockScale() : 0.7f;
    scene.forEach<ClockController>([&](const ClockController* clock) {
        // A growing clock is taken at the largest size it may reach; the ring reaches past the
        // face of a shooting clock.
        float scale = clock->object().localScale().y;
        if (clock->scalingUp()) scale = std::max(scale, largest);
        const float radius =
            0.5f * std::max(GameArt::kClockSize, GameArt::kRingSize) * scale * kUnitsPerWorld;
        const engine::Vec3 at = clock->object().position();
        boxes.push_back({at.x * kUnitsPerWorld - radius, at.y * kUnitsPerWorld - radius,
                         2.0f * radius, 2.0f * radius});
    });
}

void FirstTimeHints::addBoxOf(const engine::Object& shown, engine::Vec2 canvasSize,
                              std::vector<engine::Rect>& boxes) {
    const auto* r = shown.get<engine::RectTransform>();
    if (!r || !shown.activeInHierarchy()) return;
    const engine::Rect at = r->rect();
    boxes.push_back({at.x - canvasSize.x * 0.5f, at.y - canvasSize.y * 0.5f, at.w, at.h});
}

void FirstTimeHints::placeInField(engine::Object& banner, const std::vector<engine::Rect>& boxes,
                                  engine::Vec2 size, float minHeight) {
    auto* rect = banner.get<engine::RectTransform>();
    if (!rect) return;
    // Over the bottom wall's face, under the top band (in units from the canvas's middle), as
    // wide as the banner at most.
    const engine::Rect canvas = engine::parentRectOf(banner);
    const float low = GameArt::kBottomWallTop * kUnitsPerWorld;
    const float high = canvas.h * 0.5f - GameArt::kTopBandHeight;
    const float half = std::min(size.x, canvas.w) * 0.5f;
    const engine::Rect at = freePlace(boxes, {-half, low, 2.0f * half, high - low}, size,
                                      kMinBannerWidth, minHeight, kMargin);
    rect->setAnchoredPosition(at.center());
    rect->sizeDelta = {at.w, at.h};
}

void FirstTimeHints::place() {
    if (!banner) return;
    std::vector<engine::Rect>& boxes = boxes_;
    boxes.clear();
    addClockBoxes(scene(), gameManager.get(), boxes);
    // A notice shown for the moment (practice, a shared picture) keeps its place too.
    const engine::Rect canvas = engine::parentRectOf(*banner);
    if (notice)
        for (const engine::Object* panel : notice->children())
            addBoxOf(*panel, {canvas.w, canvas.h}, boxes);
    // The boxes stay the same while nothing grows, comes or goes: the place found for them holds.
    boxes.push_back(canvas);
    const auto same = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    if (std::equal(boxes.begin(), boxes.end(), placedFor_.begin(), placedFor_.end(), same)) return;
    placedFor_ = boxes;
    boxes.pop_back();
    placeInField(*banner, boxes, {kBannerWidth, kBannerHeight}, kMinBannerHeight);
}

void FirstTimeHints::onStart() {
    if (banner) banner->setActive(false);
}

std::string FirstTimeHints::nameOf(int hint) {
    return hint == 0 ? SHOOT_HINT : toString(static_cast<ClockType>(hint));
}

std::vector<engine::CachedPref> FirstTimeHints::makeMarks() {
    std::vector<engine::CachedPref> marks;
    for (int hint = 0; hint < kHints; ++hint) marks.emplace_back(KEY_PREFIX + nameOf(hint), 0);
    return marks;
}

bool FirstTimeHints::seen(int hint) const {
    return seenMarks_[static_cast<size_t>(hint)].get(runtime().prefs()) == 1;
}

int FirstTimeHints::pending() const {
    if (GameManager::gameMode == GameMode::Quest && GameManager::levelLoaded == 1 && !seen(0))
        return 0;
    // A clock's type is fixed: the answer changes only with the clocks present or a mark.
    const uint64_t clocks = scene().revision(), marks = runtime().prefs().revision();
    if (clocks == pendingClocks_ && marks == pendingMarks_) return pending_;
    pendingClocks_ = clocks;
    pendingMarks_ = marks;
    int& next = pending_;
    next = -1;
    scene().forEach<ClockController>([&](const ClockController* clock) {
        const int hint = static_cast<int>(clock->clockType);
        if (next < 0 && hint > 0 && hint < kHints && !seen(hint)) next = hint;
    });
    return next;
}

void FirstTimeHints::show(const std::string& name) {
    showing_ = name;
    // Presses up to now are the baseline, so the press that led to this hint does not dismiss it.
    // With a latest press at 4.0, only a later one, say at 5.5, counts.
    shownAfter_ = latestPress(scene());
    if (label) label->text = textOf(name);
    if (banner) banner->setActive(!name.empty());
}

bool FirstTimeHints::pressedSinceShown() const {
    const engine::Input& in = runtime().input();
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
        if (in.pressed(static_cast<engine::Key>(k))) return true;
    return latestPress(scene()) > shownAfter_;
}

void FirstTimeHints::onUpdate() {
    // The game manager holds the screen as its star flags; the play screen is a GameplayUI.
    const auto* screen =
        gameManager ? engine::componentCast<GameplayUI>(gameManager->gameplayUI.get()) : nullptr;
    const bool ended = screen && screen->endPanelShown();
    if (!showing_.empty() && (pressedSinceShown() || ended)) {
        // Dismissed: remembered for good.
        runtime().prefs().setInt(KEY_PREFIX + showing_, 1);
        show("");
    }
    if (ended) return;
    if (showing_.empty()) {
        const int next = pending();
        if (next >= 0) show(nameOf(next));
    }
    // Clocks come and grow while it shows: it keeps clear of them.
    if (!showing_.empty()) place();
}
