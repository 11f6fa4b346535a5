#include "screens/FirstTimeHints.h"

#include <algorithm>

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

// The banner's height, the least it shrinks to, and the room kept to a clock's edge.
constexpr float kBannerHeight = 110.0f;
constexpr float kMinBannerHeight = 64.0f;
constexpr float kMargin = 6.0f;
// Canvas units per world unit: the field is the canvas's 1920 reference units high.
constexpr float kUnitsPerWorld = GameArt::kCanvasHeight / GameArt::kViewHeight;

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
        if (it->second < top && it->second > low) gaps.push_back({std::max(it->second, low), top});
        top = std::min(top, it->first);
        if (top <= low) break;
    }
    if (top > low) gaps.push_back({low, top});
    const std::pair<float, float>* tallest = nullptr;
    for (const auto& gap : gaps) {
        const float room = gap.second - gap.first - 2.0f * margin;
        if (room >= height) return {gap.second - margin - height * 0.5f, height};
        if (!tallest || room > tallest->second - tallest->first - 2.0f * margin) tallest = &gap;
    }
    if (!tallest) return {high - margin - height * 0.5f, height};
    const float room = std::max(minHeight, tallest->second - tallest->first - 2.0f * margin);
    return {(tallest->first + tallest->second) * 0.5f, std::min(room, height)};
}

void FirstTimeHints::place() {
    auto* rect = banner ? banner->get<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const float canvasHeight = engine::parentRectOf(*banner).h;
    // Over the bottom wall's face, under the top band (both in units from the canvas's middle).
    const float low = GameArt::kBottomWallTop * kUnitsPerWorld;
    const float high = canvasHeight * 0.5f - GameArt::kTopBandHeight;
    const float largest = gameManager ? gameManager->getMaxClockScale() : 0.7f;
    std::vector<std::pair<float, float>>& spans = spans_;
    spans.clear();
    scene().forEach<ClockController>([&](const ClockController* clock) {
        // A growing clock is taken at the largest size it may reach; the ring reaches past the
        // face of a shooting clock.
        float scale = clock->object().localScale().y;
        if (clock->scalingUp()) scale = std::max(scale, largest);
        const float radius = 0.5f * std::max(GameArt::kClockSize, GameArt::kRingSize) * scale;
        const float y = clock->object().position().y;
        spans.push_back({(y - radius) * kUnitsPerWorld, (y + radius) * kUnitsPerWorld});
    });
    // A notice shown for the moment (the store, a shared picture) keeps its place too.
    if (notice)
        for (const engine::Object* panel : notice->children())
            if (panel->activeInHierarchy())
                if (const auto* r = panel->get<engine::RectTransform>()) {
                    const engine::Rect at = r->rect();
                    spans.push_back(
                        {at.y - canvasHeight * 0.5f, at.y + at.h - canvasHeight * 0.5f});
                }
    // The spans stay the same while nothing grows, comes or goes: the band found for them holds.
    spans.emplace_back(low, high);
    if (spans == placedFor_) return;
    placedFor_ = spans;
    spans.pop_back();
    const Band band = freeBand(spans, low, high, kBannerHeight, kMinBannerHeight, kMargin);
    rect->setAnchoredPosition({0.0f, band.center});
    rect->sizeDelta.y = band.height;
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
