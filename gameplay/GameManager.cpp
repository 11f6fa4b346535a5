/*
 * Runs one game from field building to its end. At start it fills the field from a quest level's
 * records or by random draws, then moves the state from Prepare to Playing; the shoot button then
 * fires from the one clock that shootingClock() finds and removes that clock. Hits come back
 * through the effect handlers, while an ending arrives as a flag that onUpdate turns into a state
 * change. In endless mode listClockPosition ties these steps together: a grid point is entered
 * when a clock is placed there and taken out when that clock fires. State changes go through
 * setGameState, which tells telemetry, subscribers and the play log in that order.
 */
#include "gameplay/GameManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/ProgrammerError.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"
#include "gameplay/LevelSource.h"
#include "gameplay/ListPick.h"
#include "gameplay/PlayLog.h"
#include "gameplay/QuestProgress.h"
#include "support/CoinManager.h"
#include "support/PlayerNotice.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"

engine::Event<GameState, GameState> GameManager::GameStateChanged{[](GameState, GameState) {}};
GameMode GameManager::gameMode = GameMode::Endless;
int GameManager::levelLoaded = 1;
int GameManager::gameCount_ = 0;

namespace {

// Compares coordinates exactly. This works because the listed positions are read from the grid
// points themselves, so a point must not move while it is listed.
bool contains(const std::vector<engine::Vec2>& list, engine::Vec2 p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

}  // namespace

// Clearing the event drops the handlers of every subscriber, so whoever still needs state changes
// must subscribe again afterwards.
void GameManager::resetStatics() {
    GameStateChanged.clear();
    GameStateChanged.subscribe([](GameState, GameState) {});
    gameMode = GameMode::Endless;
    levelLoaded = 1;
    gameCount_ = 0;
}

void GameManager::setGameState(GameState state) {
    // Setting the current state again is silent. The Prepare set in onStart therefore raises
    // nothing on a fresh manager, whose state_ already starts there.
    if (state == state_) return;
    GameState previous = state_;
    // Stored before the event is raised, so a handler that asks gameState() already gets the new
    // state.
    state_ = state;
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled())
        telemetry.emit("state", {{"to", toString(state)}, {"from", toString(previous)}});
    GameStateChanged.invoke(state, previous);
    if (gameEnvironment == GameEnvironment::PLAY)
        if (PlayLog* log = runtime().services().find<PlayLog>())
            log->stateChanged(runtime(), state);
}

void GameManager::onBuilt() {
    // Pairs each field's name with its address so that one pass can report all the gaps together,
    // for example "bulletTemplate, wallClockTemplate", instead of stopping at the first.
    const std::pair<const char*, const engine::TemplatePtr*> templates[] = {
        {"bulletTemplate", &bulletTemplate},
        {"normalClockTemplate", &normalClockTemplate},
        {"bigBulletClockTemplate", &bigBulletClockTemplate},
        {"fillGridClockTemplate", &fillGridClockTemplate},
        {"speedUpClockTemplate", &speedUpClockTemplate},
        {"speedDownClockTemplate", &speedDownClockTemplate},
        {"wallClockTemplate", &wallClockTemplate},
        {"passLevelWithStarParticle", &passLevelWithStarParticle},
        {"passLevelParticle", &passLevelParticle},
        {"gameOverParticle", &gameOverParticle},
    };
    std::string missing;
    // Two tests per entry: the pointer must be set, and what it points to must itself test true.
    // The order matters, since the second test dereferences the first.
    for (const auto& [name, tmpl] : templates)
        if (!*tmpl || !**tmpl) missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        engine::programmerError("GAME: the game manager on '" + object().name() +
                                "' was built without " + missing +
                                ": set its templates in the scene builder (GameField::applyTo "
                                "sets them all)");
    // The editor is exempt because onStart takes its colour from the camera there and never draws
    // from the palette.
    if (gameEnvironment == GameEnvironment::PLAY && colors.empty())
        engine::programmerError("GAME: the game manager on '" + object().name() +
                                "' has no colours to pick from: fill GameManager::colors in the "
                                "scene builder (GameField::applyTo sets the palette)");
}

