#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/Runtime.h"
#include "engine/platform/ProgrammerError.h"

namespace engine {

Scene::Scene(Runtime& runtime) : runtime_(&runtime) {}

Scene::~Scene() {
    // Tear down without running steps: the runtime is going away. Colliders leave the physics
    // world first, so it never holds a pointer to a freed one.
    if (ContactSystem* contacts = runtime_->contacts()) contacts->clear();
    // By index: ending a routine runs the destructors in its frame, which may create objects
    // or add components.
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        o.removed_ = true;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            c.removed_ = true;
            c.stopAllRoutines();
        }
    }
    components_.clear();
    objects_.clear();
    graveyard_.clear();
}

Object& Scene::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return o;
}

Object& Scene::instantiate(const Template& tmpl, Vec3 position, Object* parent) {
    beginBuild();
    Object& root = create(tmpl.name, parent);
    if (tmpl.build) tmpl.build(root);
    root.setPosition(position);
    root.setLocalEulerAngles({});
    endBuild();
    return root;
}

size_t kind::nextSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

const std::vector<Component*>& Scene::ofKind(size_t slot, KindTest test) const {
    if (slot >= kinds_.size()) kinds_.resize(slot + 1);
    if (!kinds_[slot]) {
        auto index = std::make_unique<KindIndex>();
        index->test = test;
        for (Component* c : components_)
            if (!c->removed_ && kind::member(*c->kinds_, slot, test, c))
                index->members.push_back(c);
        kinds_[slot] = std::move(index);
    }
    return kinds_[slot]->members;
}

void Scene::requeueStart(Component& c) {
    if (c.started_ || c.startQueued_ || c.removed_) return;
    c.startQueued_ = true;
    auto bySerial = [](uint64_t serial, const Component* q) { return serial < q->serial_; };
    if (startCursor_ < startQueue_.size()) {
        // During a start pass, one that comes before the component starting now waits for the
        // next frame; a later one starts in this pass, in creation order.
        if (c.serial_ < startQueue_[startCursor_]->serial_) {
            startCarry_.push_back(&c);
            return;
        }
        auto at =
            std::upper_bound(startQueue_.begin() + static_cast<std::ptrdiff_t>(startCursor_) + 1,
                             startQueue_.end(), c.serial_, bySerial);
        startQueue_.insert(at, &c);
        return;
    }
    if (!startQueue_.empty() && startQueue_.back()->serial_ > c.serial_)
        startQueueUnordered_ = true;
    startQueue_.push_back(&c);
}

void Scene::refreshStepping(Component& c) {
    c.stepping_ = c.started_ && c.enabled_ && !c.removed_ && c.object_->activeInHierarchy_;
    if (c.inUpdates_) {
        if (!c.stepping_) updatesStale_ = true;
        return;
    }
    if (!c.stepping_ || c.stepless_) return;
    c.inUpdates_ = true;
    if (updates_.empty() || updates_.back()->serial_ < c.serial_) {
        updates_.push_back(&c);
        return;
    }
    // During a per-frame pass, one that comes after the component stepping now steps in this
    // pass, in creation order; one before it waits for the next pass, as do all outside a pass.
    if (steppingNow_ && c.serial_ > steppingNow_->serial_) {
        auto bySerial = [](uint64_t serial, const Component* q) { return serial < q->serial_; };
        updates_.insert(std::upper_bound(updates_.begin(), updates_.end(), c.serial_, bySerial),
                        &c);
        return;
    }
    updatesJoining_.push_back(&c);
}

void Scene::prepareUpdates() {
    if (updatesStale_) {
        auto leave = [](Component* c) {
            if (c->stepping_ && !c->stepless_) return false;
            c->inUpdates_ = false;
            return true;
        };
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), leave), updates_.end());
        updatesJoining_.erase(std::remove_if(updatesJoining_.begin(), updatesJoining_.end(), leave),
                              updatesJoining_.end());
        updatesStale_ = false;
    }
    if (updatesJoining_.empty()) return;
    auto byCreation = [](const Component* a, const Component* b) {
        return a->serial_ < b->serial_;
    };
    std::sort(updatesJoining_.begin(), updatesJoining_.end(), byCreation);
    const auto mid = static_cast<std::ptrdiff_t>(updates_.size());
    updates_.insert(updates_.end(), updatesJoining_.begin(), updatesJoining_.end());
    std::inplace_merge(updates_.begin(), updates_.begin() + mid, updates_.end(), byCreation);
    updatesJoining_.clear();
}

