/*
 * Steps small scenes through the runtime and counts the trigger callbacks that reach the objects
 * in them. Helpers build a circle marked as mover and a standing target, both carrying a counting
 * component. The tests change position, size, parent or active state, run a step so that contacts
 * are searched again, and then read the counters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

using namespace engine;

namespace {

// Enters of 2D and 3D colliders share one counter, while exits are counted for 3D boxes only, so
// exits stays 0 on an object with a circle.
struct Hits : Component {
    int enters = 0;
    int exits = 0;
    std::string lastTag;
    void onTriggerEnter2D(Collider2D& other) override {
        ++enters;
        lastTag = other.object().tag();
    }
    void onTriggerEnter3D(BoxCollider3D&) override { ++enters; }
    void onTriggerExit3D(BoxCollider3D&) override { ++exits; }
};

// Moves by velocity times the step's time: 2 units per second at 1/60 second is 1/30 unit a step.
// It also puts z back to 0.
struct Mover : Component {
    Vec2 velocity;
    void onUpdate() override {
        Vec3 p = object().position();
        object().setPosition(
            {p.x + velocity.x * time().deltaTime(), p.y + velocity.y * time().deltaTime(), 0});
    }
};

Object& bullet(Scene& s, Vec2 at, Vec2 velocity, float radius = 0.1f) {
    Object& o = s.create("bullet");
    o.setPosition(Vec3(at));
    auto& c = o.add<CircleCollider2D>();
    c.radius = radius;
    c.mover = true;
    o.add<Mover>().velocity = velocity;
    o.add<Hits>();
    return o;
}

// The box is 0.2 wide and 4 high; the circle is 1 unit across. Neither is marked as mover here,
// unlike the bullet's collider.
Object& target(Scene& s, Vec2 at, const std::string& tag, bool box = false) {
    Object& o = s.create(tag);
    o.setTag(tag);
    o.setPosition(Vec3(at));
    if (box)
        o.add<BoxCollider2D>().size = {0.2f, 4.0f};
    else
        o.add<CircleCollider2D>().radius = 0.5f;
    o.add<Hits>();
    return o;
}

}  // namespace

TEST(Triggers, ContactReportedOnceToBothSides) {
    Runtime rt;
    Object& b = bullet(rt.scene(), {-2, 0}, {2, 0});
    Object& t = target(rt.scene(), {0, 0}, "clock");
    // The bullet goes from x = -2 to 0 and touches at -0.6, the sum of the radii 0.1 and 0.5. That
    // is after about 42 steps, so the remaining overlapping steps must not count again.
    for (int i = 0; i < 60; ++i) rt.step(1.0f / 60);
    EXPECT_EQ(t.get<Hits>()->enters, 1);
    EXPECT_EQ(b.get<Hits>()->enters, 1);
    EXPECT_EQ(b.get<Hits>()->lastTag, "clock");
}

TEST(Triggers, FastMoverNeverTunnels) {
    // 100 units per second at 10 frames per second: 10 units a step past a 1-unit clock and a thin
    // wall.
    Runtime rt;
    // The steps end at x = -10, 0, 10, 20 and 30. The wall covers 6.9 to 7.1, so it is found only
    // if the path between two ends is searched.
    bullet(rt.scene(), {-20, 0}, {100, 0}, 0.05f);
    Object& clock = target(rt.scene(), {0, 0}, "clock");
    Object& wall = target(rt.scene(), {7, 0}, "RightWall", true);
    for (int i = 0; i < 5; ++i) rt.step(0.1f);
    EXPECT_EQ(clock.get<Hits>()->enters, 1);
    EXPECT_EQ(wall.get<Hits>()->enters, 1);
}

TEST(Triggers, InactiveCollidersTakeNoPart) {
    Runtime rt;
    bullet(rt.scene(), {-2, 0}, {2, 0});
    Object& t = target(rt.scene(), {0, 0}, "clock");
    t.setActive(false);
    for (int i = 0; i < 60; ++i) rt.step(1.0f / 60);
    EXPECT_EQ(t.get<Hits>()->enters, 0);
}

TEST(Triggers, ContactBeginsAgainAfterSeparating) {
    Runtime rt;
    Object& b = bullet(rt.scene(), {-2, 0}, {0, 0});
    Object& t = target(rt.scene(), {0, 0}, "clock");
    // Apart, touching, still touching, apart twice, touching again: two enters.
    for (float x : {-2.0f, 0.0f, 0.1f, -3.0f, -3.0f, 0.0f}) {
        b.setPosition({x, 0, 0});
        rt.step(0.016f);
        // The collider is enabled already, so this must not make a lasting contact begin afresh;
        // otherwise the step at 0.1 would add a third enter.
        b.get<CircleCollider2D>()->setEnabled(true);
    }
    EXPECT_EQ(t.get<Hits>()->enters, 2);
}

TEST(Triggers, ContactsFollowWhatMovedSinceTheLastSearch) {
    // A standing bullet and a clock out of its reach; each change brings the clock within it.
    struct Case {
        const char* what;
        std::function<void(Object& holder, Object& clock)> change;
    };
    const Case cases[] = {
        {"the clock's parent moved",
         [](Object& holder, Object&) {
             holder.setPosition({-1.5f, 1.5f, 0});
         }},
        {"the parent turned",
         [](Object& holder, Object&) {
             // A quarter turn about z takes the clock from (1.5, 0) to (0, 1.5), right onto the
             // bullet.
             holder.setLocalEulerAngles({0, 0, 90});
         }},
        {"the clock grew",
         [](Object&, Object& clock) {
             // The radius becomes 0.5 * 5 = 2.5. With the bullet's 0.1 that reaches past the
             // distance of about 2.12 between the centres.
             clock.setLocalScale({5, 5, 1});
         }},
        {"the radius grew",
         [](Object&, Object& clock) { clock.get<CircleCollider2D>()->radius = 3.0f; }},
        {"the offset moved",
         [](Object&, Object& clock) {
             clock.get<CircleCollider2D>()->offset = {-1.5f, 1.5f};
         }},
    };
    for (const Case& c : cases) {
        Runtime rt;
        Object& b = bullet(rt.scene(), {0, 1.5f}, {0, 0});
        Object& holder = rt.scene().create("holder");
        Object& clock = target(rt.scene(), {0, 0}, "clock");
        clock.setParent(&holder, false);
        clock.setLocalPosition({1.5f, 0, 0});
        rt.step(0.016f);
        // The first step has to find nothing, so that the enter counted later can come only from
        // the change.
        EXPECT_EQ(b.get<Hits>()->enters, 0) << c.what;
        c.change(holder, clock);
        rt.step(0.016f);
        EXPECT_EQ(b.get<Hits>()->enters, 1) << c.what;
    }
}

TEST(Triggers, VolumesReportEnterAndExit) {
    Runtime rt;
    Object& a = rt.scene().create("player");
    auto& ac = a.add<BoxCollider3D>();
    ac.mover = true;
    a.add<Hits>();
    Object& zone = rt.scene().create("zone");
    zone.setPosition({5, 0, 0});
    zone.add<BoxCollider3D>().size = {2, 2, 2};
    zone.add<Hits>();
    rt.step(0.1f);
    a.setPosition({5, 0, 0});
    rt.step(0.1f);
    // Nothing moves in this step: it shows that staying inside reports no second enter.
    rt.step(0.1f);
    a.setPosition({0, 0, 0});
    rt.step(0.1f);
    EXPECT_EQ(zone.get<Hits>()->enters, 1);
    EXPECT_EQ(zone.get<Hits>()->exits, 1);
    EXPECT_EQ(a.get<Hits>()->exits, 1);
}
