/*
 * Builds the menu's side pieces: two list panels, the link buttons, a drifting decoration, the
 * back key and the quit question. The builders create objects and wire references and button
 * actions; the lists start as empty text rows handed to the panel components. Close buttons act
 * through the menu's controller, link buttons through Utilities, and the quit question's buttons
 * through their own lambdas. Callers get plain pointers to the parts they have to wire further.
 */
#include "scenes/MenuExtras.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/WindowControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameArt.h"
#include "music/scroll.h"
#include "scenes/UiBuild.h"
#include "screens/AchievementsPanel.h"
#include "screens/LeaderboardPanel.h"
#include "screens/LevelSelectionUI.h"
#include "screens/SettingsLinks.h"
#include "support/AchievementUnlocker.h"
#include "support/AndroidBackButtonHandler.h"
#include "support/ScoreReporter.h"
#include "support/Utilities.h"

namespace {

using engine::Vec2;
using namespace ui_build;

// Both the height of a row and the step to the next one, so rows touch without overlapping.
constexpr float kRowHeight = 110.0f;

/// A panel with a title, `count` rows of text and a close button.
engine::Object& buildPanel(engine::Object& canvas, const std::string& name,
                           const std::string& title, size_t count, int fontSize,
                           std::vector<engine::Ref<engine::Text>>& rows) {
    engine::Object& panel = addPanel(canvas, name);
    addLabel(panel, "Txt" + title, kTop, {0.0f, -110.0f}, {900.0f, 130.0f}, title, 88);
    // The y of the first row; the others go down from it. Row 1 stands at 560, row 2 at 450 and
    // row 5 at 560 - 4 * 110 = 120.
    const float top = 560.0f;
    // Appends to `rows` without clearing it, so the caller passes an empty list. A count of 0
    // leaves a panel with just its title.
    for (size_t i = 0; i < count; ++i)
        rows.emplace_back(&addLabel(panel, "row" + std::to_string(i + 1), kMiddle,
                                    {0.0f, top - static_cast<float>(i) * kRowHeight},
                                    {1000.0f, kRowHeight}, "", fontSize));
    // The caller adds the close button, since each panel closes through its own handler.
    return panel;
}

/// Runs a Utilities operation of the scene's registered Utilities.
std::function<void()> onUtilities(void (Brenvik::Utilities::*operation)()) {
    // The instance is looked up at each press and not while the menu is built, so the button keeps
    // no pointer to it. With no Utilities registered the press does nothing.
    return [operation] {
        if (Brenvik::Utilities* u = Brenvik::Utilities::Instance().get()) (u->*operation)();
    };
}

}  // namespace

MenuExtras buildMenuExtras(engine::Object& canvas, engine::Object& settings,
                           const SupportExtras& support, const MenuBinder& bind) {
    MenuExtras extras;

    // Link buttons in two columns under the music button; SettingsLinks shows the set ones.
    auto& links = settings.add<SettingsLinks>();
    // One size for all the link buttons. Columns at x -235 and 235 leave 470 - 440 = 30 between
    // neighbours, and rows 160 apart leave 160 - 130 = 30 as well.
    const Vec2 size{440.0f, 130.0f};
    links.btnFacebook =
        &addMenuButton(settings, "btnFacebook", kMiddle, {-235.0f, -260.0f}, size, "Facebook", 52,
                       onUtilities(&Brenvik::Utilities::OpenFacebookPage));
    links.btnTwitter =
        &addMenuButton(settings, "btnTwitter", kMiddle, {235.0f, -260.0f}, size, "Twitter", 52,
                       onUtilities(&Brenvik::Utilities::OpenTwitterPage));
    links.btnContact =
        &addMenuButton(settings, "btnContact", kMiddle, {-235.0f, -420.0f}, size, "Contact us", 52,
                       onUtilities(&Brenvik::Utilities::ContactUs));
    links.btnRate = &addMenuButton(settings, "btnRate", kMiddle, {235.0f, -420.0f}, size,
                                   "Rate the game", 52, onUtilities(&Brenvik::Utilities::RateApp));
    links.btnMoreGames =
        &addMenuButton(settings, "btnMoreGames", kMiddle, {-235.0f, -580.0f}, size, "More games",
                       52, onUtilities(&Brenvik::Utilities::ShowMoreGames));

    std::vector<engine::Ref<engine::Text>> rows;
    engine::Object& leaderboard = buildPanel(canvas, "leaderboardUI", "Leaderboard",
                                             Brenvik::ScoreReporter::kEntries, 56, rows);
    auto& leaderboardPanel = leaderboard.add<LeaderboardPanel>();
    leaderboardPanel.reporter = support.scoreReporter;
    leaderboardPanel.rows = std::move(rows);
    extras.leaderboardUI = &leaderboard;
    extras.btnExitLeaderboard =
        &addMenuButton(leaderboard, "btnExitLeaderboard", kBottom, {0.0f, 110.0f}, {420.0f, 130.0f},
                       "Close", 64, bind(&LevelSelectionUI::HandleExitLeaderboardButton));

    // A moved-from vector has no promised content and buildPanel appends, so the list is emptied
    // before its second use.
    rows.clear();
    // The number of rows is fixed here from the list as it stands now, so the achievements must be
    // in the unlocker before the menu is built. Without an unlocker the panel has no rows.
    const size_t count =
        support.achievementUnlocker ? support.achievementUnlocker->achievements.size() : 0;
    engine::Object& achievements =
        buildPanel(canvas, "achievementUI", "Achievements", count, 44, rows);
    auto& achievementsPanel = achievements.add<AchievementsPanel>();
    achievementsPanel.unlocker = support.achievementUnlocker;
    achievementsPanel.rows = std::move(rows);
    extras.achievementUI = &achievements;
    extras.btnExitAchievement = &addMenuButton(
        achievements, "btnExitAchievement", kBottom, {0.0f, 110.0f}, {420.0f, 130.0f}, "Close", 64,
        bind(&LevelSelectionUI::HandleExitAchievementButton));
    return extras;
}

