/*
 * Records the labels of a frame's pass and hands each to an optional sink as it arrives. A pass
 * runs from beginFrame to endFrame.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {

// Labels outside a pass (a test calling onGui directly) are kept, but not without bound.
constexpr size_t kMaxLabels = 4096;

}  // namespace

Gui& Gui::of(Runtime& runtime) { return runtime.service<Gui>(); }

void Gui::label(const Rect& screenRect, const std::string& text, const GuiStyle& style) {
    // At the bound the oldest label makes room for the new one.
    if (labels_.size() >= kMaxLabels) labels_.erase(labels_.begin());
    labels_.push_back({screenRect, text, style});
    if (inPass_ && sink_) sink_(labels_.back());
}

void Gui::beginFrame(Vec2 screenSize, Sink sink, Vec2 screenOrigin) {
    screen_ = screenSize;
    origin_ = screenOrigin;
    sink_ = std::move(sink);
    labels_.clear();
    inPass_ = true;
}

void Gui::endFrame() {
    inPass_ = false;
    // Only the sink goes; the labels stay readable until the next beginFrame.
    sink_ = nullptr;
}

Gui& Gui::recordPass(Runtime& runtime, Vec2 screenSize) {
    Gui& gui = of(runtime);
    gui.beginFrame(screenSize);
    runtime.scene().runGui();
    gui.endFrame();
    return gui;
}

}  // namespace engine
