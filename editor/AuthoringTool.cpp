/*
 * Carries out the authoring commands on the session's draft and lays the scene's clocks out again
 * from it, so the draft is the source and the scene a copy. Edits check their input first and then
 * go through change(), which handles history, scene, proof and status in one place; undo and redo
 * restore the draft and repeat that follow-up themselves. Storing runs the other way: save and
 * overwrite let the level store work on the scene, so the store's rules, the proof, the star time
 * and a copy of the old file must all be settled before the write. Loading passes through the
 * scene into the draft and back. Refusals and successes alike end up in the session's status text.
 */
#include "editor/AuthoringTool.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "editor/EditorSession.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelFileError.h"
#include "levels/LevelManager.h"
#include "levels/ShareCode.h"
#include "levels/ShortNumber.h"
#include "scenes/LevelEditorScene.h"
#include "screens/LevelEditorUI.h"

namespace {

// Returns "" for a clock that may enter the draft, otherwise the first reason against it. The
// number of shooting clocks is not looked at here, since it concerns the whole draft and matters
// only when storing.
std::string clockProblem(const ClockData& c) {
    if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y))
        return "the position must be a finite number";
    // The range is tested as "not inside" instead of "outside": a comparison with NaN is false, so
    // NaN is refused here too. The speed check below relies on the same form.
    if (!(c.scale.x >= AuthoringTool::kMinScale && c.scale.x <= AuthoringTool::kMaxScale &&
          c.scale.y >= AuthoringTool::kMinScale && c.scale.y <= AuthoringTool::kMaxScale))
        return "the scale must be from " + shortNumber(AuthoringTool::kMinScale) + " to " +
               shortNumber(AuthoringTool::kMaxScale);
    if (!(c.arrowRotatingSpeed >= 0.0f && c.arrowRotatingSpeed <= LevelFile::kMaxSpeed))
        return "the speed must be from 0 to " + shortNumber(LevelFile::kMaxSpeed) +
               " degrees per second";
    const int type = static_cast<int>(c.clockType);
    // Relies on WALL being the last clock type; a type added after it would be refused until this
    // bound moves.
    if (type < 0 || type > static_cast<int>(ClockType::WALL)) return "unknown clock type";
    const int direction = static_cast<int>(c.arrowRoratingDirection);
    if (direction < 0 || direction > 1) return "unknown turning direction";
    return "";
}

// Runs after clockProblem, so the values are already known to be finite. The turning speed is
// passed through unrounded.
ClockData keptToPrecision(ClockData c) {
    c.position = {AuthoringTool::rounded(c.position.x), AuthoringTool::rounded(c.position.y)};
    c.scale = {AuthoringTool::rounded(c.scale.x), AuthoringTool::rounded(c.scale.y)};
    return c;
}

}  // namespace

float AuthoringTool::rounded(float value) {
    if (!std::isfinite(value)) return value;
    // Worked in double so that the last step picks the float nearest to the decimal: 1.5500001 /
    // 0.001 is about 1550.0001, rounds to 1550, and comes back as 1.55.
    const float r =
        static_cast<float>(std::round(static_cast<double>(value) / kPrecision) * kPrecision);
    // An input of -0.0004 rounds to -0, which compares equal to 0 and is therefore replaced by
    // plain 0.
    return r == 0.0f ? 0.0f : r;  // never -0 in the file
}

AuthoringTool::AuthoringTool(engine::Runtime& runtime)
    : runtime_(&runtime), session_(EditorSession::of(runtime.scene())) {
    // store() and gameManager() dereference their lookups without a test, so this check is their
    // precondition.
    if (!session_ || !runtime.scene().find<LevelManager>(true) ||
        !runtime.scene().find<GameManager>(true))
        throw std::logic_error("AuthoringTool: the loaded scene is not the editor scene");
}

// Looked up in the current scene on each call instead of being kept, because startTest and
// backToEdit load the scene again.
LevelManager& AuthoringTool::store() const { return *runtime_->scene().find<LevelManager>(true); }
GameManager& AuthoringTool::gameManager() const {
    return *runtime_->scene().find<GameManager>(true);
}

