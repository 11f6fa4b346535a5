/*
 * Draws the level editor's panel beside the game screen and its marks over the field, and turns
 * mouse and keys into edits of the draft. The draft, selection, status and proof live in the
 * shared session; edits of the draft go through an AuthoringTool built on the runtime for the
 * call, while this class keeps the keyboard's owner, the drag under way, the typed level number
 * and a pending confirmation. Each onGui settles the keyboard, draws the panel, then in Edit mode
 * handles the field's mouse before drawing the marks, so they show that frame's edits. onUpdate
 * runs the shortcuts, relying on flags the last onGui left.
 */
#include "editor/AuthoringPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Gui.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameArt.h"
#include "gameplay/GameManager.h"
#include "gameplay/MissBounds.h"
#include "levels/LevelManager.h"
#include "screens/CameraMovement.h"

namespace {

// The combo boxes cast an index in this list straight to ClockType and back, so the names must
// keep the order of the enum's values.
const char* const kKinds[] = {"NORMAL",   "BIG_BULLET", "FILL_GRID",
                              "SPEED_UP", "SPEED_DOWN", "WALL"};
// Indexed by ArrowRotatingDirection in the same way.
const char* const kDirections[] = {"CLOCKWISE", "COUNTER_CLOCKWISE"};

// Also given to freePlace by the "Add clock" button, so the room looked for matches the size of
// the clock then placed.
constexpr float kNewScale = 0.6f;
constexpr float kNewSpeed = 90.0f;

ImU32 colour(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

ImVec2 im(engine::Vec2 v) { return {v.x, v.y}; }

// A line of the route, as ImDrawList::AddLine draws it but in short pieces: a software renderer
// walks the whole bounding box of every triangle, and a long slanted line's box is most of the
// field.
void routeLine(ImDrawList* draw, engine::Vec2 from, engine::Vec2 to, ImU32 colour,
               float thickness) {
    // The longest piece in window pixels: a line of 100 px becomes ceil(100 / 16) = 7 pieces of
    // about 14.3 px.
    constexpr float kPiece = 16.0f;
    const engine::Vec2 way = to - from;
    // At least one piece, or a line whose ends coincide would divide by zero below.
    const int pieces = std::max(1, static_cast<int>(std::ceil(way.length() / kPiece)));
    // Both ends count, so n pieces take n + 1 points.
    for (int i = 0; i <= pieces; ++i) {
        const engine::Vec2 p = from + way * (static_cast<float>(i) / static_cast<float>(pieces));
        draw->PathLineTo({p.x + 0.5f, p.y + 0.5f});  // where AddLine puts its ends
    }
    // One stroke over the whole path keeps the pieces joined; it also empties the path, ready for
    // the next line.
    draw->PathStroke(colour, 0, thickness);
}

}  // namespace

void AuthoringPanel::onStart() {
    // The panel's level field starts at the level the session has loaded, so Overwrite and Load
    // point at it.
    if (session && session->loadedLevel) levelNumber_ = *session->loadedLevel;
    // In a test the clocks are left as the scene made them; the still display is for editing
    // alone.
    if (!session || session->mode != EditorSession::Mode::Edit) return;
    for (ClockController* clock : scene().findAll<ClockController>())
        AuthoringTool::showStill(*clock);
}

void AuthoringPanel::onUpdate() {
    if (!session) return;
    // inFrame_ is set by onGui once there is an ImGui context. While a text field is being typed
    // in, Ctrl+Z, Delete and the rest belong to that field and must not change the draft.
    if (inFrame_ && !textHasKeyboard_) {
        AuthoringTool tool(runtime());
        shortcuts(tool);
    }
}

// Turns a window pixel into a point of the world, or nothing when there is no camera, the screen
// has no size, or the pixel lies off the game's screen. Callers take the empty result as "not on
// the field".
std::optional<engine::Vec2> AuthoringPanel::toWorld(engine::Vec2 window) const {
    const engine::Camera* camera = engine::Camera::main(scene());
    const engine::Gui& gui = engine::Gui::of(runtime());
    const engine::Vec2 origin = gui.screenOrigin();
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // The size is checked here because it divides below.
    if (!camera || w <= 0.0f || h <= 0.0f) return std::nullopt;
    const engine::Vec2 p = window - origin;
    if (p.x < 0.0f || p.y < 0.0f || p.x > w || p.y > h) return std::nullopt;
    // Window y grows downwards and viewport y upwards, hence the flip: on a 400 x 800 screen, a
    // pixel 100 right and 200 down of its corner is viewport (0.25, 0.75).
    return camera->viewportToWorld({p.x / w, 1.0f - p.y / h, 0.0f}).xy();
}

// The way back from toWorld, but without its limits: a point outside the camera's view gives a
// pixel outside the screen. Without a camera it gives (0, 0), which is why drawField leaves early
// in that case.
engine::Vec2 AuthoringPanel::toWindow(engine::Vec2 world) const {
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return {};
    const engine::Vec3 v = camera->worldToViewport({world.x, world.y, 0.0f});
    const engine::Gui& gui = engine::Gui::of(runtime());
    return gui.screenOrigin() +
           engine::Vec2{v.x * gui.screenWidth(), (1.0f - v.y) * gui.screenHeight()};
}

// Gives the index of the clock under a world point, or -1. The larger of the two scales sets the
// radius, and the rim itself counts as a hit.
int AuthoringPanel::clockAt(engine::Vec2 world) const {
    const auto& clocks = session->draft.listClockData;
    // The last laid out is drawn on top: it is picked first.
    for (int i = static_cast<int>(clocks.size()) - 1; i >= 0; --i) {
        const ClockData& c = clocks[static_cast<size_t>(i)];
        const float r = GameArt::kClockSize * 0.5f * std::max(c.scale.x, c.scale.y);
        if ((world - c.position).length() <= r) return i;
    }
    return -1;
}

void AuthoringPanel::onGui() {
    if (!session || !ImGui::GetCurrentContext()) return;
    inFrame_ = true;
    AuthoringTool tool(runtime());
    keyboardOwner();
    drawPanel(tool);
    if (session->mode == EditorSession::Mode::Edit) {
        fieldMouse(tool);
        drawField();
    }
    ImGuiIO& io = ImGui::GetIO();
    // Kept for the next onUpdate and keyboardOwner, which both run before this line is reached
    // again.
    textHasKeyboard_ = io.WantTextInput;
    // A text field or the panel has the keyboard: the arrow keys are theirs, not the camera's,
    // from the next frame's first step on.
    if (CameraMovement* camera = scene().find<CameraMovement>())
        camera->keyboardElsewhere = textHasKeyboard_ || panelHasKeyboard_;
}

void AuthoringPanel::keyboardOwner() {
    // The panel owns the keyboard only when the author turned to it; Dear ImGui's own idea of
    // the focused window (it may pick the panel by itself, as the window opens) is made to agree.
    const engine::Input& input = runtime().input();
    const ImGuiIO& io = ImGui::GetIO();
    // A click settles the owner outright; without one, Tab takes the keyboard and Escape gives it
    // back. The text flag is still the last frame's, so an Escape that leaves a text field does
    // not leave the panel too; that takes a second press.
    if (io.MouseClicked[0])
        panelHasKeyboard_ = io.WantCaptureMouse;  // a click on the panel, or on the field
    else if (!panelHasKeyboard_ && input.pressed(engine::Key::Tab))
        panelHasKeyboard_ = true;
    else if (panelHasKeyboard_ && !textHasKeyboard_ && input.pressed(engine::Key::Escape))
        panelHasKeyboard_ = false;
    // Any ImGui window counts, the confirmation popup included; otherwise the focus would be
    // pulled from the popup back to the panel.
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow);
    if (panelHasKeyboard_ && !focused)
        ImGui::SetWindowFocus(kWindowName);
    else if (!panelHasKeyboard_ && focused && !io.MouseClicked[0])
        ImGui::SetWindowFocus(nullptr);
}

