/*
 * Keeps one process-wide list of labels and the sink that receives them. A pass runs from
 * beginFrame(), which clears the list, through label() calls to endFrame(), which drops the sink
 * but leaves the labels readable. recordPass() does all of this without a sink, so its labels are
 * only recorded.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {

struct GuiState {
    Vec2 screen{540, 960};
    Vec2 origin;
    Gui::Sink sink;
    std::vector<GuiLabel> labels;
    bool inPass = false;
};

GuiState& state() {
    static GuiState s;
    return s;
}

// Labels outside a pass (a test calling onGui directly) are kept, but not without bound.
constexpr size_t kMaxLabels = 4096;

}  // namespace

void Gui::label(const Rect& screenRect, const std::string& text, const GuiStyle& style) {
    GuiState& s = state();
    // At the bound the oldest label goes, so the newest 4096 remain.
    if (s.labels.size() >= kMaxLabels) s.labels.erase(s.labels.begin());
    s.labels.push_back({screenRect, text, style});
    if (s.inPass && s.sink) s.sink(s.labels.back());
}

float Gui::screenWidth() { return state().screen.x; }
float Gui::screenHeight() { return state().screen.y; }
Vec2 Gui::screenOrigin() { return state().origin; }

void Gui::beginFrame(Vec2 screenSize, Sink sink, Vec2 screenOrigin) {
    GuiState& s = state();
    s.screen = screenSize;
    s.origin = screenOrigin;
    s.sink = std::move(sink);
    s.labels.clear();
    s.inPass = true;
}

void Gui::endFrame() {
    GuiState& s = state();
    s.inPass = false;
    // Dropping the sink releases whatever it captured; later labels are recorded but not passed
    // on.
    s.sink = nullptr;
}

const std::vector<GuiLabel>& Gui::labels() { return state().labels; }

void Gui::recordPass(Runtime& runtime, Vec2 screenSize) {
    beginFrame(screenSize);
    runtime.scene().runGui();
    endFrame();
}

}  // namespace engine