size_t AuthoringTool::clockCount() const { return session_->draft.listClockData.size(); }

bool AuthoringTool::validClock(int index) const {
    return index >= 0 && static_cast<size_t>(index) < clockCount();
}

engine::Vec2 AuthoringTool::snapped(engine::Vec2 p) const {
    // Without the grid a position is still kept to thousandths, so both paths return values the
    // level file can hold as written.
    if (!session_->snapToGrid) return {rounded(p.x), rounded(p.y)};
    // With the 0.05 grid, 1.23 / 0.05 is about 24.6, rounds to 25 and gives 1.25; the outer
    // rounded() removes the float noise of the multiplication.
    auto snap = [](float v) { return rounded(std::round(v / kGrid) * kGrid); };
    return {snap(p.x), snap(p.y)};
}

// Only proposes a place and changes nothing. Without a main camera the answer is the origin.
engine::Vec2 AuthoringTool::freePlace(float scale) const {
    const engine::Camera* camera = engine::Camera::main(runtime_->scene());
    if (!camera) return {};
    const engine::Vec2 centre = camera->object().position().xy();
    const float r = GameArt::kClockSize * 0.5f * scale;
    // Inside the view by a clock's radius, clear of every clock by a little more than touching.
    const engine::Vec2 lo = camera->viewportToWorld({0.0f, 0.0f, 0.0f}).xy() + engine::Vec2{r, r};
    const engine::Vec2 hi = camera->viewportToWorld({1.0f, 1.0f, 0.0f}).xy() - engine::Vec2{r, r};
    auto free = [&](engine::Vec2 p) {
        // In a view smaller than the clock, lo passes hi and no point can succeed, so the search
        // ends at the middle.
        if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return false;
        for (const ClockData& c : session_->draft.listClockData) {
            const float other = GameArt::kClockSize * 0.5f * std::max(c.scale.x, c.scale.y);
            // Clocks are treated as circles, the other one by its larger scale axis. Two clocks of
            // radius 1 need their centres at least 2.1 apart.
            if ((c.position - p).length() < r + other + 0.1f) return false;
        }
        return true;
    };
    // Rings of grid points around the middle, nearest first.
    constexpr float kStep = 0.25f;
    const engine::Vec2 middle = snapped(centre);
    // Ring 0 is the middle itself; ring 39, the last, reaches 9.75 units from it along each axis,
    // which bounds the search.
    for (int ring = 0; ring < 40; ++ring) {
        float best = -1.0f;
        engine::Vec2 found;
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                // Keeps only the border of the square, because the inner points were tried by
                // earlier rings: ring 2 tests 16 of its 25 points.
                if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                const engine::Vec2 p =
                    snapped(middle + engine::Vec2{static_cast<float>(i) * kStep,
                                                  static_cast<float>(j) * kStep});
                const float d = (p - centre).length();
                // Points of one ring differ in distance, 0.25 at a side of ring 1 but about 0.35
                // at its corner, so the whole ring is compared before one is chosen.
                if (free(p) && (best < 0.0f || d < best)) {
                    best = d;
                    found = p;
                }
            }
        if (best >= 0.0f) return found;
    }
    // Nothing was free within reach; a clock placed here may overlap others.
    return middle;
}

// Writes the reason to the session's status as well as the result, so it can be shown even when
// the caller ignores the result.
AuthoringTool::Result AuthoringTool::refused(const std::string& why) {
    session_->status = why;
    return {false, why, -1};
}

AuthoringTool::Result AuthoringTool::failed(const std::string& why) { return refused(why); }

// The shared path of the edits. It cannot refuse, so callers must validate before calling it. The
// message is built by the caller before `apply` runs and so describes the draft as it was then.
template <class Change>
AuthoringTool::Result AuthoringTool::change(const std::string& message, Change&& apply) {
    const LevelData before = session_->draft;
    apply(session_->draft);
    // Inside a gesture no step is recorded here; endGesture records the whole span once. The scene
    // and the proof still follow each single change.
    if (!session_->gestureStart) session_->history.record(before, session_->draft);
    syncScene();
    if (session_->proof.hasSolver()) session_->proof.request(session_->draft);
    session_->status = message;
    return {true, message, -1};
}

