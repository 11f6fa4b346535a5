#pragma once
// The menu's leaderboard and achievements panels, the settings panel's link buttons and the
// back key.

#include <functional>
#include <vector>

#include "scenes/SupportExtras.h"

class AndroidBackButtonHandler;
class LevelSelectionUI;
namespace engine {
class Button;
class Object;
}  // namespace engine

/// A button action bound to the menu's controller.
using MenuBinder = std::function<std::function<void()>(void (LevelSelectionUI::*)())>;

struct MenuExtras {
    engine::Object* leaderboardUI = nullptr;
    engine::Object* achievementUI = nullptr;
    engine::Button* btnExitLeaderboard = nullptr;
    engine::Button* btnExitAchievement = nullptr;
};

/// Builds both panels on `canvas` (above what is there) and the link buttons on `settings`.
MenuExtras buildMenuExtras(engine::Object& canvas, engine::Object& settings,
                           const SupportExtras& support, const MenuBinder& bind);
/// A faint band of clock faces drifting slowly to and fro across the menu (under what is built
/// after it).
void addDriftingDecoration(engine::Object& canvas);
/// The back key presses the first shown of `buttons`: list them topmost first.
AndroidBackButtonHandler& addBackKey(engine::Object& object,
                                     const std::vector<engine::Button*>& buttons);
/// The menu's question on Escape with nothing open: "Quit tickshot?", Quit closes the window
/// (WindowControl), Stay (also Escape) hides the question. Hidden at first; add it above the
/// menu's panels.
struct QuitQuestion {
    engine::Object* panel = nullptr;
    engine::Button* btnQuit = nullptr;
    engine::Button* btnStay = nullptr;
};
QuitQuestion addQuitQuestion(engine::Object& canvas);
