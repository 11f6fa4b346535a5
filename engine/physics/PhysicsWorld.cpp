#include "engine/physics/PhysicsWorld.h"

// Contacts are looked for between each mover and every other collider, so the cost of a step is
// (movers x colliders) cheap bound tests: linear in the scene, never quadratic in it. A mover is
// swept from where it stood at the previous step to where it stands now, so a fast bullet at a
// low frame rate still meets a clock it passed through between two frames.
// Found contacts are dispatched after the search, each to the components of both objects, and
// each only while both colliders are still live (an earlier handler may have removed one).

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

namespace engine {

struct ContactPair {
    const void* a;
    const void* b;
    bool operator<(const ContactPair& o) const { return a < o.a || (a == o.a && b < o.b); }
    bool operator==(const ContactPair& o) const { return a == o.a && b == o.b; }
};

ContactPair makeContactPair(const void* x, const void* y) {
    return x < y ? ContactPair{x, y} : ContactPair{y, x};
}

namespace {

// Squared distance from point p to segment ab.
float segmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = Vec2::dot(ab, ab);
    float t = len2 > 0.0f ? clampf(Vec2::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec2 d = p - (a + ab * t);
    return Vec2::dot(d, d);
}

// Does segment ab touch the box [min, max]? (Slab test.)
bool segmentHitsBox(Vec2 a, Vec2 b, Vec2 min, Vec2 max) {
    float t0 = 0.0f, t1 = 1.0f;
    Vec2 d = b - a;
    const float pa[2] = {a.x, a.y}, pd[2] = {d.x, d.y}, lo[2] = {min.x, min.y},
                hi[2] = {max.x, max.y};
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(pd[i]) < 1e-12f) {
            if (pa[i] < lo[i] || pa[i] > hi[i]) return false;
        } else {
            float u0 = (lo[i] - pa[i]) / pd[i];
            float u1 = (hi[i] - pa[i]) / pd[i];
            if (u0 > u1) std::swap(u0, u1);
            t0 = std::max(t0, u0);
            t1 = std::min(t1, u1);
            if (t0 > t1) return false;
        }
    }
    return true;
}

using Shape = Collider2D::Shape;

// A mover's shape swept from `from` to its current place, against another shape.
bool sweptTouches(const Shape& mover, Vec2 from, const Shape& other) {
    Vec2 to = mover.center;
    if (mover.circle) {
        if (other.circle) {
            float r = mover.radius + other.radius;
            return segmentDistanceSq(other.center, from, to) <= r * r;
        }
        Vec2 grow{mover.radius, mover.radius};
        return segmentHitsBox(from, to, other.min - grow, other.max + grow);
    }
    // A box mover: grow the other shape's bounds by the mover's half size.
    Vec2 half = (mover.max - mover.min) * 0.5f;
    return segmentHitsBox(from, to, other.min - half, other.max + half);
}

bool boxesOverlap(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y &&
           amin.z <= bmax.z && bmin.z <= amax.z;
}

// Contacts are kept as sorted vectors: a step finds the same few pairs frame after frame, and
// refilling a vector kept from the last step allocates nothing.
using Contacts = std::vector<ContactPair>;

bool holds(const Contacts& sorted, const ContactPair& p) {
    return std::binary_search(sorted.begin(), sorted.end(), p);
}

void forget(Contacts& contacts, const void* collider) {
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [collider](const ContactPair& p) {
                                      return p.a == collider || p.b == collider;
                                  }),
                   contacts.end());
}

void sortContacts(Contacts& contacts) {
    std::sort(contacts.begin(), contacts.end());
    contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
}

}  // namespace

struct PhysicsWorld::Impl {
    std::vector<Collider2D*> colliders2d;
    std::vector<BoxCollider3D*> colliders3d;
    Contacts touching2d;  ///< sorted
    Contacts touching3d;  ///< sorted
    Contacts found;       ///< the step's search, kept for its storage
};

PhysicsWorld& PhysicsWorld::of(Runtime& runtime) {
    if (auto* world = dynamic_cast<PhysicsWorld*>(runtime.contacts())) return *world;
    auto world = std::make_unique<PhysicsWorld>();
    PhysicsWorld& made = *world;
    runtime.setContacts(std::move(world));
    return made;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders2d.size() + impl_->colliders3d.size();
}

void PhysicsWorld::add(Collider2D& c) {
    auto& v = impl_->colliders2d;
    if (std::find(v.begin(), v.end(), &c) == v.end()) v.push_back(&c);
}

void PhysicsWorld::remove(Collider2D& c) {
    auto& v = impl_->colliders2d;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    forget(impl_->touching2d, &c);
}

void PhysicsWorld::add(BoxCollider3D& c) {
    auto& v = impl_->colliders3d;
    if (std::find(v.begin(), v.end(), &c) == v.end()) v.push_back(&c);
}

