/*
 * Shows one hint at a time and remembers it once it is dismissed. Each update first deals with the
 * hint on screen, then looks for the next one that is due, unless an end panel is up. A hint's
 * name links its text, its preference key and the clock type that triggers it, so changing a name
 * makes a hint already seen appear again.
 */
#include "screens/FirstTimeHints.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "screens/GameplayUI.h"

namespace {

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

void FirstTimeHints::onStart() {
    if (banner) banner->setActive(false);
}

bool FirstTimeHints::seen(const std::string& name) const {
    for (const SeenMark& mark : seenMarks_)
        if (mark.name == name) return mark.pref.get(runtime().prefs()) == 1;
    // The first question about a name adds a cache entry with default 0, meaning not seen. Later
    // calls find that entry in the loop above.
    seenMarks_.push_back({name, engine::CachedPref(KEY_PREFIX + name, 0)});
    return seenMarks_.back().pref.get(runtime().prefs()) == 1;
}

std::string FirstTimeHints::pending() const {
    if (GameManager::gameMode == GameMode::Quest && GameManager::levelLoaded == 1 &&
        !seen(SHOOT_HINT))
        return SHOOT_HINT;
    // The first special clock in the scene's order with an unseen hint wins; the rest get their
    // turn after it is dismissed.
    std::string next;
    scene().forEach<ClockController>([&](const ClockController* clock) {
        if (next.empty() && clock->clockType != ClockType::NORMAL &&
            !seen(toString(clock->clockType)))
            next = toString(clock->clockType);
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
        gameManager ? dynamic_cast<const GameplayUI*>(gameManager->gameplayUI.get()) : nullptr;
    const bool ended = screen && screen->endPanelShown();
    if (!showing_.empty()) {
        // The end of a game also closes the hint and marks it as seen, even without a press.
        if (!pressedSinceShown() && !ended) return;
        // Dismissed: remembered for good.
        runtime().prefs().setInt(KEY_PREFIX + showing_, 1);
        // The mark is stored before pending() runs below, otherwise the same hint would be chosen
        // again. Another hint may come up in this same update.
        show("");
    }
    if (ended) return;
    const std::string next = pending();
    if (!next.empty()) show(next);
}