// Lays out a new clock of the chosen kind at the snapped point and selects it. If the tool refuses
// it, the selection stays as it was.
void AuthoringPanel::placeClock(AuthoringTool& tool, engine::Vec2 world) {
    ClockData c;
    c.clockType = session->placeKind;
    c.position = tool.snapped(world);
    c.scale = {kNewScale, kNewScale};
    c.arrowRotatingSpeed = kNewSpeed;
    bool anyShooter = false;
    for (const ClockData& o : session->draft.listClockData)
        anyShooter = anyShooter || o.isShootingClock;
    // The test is for a shooter, not for an empty draft: a fourth clock also shoots when none of
    // the three before it does.
    c.isShootingClock = !anyShooter;  // the first clock shoots
    const AuthoringTool::Result placed = tool.place(c);
    if (placed.ok) session->selected = placed.number;
}

void AuthoringPanel::shortcuts(AuthoringTool& tool) {
    const engine::Input& input = runtime().input();
    // During a test the keys must not change the draft.
    if (session->mode != EditorSession::Mode::Edit) return;
    using engine::Key;
    if (input.pressedWith(Key::Z, Key::Control)) tool.undo();
    if (input.pressedWith(Key::Y, Key::Control)) tool.redo();
    if (input.pressedWith(Key::S, Key::Control))
        saveOrOverwrite(tool, session->loadedLevel.value_or(0), false);
    // The selection may be empty or out of date, so it is checked before the clock is removed.
    if (input.pressed(engine::Key::Delete) && tool.validClock(session->selected))
        tool.remove(session->selected);
}