void PhysicsWorld::remove(BoxCollider3D& c) {
    auto& v = impl_->colliders3d;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    forget(impl_->touching3d, &c);
}

void PhysicsWorld::clear() {
    impl_->colliders2d.clear();
    impl_->colliders3d.clear();
    impl_->touching2d.clear();
    impl_->touching3d.clear();
}

void PhysicsWorld::step() {
    // 2D: search.
    Contacts& now = impl_->found;
    now.clear();
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun;
    auto& all = impl_->colliders2d;
    for (Collider2D* m : all) {
        if (!m->mover || !m->isActiveAndEnabled()) continue;
        const Shape& ms = m->shape();
        Vec2 from = m->hasLast_ ? m->lastCenter_ : ms.center;
        m->lastCenter_ = ms.center;
        m->hasLast_ = true;
        Vec2 sweepMin{std::min(from.x, ms.center.x), std::min(from.y, ms.center.y)};
        Vec2 sweepMax{std::max(from.x, ms.center.x), std::max(from.y, ms.center.y)};
        Vec2 ext = (ms.max - ms.min) * 0.5f;
        sweepMin -= ext;
        sweepMax += ext;
        for (Collider2D* o : all) {
            if (o == m || !o->isActiveAndEnabled() || &o->object() == &m->object()) continue;
            if (o->mover && o < m) continue;  // each mover pair once
            const Shape& os = o->shape();
            if (os.max.x < sweepMin.x || os.min.x > sweepMax.x || os.max.y < sweepMin.y ||
                os.min.y > sweepMax.y)
                continue;
            if (!sweptTouches(ms, from, os)) continue;
            ContactPair p = makeContactPair(m, o);
            now.push_back(p);
            if (!holds(impl_->touching2d, p)) begun.emplace_back(m, o);
        }
    }
    sortContacts(now);
    std::swap(impl_->touching2d, now);

    // 3D volumes: search, with exits.
    Contacts& now3 = impl_->found;
    now3.clear();
    std::vector<std::pair<Ref<BoxCollider3D>, Ref<BoxCollider3D>>> begun3;
    auto& all3 = impl_->colliders3d;
    for (BoxCollider3D* m : all3) {
        if (!m->mover || !m->isActiveAndEnabled()) continue;
        Vec3 amin, amax;
        m->worldBounds(amin, amax);
        for (BoxCollider3D* o : all3) {
            if (o == m || !o->isActiveAndEnabled() || (o->mover && o < m)) continue;
            Vec3 bmin, bmax;
            o->worldBounds(bmin, bmax);
            if (!boxesOverlap(amin, amax, bmin, bmax)) continue;
            ContactPair p = makeContactPair(m, o);
            now3.push_back(p);
            if (!holds(impl_->touching3d, p)) begun3.emplace_back(m, o);
        }
    }
    sortContacts(now3);
    std::vector<std::pair<Ref<BoxCollider3D>, Ref<BoxCollider3D>>> ended3;
    for (const ContactPair& p : impl_->touching3d)
        if (!holds(now3, p)) {
            auto* a = static_cast<BoxCollider3D*>(const_cast<void*>(p.a));
            auto* b = static_cast<BoxCollider3D*>(const_cast<void*>(p.b));
            ended3.emplace_back(a, b);
        }
    std::swap(impl_->touching3d, now3);

    // Dispatch. (Named references, not structured bindings: the handlers capture them.)
    for (auto& pair : begun) {
        auto& a = pair.first;
        auto& b = pair.second;
        if (a && b)
            dispatch(a->object(), [&](Component& c) {
                if (b) c.onTriggerEnter2D(*b);
            });
        if (a && b)
            dispatch(b->object(), [&](Component& c) {
                if (a) c.onTriggerEnter2D(*a);
            });
    }
    for (auto& pair : begun3) {
        auto& a = pair.first;
        auto& b = pair.second;
        if (a && b)
            dispatch(a->object(), [&](Component& c) {
                if (b) c.onTriggerEnter3D(*b);
            });
        if (a && b)
            dispatch(b->object(), [&](Component& c) {
                if (a) c.onTriggerEnter3D(*a);
            });
    }
    for (auto& pair : ended3) {
        auto& a = pair.first;
        auto& b = pair.second;
        if (a && b)
            dispatch(a->object(), [&](Component& c) {
                if (b) c.onTriggerExit3D(*b);
            });
        if (a && b)
            dispatch(b->object(), [&](Component& c) {
                if (a) c.onTriggerExit3D(*a);
            });
    }
}

void PhysicsWorld::dispatch(Object& object, const std::function<void(Component&)>& call) {
    // Through handles: a handler may remove components, objects or the other collider.
    std::vector<Ref<Component>> targets;
    for (auto& comp : object.components()) targets.emplace_back(comp.get());
    for (auto& t : targets)
        if (Component* c = t.get()) call(*c);
}

}  // namespace engine