void GameManager::onCreate() {
    if (gameEnvironment == GameEnvironment::PLAY)
        if (PlayLog* log = runtime().services().find<PlayLog>()) log->managerCreated(runtime());
    // Drawn here so that the colour is settled before onStart paints the camera background with
    // it.
    if (gameEnvironment == GameEnvironment::PLAY && !colors.empty())
        color = colors[ListPick::index(random(), colors.size())];
}

void GameManager::onStart() {
    setGameState(GameState::Prepare);
    if (walls) walls->setActive(false);
    // Started ahead of the editor's early return, so shooting opens after clockScaleUpTime in both
    // environments.
    startRoutine(WaitForClockScaleUp());
    engine::Camera* camera = engine::Camera::main(scene());
    // The play-test uses the clocks already in the scene and leaves the state at Prepare. Shots
    // still go, since HandleShootButton refuses only Paused, but SetPaused has no effect because
    // it needs Playing.
    if (gameEnvironment == GameEnvironment::LEVEL_EDITOR) {
        if (camera) color = camera->backgroundColor;
        for (ClockController* clock : scene().findAll<ClockController>()) clock->UpdateClockState();
        return;
    }
    if (Brenvik::ScoreManager::Instance()) Brenvik::ScoreManager::Instance()->Reset();
    if (camera) camera->backgroundColor = color;
    if (gameMode == GameMode::Quest) {
        // On failure the state stays Prepare, so no subscriber hears of a game that has no field.
        if (!startQuest()) return;
    } else {
        startEndless();
    }
    // Comes after the field is built, so handlers of Playing can already count on its clocks.
    setGameState(GameState::Playing);
}

// Loads the level before touching the field, so a missing or broken record leaves no half-built
// game. Only std::runtime_error and its subclasses count as a broken record; other exceptions pass
// through to the caller.
bool GameManager::startQuest() {
    std::optional<LevelData> level;
    std::string problem;
    bool shared = false;
    try {
        // The runtime's level source (the program sets it); without one there are no levels.
        if (LevelSource* source = runtime().services().find<LevelSource>()) {
            level = source->level(levelLoaded);
            shared = source->practiceOnly(levelLoaded);
        }
        // Covers both a run without a level source and a source that returns no level.
        if (!level) problem = "it is not in the level file";
    } catch (const std::runtime_error& e) {
        problem = std::string("its record is broken: ") + e.what();
    }
    if (!level) {
        // The field stays empty and the player is taken back to the menu, which says why.
        const std::string line =
            "Level " + std::to_string(levelLoaded) + " cannot be played: " + problem;
        engine::Log::shared().warning("GAME: " + line + "; back to the menu");
        Brenvik::PlayerNotice::of(runtime()).show(line);
        auto& telemetry = runtime().telemetry();
        if (telemetry.enabled())
            telemetry.emit("levelProblem", {{"level", levelLoaded}, {"problem", problem}});
        // Without a scene of that name the game stays on the empty field, with the notice already
        // handed over.
        if (runtime().hasScene("FirstScene")) runtime().loadScene("FirstScene");
        return false;
    }
    getStarTime = level->getStarTime;
    // Without a progress store practice_ keeps its initial false; SaveLevelResult then finds no
    // store either and only logs a warning.
    if (const QuestProgress* progress = runtime().services().find<QuestProgress>())
        practice_ = !progress->IsOpen(runtime().prefs(), levelLoaded);
    // A shared level is practice even when its number is open: with shared true and IsOpen true
    // this gives false || true, so nothing is recorded.
    practice_ = practice_ || shared;
    if (practice_) {
        Brenvik::PlayerNotice::tell(runtime(),
                                    shared ? "A shared level: practice, nothing is recorded"
                                           : "Level " + std::to_string(levelLoaded) +
                                                 " is not open yet: practice, nothing is recorded");
        auto& telemetry = runtime().telemetry();
        if (telemetry.enabled()) telemetry.emit("practice", {{"level", levelLoaded}});
    }
    // Each record says itself whether its clock shoots, so no shooting clock is drawn at random
    // here, unlike in startEndless.
    for (const ClockData& record : level->listClockData) CreateClockByClockData(record);
    return true;
}