Scene::KindMemo& Scene::memoOf(size_t kindSlot) const {
    if (kindSlot >= memos_.size()) memos_.resize(kindSlot + 1);
    return memos_[kindSlot];
}

void Scene::changedWhileVisiting(const Object& object, const char* what) const {
    programmerError("object '" + object.name() + "' " + what +
                    " while Scene::forEach visits the scene's components: the visitor must " +
                    "change no list it walks; do it after the visit (or destroy, at the end " +
                    "of the frame)");
}

void Scene::registerComponent(Component& c) {
    if (visits_ > 0) changedWhileVisiting(*c.object_, "got a component");
    c.serial_ = nextSerial_++;
    ++revision_;
    components_.push_back(&c);
    kind::Note& classKinds = kindsOfClass_[&typeid(c)];
    c.kinds_ = &classKinds;
    for (size_t slot = 0; slot < kinds_.size(); ++slot) {
        KindIndex* index = kinds_[slot].get();
        if (index && kind::member(classKinds, slot, index->test, &c)) index->members.push_back(&c);
    }
    requeueStart(c);
    if (c.wantsGui()) guiComponents_.push_back(&c);
    if (buildDepth_ > 0) {
        pendingCreation_.push_back(&c);
    } else if (c.object_->activeInHierarchy()) {
        activateComponent(c);
    }
}

void Scene::endBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    // Creation steps of everything the build added, in creation order. A step may add more
    // components (they run at once) or remove objects (skipped here).
    auto pending = std::move(pendingCreation_);
    pendingCreation_.clear();
    for (Component* c : pending)
        if (!c->removed_) c->onBuilt();
    for (Component* c : pending)
        if (!c->removed_ && c->object_->activeInHierarchy()) activateComponent(*c);
}

void Scene::runCreation(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.onCreate();
}

void Scene::activateComponent(Component& c) {
    if (buildDepth_ > 0 && !c.created_) return;  // runs when the build closes
    runCreation(c);
    if (!c.removed_ && !c.object_->removed_ && c.object_->activeInHierarchy()) {
        if (c.enabled_ && !c.enableCalled_) {
            c.enableCalled_ = true;
            c.onEnable();
        }
        if (c.enabled_ && !c.removed_ && c.object_->activeInHierarchy()) requeueStart(c);
    }
    refreshStepping(c);
}

void Scene::deactivateComponent(Component& c) {
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    // Deactivating an object ends the routines of its components.
    c.stopAllRoutines();
    refreshStepping(c);
}

Object* Scene::findObject(const std::string& name, bool includeInactive) const {
    for (auto& o : objects_)
        if (!o->removed_ && o->name_ == name && (includeInactive || o->activeInHierarchy_))
            return o.get();
    return nullptr;
}

std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->removed_ && !o->parent_) out.push_back(o.get());
    return out;
}

void Scene::markDestroy(Object& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingRemoval_.push_back(&object);
}

void Scene::destroy(Object& object) {
    if (object.removed_) return;
    markDestroy(object);
}

void Scene::destroy(Object& object, float delaySeconds) {
    if (object.removed_) return;
    if (delaySeconds <= 0.0f) {
        destroy(object);
        return;
    }
    delayedRemovals_.push_back({Ref<Object>(object), runtime_->time().time() + delaySeconds});
}

void Scene::destroyImmediate(Object& object) {
    if (object.removed_) return;
    removeNow(object);
}