AuthoringTool::Result AuthoringTool::place(const ClockData& clock) {
    if (std::string why = clockProblem(clock); !why.empty()) return refused("place: " + why);
    // The count before the append is the index the new clock will have: with 3 clocks in the draft
    // it gets index 3 and is named "clock 4".
    const int index = static_cast<int>(clockCount());
    const ClockData kept = keptToPrecision(clock);
    Result r = change("placed " + clockName(index) + " (" + toString(clock.clockType) + ")",
                      [&](LevelData& d) { d.listClockData.push_back(kept); });
    session_->selected = index;
    r.number = index;
    return r;
}

AuthoringTool::Result AuthoringTool::move(int index, engine::Vec2 position) {
    if (!validClock(index)) return refused("there is no " + clockName(index));
    ClockData clock = session_->draft.listClockData[static_cast<size_t>(index)];
    clock.position = position;
    if (std::string why = clockProblem(clock); !why.empty()) return refused("move: " + why);
    clock = keptToPrecision(clock);
    return change("moved " + clockName(index) + " to (" + shortNumber(clock.position.x) + ", " +
                      shortNumber(clock.position.y) + ")",
                  [&](LevelData& d) { d.listClockData[static_cast<size_t>(index)] = clock; });
}

// The shooting flag is taken from `clock` as given and other clocks keep theirs, so the draft may
// for a while hold none or several; storing is what insists on exactly one.
AuthoringTool::Result AuthoringTool::set(int index, const ClockData& clock) {
    if (!validClock(index)) return refused("there is no " + clockName(index));
    if (std::string why = clockProblem(clock); !why.empty()) return refused("set: " + why);
    const ClockData kept = keptToPrecision(clock);
    return change("changed " + clockName(index),
                  [&](LevelData& d) { d.listClockData[static_cast<size_t>(index)] = kept; });
}

AuthoringTool::Result AuthoringTool::remove(int index) {
    if (!validClock(index)) return refused("there is no " + clockName(index));
    // Clocks after the removed one move down by one, so an index held from before the call may
    // name a different clock.
    Result r = change("removed " + clockName(index), [&](LevelData& d) {
        d.listClockData.erase(d.listClockData.begin() + index);
    });
    if (session_->selected >= static_cast<int>(clockCount())) session_->selected = -1;
    return r;
}

AuthoringTool::Result AuthoringTool::markShooting(int index) {
    if (!validClock(index)) return refused("there is no " + clockName(index));
    // Sets the flag on each clock in one pass, which clears any earlier shooting clock and leaves
    // exactly one in a single undo step.
    return change(clockName(index) + " is the shooting clock", [&](LevelData& d) {
        for (size_t i = 0; i < d.listClockData.size(); ++i)
            d.listClockData[i].isShootingClock = static_cast<int>(i) == index;
    });
}

AuthoringTool::Result AuthoringTool::setStarTime(float seconds) {
    // Written as a negated range so that NaN is refused as well.
    if (!(seconds >= 0.0f && seconds <= LevelFile::kMaxStarTime))
        return refused("the star time must be from 0 to " + shortNumber(LevelFile::kMaxStarTime) +
                       " seconds");
    return change("star time " + shortNumber(seconds) + " s",
                  [&](LevelData& d) { d.getStarTime = seconds; });
}

void AuthoringTool::beginGesture() {
    // A second begin during an open gesture keeps the first starting draft, so the undo step still
    // reaches back to where the gesture began.
    if (!session_->gestureStart) session_->gestureStart = session_->draft;
}

void AuthoringTool::endGesture() {
    // Does nothing without an open gesture, which lets undo and redo call it unconditionally.
    if (!session_->gestureStart) return;
    session_->history.record(*session_->gestureStart, session_->draft);
    session_->gestureStart.reset();
}