void GameManager::startEndless() {
    engine::Object& root = object();
    // Children that share a position count once, because listClockPosition can hold that position
    // only once through the random draws.
    std::vector<engine::Vec2> distinct;
    for (engine::Object* point : root.children())
        if (!contains(distinct, point->position().xy())) distinct.push_back(point->position().xy());
    // Too few distinct grid points would make the selection below endless: use those there are.
    int target = maxClockNumber;
    // With 12 distinct points and maxClockNumber 15, the mistake is reported and the field gets 12
    // clocks.
    if (static_cast<int>(distinct.size()) < target) {
        engine::programmerError(
            "GAME: the game manager on '" + object().name() + "' has " +
            std::to_string(distinct.size()) + " distinct grid points for maxClockNumber " +
            std::to_string(maxClockNumber) +
            " clocks: add grid points as its children in the "
            "scene builder (GameField::addGridPoints), or lower maxClockNumber; placing " +
            std::to_string(distinct.size()));
        target = static_cast<int>(distinct.size());
    }
    // The same draws as a refill: a child index until a position not yet taken.
    while (static_cast<int>(listClockPosition.size()) < target) GetRandomClockPosition();
    // All positions are drawn before the first template, scale, direction or speed. Merging the
    // two loops would give a different field for the same random sequence.
    for (int i = 0; i < target; ++i) {
        engine::TemplatePtr tmpl = GetRandomClockTemplate();
        CreateClockByPosition(listClockPosition[static_cast<size_t>(i)], tmpl);
    }
    // Has to follow the loop, since it picks among the clocks found in the scene.
    RandomAShootingClock();
}

// stopCheck lets one ending through and ignores the flags until ResumeAfterMiss clears it. When
// both flags are up in the same frame, gameOver wins because it is tested first.
void GameManager::onUpdate() {
    if (gameOver && !stopCheck) {
        stopCheck = true;
        setGameState(GameState::GameOver);
        if (gameEnvironment == GameEnvironment::PLAY && Brenvik::SoundManager::Instance()) {
            Brenvik::SoundManager& sounds = *Brenvik::SoundManager::Instance();
            sounds.PlaySound(sounds.gameOver, true, 1.0f);
        }
        for (ClockController* clock : scene().findAll<ClockController>())
            clock->ScaleDownAndDestroy();
    } else if (passLevel && !stopCheck) {
        stopCheck = true;
        setGameState(GameState::LevelCompleted);
    }
}

// The flags are cleared before the state changes, so handlers of Playing see no ending pending.
// Clearing stopCheck also rearms onUpdate for the next miss or pass. Clocks are not restored here.
void GameManager::ResumeAfterMiss() {
    gameOver = false;
    passLevel = false;
    stopCheck = false;
    setGameState(GameState::Playing);
}

// Each direction checks the state it leaves, so a pause after the game has ended is ignored and a
// stray resume cannot turn Prepare or GameOver into Playing.
void GameManager::SetPaused(bool paused) {
    if (paused && state_ == GameState::Playing) setGameState(GameState::Paused);
    if (!paused && state_ == GameState::Paused) setGameState(GameState::Playing);
}

engine::Routine GameManager::WaitForClockScaleUp() {
    engine::Seconds wait{clockScaleUpTime};
    co_await wait;
    // Nothing closes shooting again once it is open, which is why a pause has to be checked
    // separately in HandleShootButton.
    allowShooting = true;
}

const engine::TemplatePtr& GameManager::GetClock(ClockType clockType) const {
    switch (clockType) {
        case ClockType::BIG_BULLET:
            return bigBulletClockTemplate;
        case ClockType::FILL_GRID:
            return fillGridClockTemplate;
        case ClockType::SPEED_UP:
            return speedUpClockTemplate;
        case ClockType::SPEED_DOWN:
            return speedDownClockTemplate;
        case ClockType::WALL:
            return wallClockTemplate;
        // NORMAL lands here, and so does any value outside the enum, for instance from a level
        // record.
        default:
            return normalClockTemplate;
    }
}

