/*
 * Turns a button's label text into the level to play. The number and the quest mode go into static
 * fields of GameManager before the scene load, because these outlive the menu scene and its
 * objects.
 */
#include "screens/LevelButtonController.h"

#include <charconv>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "support/SoundManager.h"

std::optional<int> LevelButtonController::levelNumber() const {
    const engine::Text* label = object().getInChildren<engine::Text>(true);
    if (!label) return std::nullopt;
    const std::string& text = label->text;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A partial parse is refused: "12a" yields 12 but stops before the end of the text. Leading
    // spaces, a plus sign and numbers too big for int fail as well, while "-3" is accepted since
    // no range is checked here.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void LevelButtonController::HandleOnClick() {
    const std::optional<int> number = levelNumber();
    if (!number) {
        const engine::Text* label = object().getInChildren<engine::Text>(true);
        engine::Log::shared().error("MENU: level button '" + object().name() +
                                    "' has the label \"" +
                                    (label ? label->text : std::string("(none)")) +
                                    "\", not a level number; the press is ignored");
        return;
    }
    GameManager::levelLoaded = *number;
    GameManager::gameMode = GameMode::Quest;
    if (Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get())
        sound->PlaySound(sound->button, true, 1.0f);
    runtime().loadScene("GameScene");
}