AuthoringTool::Result AuthoringTool::undo() {
    // An open gesture is closed first: its changes are not in the history yet, and this makes them
    // the step that is undone.
    endGesture();
    // The history rewrites the draft in place. change() is not used here because it would record
    // the undo as a new step.
    if (!session_->history.undo(session_->draft)) return refused("nothing to undo");
    syncScene();
    if (session_->proof.hasSolver()) session_->proof.request(session_->draft);
    session_->status = "undone";
    return {true, "undone", -1};
}

AuthoringTool::Result AuthoringTool::redo() {
    endGesture();
    if (!session_->history.redo(session_->draft)) return refused("nothing to redo");
    syncScene();
    if (session_->proof.hasSolver()) session_->proof.request(session_->draft);
    session_->status = "redone";
    return {true, "redone", -1};
}

std::string AuthoringTool::whyNotSavable() const {
    // The store decides; the counts below only explain its refusal. With 2 or more clocks in the
    // draft, the number of shooting clocks is given as the reason.
    if (store().AllowSaveLevel()) return "";
    size_t shooting = 0;
    for (const ClockData& c : session_->draft.listClockData)
        if (c.isShootingClock) ++shooting;
    if (clockCount() < 2)
        return "a level needs at least 2 clocks; the draft has " + std::to_string(clockCount());
    return "a level needs exactly 1 shooting clock; the draft has " + std::to_string(shooting);
}

// Without a solver there is no verdict to wait for and storing goes ahead. `why` is written only
// when the answer is false.
bool AuthoringTool::proofForSave(bool confirmed, bool waitForProof, std::string& why) {
    DraftProof& proof = session_->proof;
    if (!proof.hasSolver()) return true;
    if (proof.pending() && !waitForProof) {
        why = "the draft is still being checked; try again in a moment";
        return false;
    }
    // Asks for a proof only when none is running and no result is there, so a finished check is
    // not repeated.
    if (!proof.pending() && !proof.latest()) proof.request(session_->draft);
    const ProofResult result = proof.wait();
    // Confirmation overrides a bad verdict but not the wait: the proof has been waited for by now,
    // confirmed or not.
    if (result.solvable() || confirmed) return true;
    why = result.summary() + "; confirm to store it anyway";
    return false;
}

// Must run before the store writes, while the file still has its old content. The record is built
// aside and handed to the session only once the file was read, so a failed read leaves the
// session's record alone.
std::string AuthoringTool::keepForRollBack(int level, const std::string& refusal) {
    EditorSession::UnfinishedStore kept;
    kept.level = level;
    kept.refusal = refusal;
    kept.file = store().levelFilePath();
    kept.loadedLevel = session_->loadedLevel;
    kept.frame = runtime_->time().frame();
    try {
        std::error_code ec;
        // A missing file is no error: the record then simply holds no bytes read from it. The
        // error code form keeps the existence test itself from throwing.
        if (std::filesystem::exists(kept.file, ec))
            kept.bytes = engine::Resources::readBytes(kept.file);
    } catch (const std::exception& e) {
        return refusal + ": " + e.what();
    }
    session_->unfinished = std::move(kept);
    return "";
}

AuthoringTool::Result AuthoringTool::save(bool confirmed, bool waitForProof) {
    if (std::string why = whyNotSavable(); !why.empty()) return refused("not saved: " + why);
    std::string why;
    if (!proofForSave(confirmed, waitForProof, why)) return refused("not saved: " + why);
    LevelManager& levels = store();
    // SaveLevel is given only a number, so the draft's star time is put into the GameManager
    // beforehand.
    gameManager().getStarTime = session_->draft.getStarTime;
    int n = 0;
    try {
        // With 12 levels in the file the new one becomes 13.
        n = levels.GetTotalLevelNumber() + 1;
    } catch (const engine::FileError&) {
        n = 1;  // no level file yet: the first record creates it
    }
    if (std::string why = keepForRollBack(n, "not saved"); !why.empty()) return failed(why);
    try {
        levels.SaveLevel(n);
    } catch (const std::exception& e) {
        // The store failed and no picture will be asked for, so the kept copy has no further use.
        session_->unfinished.reset();
        return failed(std::string("not saved: ") + e.what());
    }
    // Asked for only after the level is stored. The kept file stays in the session past this
    // return, because the picture is written at the end of the frame and may still fail.
    levels.TakeScreenshot(n);
    session_->loadedLevel = n;
    Result r{true, "saved as level " + std::to_string(n) + " in " + levels.levelFilePath(), n};
    session_->status = r.message;
    return r;
}