// Draws in stages: special or not, which kind, then whether that kind is kept. With every
// frequency at 0.5 and even draws, each special kind comes up with 0.5 x 1/5 x 0.5 = 0.05, so
// about a quarter of the clocks are special and the rest normal.
engine::TemplatePtr GameManager::GetRandomClockTemplate() {
    if (random().value() >= unNormalClockFrequency) return normalClockTemplate;
    // This numbering is the draw's own: 3 is SPEED_DOWN, 4 SPEED_UP.
    struct Candidate {
        ClockType type;
        float frequency;
    };
    const Candidate candidates[5] = {{ClockType::BIG_BULLET, bigBulletClockFrequency},
                                     {ClockType::FILL_GRID, fillGridClockFrequency},
                                     {ClockType::SPEED_DOWN, speedDownClockFrequency},
                                     {ClockType::SPEED_UP, speedUpClockFrequency},
                                     {ClockType::WALL, wallClockFrequency}};
    // The upper bound is exclusive: draws of 1 to 5 become indexes 0 to 4. A new candidate needs
    // both the array size and this bound raised.
    const Candidate& candidate = candidates[random().range(1, 6) - 1];
    if (random().value() <= candidate.frequency) return GetClock(candidate.type);
    return normalClockTemplate;
}

// The returned point is already marked as occupied, so the caller must put a clock there or the
// point stays blocked.
std::optional<engine::Vec2> GameManager::GetRandomClockPosition() {
    engine::Object& root = object();
    bool anyFree = false;
    // Proves that a free point exists before the open-ended loop below starts. It also covers a
    // manager without children, for which the index range would be empty.
    for (engine::Object* point : root.children())
        if (!contains(listClockPosition, point->position().xy())) anyFree = true;
    if (!anyFree) return std::nullopt;
    const int childCount = static_cast<int>(root.childCount());
    // Draws again whenever the point is taken. With 1 of 16 points free this needs 16 draws on
    // average, so the cost rises as the field fills.
    for (;;) {
        engine::Vec2 p =
            root.child(static_cast<size_t>(random().range(0, childCount)))->position().xy();
        if (!contains(listClockPosition, p)) {
            listClockPosition.push_back(p);
            return p;
        }
    }
}

void GameManager::CreateClockByClockData(ClockData o) {
    const engine::TemplatePtr& tmpl = GetClock(o.clockType);
    if (!tmpl) return;
    engine::Object& clockObject = scene().instantiate(*tmpl, engine::Vec3(o.position, 0.0f));
    clockObject.setLocalScale({o.scale.x, o.scale.y, 0.0f});
    ClockController* clock = clockObject.get<ClockController>();
    if (!clock) return;
    clock->arrowRotatingDirection = o.arrowRoratingDirection;
    clock->arrowRotatingSpeed = o.arrowRotatingSpeed;
    clock->isShootingClock = o.isShootingClock;
    // Sent after the record's values are copied in, because the event reports direction, speed and
    // the shooting flag from the clock.
    emitClockCreated(*clock);
    // In the editor this is left to onStart, which updates every clock it finds there.
    if (gameEnvironment == GameEnvironment::PLAY) clock->UpdateClockState();
}

// Leaves listClockPosition alone; marking the point is up to the caller. Scale, direction and
// speed are drawn in this fixed order, which a repeatable random sequence depends on.
void GameManager::CreateClockByPosition(engine::Vec2 pos, engine::TemplatePtr clockTemplate) {
    if (!clockTemplate) return;
    engine::Object& clockObject = scene().instantiate(*clockTemplate, engine::Vec3(pos, 0.0f));
    float s = random().range(minClockScale, maxClockScale);
    clockObject.setLocalScale({s, s, 0.0f});
    ArrowRotatingDirection direction = random().value() > 0.5f
                                           ? ArrowRotatingDirection::COUNTER_CLOCKWISE
                                           : ArrowRotatingDirection::CLOCKWISE;
    float speed = random().range(minRotatingSpeed, maxRotatingSpeed);
    ClockController* clock = clockObject.get<ClockController>();
    if (!clock) return;
    clock->arrowRotatingDirection = direction;
    clock->arrowRotatingSpeed = speed;
    // Sent before the grow-in begins, so the reported scale is the full size just drawn.
    emitClockCreated(*clock);
    clock->ScaleClockUp();
    clock->UpdateClockState();
}

// Raises the flag on one clock and lowers it on none, so it suits a field where no clock is
// shooting yet.
void GameManager::RandomAShootingClock() {
    std::vector<ClockController*> clocks = scene().findAll<ClockController>();
    if (clocks.empty()) return;
    ClockController* chosen =
        clocks[static_cast<size_t>(random().range(0, static_cast<int>(clocks.size())))];
    chosen->isShootingClock = true;
    // Needed after the flag changes: a clock showing a new state advances clockStates_, and
    // without that shootingClock() could go on returning its kept answer.
    chosen->UpdateClockState();
}

