/*
 * Runs the play screen by polling: onStart sets which widgets show for the environment and game
 * mode, and onUpdate watches the game manager's gameOver and passLevel flags until one of them
 * opens an end panel. stopCheck latches that panel, so its texts and buttons are set up once and
 * not every frame. The star countdown runs beside this as a routine that works on this object's
 * own fields through pointers. The button handlers either load a scene or, through RetryLastShoot,
 * put the same game back in play from the clock records the manager holds.
 */
#include "screens/GameplayUI.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSource.h"
#include "gameplay/ListPick.h"
#include "gameplay/QuestProgress.h"
#include "levels/LevelFileError.h"
#include "screens/StarCountdown.h"
#include "support/ScoreManager.h"

namespace {

// An empty reference is skipped, so callers need no check of their own for a widget the scene
// leaves unset.
template <class T>
void setShown(const engine::Ref<T>& widget, bool shown) {
    if (T* w = widget.get()) w->object().setActive(shown);
}

void setShown(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

// An empty reference counts as not shown, which lets emitPanel dereference a label right after
// this test.
template <class T>
bool shown(const engine::Ref<T>& widget) {
    T* w = widget.get();
    return w && w->object().activeSelf();
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// The whole text as a number ('.' decimal point), or nothing.
bool parseSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use, so "7.35" passes while "7.35s" leaves end
    // short of the terminator and is refused. It also reads "inf" and "nan", hence the finite
    // check.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

void GameplayUI::onStart() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // In the editor just the countdown and the retry button are handled here; the other widgets
    // keep the state the scene gave them.
    if (gm->gameEnvironment == GameEnvironment::LEVEL_EDITOR) {
        countdown_ = startRoutine(CountDownGetStarTime());
        setShown(btnRetry, false);
        return;
    }
    if (GameManager::gameMode == GameMode::Quest) {
        setShown(imgCrown, false);
        setShown(txtBestScore, false);
        setShown(txtScore, false);
        setShown(imgStar, true);
        setShown(txtGetStarTime, true);
        setShown(txtLevel, true);
        setText(txtLevel, std::to_string(GameManager::levelLoaded));
        // The handle is kept so that RetryLastShoot can stop this countdown before it starts
        // another.
        countdown_ = startRoutine(CountDownGetStarTime());
    } else {
        setShown(imgCrown, true);
        setShown(txtBestScore, true);
        setShown(txtScore, true);
        setShown(txtLevel, false);
        setShown(txtGetStarTime, false);
        setShown(imgStar, false);
    }
    // From here on both modes share the setup: the end panel's widgets start hidden, and the panel
    // methods turn on what they need.
    setShown(gameButtons, true);
    setShown(txtFinalScoreLabel, false);
    setShown(txtFinalScoreValue, false);
    setShown(txtLevelComplete, false);
    setShown(txtRandomText, false);
    setShown(btnNext, false);
    setShown(btnRetry, false);
    setShown(btnRetryForStar, false);
    setShown(btnRetryLastShoot, false);
    setShown(btnShare, false);
    setShown(shareUI, false);
}

void GameplayUI::onUpdate() {
    GameManager* gm = gameManager.get();
    if (!gm) return;
    // stopCheck is not used on this path, so the block repeats each frame after the end; setting
    // the same states again changes nothing.
    if (gm->gameEnvironment == GameEnvironment::LEVEL_EDITOR) {
        if (gm->gameOver || gm->passLevel) {
            stopCountTime = true;
            setShown(btnShoot, false);
            setShown(btnRetry, true);
        }
        return;
    }
    if (Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get()) {
        setText(txtScore, std::to_string(score->Score()));
        setText(txtBestScore, std::to_string(score->HighScore()));
    }
    // A loss is tested first, so if both flags are set the game over panel is the one shown.
    if (gm->gameOver && !stopCheck)
        showGameOverPanel();
    else if (gm->passLevel && !stopCheck)
        showLevelCompletePanel();
}

void GameplayUI::showGameOverPanel() {
    GameManager& gm = *gameManager;
    // Stops the star clock with the game; RetryLastShoot later sets this back to starLost_.
    stopCountTime = true;
    stopCheck = true;
    setShown(txtLevel, false);
    setShown(txtScore, false);
    if (GameManager::gameMode == GameMode::Endless) {
        setShown(txtRandomText, false);
        setShown(txtLevelComplete, false);
        setShown(txtFinalScoreLabel, true);
        if (Brenvik::ScoreManager::Instance())
            setText(txtFinalScoreValue, std::to_string(Brenvik::ScoreManager::Instance()->Score()));
        setShown(txtFinalScoreValue, true);
        if (gm.enablePremiumFeatures) setShown(btnShare, true);
    } else {
        setShown(txtFinalScoreLabel, false);
        setShown(txtFinalScoreValue, false);
        setText(txtRandomText, randomMessage(gm.gameOverTexts));
        setShown(txtRandomText, true);
        setShown(txtLevelComplete, false);
        setShown(btnShare, false);
    }
    setShown(btnShoot, false);
    setShown(btnNext, false);
    setShown(btnRetry, true);
    // Resuming before the missed shot is offered once per game, so an endless score stays the
    // score of one run of shots with at most one second chance; after a second miss only the
    // full retry is left.
    setShown(btnRetryLastShoot, !retryLastShootUsed_ && !gm.listClocksData.empty());
    // Comes last because emitPanel reports the labels and buttons as they stand at the call.
    emitPanel("gameOver");
}

void GameplayUI::showLevelCompletePanel() {
    GameManager& gm = *gameManager;
    stopCheck = true;
    setShown(txtLevel, false);
    setShown(txtScore, false);
    setText(txtRandomText,
            randomMessage(isCompleteWithStar ? gm.passLevelWithStarTexts : gm.passLevelTexts));
    // The message is still drawn, so a practice run leaves the same random numbers.
    if (gm.practice()) setText(txtRandomText, "Practice: not recorded");
    setText(txtLevelComplete,
            "Level " + std::to_string(GameManager::levelLoaded) + " Completed!!!");
    setShown(txtLevelComplete, true);
    setShown(txtRandomText, true);
    setShown(txtFinalScoreLabel, false);
    setShown(txtFinalScoreValue, false);
    setShown(btnShoot, false);
    setShown(btnRetry, false);
    setShown(btnRetryLastShoot, false);
    setShown(btnNext, true);
    if (gm.enablePremiumFeatures) setShown(btnShare, true);
    // This button is not hidden here when the star was won; it relies on onStart having hidden it.
    if (!isCompleteWithStar) setShown(btnRetryForStar, true);
    emitPanel("levelComplete");
}

// An empty list gives an empty text and returns before the random source is touched.
std::string GameplayUI::randomMessage(const std::vector<std::string>& list) {
    if (list.empty()) return "";
    return list[ListPick::index(random(), list.size())];
}

engine::Routine GameplayUI::CountDownGetStarTime() {
    // The routine gets the addresses of these fields, so a change to stopCountTime here reaches a
    // countdown that is already running, and this object has to outlive the routine.
    return StarCountdown::run(
        {&time(), &getStarTime, &stopCountTime, &starLost_, gameManager, txtGetStarTime, imgStar});
}

void GameplayUI::HandleBackButton() { runtime().loadScene("FirstScene"); }

void GameplayUI::HandleNextButton() {
    // After the last level there is nothing to go to: the panel says the quest is done. A next
    // level whose record is broken is still started, so that its start says what is wrong.
    bool exists = true;
    try {
        LevelSource* source = runtime().services().find<LevelSource>();
        // With no level source registered the next level is taken to exist, and the scene is
        // loaded again.
        exists = !source || source->level(GameManager::levelLoaded + 1).has_value();
    } catch (const LevelFileError&) {
    }
    if (!exists) {
        // Only a quest with every level solved is complete; else the way goes back to the grid.
        bool everySolved = true;
        // Stops at the first unsolved level: with level 3 just played and level 2 unsolved, n = 2
        // ends the loop and the text is "That was the last level". Without a progress service the
        // flag stays true.
        if (const QuestProgress* progress = runtime().services().find<QuestProgress>())
            for (int n = 1; n <= GameManager::levelLoaded && everySolved; ++n)
                everySolved = progress->IsSolved(runtime().prefs(), n);
        setText(txtLevelComplete,
                everySolved ? "Every level is complete!" : "That was the last level");
        setText(txtRandomText, everySolved ? "Well played" : "Unsolved levels remain");
        setShown(btnNext, false);
        setShown(btnRetryForStar, false);
        emitPanel("questComplete");
        return;
    }
    // levelLoaded is static and so outlives the scene; it must be raised before the reload, since
    // the new scene's onStart reads it.
    GameManager::levelLoaded += 1;
    runtime().reloadScene();
}

void GameplayUI::HandleRetryButton() { runtime().reloadScene(); }

void GameplayUI::HideShareUI() { setShown(shareUI, false); }

void GameplayUI::HandleRetryLastShootButton() {
    GameManager* gm = gameManager.get();
    // The field is rebuilt from listClocksData, so with no records there is nothing to resume. The
    // flag set below makes a second press do nothing.
    if (!gm || retryLastShootUsed_ || !gm->gameOver || gm->listClocksData.empty()) return;
    retryLastShootUsed_ = true;
    RetryLastShoot();
}

// Undoes the end panel and then restores the game in a fixed order: resume the manager, clear the
// old clocks, create the recorded ones, and restart the countdown from the time on its label.
void GameplayUI::RetryLastShoot() {
    GameManager& gm = *gameManager;
    setShown(btnShoot, true);
    setShown(btnRetry, false);
    setShown(btnRetryLastShoot, false);
    setShown(btnShare, false);
    setShown(txtRandomText, false);
    setShown(txtLevelComplete, false);
    setShown(txtFinalScoreLabel, false);
    setShown(txtFinalScoreValue, false);
    const bool quest = GameManager::gameMode == GameMode::Quest;
    setShown(txtScore, !quest);
    setShown(txtLevel, quest);
    gm.ResumeAfterMiss();
    // A star already lost before the miss stays lost.
    stopCountTime = starLost_;
    // Lets onUpdate open an end panel again; a gameOver flag still set at the next update would
    // bring the panel straight back.
    stopCheck = false;
    // The lost field is still shrinking out; take it away now so that it neither counts as
    // present nor catches the next bullet.
    for (ClockController* clock : scene().findAll<ClockController>())
        scene().destroyImmediate(clock->object());
    // Has to follow the sweep above, which takes every clock it finds and would remove the new
    // ones too.
    for (const ClockData& record : gm.listClocksData) gm.CreateClockByClockData(record);
    float shown = 0.0f;
    // The label still holds the running second, which the counter has already taken off. "7.35" is
    // rounded up to 8, so the star time resumes at a whole second; a text that does not parse
    // leaves the manager's value alone.
    if (txtGetStarTime && parseSeconds(txtGetStarTime->text, shown))
        gm.getStarTime = std::ceil(shown);
    if (quest && !starLost_) {
        // Without this the old routine and the new one would both work on the same getStarTime.
        stopRoutine(countdown_);
        countdown_ = startRoutine(CountDownGetStarTime());
    }
    // Cleared last, since the loop above reads the records.
    gm.listClocksData.clear();
}

void GameplayUI::emitPanel(const char* panel) const {
    auto& telemetry = runtime().telemetry();
    if (!telemetry.enabled()) return;
    engine::TelemetryValue texts = engine::TelemetryValue::record();
    const std::pair<const char*, const engine::Ref<engine::Text>*> labels[] = {
        {"levelComplete", &txtLevelComplete},
        {"randomText", &txtRandomText},
        {"finalScoreLabel", &txtFinalScoreLabel},
        {"finalScoreValue", &txtFinalScoreValue}};
    // A label left over from an earlier state is not reported, because just the active ones are
    // added.
    for (const auto& [name, label] : labels)
        if (shown(*label)) texts.set(name, (*label)->text);
    engine::TelemetryValue buttons = engine::TelemetryValue::list();
    const std::pair<const char*, const engine::Ref<engine::Button>*> controls[] = {
        {"retry", &btnRetry},
        {"next", &btnNext},
        {"retryForStar", &btnRetryForStar},
        {"retryLastShot", &btnRetryLastShoot},
        {"share", &btnShare},
        {"back", &btnBack}};
    for (const auto& [name, button] : controls)
        if (shown(*button)) buttons.push(name);
    telemetry.emit(
        "panel",
        {{"panel", panel}, {"texts", texts}, {"buttons", buttons}, {"star", isCompleteWithStar}});
}