AuthoringTool::Result AuthoringTool::overwrite(int n, bool confirmed, bool waitForProof) {
    if (std::string why = whyNotSavable(); !why.empty())
        return refused("level " + std::to_string(n) + " not overwritten: " + why);
    LevelManager& levels = store();
    try {
        // The number is looked up before the proof, so a level that does not exist is refused
        // without waiting for the solver.
        const LevelPieces pieces =
            LevelFile::split(engine::Resources::readText(levels.levelFilePath()));
        if (!LevelFile::find(n, pieces))
            return refused("level " + std::to_string(n) +
                           " not overwritten: the file has no level " + std::to_string(n));
    } catch (const std::exception& e) {
        return failed("level " + std::to_string(n) + " not overwritten: " + e.what());
    }
    std::string why;
    if (!proofForSave(confirmed, waitForProof, why))
        return refused("level " + std::to_string(n) + " not overwritten: " + why);
    gameManager().getStarTime = session_->draft.getStarTime;
    const std::string refusal = "level " + std::to_string(n) + " not overwritten";
    if (std::string why = keepForRollBack(n, refusal); !why.empty()) return failed(why);
    try {
        levels.OverwriteLevel(n);  // takes the picture too
    } catch (const std::exception& e) {
        session_->unfinished.reset();
        return failed(refusal + ": " + e.what());
    }
    session_->loadedLevel = n;
    Result r{true, "overwrote level " + std::to_string(n) + " in " + levels.levelFilePath(), n};
    session_->status = r.message;
    return r;
}

std::string AuthoringTool::shareCode() const {
    // A copy, so the number given to the code does not reach the draft.
    LevelData level = session_->draft;
    level.levelNumber = session_->loadedLevel.value_or(1);
    return ShareCode::encode(level);
}

AuthoringTool::Result AuthoringTool::openShareCode(const std::string& code) {
    LevelData level;
    try {
        level = ShareCode::decode(code);
    } catch (const ShareCodeError& e) {
        return refused(std::string("not opened: ") + e.what());
    }
    // All clocks are checked before the draft is touched, so one bad clock refuses the whole code
    // and the current draft survives.
    for (size_t i = 0; i < level.listClockData.size(); ++i)
        if (std::string why = clockProblem(level.listClockData[i]); !why.empty())
            return refused("not opened: clock " + std::to_string(i + 1) + ": " + why);
    Result r = change("opened a shared level (" + std::to_string(level.listClockData.size()) +
                          " clocks, star time " + shortNumber(level.getStarTime) + " s)",
                      [&](LevelData& d) {
                          d.listClockData = level.listClockData;
                          d.getStarTime = level.getStarTime;
                      });
    // The draft no longer stems from a numbered level; shareCode falls back to 1 until a load or
    // store sets a number again.
    session_->loadedLevel.reset();
    session_->selected = -1;
    return r;
}