void Scene::removeNow(Object& object) {
    if (visits_ > 0) changedWhileVisiting(object, "was removed at once");
    // Children first, last to first, so that each leaves its parent's list cleanly.
    while (!object.children_.empty()) removeNow(*object.children_.back());
    object.removed_ = true;
    // By index: a disable or destroy step may add components to the dying object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->removed_) continue;
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
        c->stopAllRoutines();
        if (c->created_) c->onDestroy();
        c->removed_ = true;
        c->stepping_ = false;
        c->anchor_->target = nullptr;
        ++revision_;
    }
    object.anchor_->target = nullptr;
    if (object.parent_) {
        auto& sib = object.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &object), sib.end());
        object.parent_ = nullptr;
    }
    componentsDirty_ = true;
    objectsDirty_ = true;
}

void Scene::runStarts() {
    // By index: a start step may create objects, whose components start in this pass too.
    // Components that cannot start yet (inactive, disabled) leave the queue; activation and
    // enabling bring them back. Starts run in creation order.
    if (startQueue_.empty()) return;
    if (startQueueUnordered_) {
        std::sort(startQueue_.begin(), startQueue_.end(),
                  [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        startQueueUnordered_ = false;
    }
    for (startCursor_ = 0; startCursor_ < startQueue_.size(); ++startCursor_) {
        Component* c = startQueue_[startCursor_];
        c->startQueued_ = false;
        if (c->removed_ || c->started_) continue;
        if (c->created_ && c->enabled_ && c->object_->activeInHierarchy()) {
            c->started_ = true;
            c->onStart();
            refreshStepping(*c);
        }
    }
    startCursor_ = kNoPass;
    startQueue_.swap(startCarry_);
    startCarry_.clear();
    startQueueUnordered_ = startQueue_.size() > 1;
}

void Scene::runUpdates() {
    // Components created during this pass get their first per-frame step next frame (they start
    // first). One that stops stepping during the pass is skipped by its flag; one that can step
    // again joins behind the cursor or, after it, steps in this pass.
    // Nothing joins before the one stepping now, so an index stays on its place in the list.
    prepareUpdates();
    for (size_t i = 0; i < updates_.size(); ++i) {
        Component* c = updates_[i];
        if (!c->stepping_) continue;
        steppingNow_ = c;
        c->onUpdate();
    }
    steppingNow_ = nullptr;
}

void Scene::runGui() {
    const size_t n = guiComponents_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = guiComponents_[i];
        if (c->stepping_) c->onGui();
    }
}

void Scene::flushRemovals() {
    double now = runtime_->time().time();
    for (auto it = delayedRemovals_.begin(); it != delayedRemovals_.end();) {
        Object* o = it->object.get();
        if (!o) {
            it = delayedRemovals_.erase(it);
        } else if (now >= it->at) {
            markDestroy(*o);
            it = delayedRemovals_.erase(it);
        } else {
            ++it;
        }
    }
    // Removal steps may request more removals; loop until none is left.
    while (!pendingRemoval_.empty()) {
        auto batch = std::move(pendingRemoval_);
        pendingRemoval_.clear();
        // Objects removed earlier stay owned (marked removed) until the compaction below.
        for (Object* o : batch)
            if (!o->removed_) removeNow(*o);
    }
    if (componentsDirty_) {
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [](Component* c) { return c->removed_; }),
                          components_.end());
        auto gone = [](Component* c) { return c->removed_; };
        guiComponents_.erase(std::remove_if(guiComponents_.begin(), guiComponents_.end(), gone),
                             guiComponents_.end());
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
        updatesJoining_.erase(std::remove_if(updatesJoining_.begin(), updatesJoining_.end(), gone),
                              updatesJoining_.end());
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone),
                          startQueue_.end());
        for (auto& kind : kinds_)
            if (kind)
                kind->members.erase(
                    std::remove_if(kind->members.begin(), kind->members.end(), gone),
                    kind->members.end());
        componentsDirty_ = false;
    }
    if (objectsDirty_) {
        auto keep =
            std::stable_partition(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<Object>& o) { return !o->removed_; });
        for (auto it = keep; it != objects_.end(); ++it) graveyard_.push_back(std::move(*it));
        objects_.erase(keep, objects_.end());
        objectsDirty_ = false;
    }
    graveyard_.clear();
}

void Scene::clearForLoad() {
    for (Object* r : roots())
        if (!r->keepAcrossLoads_) markDestroy(*r);
    delayedRemovals_.clear();
    flushRemovals();
}

}  // namespace engine
