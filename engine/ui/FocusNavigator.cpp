#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

Button* buttonOf(Object* o) {
    for (; o; o = o->parent()) {
        if (auto* b = o->get<Button>()) return b;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

const ScrollRect* viewOf(const Object* o) {
    for (; o; o = o->parent()) {
        if (auto* s = o->get<ScrollRect>()) return s;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

std::vector<FocusNavigator::Candidate> FocusNavigator::candidates() const {
    std::vector<Candidate> out;
    const Canvas* own = object().get<Canvas>();
    UiTree tree(const_cast<Scene&>(scene()));
    for (const UiTree::Node& n : tree.nodes()) {
        if (n.canvas != own) continue;
        auto* b = n.object->get<Button>();
        if (!b || !b->pressable() || n.rect.w <= 0 || n.rect.h <= 0) continue;
        // Reachable as a finger would reach it: the hit at its centre is the button itself.
        const UiTree::Node* hit = tree.hitTest(UiTree::fromCanvas(*n.canvas, n.rect.center()));
        if (!hit || buttonOf(hit->object) != b) continue;
        out.push_back({b, n.rect});
    }
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        // Rows first (a row is as tall as the smaller of the two), then left to right.
        const float tolerance = 0.5f * std::min(a.rect.h, b.rect.h);
        const float ay = a.rect.center().y, by = b.rect.center().y;
        if (std::fabs(ay - by) > tolerance) return ay > by;
        return a.rect.center().x < b.rect.center().x;
    });
    return out;
}

void FocusNavigator::onStart() {
    Object& o = scene().create("FocusRing", &object());
    o.add<RectTransform>();
    auto& ring = o.add<Image>();
    ring.sprite = ringSprite;
    ring.color = ringColor;
    ring.raycastTarget = false;
    ring_ = &ring;
    o.setActive(false);
}

const FocusNavigator::Candidate* FocusNavigator::settle(const std::vector<Candidate>& all) {
    // A button covered by the panel it opened takes the focus back once the panel is gone.
    while (!covered_.empty()) {
        Button* b = covered_.back().get();
        if (!b || !b->object().activeInHierarchy()) {
            covered_.pop_back();
            continue;
        }
        for (const Candidate& c : all)
            if (c.button == b) {
                covered_.pop_back();
                focused_ = b;
                return &c;
            }
        break;
    }
    for (const Candidate& c : all)
        if (c.button == focused_.get()) return &c;
    // Still shown and pressable, out of a scroll view, yet out of reach: covered (a panel).
    if (Button* f = focused_.get(); f && f->pressable() && !viewOf(&f->object()) &&
                                    (covered_.empty() || covered_.back().get() != f))
        covered_.push_back(f);
    for (const Ref<Button>& d : defaults)
        for (const Candidate& c : all)
            if (d && c.button == d.get()) return &c;
    // Nearest to where the focus was; at first, to the middle of the canvas (a screen's main
    // buttons stand there).
    const Canvas* canvas = object().get<Canvas>();
    const Vec2 middle = canvas ? canvas->size() * 0.5f : Vec2{540.0f, 960.0f};
    const Vec2 target = hasCentre_ ? lastCentre_ : middle;
    // A focus scrolled out of its view stays in that view (a page turned in a grid).
    const ScrollRect* view = focused_ ? viewOf(&focused_->object()) : nullptr;
    bool inView = false;
    for (const Candidate& c : all)
        if (view && viewOf(&c.button->object()) == view) inView = true;
    const Candidate* nearest = nullptr;
    float best = 0.0f;
    for (const Candidate& c : all) {
        if (inView && viewOf(&c.button->object()) != view) continue;
        const float d = (c.rect.center() - target).length();
        if (!nearest || d < best) {
            nearest = &c;
            best = d;
        }
    }
    return nearest;
}

const FocusNavigator::Candidate* FocusNavigator::ahead(const std::vector<Candidate>& among,
                                                       const Candidate& from, Vec2 direction) {
    const Vec2 start = from.rect.center();
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    for (const Candidate& c : among) {
        if (c.button == from.button) continue;
        const Vec2 d = c.rect.center() - start;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1.0f) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        if (across > along) continue;  // more beside than ahead: not in that direction
        // Straight ahead counts most: a button off to the side is a longer way.
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    return best;
}

void FocusNavigator::move(const std::vector<Candidate>& all, Vec2 direction) {
    const Candidate* from = settle(all);
    if (!from) return;
    if (!focusShown()) {  // the first key shows where the focus is
        focused_ = from->button;
        return;
    }
    // Within the view that holds the focus first: its edge is where it may turn.
    const ScrollRect* view = viewOf(&from->button->object());
    std::vector<Candidate> inView;
    for (const Candidate& c : all)
        if (viewOf(&c.button->object()) == view) inView.push_back(c);
    if (const Candidate* next = ahead(view ? inView : all, *from, direction)) {
        focused_ = next->button;
        return;
    }
    if (view && moveBeyond(*from, direction)) return;
    const Candidate* next = ahead(all, *from, direction);
    focused_ = (next ? next : from)->button;
}

bool FocusNavigator::moveBeyond(const Candidate& from, Vec2 direction) {
    const ScrollRect* view = viewOf(&from.button->object());
    if (!view || !view->reveal) return false;
    // The view's buttons out of sight, where they would be if the view showed them.
    std::vector<Candidate> hidden;
    UiTree tree(scene());
    for (const UiTree::Node& n : tree.nodes()) {
        auto* b = n.object->get<Button>();
        if (!b || !b->pressable() || n.rect.w <= 0 || n.rect.h <= 0) continue;
        if (viewOf(n.object) != view || (n.clipped && n.clip.contains(n.rect.center()))) continue;
        hidden.push_back({b, n.rect});
    }
    const Candidate* next = ahead(hidden, from, direction);
    if (!next) return false;
    arriving_ = next->button;
    arrivingUntil_ = runtime().time().realTimeSinceStart() + kArrivalSeconds;
    view->reveal(next->button->object());
    return true;
}

FocusNavigator::Shown& FocusNavigator::shownState() const {
    if (!shown_) shown_ = &runtime().service<Shown>();
    return *shown_;
}

bool FocusNavigator::focusShown() const { return shownState().on; }

void FocusNavigator::setShown(bool on) { shownState().on = on; }

void FocusNavigator::hideFocus() {
    setShown(false);
    arriving_.reset();
    if (Image* ring = ring_.get())
        if (ring->object().activeSelf()) ring->object().setActive(false);
}

void FocusNavigator::pointerUsed(Scene& scene) {
    scene.forEach<FocusNavigator>([](FocusNavigator* f) { f->hideFocus(); });
}

void FocusNavigator::placeRing(const Candidate* at) {
    Image* ring = ring_.get();
    if (!ring) return;
    Object& o = ring->object();
    if (!at || !focusShown()) {
        if (o.activeSelf()) o.setActive(false);
        return;
    }
    // Drawn last: above everything else of the canvas.
    if (o.parent() && o.parent()->children().back() != &o) o.setParent(&object(), false);
    o.get<RectTransform>()->set({0, 0}, {0, 0}, {at->rect.x - ringMargin, at->rect.y - ringMargin},
                                {at->rect.w + 2 * ringMargin, at->rect.h + 2 * ringMargin}, {0, 0});
    if (!o.activeSelf()) o.setActive(true);
}

void FocusNavigator::onUpdate() {
    const Input& in = runtime().input();
    const bool shift = in.held(Key::Shift);
    // Whether space is the bound button's key is asked only when space is down: the walk up
    // its canvas groups is the dearest part of a frame without keys.
    const bool press = in.pressed(Key::Return) ||
                       (in.pressed(Key::Space) && !(spaceKeyButton && spaceKeyButton->pressable()));
    Vec2 direction;
    if (in.pressed(Key::Left)) direction = {-1, 0};
    if (in.pressed(Key::Right)) direction = {1, 0};
    if (in.pressed(Key::Up)) direction = {0, 1};
    if (in.pressed(Key::Down)) direction = {0, -1};
    const bool tab = in.pressed(Key::Tab);
    const bool navigate = direction.x != 0 || direction.y != 0 || tab;
    if (!navigate && !press && !focusShown()) return;  // nothing to show or do: no tree walk

    const std::vector<Candidate> all = candidates();
    if (arriving_) {
        if (navigate || !arriving_->pressable() ||
            runtime().time().realTimeSinceStart() > arrivingUntil_) {
            arriving_.reset();
        } else {
            for (const Candidate& c : all)
                if (c.button == arriving_.get()) focused_ = c.button;
            if (focused_.get() == arriving_.get()) arriving_.reset();
        }
    }
    if (navigate) {
        if (tab) {
            const Candidate* from = settle(all);
            if (from && focusShown()) {
                const long count = static_cast<long>(all.size());
                const long at = from - all.data();
                focused_ = all[static_cast<size_t>((at + (shift ? count - 1 : 1)) % count)].button;
            } else if (from) {
                focused_ = from->button;
            }
        } else {
            move(all, direction);
        }
        setShown(true);
    }
    const Candidate* at = settle(all);
    focused_ = at ? at->button : nullptr;
    if (at) {
        lastCentre_ = at->rect.center();
        hasCentre_ = true;
    }
    // While the focus travels to a button coming into sight, no ring and no press.
    placeRing(arriving_ ? nullptr : at);
    if (press && at && !arriving_) UiSystem::pressByKey(*at->button);
}

}  // namespace engine