AuthoringTool::Result AuthoringTool::load(int n) {
    LevelManager& levels = store();
    bool found = false;
    try {
        found = levels.LoadLevel(n);
    } catch (const std::exception& e) {
        syncScene();  // a failed lookup leaves the scene as it was; keep it matching the draft
        return failed("level " + std::to_string(n) + " not loaded: " + e.what());
    }
    if (!found)
        return refused("level " + std::to_string(n) + " not loaded: the file has no level " +
                       std::to_string(n));
    std::vector<ClockData> clocks;
    // The level's clocks are now in the scene and are copied out as data, because change() clears
    // that scene and builds it anew from the draft.
    for (const ClockController* c : runtime_->scene().findAll<ClockController>())
        clocks.push_back(c->toClockData());
    // Used for the message only, to tell the author that the level's own star time was not taken
    // over.
    const float loadedStar = LevelManager::CurrentLoadedLevelData
                                 ? LevelManager::CurrentLoadedLevelData->getStarTime
                                 : 0.0f;
    Result r = change("loaded level " + std::to_string(n) + " (" + std::to_string(clocks.size()) +
                          " clocks, its star time " + shortNumber(loadedStar) +
                          " s); the draft keeps its star time " +
                          shortNumber(session_->draft.getStarTime) + " s",
                      [&](LevelData& d) { d.listClockData = clocks; });
    session_->loadedLevel = n;
    session_->selected = -1;
    r.number = n;
    return r;
}

AuthoringTool::Result AuthoringTool::clear() {
    // Only the clocks go; the star time stays. Undo brings the clocks back, but not the level
    // number or the selection, which lie outside the draft.
    Result r = change("cleared the draft", [](LevelData& d) { d.listClockData.clear(); });
    session_->loadedLevel.reset();
    session_->selected = -1;
    return r;
}

AuthoringTool::Result AuthoringTool::picture(int n) {
    if (n < 1) return refused("a level number is 1 or more");
    LevelManager& levels = store();
    levels.TakeScreenshot(n);
    Result r{true, "picture of level " + std::to_string(n) + ": " + levels.picturePath(n), n};
    session_->status = r.message;
    return r;
}

AuthoringTool::Result AuthoringTool::check() {
    DraftProof& proof = session_->proof;
    if (!proof.hasSolver()) return refused("no solver in this run");
    if (!proof.pending() && !proof.latest()) proof.request(session_->draft);
    const ProofResult result = proof.wait();
    session_->status = result.summary();
    // `ok` means that the check ran, not that the draft has a route; the number is the length of
    // the route found.
    return {true, result.summary(), static_cast<int>(result.route.size())};
}

std::string AuthoringTool::levelFile() const { return store().levelFilePath(); }

std::string AuthoringTool::pictureFile(int n) const { return store().picturePath(n); }

void AuthoringTool::startTest() {
    // The mode is set in the session before the scene is loaded again, so the new scene is built
    // for testing. backToEdit keeps the same order.
    session_->mode = EditorSession::Mode::Test;
    runtime_->loadScene(LevelEditorScene::kName);
}

void AuthoringTool::backToEdit() {
    session_->mode = EditorSession::Mode::Edit;
    runtime_->loadScene(LevelEditorScene::kName);
}

// The start angle has to be read before UpdateClockState, which already turns the clock by a step.
// Stopping the routines then ends the turning, and ring and arrow are both put back to that angle.
void AuthoringTool::showStill(ClockController& clock) {
    // Starting to turn takes one step at once; the clock is shown as the test starts it.
    const engine::Vec3 start = clock.other ? clock.other->localEulerAngles() : engine::Vec3{};
    clock.UpdateClockState();
    clock.stopAllRoutines();
    if (clock.other) clock.other->setLocalEulerAngles(start);
    if (clock.arrow) clock.arrow->setLocalEulerAngles(start);
}

void AuthoringTool::syncScene() {
    engine::Scene& scene = runtime_->scene();
    // The old clocks must go first, or each sync would add a second set. New ones are created in
    // the order of the draft's list.
    store().ClearScene();
    GameManager& gm = gameManager();
    gm.getStarTime = session_->draft.getStarTime;
    for (const ClockData& clock : session_->draft.listClockData) gm.CreateClockByClockData(clock);
    // In Test mode the clocks are left running as they were created; the rest is for the still
    // view of Edit mode.
    if (session_->mode != EditorSession::Mode::Edit) return;
    for (ClockController* clock : scene.findAll<ClockController>()) showStill(*clock);
    // The field shows the draft's star time as the test will start it.
    if (LevelEditorUI* screen = scene.find<LevelEditorUI>(true))
        screen->ShowDraftStarTime(session_->draft.getStarTime);
}