// The delay also lets the clocks that HandleFillGridEvent removed leave the scene; picked at once,
// the shooter could be one of them.
engine::Routine GameManager::WaitAndRandomAShootingClock() {
    engine::Seconds wait{clockScaleUpTime};
    co_await wait;
    RandomAShootingClock();
}

ClockController* GameManager::shootingClock() const {
    // Which clock shoots changes only with a clock's state (UpdateClockState) or the clocks
    // present (the revision); the kept one stops shooting when its removal is asked for.
    if (shooterRevision_ == scene().revision() && shooterStates_ == clockStates_) {
        ClockController* kept = shooter_.get();
        // With both counters unchanged, an empty reference is a valid answer too: the last scan
        // found no shooter, so there is no need to scan again.
        if (!kept) return nullptr;
        if (kept->isShootingClock && !kept->object().destroyRequested()) return kept;
    }
    ClockController* shooter = nullptr;
    scene().forEach<ClockController>([&shooter](ClockController* clock) {
        // The first match in scene order wins; the test on shooter keeps later ones from replacing
        // it.
        if (!shooter && clock->isShootingClock && !clock->object().destroyRequested())
            shooter = clock;
    });
    shooter_ = shooter;
    shooterRevision_ = scene().revision();
    shooterStates_ = clockStates_;
    return shooter;
}

void GameManager::HandleShootButton() {
    if (state_ == GameState::Paused) return;
    // The log is asked before allowShooting is checked, so it also hears of presses made too
    // early. It can refuse a press, which then has no effect.
    if (gameEnvironment == GameEnvironment::PLAY)
        if (PlayLog* log = runtime().services().find<PlayLog>();
            log && !log->shootPressed(runtime()))
            return;
    if (!allowShooting) return;
    ClockController* shooter = shootingClock();
    // Nothing has been changed up to here, so a press without a shooter costs no big bullet and no
    // clock.
    if (!shooter || !bulletTemplate) return;

    engine::Vec2 tip = shooter->BulletPosition();
    engine::Vec2 direction = shooter->ShootingDirection();
    engine::Object& bullet = scene().instantiate(*bulletTemplate, engine::Vec3(tip, 0.0f));
    if (auto* controller = bullet.get<BulletController>()) controller->movingDirection = direction;

    // The count is loaded by ordinary shots and spent during a series. With bigBulletTime 5, an
    // ordinary shot loads 5; once the flag is up, five shots are enlarged while the count runs
    // from 5 to 0. The sixth has normal size and ends the series, and the seventh loads 5 again.
    if (isBigBulletClock && bigBulletTimeTemp != 0) {
        --bigBulletTimeTemp;
        bullet.setLocalScale(bullet.localScale() * bigBulletScaleUp);
    } else if (isBigBulletClock) {
        isBigBulletClock = false;
    } else {
        bigBulletTimeTemp = bigBulletTime;
    }

    auto& telemetry = runtime().telemetry();
    // Comes after the scaling above, so bulletScale is the size the bullet really flies with.
    if (telemetry.enabled())
        telemetry.emit("shot", {{"clock", shooter->clockId()},
                                {"x", tip.x},
                                {"y", tip.y},
                                {"dx", direction.x},
                                {"dy", direction.y},
                                {"bulletScale", bullet.localScale().x}});

    if (gameMode == GameMode::Endless && gameEnvironment == GameEnvironment::PLAY) {
        // Counted before the shooter goes: it still stands until the end of the frame.
        int present = 0;
        scene().forEach<ClockController>([&present](const ClockController*) { ++present; });
        // The shooter is part of the count. With a limit of 15, a shot from 15 clocks adds none
        // and leaves 14; a shot from 14 adds one, and the shooter's departure makes it 14 again.
        if (present < maxClockNumber) {
            std::optional<engine::Vec2> pos = GetRandomClockPosition();
            // With every grid point taken there is no refill, and the shot goes on as usual.
            if (pos) {
                engine::TemplatePtr tmpl = GetRandomClockTemplate();
                CreateClockByPosition(*pos, tmpl);
            }
        }
        // Freed only now, so the clock added above never stands where the shooter stood.
        engine::Vec2 shooterPos = shooter->object().position().xy();
        auto it = std::find(listClockPosition.begin(), listClockPosition.end(), shooterPos);
        if (it != listClockPosition.end()) listClockPosition.erase(it);
    }
    // Last, because the steps above still read the shooter. From here on destroyRequested keeps
    // shootingClock() from returning it, so a second press in this frame cannot fire it again.
    scene().destroy(shooter->object());
}