// Level 0 or below stores a new level, above 0 overwrites that one. With confirmed set, the author
// has agreed to store a draft without a route.
void AuthoringPanel::saveOrOverwrite(AuthoringTool& tool, int level, bool confirmed) {
    // Waiting for the proof would hold the window: while it checks, the author is told so.
    AuthoringTool::Result r =
        level > 0 ? tool.overwrite(level, confirmed, false) : tool.save(confirmed, false);
    // The refusal is known by its wording alone: if the tool's message loses this phrase, the
    // confirmation no longer opens.
    const bool noRoute = !r.ok && r.message.find("confirm to store it anyway") != std::string::npos;
    // confirming_ holds what to store once confirmed: a level to overwrite, -1 for a new level, 0
    // for nothing. A success or any other failure clears it.
    confirming_ = noRoute ? (level > 0 ? level : -1) : 0;
    // The level field follows the number just stored, so a new level can be loaded or overwritten
    // at once.
    if (r.ok && r.number > 0) levelNumber_ = r.number;
}

void AuthoringPanel::drawPanel(AuthoringTool& tool) {
    const engine::Gui& gui = engine::Gui::of(runtime());
    const engine::Vec2 origin = gui.screenOrigin();
    const ImGuiIO& io = ImGui::GetIO();
    const float left = origin.x + gui.screenWidth();
    // The panel fills what the game's screen leaves free, but never less than 220 px. In a 1000 px
    // window with the screen ending at 900, it is 220 wide and starts at 780, lying over the
    // screen's edge instead of running out of the window.
    const float width = std::max(220.0f, io.DisplaySize.x - left);
    ImGui::SetNextWindowPos({std::min(left, io.DisplaySize.x - width), 0.0f});
    ImGui::SetNextWindowSize({width, io.DisplaySize.y});
    // The field keeps the keyboard until the author turns to the panel.
    ImGui::Begin(kWindowName, nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::SetWindowFontScale(0.5f);  // the atlas is made at 32 px for the game's labels
    // Measured after the font scale is set, since the fixed boxes below are sized in these lines.
    const float line = ImGui::GetTextLineHeightWithSpacing();

    // Every control stands in a fixed place: the parts whose height changes (the status, the
    // proof, the selected clock's fields) come in boxes of their own height or last.
    const bool editing = session->mode == EditorSession::Mode::Edit;
    // The mode was read once above, so a press of Test or Edit does not change the layout halfway
    // through a frame.
    if (editing) {
        if (ImGui::Button("Test")) tool.startTest();
        ImGui::SameLine();
        ImGui::TextUnformatted("Edit mode: click the field to place");
    } else {
        if (ImGui::Button("Edit")) tool.backToEdit();
        ImGui::SameLine();
        ImGui::TextUnformatted("Testing: SHOOT or space; RETRY plays again");
    }
    ImGui::Separator();
    if (editing) {
        drawCommands(tool);
        ImGui::Separator();
    }
    ImGui::BeginChild("status", {0.0f, 2.0f * line});
    // Passed through "%s" so that a percent sign in the message is printed, not read as a format.
    ImGui::TextWrapped("%s", session->status.c_str());
    ImGui::EndChild();
    ImGui::Separator();

    // The live proof, in a box of its own height so that the fields below stay in place as
    // its text changes.
    const DraftProof& proof = session->proof;
    ImGui::BeginChild("proof", {0.0f, 5.0f * line});
    if (session->draft.listClockData.empty()) {
        ImGui::TextUnformatted("Proof: lay out clocks to check");
    } else if (std::optional<ProofResult> result = proof.latest()) {
        const ImVec4 good{0.5f, 0.9f, 0.5f, 1.0f}, bad{1.0f, 0.55f, 0.45f, 1.0f};
        ImGui::PushStyleColor(ImGuiCol_Text, result->solvable() ? good : bad);
        ImGui::TextWrapped("Proof: %s", result->summary().c_str());
        ImGui::PopStyleColor();
        if (result->humanPlays > 0)
            ImGui::Text("a person solves it in %d of %d plays", result->humanSolved,
                        result->humanPlays);
        for (const std::string& p : result->problems) ImGui::BulletText("%s", p.c_str());
    } else {
        ImGui::TextUnformatted(proof.pending() ? "Proof: checking..." : "Proof: not checked");
    }
    // Due whatever BeginChild returned, as for the status box.
    ImGui::EndChild();
    ImGui::Separator();

    if (editing) {
        ImGui::TextUnformatted("New clock");
        int kind = static_cast<int>(session->placeKind);
        if (ImGui::Combo("kind", &kind, kKinds, IM_ARRAYSIZE(kKinds)))
            session->placeKind = static_cast<ClockType>(kind);
        if (ImGui::Button("Add clock")) placeClock(tool, tool.freePlace(kNewScale));
        ImGui::Checkbox("snap to 0.05", &session->snapToGrid);
        ImGui::SameLine();
        ImGui::Checkbox("bullet reach", &session->showReach);

        // A copy is edited and handed to the tool when it differs, so the change can be undone.
        float star = session->draft.getStarTime;
        ImGui::InputFloat("star time (s)", &star, 1.0f, 5.0f, "%.2f");
        // Asks about the item drawn last, so it must directly follow the input field. The gesture
        // opens before the value is set and closes after it.
        if (ImGui::IsItemActivated()) tool.beginGesture();
        // A negative entry is stored as 0.
        if (star != session->draft.getStarTime) tool.setStarTime(std::max(0.0f, star));
        if (ImGui::IsItemDeactivated()) tool.endGesture();
        // A load keeps the draft's star time; the loaded level's own is one press away.
        // Always there (greyed when it would do nothing), so that nothing below it moves.
        const std::optional<LevelData>& loaded = LevelManager::CurrentLoadedLevelData;
        // The loaded data is shared and may belong to another level, so its number must match the
        // session's before its star time is offered.
        const bool other = session->loadedLevel && loaded &&
                           loaded->levelNumber == *session->loadedLevel &&
                           loaded->getStarTime != session->draft.getStarTime;
        char label[96];
        if (other)
            std::snprintf(label, sizeof label, "use level %d's star time (%g s)",
                          loaded->levelNumber, static_cast<double>(loaded->getStarTime));
        else
            std::snprintf(label, sizeof label, "use the loaded level's star time");
        ImGui::BeginDisabled(!other);
        // Testing other again also guards the read of loaded, which may be empty.
        if (ImGui::Button(label) && other) tool.setStarTime(loaded->getStarTime);
        ImGui::EndDisabled();
        ImGui::Separator();
        drawSelected(tool);
        // A level passed on as text, through the clipboard (a code, or a link ending in one);
        // last, so that nothing above it moves.
        ImGui::Separator();
        if (ImGui::Button("Copy share code")) {
            ImGui::SetClipboardText(tool.shareCode().c_str());
            session->status = "the share code is on the clipboard";
        }
        ImGui::SameLine();
        if (ImGui::Button("Open share code")) {
            const char* text = ImGui::GetClipboardText();
            // An empty clipboard can give null, which is turned into empty text here.
            tool.openShareCode(text ? text : "");
        }
    }
    // Called before End so that the popup is opened and looked up under this window's own id, and
    // in both modes.
    drawConfirmation(tool);
    ImGui::End();
}

void AuthoringPanel::drawSelected(AuthoringTool& tool) {
    const int count = static_cast<int>(session->draft.listClockData.size());
    ImGui::Text("Clocks: %d", count);
    if (count > 0) {
        // By number, from 1, as the messages and the proof name clocks.
        int pick = tool.validClock(session->selected) ? session->selected + 1 : 0;
        // The number shown is one above the index, and 0 stands for no selection. With 3 clocks,
        // typing 9 selects index 2 and typing 0 selects index 0.
        if (ImGui::InputInt("clock", &pick)) session->selected = std::clamp(pick, 1, count) - 1;
    }
    const int i = session->selected;
    if (!tool.validClock(i)) {
        ImGui::TextUnformatted("Select a clock to change it");
        return;
    }
    // The fields below change this copy; the draft is written once, at the end, and only if
    // something differs.
    ClockData c = session->draft.listClockData[static_cast<size_t>(i)];
    const ClockData before = c;
    ImGui::Text("Clock %d", i + 1);
    // Each field: a drag or a typed value is one undo step.
    auto gesture = [&tool] {
        // These ask about the last item drawn, so gesture() must come straight after its field.
        if (ImGui::IsItemActivated()) tool.beginGesture();
        if (ImGui::IsItemDeactivated()) tool.endGesture();
    };
    int kind = static_cast<int>(c.clockType);
    if (ImGui::Combo("type", &kind, kKinds, IM_ARRAYSIZE(kKinds)))
        c.clockType = static_cast<ClockType>(kind);
    float p[2] = {c.position.x, c.position.y};
    ImGui::DragFloat2("x, y", p, 0.01f, -40.0f, 40.0f, "%.2f");
    gesture();
    c.position = {p[0], p[1]};
    // One value serves both axes: x is shown, and the result is written to x and y.
    float scale = c.scale.x;
    ImGui::DragFloat("scale", &scale, 0.005f, AuthoringTool::kMinScale, AuthoringTool::kMaxScale,
                     "%.2f");
    gesture();
    c.scale = {scale, scale};
    int direction = static_cast<int>(c.arrowRoratingDirection);
    if (ImGui::Combo("turning", &direction, kDirections, IM_ARRAYSIZE(kDirections)))
        c.arrowRoratingDirection = static_cast<ArrowRotatingDirection>(direction);
    ImGui::DragFloat("speed (deg/s)", &c.arrowRotatingSpeed, 1.0f, 0.0f, 3600.0f, "%.0f");
    gesture();
    bool shooting = c.isShootingClock;
    if (ImGui::Checkbox("shooting clock", &shooting) && shooting) {
        // The tool changes the draft's shooter itself, so the copy taken before is dropped by the
        // return and not written over it. Unticking is an ordinary change and goes through set.
        tool.markShooting(i);
        return;
    }
    c.isShootingClock = shooting;
    // Without the comparison, a panel left alone would send an edit every frame.
    if (!(c == before)) tool.set(i, c);
    if (ImGui::Button("Delete clock")) tool.remove(i);
}

void AuthoringPanel::drawCommands(AuthoringTool& tool) {
    if (ImGui::Button("Undo")) tool.undo();
    ImGui::SameLine();
    if (ImGui::Button("Redo")) tool.redo();
    ImGui::SameLine();
    if (ImGui::Button("Clear")) tool.clear();

    if (ImGui::Button("Save as new level")) saveOrOverwrite(tool, 0, false);
    ImGui::InputInt("level", &levelNumber_);
    // Kept at 1 or more because saveOrOverwrite takes 0 as "new level": Overwrite would then add a
    // level.
    levelNumber_ = std::max(1, levelNumber_);
    if (ImGui::Button("Overwrite")) saveOrOverwrite(tool, levelNumber_, false);
    ImGui::SameLine();
    if (ImGui::Button("Load")) tool.load(levelNumber_);
    ImGui::SameLine();
    if (ImGui::Button("Picture")) tool.picture(levelNumber_);
    if (session->loadedLevel)
        ImGui::Text("Ctrl+S overwrites level %d", *session->loadedLevel);
    else
        ImGui::TextUnformatted("Ctrl+S saves a new level");
    // One line whatever the path: its start gives way, the file's own name stays.
    std::string file = "File: " + tool.levelFile();
    const float room = ImGui::GetContentRegionAvail().x;
    if (ImGui::CalcTextSize(file.c_str()).x > room) {
        std::string tail = tool.levelFile();
        // Cuts from the front until the line fits with its "File: ..." prefix, stopping at one
        // character so that a very narrow panel cannot empty it.
        while (tail.size() > 1 && ImGui::CalcTextSize(("File: ..." + tail).c_str()).x > room)
            tail.erase(0, 1);
        file = "File: ..." + tail;
    }
    ImGui::TextUnformatted(file.c_str());
}

void AuthoringPanel::drawConfirmation(AuthoringTool& tool) {
    // confirming_ drives the popup; it is opened once, not again while it is up.
    if (confirming_ != 0 && !ImGui::IsPopupOpen("No route found"))
        ImGui::OpenPopup("No route found");
    if (!ImGui::BeginPopupModal("No route found", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // The popup is a window of its own and does not take over the panel's font scale.
    ImGui::SetWindowFontScale(0.5f);
    ImGui::TextUnformatted("The proof found no route through this draft.");
    ImGui::TextUnformatted(confirming_ > 0 ? "Overwrite the level anyway?" : "Save it anyway?");
    if (ImGui::Button("Store it")) {
        const int level = confirming_;
        // Cleared before the call, because saveOrOverwrite sets it afresh from the new result;
        // clearing it afterwards would lose that.
        confirming_ = 0;
        saveOrOverwrite(tool, level > 0 ? level : 0, true);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        // Left set, this would open the popup again on the next frame.
        confirming_ = 0;
        session->status = "not stored";
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void AuthoringPanel::fieldMouse(AuthoringTool& tool) {
    const ImGuiIO& io = ImGui::GetIO();
    const std::optional<engine::Vec2> world = toWorld({io.MousePos.x, io.MousePos.y});
    // A drag comes before the capture test below, so it goes on while the pointer crosses the
    // panel. There toWorld gives nothing and the clock waits at its last place.
    if (dragging_ >= 0) {
        // The frame that lets go still moves the clock to where the pointer was let go.
        if (world && tool.validClock(dragging_)) {
            // The offset keeps the grabbed spot under the pointer: a clock at x 1.0 caught at 1.2
            // goes to 2.0, before snapping, when the pointer reaches 2.2.
            const engine::Vec2 to = tool.snapped(*world - dragOffset_);
            if (!(to == session->draft.listClockData[static_cast<size_t>(dragging_)].position))
                tool.move(dragging_, to);
        }
        // Outside the check above, so the gesture also closes when the button is let go off the
        // field or the clock has been removed meanwhile.
        if (!io.MouseDown[0]) {
            dragging_ = -1;
            tool.endGesture();
        }
        return;
    }
    if (io.WantCaptureMouse || !world) return;
    if (io.MouseClicked[0]) {
        const int hit = clockAt(*world);
        // A press on a clock selects and grabs it, and the moves until release make one gesture; a
        // press on free ground places a clock.
        if (hit >= 0) {
            session->selected = hit;
            dragging_ = hit;
            dragOffset_ = *world - session->draft.listClockData[static_cast<size_t>(hit)].position;
            tool.beginGesture();
        } else {
            placeClock(tool, *world);
        }
    }
    if (io.MouseWheel != 0.0f) {
        const int hit = clockAt(*world);
        // Over free ground the wheel resizes the selected clock, if there is one.
        const int target = hit >= 0 ? hit : session->selected;
        if (tool.validClock(target)) {
            ClockData c = session->draft.listClockData[static_cast<size_t>(target)];
            const float s = std::clamp(c.scale.x + 0.05f * io.MouseWheel, AuthoringTool::kMinScale,
                                       AuthoringTool::kMaxScale);
            // Rounded to hundredths so that repeated steps of 0.05 do not gather float error: 0.6
            // and one notch up give 0.65.
            c.scale = {std::round(s * 100.0f) / 100.0f, std::round(s * 100.0f) / 100.0f};
            session->selected = target;
            tool.set(target, c);
        }
    }
}

void AuthoringPanel::drawField() {
    // The background list is drawn beneath the ImGui windows, so the panel covers any mark that
    // reaches under it.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return;
    if (session->showReach) {
        // The bounds are in viewport units; they go through the world because toWindow takes world
        // points.
        const engine::Vec2 lo = camera->viewportToWorld(engine::Vec3(MissBounds::lower())).xy();
        const engine::Vec2 hi = camera->viewportToWorld(engine::Vec3(MissBounds::upper())).xy();
        // The rectangle's top left is low x with high y, since y points up in the world and down
        // in the window.
        draw->AddRect(im(toWindow({lo.x, hi.y})), im(toWindow({hi.x, lo.y})),
                      colour(120, 200, 255, 200), 0.0f, 0, 2.0f);
        // The lower bound is drawn again as a red line across the whole screen.
        const float miss = toWindow(lo).y;
        const engine::Gui& gui = engine::Gui::of(runtime());
        draw->AddLine({gui.screenOrigin().x, miss},
                      {gui.screenOrigin().x + gui.screenWidth(), miss}, colour(255, 120, 120, 200),
                      2.0f);
    }
    const auto& clocks = session->draft.listClockData;
    if (session->selected >= 0 && static_cast<size_t>(session->selected) < clocks.size()) {
        const ClockData& c = clocks[static_cast<size_t>(session->selected)];
        const engine::Vec2 centre = toWindow(c.position);
        // The radius in pixels is the distance between the centre and a rim point, both mapped to
        // the window, so the ring follows the camera's zoom.
        const float r =
            (toWindow(c.position + engine::Vec2{GameArt::kClockSize * 0.5f * c.scale.x, 0.0f}) -
             centre)
                .length();
        draw->AddCircle(im(centre), r + 4.0f, colour(255, 210, 63), 48, 3.0f);
    }
    std::optional<ProofResult> result = session->proof.latest();
    if (!result) return;
    // The route: each shot's aim from the firing clock, its path (bounces included) and the
    // order of the targets.
    int order = 1;
    for (const RouteShot& shot : result->route) {
        const ImU32 line = shot.hit ? colour(255, 210, 63, 230) : colour(255, 90, 90, 230);
        // The path is walked from here: at starts at the arrow's tip, after the white aim line,
        // and moves to each bounce in turn.
        engine::Vec2 at = toWindow(shot.tip);
        routeLine(draw, toWindow(shot.from), at, colour(255, 255, 255, 230), 3.0f);
        for (engine::Vec2 b : shot.bounces) {
            const engine::Vec2 next = toWindow(b);
            routeLine(draw, at, next, line, 2.5f);
            at = next;
        }
        // A miss ends at its last bounce and takes no number, so a hit, a miss and a hit are
        // labelled 1 and 2 on the targets.
        if (!shot.hit) continue;
        const engine::Vec2 to = toWindow(shot.to);
        routeLine(draw, at, to, line, 2.5f);
        const std::string label = std::to_string(order++);
        draw->AddCircleFilled(im(to), 13.0f, colour(27, 27, 27, 220));
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        draw->AddText({to.x - size.x * 0.5f, to.y - size.y * 0.5f}, colour(255, 210, 63),
                      label.c_str());
    }
}
