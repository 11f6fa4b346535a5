/*
 * Exercises the object tree of a scene: active flags, child order, parent changes, world
 * transforms, component queries and removal. Each test builds a small tree in its own Runtime,
 * changes it and reads the result back through the objects. World values are checked against
 * helpers that recompute them from local values up the parent chain. Removal comes in two forms:
 * destroy() takes effect at the end of a frame and so needs a step, while destroyImmediate() acts
 * at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/testkit/ProgrammerErrorCheck.h"

using namespace engine;

namespace {

// The value tells one marker from another when a query returns one of several.
struct Marker : Component {
    int value = 0;
};
struct Other : Component {};
// Not a Component, so a query for it has to find the component by what its class also derives
// from.
struct Named {
    virtual ~Named() = default;
    virtual std::string title() const = 0;
};
// The Named part lies at another address than the Marker part, so a query that returned the
// component's address unadjusted would give a wrong pointer.
struct Special : Marker, Named {
    std::string title() const override { return "special"; }
};

}  // namespace

TEST(Object, ActiveInHierarchyFollowsAncestors) {
    Runtime rt;
    Object& root = rt.scene().create("root");
    Object& mid = rt.scene().create("mid", &root);
    Object& leaf = rt.scene().create("leaf", &mid);
    root.setActive(false);
    // Switching off an ancestor leaves the object's own flag set; only the answer for the
    // hierarchy changes.
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    root.setActive(true);
    mid.setActive(false);
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    // mid is still off. Moving leaf past it to the active root is what makes leaf active again.
    leaf.setParent(&root);
    EXPECT_TRUE(leaf.activeInHierarchy());
}

TEST(Object, ChildOrderAndLookupByName) {
    Runtime rt;
    Object& root = rt.scene().create("root");
    rt.scene().create("a", &root);
    Object& b = rt.scene().create("b", &root);
    rt.scene().create("c", &root);
    EXPECT_EQ(root.child(1), &b);
    EXPECT_EQ(root.findChild("c")->name(), "c");
    // Detaching and attaching again turns the order a, b, c into a, c, b.
    b.setParent(nullptr);
    b.setParent(&root);
    ASSERT_EQ(root.childCount(), 3u);
    EXPECT_EQ(root.child(2), &b);  // re-attached children go last
}

TEST(Object, ReparentingUnderItsOwnSubtreeIsAProgrammerErrorAndRefused) {
    struct Case {
        const char* root;
        bool underItself;
        const char* message;
    };
    const Case cases[] = {
        {"loopRootA", true, "object 'loopRootA' cannot go under 'loopRootA', which is itself"},
        {"loopRootB", false,
         "object 'loopRootB' cannot go under 'grandchild', which lies below it: the tree would "
         "become a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // A new runtime for each case, so a tree left behind by one cannot affect the next.
        Runtime rt;
        Object& root = rt.scene().create(c.root);
        Object& child = rt.scene().create("child", &root);
        Object& grandchild = rt.scene().create("grandchild", &child);
        Object* target = c.underItself ? &root : &grandchild;
        // The call must both report the error and change nothing: the checks below find the old
        // links in place.
        test_support::expectProgrammerError([&] { root.setParent(target); }, c.message);
        EXPECT_EQ(root.parent(), nullptr);
        EXPECT_EQ(grandchild.parent(), &child);
        EXPECT_EQ(grandchild.position(), (Vec3{}));  // no loop to walk
    }
}

TEST(Object, WorldTransformComposesAndReparentingKeepsPlacement) {
    Runtime rt;
    Object& parent = rt.scene().create("p");
    parent.setLocalPosition({2, 1, 0});
    parent.setLocalEulerAngles({0, 0, 90});
    parent.setLocalScale({2, 2, 1});
    Object& child = rt.scene().create("c", &parent);
    child.setLocalPosition({1, 0, 0});
    Vec3 w = child.position();
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.y, 3.0f, 1e-5f);  // (1,0) scaled by 2, turned 90 degrees, moved by (2,1)
    EXPECT_NEAR(child.eulerAngles().z, 90.0f, 1e-3f);

    // With true the object keeps its place in the world, so its local values take over what the
    // parent gave: position (2,3), scale 2, angle 90.
    child.setParent(nullptr, true);
    EXPECT_NEAR(child.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child.position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(child.localScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child.eulerAngles().z, 90.0f, 1e-3f);

    // Back under the parent, the local position is found by undoing the parent's steps in reverse:
    // (2,3) less (2,1) is (0,2), turned back 90 degrees (2,0), divided by 2 (1,0).
    child.setParent(&parent, true);
    EXPECT_NEAR(child.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(child.localPosition().y, 0.0f, 1e-5f);
    // A world position set under a turned and scaled parent goes through the same inverse: (0,0)
    // becomes (-2,-1), then (-1,2), then the local (-0.5,1).
    child.setPosition({0, 0, 0});
    EXPECT_NEAR(child.position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.position().y, 0.0f, 1e-5f);
}

namespace {

// World values composed from the local ones up the chain, with nothing kept between calls.
Vec3 composedPoint(const Object& o, Vec3 local) {
    // Takes the point from the object's space to its parent's: scale, then turn, then move.
    // Another order gives another point as soon as scale or rotation is not neutral. The recursion
    // repeats this for each ancestor and ends at an object without a parent.
    Vec3 p = Quat::fromEuler(o.localEulerAngles()).rotate(Vec3::scale(o.localScale(), local)) +
             o.localPosition();
    return o.parent() ? composedPoint(*o.parent(), p) : p;
}
Quat composedRotation(const Object& o) {
    Quat local = Quat::fromEuler(o.localEulerAngles());
    // The parent stands on the left, so the local rotation is applied first.
    return o.parent() ? composedRotation(*o.parent()) * local : local;
}
// Multiplies the scales axis by axis and leaves rotation out, so under a turned parent with
// unequal scales it is not the exact shape.
Vec3 composedScale(const Object& o) {
    return o.parent() ? Vec3::scale(composedScale(*o.parent()), o.localScale()) : o.localScale();
}

}  // namespace

TEST(Object, KeptWorldValuesFollowEveryChangeUpTheChain) {
    Runtime rt;
    Object& top = rt.scene().create("top");
    Object& mid = rt.scene().create("mid", &top);
    Object& leaf = rt.scene().create("leaf", &mid);
    Object& other = rt.scene().create("other");
    // Turned before anything moves under it, so keeping mid's placement there later needs a real
    // conversion of its local values.
    other.setLocalEulerAngles({0, 0, 30});
    leaf.setLocalPosition({0.5f, -0.25f, 0});
    // The steps run in this order and build on each other. They change each level of the chain,
    // set both local and world values, and move mid to another parent and back, so a value kept
    // for leaf must go stale even when the change is two levels up.
    const std::vector<std::function<void()>> changes = {
        [&] { top.setLocalPosition({1.5f, -2, 0}); },
        [&] { mid.setLocalEulerAngles({0, 0, 37.5f}); },
        [&] { top.setLocalScale({0.7f, 1.3f, 1}); },
        [&] { leaf.setLocalEulerAngles({0, 0, -12}); },
        [&] { mid.setPosition({0.25f, 0.75f, 0}); },
        [&] { top.setLocalEulerAngles({0, 0, 200}); },
        [&] { leaf.setEulerAngles({0, 0, 90}); },
        [&] { mid.setParent(&other, true); },
        [&] { other.setLocalPosition({-1, 1, 0}); },
        [&] { mid.setParent(&top, false); },
        [&] { mid.setLocalScale({2, 2, 1}); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        // Asked twice: the second answer comes from what the first one kept.
        for (int ask = 0; ask < 2; ++ask)
            for (const Object* o : {&top, &mid, &leaf, &other}) {
                const std::string where = "change " + std::to_string(i) + ", " + o->name();
                // An object's own scale and turn do not move its origin, so only the ancestors'
                // transforms apply to its local position.
                const Vec3 position = o->parent() ? composedPoint(*o->parent(), o->localPosition())
                                                  : o->localPosition();
                // Compared without tolerance: the engine must do the same float operations in the
                // same order as the helpers. A rearranged formula that is mathematically equal can
                // fail here.
                EXPECT_EQ(o->position(), position) << where;
                const Quat r = composedRotation(*o), got = o->rotation();
                // Exact per component, so the negated quaternion, though the same rotation, does
                // not pass.
                EXPECT_TRUE(got.w == r.w && got.x == r.x && got.y == r.y && got.z == r.z) << where;
                EXPECT_EQ(o->eulerAngles(), r.toEuler()) << where;
                EXPECT_EQ(o->lossyScale(), composedScale(*o)) << where;
                EXPECT_EQ(o->transformPoint({0.1f, 0.2f, 0}), composedPoint(*o, {0.1f, 0.2f, 0}))
                    << where;
            }
    }
}

TEST(Object, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 0, 45}, {0, 0, 359}, {30, 0, 0}, {0, 60, 0}, {20, 40, 80}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::fromEuler(e).toEuler();
        Quat a = Quat::fromEuler(e), b = Quat::fromEuler(back);
        float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
        // Different angles can describe one rotation, and a quaternion and its negative turn
        // alike, so the rotations are compared by the size of their dot product. If 359 degrees
        // came back as -1, the dot product would be near -1, which passes.
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Object, ComponentQueries) {
    Runtime rt;
    Scene& s = rt.scene();
    Object& root = s.create("root");
    Object& child = s.create("child", &root);
    Object& hidden = s.create("hidden", &root);
    child.add<Marker>().value = 1;
    hidden.add<Marker>().value = 2;
    // Switched off after its marker is added: queries leave it out unless they are passed true.
    hidden.setActive(false);
    root.add<Other>();

    // get() looks at the object alone; the markers sit on its children.
    EXPECT_EQ(root.get<Marker>(), nullptr);
    EXPECT_EQ(root.getInChildren<Marker>()->value, 1);
    EXPECT_EQ(root.getAllInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.getAllInChildren<Marker>(true).size(), 2u);
    EXPECT_NE(child.getInParent<Other>(), nullptr);
    EXPECT_EQ(s.findAll<Marker>().size(), 1u);
    EXPECT_EQ(s.findAll<Marker>(true).size(), 2u);
    EXPECT_EQ(s.findObject("hidden"), nullptr);
    EXPECT_EQ(s.findObject("hidden", true), &hidden);
}

// A class's kinds are noted once per scene: every later query of any kind, for objects made
// before or after the note, gives what a cast would.
TEST(Object, KindQueriesAgreeWithCastsForEveryClassAndOrder) {
    Runtime rt;
    Scene& s = rt.scene();
    Object& a = s.create("a");
    Special& first = a.add<Special>();
    // Added after the Special, which is a Marker too, so the lookup below has two candidates and
    // must take the earlier one.
    Marker& plain = a.add<Marker>();
    EXPECT_EQ(a.get<Marker>(), &first);  // the subclass counts, in component order
    EXPECT_EQ(a.get<Special>(), &first);
    EXPECT_EQ(a.get<Other>(), nullptr);
    EXPECT_EQ(a.get<Named>()->title(), "special");
    Object& b = s.create("b");
    b.add<Marker>();
    Special& second = b.add<Special>();
    EXPECT_EQ(b.get<Special>(), &second);
    // The cast shifts to the Named part, which is the address the query has to return.
    EXPECT_EQ(b.get<Named>(), static_cast<Named*>(&second));
    EXPECT_EQ(s.findAll<Special>().size(), 2u);
    // Two plain markers and two Special ones.
    EXPECT_EQ(s.findAll<Marker>().size(), 4u);
    // A plain Marker is not a Special, so the cast gives null although both are components.
    EXPECT_EQ(componentCast<Special>(static_cast<Component*>(&plain)), nullptr);
    EXPECT_EQ(componentCast<Special>(static_cast<Component*>(&second)), &second);
    EXPECT_EQ(componentCast<Named>(static_cast<const Component*>(&first)), &first);
    EXPECT_EQ(componentCast<Marker>(static_cast<Component*>(nullptr)), nullptr);
}

// A visitor of forEach that changes the lists the visit walks is caught; the visit still ends
// safely: a component added is visited too, an object removed at once is passed over.
TEST(Object, AForEachVisitorThatAddsOrRemovesAtOnceIsAProgrammerError) {
    struct Case {
        const char* object;
        bool adds;
        const char* message;
    };
    const Case cases[] = {
        {"visitAdds", true, "object 'visitAdds' got a component while Scene::forEach visits"},
        {"visitRemoves", false,
         "object 'visitRemoves' was removed at once while Scene::forEach visits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Runtime rt;
        Scene& s = rt.scene();
        Object& visitor = s.create("visitor");
        visitor.add<Marker>();
        // Made after the visitor, so it is still ahead in the walk when the visitor's turn comes.
        Object& target = s.create(c.object);
        target.add<Marker>();
        int visited = 0;
        test_support::expectProgrammerError(
            [&] {
                // Reset inside the lambda, so the count belongs to one run even if the lambda is
                // run again.
                visited = 0;
                bool changed = false;
                s.forEach<Marker>([&](Marker* m) {
                    ++visited;
                    // Only the visitor's marker triggers the change, and only once; markers on the
                    // target are just counted.
                    if (&m->object() != &visitor || changed) return;
                    changed = true;
                    if (c.adds)
                        target.add<Marker>();
                    else if (!target.removed())
                        s.destroyImmediate(target);
                });
            },
            c.message);
#ifdef NDEBUG
        // Adding gives 3 visits: the visitor, the target's marker and the new one. Removing gives
        // 1, as the target is gone before its turn.
        EXPECT_EQ(visited, c.adds ? static_cast<int>(s.findAll<Marker>().size()) : 1);
#endif
    }
    // What a visit may do: read, change values, and destroy at the end of the frame.
    Runtime rt;
    Object& o = rt.scene().create("o");
    o.add<Marker>();
    rt.scene().forEach<Marker>([&](Marker* m) {
        m->value = 5;
        // destroy() only requests removal, so the walk goes on over an unchanged list and the
        // component can still be read below.
        rt.scene().destroy(m->object());
    });
    EXPECT_EQ(o.get<Marker>()->value, 5);
    rt.step(0.016f);
    // Inactive objects are included, so 0 means the marker is gone and not just hidden.
    EXPECT_EQ(rt.scene().findAll<Marker>(true).size(), 0u);
}

#ifndef NDEBUG
// Debug builds stop at the dereference of an empty handle, naming its kind.
TEST(Object, DereferencingAnEmptyHandleStopsDebugBuilds) {
    Ref<Marker> never;
    // The pattern leaves room for namespaces in front of the type name, which compilers spell
    // differently.
    EXPECT_DEATH(static_cast<void>(*never), "empty Ref<.*Marker>");
    Runtime rt;
    Object& o = rt.scene().create("o");
    Ref<Marker> gone(o.add<Marker>());
    // Read once while the target lives, to show that the removal is what empties the handle.
    EXPECT_EQ((*gone).value, 0);
    rt.scene().destroyImmediate(o);
    EXPECT_DEATH(static_cast<void>(*gone), "its target was never set or is gone");
}
#endif

TEST(Object, HandlesReadEmptyOnceRemoved) {
    Runtime rt;
    Object& o = rt.scene().create("o");
    Ref<Object> obj(o);
    Ref<Marker> comp(o.add<Marker>());
    // Made from another handle and typed by the base class; it must go empty together with the
    // others.
    Ref<Component> base(comp);
    rt.scene().destroy(o);
    EXPECT_TRUE(obj);  // removal waits for the end of the frame
    EXPECT_TRUE(o.destroyRequested());
    // The step reaches the end of the frame, where the requested removal happens. From here o
    // refers to a removed object and is not used.
    rt.step(0.016f);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    EXPECT_EQ(comp.get(), nullptr);
}