// Only raises the flag. The number of enlarged shots is whatever bigBulletTimeTemp holds, so a hit
// during a running series does not add to it.
void GameManager::HandleBigBulletEvent() {
    isBigBulletClock = true;
    emitEffect("BIG_BULLET");
}

void GameManager::HandleFillGridEvent() {
    emitEffect("FILL_GRID");
    // Emptied before the loop below enters every point, or old entries would remain as duplicates
    // and keep points blocked after their clocks fire.
    if (gameMode == GameMode::Endless) listClockPosition.clear();
    for (ClockController* clock : scene().findAll<ClockController>())
        scene().destroy(clock->object());
    std::vector<engine::Object*> points = object().children();
    // Every grid point gets a clock, whatever maxClockNumber says. With 20 points and a limit of
    // 15, shots add no clock until fewer than 15 are present.
    for (engine::Object* point : points) {
        engine::Vec2 p = point->position().xy();
        CreateClockByPosition(p, normalClockTemplate);
        if (gameMode == GameMode::Endless) listClockPosition.push_back(p);
    }
    startRoutine(WaitAndRandomAShootingClock());
}

// Affects the clocks present now; those created later draw their own speed between the two limits.
void GameManager::HandleChangeSpeedEvent(bool isTurnDown) {
    emitEffect(isTurnDown ? "SPEED_DOWN" : "SPEED_UP");
    for (ClockController* clock : scene().findAll<ClockController>())
        clock->arrowRotatingSpeed = isTurnDown ? minRotatingSpeed : maxRotatingSpeed;
}

void GameManager::HandleWallEvent() {
    emitEffect("WALL");
    startRoutine(ShowWalls());
}

engine::Routine GameManager::ShowWalls() {
    if (walls) walls->setActive(true);
    engine::Seconds wait{static_cast<double>(showWallsTime)};
    co_await wait;
    // Tested again because the walls may have gone during the wait.
    if (walls) walls->setActive(false);
}

void GameManager::SaveLevelResult(bool withStar) {
    if (practice_) return;
    QuestProgress* progress = runtime().services().find<QuestProgress>();
    if (!progress) {
        engine::Log::shared().warning("GAME: this run keeps no quest progress; level " +
                                      std::to_string(levelLoaded) + "'s result is not recorded");
        return;
    }
    // The solved list, the star list, the highest level and the first-star coin go together or
    // not at all; a store that fails is reported by the store itself and play goes on.
    engine::Prefs& prefs = runtime().prefs();
    // The coin is added inside the transaction so that it shares the fate of the progress it
    // rewards.
    prefs.transaction([&] {
        if (progress->SaveLevelResult(prefs, levelLoaded, withStar) &&
            Brenvik::CoinManager::Instance())
            Brenvik::CoinManager::Instance()->AddCoins(1);
    });
    // A transaction undone takes the coin back: the balance shown is the one stored.
    if (withStar && Brenvik::CoinManager::Instance()) Brenvik::CoinManager::Instance()->Reset();
}

void GameManager::emitClockCreated(const ClockController& clock) const {
    auto& telemetry = runtime().telemetry();
    if (!telemetry.enabled()) return;
    engine::Vec3 p = clock.object().position();
    telemetry.emit("clock", {{"id", clock.clockId()},
                             {"type", toString(clock.clockType)},
                             {"x", p.x},
                             {"y", p.y},
                             {"scale", clock.object().localScale().x},
                             {"direction", toString(clock.arrowRotatingDirection)},
                             {"speed", clock.arrowRotatingSpeed},
                             {"shooting", clock.isShootingClock}});
}

// The handlers call this before they change anything, so in the event stream a FILL_GRID effect
// comes ahead of the clocks it creates.
void GameManager::emitEffect(const char* type) const {
    auto& telemetry = runtime().telemetry();
    if (telemetry.enabled()) telemetry.emit("effect", {{"type", type}});
}
