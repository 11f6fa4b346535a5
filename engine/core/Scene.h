#pragma once
// The scene: owner of every object, component registry, queries, creation and removal.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {

class Runtime;

/// Holds the objects of the loaded scene and of those kept across loads.
///
/// Removal is deferred: `destroy` marks an object and its subtree, queries still find it until
/// the end of the frame, when `flushRemovals` runs its disable and destroy steps and frees it.
/// `destroyImmediate` removes at once; memory of removed objects is freed only at the end of the
/// frame, so a component may remove its own object from inside one of its steps.
class Scene {
  public:
    explicit Scene(Runtime& runtime);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Runtime& runtime() const { return *runtime_; }

    /// A new empty object (a root unless a parent is given).
    Object& create(std::string name, Object* parent = nullptr);
    /// An instance of a template at a world position with no rotation.
    Object& instantiate(const Template& tmpl, Vec3 position, Object* parent = nullptr);

    /// Requests removal at the end of the frame (children go too).
    void destroy(Object& object);
    /// Requests removal once `delaySeconds` of game time have passed.
    void destroy(Object& object, float delaySeconds);
    /// Removes now.
    void destroyImmediate(Object& object);

    /// Every component of kind T on active objects, in creation order. Objects whose removal is
    /// pending are still listed.
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ofKind(kind::slot<T>(), &kind::test<T>))
            if (!c->removed_ && (includeInactive || c->object_->activeInHierarchy()))
                out.push_back(kind::as<T>(c));
        return out;
    }
    /// Calls `visit` with each component findAll would list, in the same order, without making
    /// the list (per-frame queries). `visit` must add no component and remove no object at once
    /// (destroy, at the end of the frame, is fine): doing so is a programmer error, after which
    /// the visit goes on safely (a component added is visited too, one removed is passed over).
    template <class T, class Visit>
    void forEach(Visit&& visit, bool includeInactive = false) const {
        const std::vector<Component*>& members = ofKind(kind::slot<T>(), &kind::test<T>);
        const Visiting busy(*this);
        for (size_t i = 0; i < members.size(); ++i) {
            Component* c = members[i];
            if (!c->removed_ && (includeInactive || c->object_->activeInHierarchy()))
                visit(kind::as<T>(c));
        }
    }

    /// The first such component, or nullptr.
    template <class T>
    T* find(bool includeInactive = false) const {
        for (Component* c : ofKind(kind::slot<T>(), &kind::test<T>))
            if (!c->removed_ && (includeInactive || c->object_->activeInHierarchy()))
                return kind::as<T>(c);
        return nullptr;
    }
    /// The first object with this name (active only unless asked), or nullptr.
    Object* findObject(const std::string& name, bool includeInactive = false) const;
    /// Root objects in creation order.
    std::vector<Object*> roots() const;
    size_t objectCount() const { return objects_.size(); }

    /// While a build is open, creation steps are queued and run when the outermost build closes.
    void beginBuild() { ++buildDepth_; }
    void endBuild();

    // Frame-loop steps, called by the Runtime.
    void runStarts();
    void runUpdates();
    void runGui();
    /// Removes what was requested (disable, then destroy steps), frees removed objects.
    void flushRemovals();
    /// Removes every object not kept across loads (scene change).
    void clearForLoad();

    /// Components in creation order; those removed this frame are marked removed until the end of
    /// the frame.
    const std::vector<Component*>& components() const { return components_; }

    /// Moves whenever a component is added, removed, enabled or disabled, or an object is
    /// shown, hidden or given a tag: an answer about the whole scene made from those alone holds
    /// while it stands.
    uint64_t revision() const { return revision_; }
    /// One kept answer of that sort per kind (the main camera among the cameras).
    struct KindMemo {
        Ref<Component> value;
        uint64_t revision = 0;  ///< 0: never answered
    };
    KindMemo& memoOf(size_t kindSlot) const;

  private:
    friend class Object;
    friend class Component;

    using KindTest = kind::Test;
    /// Components of one queried kind (and of its subclasses), in creation order. Built on the
    /// first query of that kind, then kept up to date as components are added and removed.
    struct KindIndex {
        KindTest test;
        std::vector<Component*> members;
    };
    const std::vector<Component*>& ofKind(size_t slot, KindTest test) const;
    void requeueStart(Component& c);
    /// Sets c's stepping flag from its state and puts it on the update list once it can step.
    void refreshStepping(Component& c);
    /// Before a per-frame pass: drops from the update list what can no longer step and merges in
    /// what joined it outside a pass.
    void prepareUpdates();

    void registerComponent(Component& c);
    void runCreation(Component& c);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void removeNow(Object& object);
    void markDestroy(Object& object);

    struct DelayedRemoval {
        Ref<Object> object;
        double at;
    };

    /// Marks a forEach visit for as long as it runs.
    struct Visiting {
        explicit Visiting(const Scene& scene) : scene_(scene) { ++scene_.visits_; }
        ~Visiting() { --scene_.visits_; }
        Visiting(const Visiting&) = delete;
        Visiting& operator=(const Visiting&) = delete;
        const Scene& scene_;
    };
    /// Says that a visit is changing the lists it walks (a programmer error).
    void changedWhileVisiting(const Object& object, const char* what) const;

    Runtime* runtime_;
    mutable int visits_ = 0;  ///< forEach visits running
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingCreation_;
    mutable std::vector<std::unique_ptr<KindIndex>> kinds_;  ///< by kind slot
    /// Which kind slots a class of component belongs to (by its type's identity; 0 not yet
    /// tested, 1 member, 2 not), so that adding a component tests each kind once per class.
    std::unordered_map<const std::type_info*, kind::Note> kindsOfClass_;
    /// Components that may start this frame; those that cannot (inactive, disabled, not yet
    /// created) leave it and come back when they can.
    std::vector<Component*> startQueue_;
    std::vector<Component*> startCarry_;  ///< came back during a pass, behind its cursor
    static constexpr size_t kNoPass = static_cast<size_t>(-1);
    size_t startCursor_ = kNoPass;  ///< the component starting now, during a start pass
    bool startQueueUnordered_ = false;
    uint64_t nextSerial_ = 0;
    uint64_t revision_ = 1;
    mutable std::vector<KindMemo> memos_;  ///< by kind slot
    /// The components that step every frame (stepping, with a step of their own), in creation
    /// order. Entries that stop stepping stay, skipped by their flag, until the next pass.
    std::vector<Component*> updates_;
    /// Joined outside a pass, or during one behind its cursor: merged in before the next pass.
    std::vector<Component*> updatesJoining_;
    Component* steppingNow_ = nullptr;  ///< whose per-frame step runs now, during the pass
    bool updatesStale_ = false;         ///< some entry of the update list can no longer step
    std::vector<Component*> guiComponents_;
    std::vector<Object*> pendingRemoval_;
    std::vector<DelayedRemoval> delayedRemovals_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    int buildDepth_ = 0;
    bool componentsDirty_ = false;
    bool objectsDirty_ = false;
};

}  // namespace engine