void addDriftingDecoration(engine::Object& canvas) {
    // Anchored at the canvas's left edge, so that its x is its place across the menu; between
    // the title and the Quest button.
    engine::Object& band =
        uiObject(canvas, "decorationBand", {0.0f, 0.5f}, {540.0f, 290.0f}, {280.0f, 140.0f});
    // The band turns at canvas x 150 and 950: the clocks reach 127 either side of its middle, so
    // they stay whole on the screen at both turns.
    const float places[] = {-92.0f, 0.0f, 92.0f};
    // The outer clocks reach 92 + 70 / 2 = 127 from the band's middle. Changing a place or a size
    // changes that reach, and with it how near the screen's edges the band may turn.
    const float sizes[] = {70.0f, 90.0f, 70.0f};
    for (int i = 0; i < 3; ++i) {
        engine::Image& face = addImage(band, "clock" + std::to_string(i + 1), kMiddle,
                                       {places[i], 0.0f}, {sizes[i], sizes[i]}, GameArt::kClockFace,
                                       engine::Color::hex(0xFFFFFF, 0.18f));
        // The faces are mere decoration and must not take presses meant for the menu.
        face.raycastTarget = false;
    }
    // Put on the band and not on the faces, so the three clocks move as one.
    band.add<scroll>();
}

AndroidBackButtonHandler& addBackKey(engine::Object& object,
                                     const std::vector<engine::Button*>& buttons) {
    auto& back = object.add<AndroidBackButtonHandler>();
    // The order of the list is kept, because it decides which button the key presses when several
    // are shown.
    for (engine::Button* b : buttons) back.backButtons.emplace_back(b);
    return back;
}

// Nothing here opens the question: the caller does so by activating the returned panel.
QuitQuestion addQuitQuestion(engine::Object& canvas) {
    // A dim cover over the whole menu (it takes the presses), a card with the question.
    engine::Object& panel = stretched(canvas, "quitUI");
    auto& cover = panel.add<engine::Image>();
    cover.color = engine::Color::hex(0x000000, 0.55f);
    engine::Object& card = uiObject(panel, "card", kMiddle, {0.0f, 0.0f}, {860.0f, 520.0f});
    auto& face = card.add<engine::Image>();
    face.sprite = GameArt::kImagePanel;
    face.color = engine::Color::hex(0x202020);  // white text and buttons read on it
    addLabel(card, "txtQuit", kTop, {0.0f, -120.0f}, {780.0f, 140.0f}, "Quit tickshot?", 80);
    engine::Runtime& rt = canvas.scene().runtime();
    QuitQuestion q;
    q.panel = &panel;
    // The Stay action keeps this Ref and tests it at the press; a captured reference would dangle
    // if the panel were destroyed first.
    engine::Ref<engine::Object> shown(&panel);
    q.btnStay = &addMenuButton(card, "btnStay", kBottom, {-200.0f, 130.0f}, {340.0f, 140.0f},
                               "Stay", 64, [shown] {
                                   if (shown) shown->setActive(false);
                               });
    // This action captures the runtime by reference, so the runtime must outlive the button.
    q.btnQuit = &addMenuButton(card, "btnQuit", kBottom, {200.0f, 130.0f}, {340.0f, 140.0f}, "Quit",
                               64, [&rt] {
                                   // Quitting is only requested by a flag, so the action still
                                   // runs on and can emit its telemetry event.
                                   rt.service<engine::WindowControl>().quitRequested = true;
                                   if (rt.telemetry().enabled()) rt.telemetry().emit("quit", {});
                               });
    // Both buttons lie inside the panel, so this one switch hides or shows the whole question.
    panel.setActive(false);
    return q;
}
