// Multicast notifications and the run's named counters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

TEST(Event, RunsHandlersInOrderAndUnsubscribesByToken) {
    std::vector<std::string> log;
    engine::Event<int> event([&](int v) { log.push_back("initial " + std::to_string(v)); });
    auto a = event.subscribe([&](int v) { log.push_back("a " + std::to_string(v)); });
    event.subscribe([&](int v) { log.push_back("b " + std::to_string(v)); });
    // A null handler is not added and gives token 0. unsubscribe() refuses 0 below, so a zero
    // token can stand for "no subscription".
    EXPECT_EQ(event.subscribe(nullptr), 0u);
    event.invoke(1);
    EXPECT_TRUE(event.unsubscribe(a));
    // A token works once: the first call took the handler out, so the second finds nothing to
    // remove.
    EXPECT_FALSE(event.unsubscribe(a));
    EXPECT_FALSE(event.unsubscribe(0));
    event.invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"initial 1", "a 1", "b 1", "initial 2", "b 2"}));
    // The handler given to the constructor counts too, so the two left are "initial" and "b".
    EXPECT_EQ(event.handlerCount(), 2u);
    event.clear();
    EXPECT_TRUE(event.empty());
    event.invoke(3);
    EXPECT_EQ(log.size(), 5u);
}

TEST(Event, HandlersMayChangeTheListWhileItIsRaised) {
    engine::Event<> event;
    std::vector<std::string> log;
    // Declared before the handlers because the first one captures both by reference. The tokens
    // get their values only after that handler is built, which is in time because it reads them
    // during invoke().
    engine::Event<>::Token second = 0, self = 0;
    self = event.subscribe([&] {
        log.push_back("first");
        event.unsubscribe(self);    // itself
        event.unsubscribe(second);  // one that has not run yet: it does not run
        // Joins the list but sits out the current call: the first invoke() logs "first" alone, the
        // second logs "added".
        event.subscribe([&] { log.push_back("added"); });
    });
    second = event.subscribe([&] { log.push_back("second"); });
    event.invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    event.invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(RuntimeSerials, CountPerNameAndPerRun) {
    engine::Runtime one;
    EXPECT_EQ(one.nextSerial("clock"), 1u);
    EXPECT_EQ(one.nextSerial("clock"), 2u);
    EXPECT_EQ(one.nextSerial("bullet"), 1u);
    engine::Runtime two;
    EXPECT_EQ(two.nextSerial("clock"), 1u);
    // The other Runtime's "clock" did not disturb this count, which goes on from 2 to 3.
    EXPECT_EQ(one.nextSerial("clock"), 3u);
}
