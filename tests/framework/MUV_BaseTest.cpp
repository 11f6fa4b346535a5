// The framework's base: its five line formats and their gate, the route, child search and the
// lookups that fill empty references.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "framework/FrameworkSettings.h"
#include "framework/MUV_Base.h"
#include "tests/testkit/TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// GCC announces the address sanitizer with a macro, Clang through __has_feature. Either way the
// test that disables leak checking sees one flag.
#define TICKSHOT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// The feature query sits in its own #if because a preprocessor without __has_feature could not
// parse the call, even behind a defined() test on the same line.
#define TICKSHOT_LSAN 1
#endif
#endif

namespace {

using Corvander::ENUM_Verbose;

/// Opens the protected operations to the tests.
class Probe : public Corvander::MUV_Base {
  public:
    using MUV_Base::Camello;
    using MUV_Base::Encuentra;
    using MUV_Base::EncuentraChild;
    using MUV_Base::GetParentRoute;
    using MUV_Base::VOK_echo;
    using MUV_Base::VOK_Error;
    using MUV_Base::VOK_FullName;
    using MUV_Base::VOK_Warning;
};

// The order of the members matters, as they are initialised from top to bottom and destroyed in
// reverse. The log capture starts before the runtime exists and outlasts it, and the probe needs
// the object, which needs the runtime's scene.
struct Fixture {
    test_support::LogCapture log;
    engine::Runtime rt;
    engine::Object& saver = rt.scene().create("Saver");
    Probe& probe = saver.add<Probe>();
    /// The first frame lasts 3.5 s: the fixed clock then reads 3.5.
    void startAt35() { rt.step(3.5f); }
};

}  // namespace

TEST(MUV_Base, LineFormatsUnderTheGate) {
    struct Case {
        ENUM_Verbose threshold;
        const char* call;
        const char* line;  // "" = nothing is written
    };
    // The rows pin the gate from both sides. A plain echo passes at STATUS but not at ERROR, and
    // the full-name line needs ALL, as even DEBUG drops it. Echoes at NONE and COUNT are written
    // with an empty colour name. Warnings and errors are written even at NONE. Echo prints the
    // clock with two decimals, 3.50, and the full-name line with three, 3.500.
    const Case cases[] = {
        {ENUM_Verbose::STATUS, "echo", "<color=yellow><b>3.50) Saver:</b> </color> hello"},
        {ENUM_Verbose::ERROR, "echo", ""},
        {ENUM_Verbose::DEBUG, "echo DEBUG", "<color=blue><b>3.50) Saver:</b> </color> hello"},
        {ENUM_Verbose::NONE, "echo NONE", "<color=><b>3.50) Saver:</b> </color> hello"},
        {ENUM_Verbose::COUNT, "echo COUNT", "<color=><b>3.50) Saver:</b> </color> hello"},
        {ENUM_Verbose::ERROR, "full", ""},
        {ENUM_Verbose::DEBUG, "full", ""},
        {ENUM_Verbose::ALL, "full",
         "<color=Green><b>hello: </b></color>3.500) Corvander.MUV_Base\nSaver"},
        {ENUM_Verbose::ALL, "echo none",
         "<color=Green><b>Full Path: </b></color>3.500) Corvander.MUV_Base\nSaver"},
        {ENUM_Verbose::NONE, "warning",
         "<color=yellow><b>ASSIGN: </b></color>Corvander.MUV_Base\n<b>Missing Object: </b> Saver | "
         "hello"},
        {ENUM_Verbose::NONE, "error",
         "Corvander.MUV_Base\n<b><color=red>Missing Object: </color></b> Saver | hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " at " + std::to_string(static_cast<int>(c.threshold)));
        // A new fixture for each row starts the clock again, so every time reads 3.5 and no
        // threshold carries over.
        Fixture f;
        f.probe.setVerbose(c.threshold);
        f.startAt35();
        // At ALL the first frame writes a start line of its own, which must be dropped before the
        // call under test.
        f.log.lines.clear();
        std::string call = c.call;
        if (call == "echo") f.probe.VOK_echo("hello");
        if (call == "echo DEBUG") f.probe.VOK_echo("hello", ENUM_Verbose::DEBUG);
        if (call == "echo NONE") f.probe.VOK_echo("hello", ENUM_Verbose::NONE);
        if (call == "echo COUNT") f.probe.VOK_echo("hello", ENUM_Verbose::COUNT);
        // Without arguments the echo falls back to the full-name format with "Full Path" as its
        // heading, which is why this row needs ALL.
        if (call == "echo none") f.probe.VOK_echo();
        if (call == "full") f.probe.VOK_FullName("hello");
        if (call == "warning") f.probe.VOK_Warning("hello");
        if (call == "error") f.probe.VOK_Error("hello");
        // An empty expected line means that nothing at all may be written, so the whole log is
        // compared in both branches.
        if (*c.line)
            EXPECT_EQ(f.log.lines, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(f.log.lines.empty()) << f.log.lines.front();
    }
}

TEST(MUV_Base, ExceptionLineComesBeforeTheReport) {
    Fixture f;
    f.startAt35();
    f.log.lines.clear();
    // The exception is passed by address and adds a line of its own with its type name and
    // message, ahead of the normal report.
    std::out_of_range e("index 7");
    f.probe.VOK_Error("lost", &e);
    // Must stop the test on a mismatch, because the next checks index both lines.
    ASSERT_EQ(f.log.lines.size(), 2u);
    EXPECT_EQ(f.log.lines[0], "<color=red><b>ERROR: </b></color>std::out_of_range: index 7");
    EXPECT_EQ(f.log.lines[1],
              "Corvander.MUV_Base\n<b><color=red>Missing Object: </color></b> Saver | lost");
}

TEST(MUV_Base, StartLineAtAllOrUnderTheRunsVerboseFloor) {
    const std::string start =
        "<color=Green><b>START: It's My First Day: </b></color>3.500) Corvander.MUV_Base\nSaver";
    {
        // Three scopes cover the ways to the start line: the component's own threshold at ALL, the
        // run's floor at ALL with the component left alone, and neither, which stays silent.
        Fixture f;
        f.probe.setVerbose(ENUM_Verbose::ALL);
        // The component becomes ready in its first frame, not when it is added.
        EXPECT_FALSE(f.probe.isReady());
        f.startAt35();
        EXPECT_TRUE(f.probe.isReady());
        EXPECT_EQ(f.log.lines, std::vector<std::string>{start});
    }
    {
        Fixture f;  // the scene leaves the default; --verbose ALL raises the whole run
        // The floor is set before the first frame because the start line is written during that
        // frame.
        f.rt.service<Corvander::FrameworkSettings>().verboseFloor = ENUM_Verbose::ALL;
        f.startAt35();
        EXPECT_EQ(f.log.lines, std::vector<std::string>{start});
    }
    {
        Fixture f;
        f.startAt35();
        EXPECT_TRUE(f.log.lines.empty());
    }
}

TEST(MUV_Base, TimeFollowsTheEnvironmentsDecimalSeparator) {
    test_support::TempDir dir;
    // localedef compiles the locale into the scratch folder, so the test does not depend on the
    // locales installed on the machine. The folder is named exactly like the LC_ALL value, as that
    // is the name looked up under LOCPATH.
    const std::string build =
        "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8") + " 2>/dev/null";
    // A missing tool or missing locale sources skips the test instead of failing it.
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE here";
#ifdef TICKSHOT_LSAN
    // glibc keeps the folder list of LOCPATH that newlocale() reads for the rest of the process.
    struct NoLeakCheck {
        // Leak recording is off from here to the end of the test. The object is declared before
        // the guards and the fixture, so it is destroyed after them and covers their cleanup too.
        NoLeakCheck() { __lsan_disable(); }
        ~NoLeakCheck() { __lsan_enable(); }
    } noLeakCheck;
#endif
    // Both variables are in place before the fixture is created, and the guards put the old values
    // back after it is gone.
    test_support::EnvGuard path("LOCPATH", dir.path());
    test_support::EnvGuard all("LC_ALL", "de_DE.UTF-8");
    Fixture f;
    f.probe.setVerbose(ENUM_Verbose::ALL);
    f.startAt35();
    f.log.lines.clear();
    f.probe.VOK_echo("hello");
    f.probe.VOK_FullName("hi");
    ASSERT_EQ(f.log.lines.size(), 2u);
    EXPECT_EQ(f.log.lines[0], "<color=yellow><b>3,50) Saver:</b> </color> hello");
    EXPECT_EQ(f.log.lines[1], "<color=Green><b>hi: </b></color>3,500) Corvander.MUV_Base\nSaver");
    // The first letter takes two bytes in UTF-8, so upper-casing must treat c3 a4 as one character
    // to give c3 84. Working byte by byte would leave it unchanged.
    EXPECT_EQ(Probe::Camello("\xc3\xa4PFEL"), "\xc3\x84pfel");  // äPFEL -> Äpfel
}

TEST(MUV_Base, RouteCamelloAndChildSearch) {
    engine::Runtime rt;
    engine::Scene& s = rt.scene();
    engine::Object& a = s.create("A");
    engine::Object& b = s.create("B", &a);
    engine::Object& c = s.create("C", &b);
    // The route lists the ancestors from the root down, each followed by an arrow, and leaves out
    // the object itself. A root therefore has an empty route.
    EXPECT_EQ(c.add<Probe>().GetParentRoute(), "A -> B -> ");
    Probe& root = a.add<Probe>();
    EXPECT_EQ(root.GetParentRoute(), "");

    struct Camel {
        const char* in;
        const char* out;
    };
    for (Camel k : {Camel{"", ""}, Camel{"a", "A"}, Camel{"hELLO wORLD", "Hello world"}})
        EXPECT_EQ(Probe::Camello(k.in), k.out);

    // A -> B -> C ("X" inside), then a later direct child "X"; the start "A" is never compared.
    engine::Object& deep = s.create("X", &c);
    // Two objects named "X" tell the search orders apart. Depth first goes through B and C and
    // meets the deep one first; a search level by level would return this direct child.
    engine::Object& later = s.create("X", &a);
    later.setActive(false);
    EXPECT_EQ(root.EncuentraChild("X"), &deep);
    EXPECT_EQ(root.EncuentraChild("A"), nullptr);
    // The start object is itself named "X" and has no children yet, so a null result shows that
    // the start is not a candidate.
    EXPECT_EQ(Probe::EncuentraChild("X", &later), nullptr);
    engine::Object& hidden = s.create("Y", &later);
    EXPECT_EQ(root.EncuentraChild("Y"), &hidden) << "inactive children are searched too";
}

TEST(MUV_Base, TransformLookupTakesTheLastMatchIncludingInactiveAndItself) {
    Fixture f;
    engine::Object& first = f.rt.scene().create("Hand", &f.saver);
    engine::Object& box = f.rt.scene().create("Box", &f.saver);
    engine::Object& last = f.rt.scene().create("Hand", &box);
    box.setActive(false);
    // Both objects named "Hand" match, and the later one wins although its parent is inactive.
    // This differs from EncuentraChild, which returns the first match.
    EXPECT_EQ(f.probe.Encuentra(engine::Ref<engine::Object>(), "Hand"), &last);
    // Here the start object itself is a candidate, again unlike EncuentraChild.
    EXPECT_EQ(f.probe.Encuentra(engine::Ref<engine::Object>(), "Saver"), &f.saver);
    // Filling an empty reference writes a warning even when the lookup succeeds, so that the
    // reference gets assigned properly.
    EXPECT_EQ(f.log.count("<b>Missing Object: </b> Saver | Hand"), 1u);
    f.log.lines.clear();
    EXPECT_EQ(f.probe.Encuentra(engine::Ref<engine::Object>(first), "Hand"), &first);
    EXPECT_TRUE(f.log.lines.empty()) << "a live reference is returned without a line";

    // A reference to a removed object counts as empty.
    engine::Object& gone = f.rt.scene().create("Gone");
    engine::Ref<engine::Object> stale(gone);
    f.rt.scene().destroy(gone);
    // The destruction needs a frame to take effect; after it the stale reference counts as empty
    // and the name lookup runs again.
    f.rt.step(0.1f);
    EXPECT_EQ(f.probe.Encuentra(stale, "Hand"), &last);
    EXPECT_EQ(f.log.count("Missing Object: </b> Saver | Hand"), 1u);
}

TEST(MUV_Base, LookupsSearchOwnDescendantsThenAncestors) {
    engine::Runtime rt;
    engine::Object& top = rt.scene().create("Top");
    auto& topSource = top.add<engine::AudioSource>();
    engine::Object& mid = rt.scene().create("Mid", &top);
    engine::Object& child = rt.scene().create("Child", &mid);
    auto& childSource = child.add<engine::AudioSource>();
    Probe& p = mid.add<Probe>();
    // Sources exist both below and above the probe's object, so this result shows that descendants
    // are tried before ancestors.
    EXPECT_EQ(p.Encuentra(engine::Ref<engine::AudioSource>()), &childSource);
    child.setActive(false);  // inactive descendants are skipped; the ancestors come next
    EXPECT_EQ(p.Encuentra(engine::Ref<engine::AudioSource>()), &topSource);
}

TEST(MUV_Base, SilentStateMachineLookupKeepsTheObject) {
    Fixture f;
    f.startAt35();
    f.log.lines.clear();
    // The false argument makes the lookup optional: a miss returns null without a line, and the
    // object neither goes away nor loses its ready state.
    EXPECT_EQ(f.probe.Encuentra(engine::Ref<engine::fsm::StateMachine>(), false), nullptr);
    f.rt.step(0.1f);
    EXPECT_TRUE(f.log.lines.empty());
    EXPECT_FALSE(f.saver.removed());
    EXPECT_TRUE(f.probe.isReady());
}

TEST(MUV_Base, FailedRequiredLookupReportsAndRemovesTheObjectAtTheEndOfTheFrame) {
    struct Case {
        const char* kind;
        const char* word;
        // A missing camera writes the error alone. The other kinds write an assign warning first,
        // so they expect two lines.
        bool warns;
    };
    for (Case c : {Case{"camera", "Main Camera", false}, Case{"machine", "StateMachine", true},
                   Case{"image", "engine.Image", true}, Case{"text", "Text", true}}) {
        SCOPED_TRACE(c.kind);
        Fixture f;
        f.probe.setVerbose(ENUM_Verbose::NONE);  // never gated
        // The first frame makes the probe ready, so the false value checked further down comes
        // from the failed lookup and not from a probe that never started.
        f.startAt35();
        f.log.lines.clear();
        std::string kind = c.kind;
        bool empty = true;
        // The type of the empty reference picks the overload, which is why each kind needs a call
        // of its own.
        if (kind == "camera") empty = !f.probe.Encuentra(engine::Ref<engine::Camera>());
        if (kind == "machine") empty = !f.probe.Encuentra(engine::Ref<engine::fsm::StateMachine>());
        if (kind == "image") empty = !f.probe.Encuentra(engine::Ref<engine::Image>());
        if (kind == "text") empty = !f.probe.Encuentra(engine::Ref<engine::Text>());
        EXPECT_TRUE(empty);
        std::vector<std::string> expected;
        if (c.warns)
            expected.push_back(
                std::string("<color=yellow><b>ASSIGN: </b></color>Corvander.MUV_Base\n<b>Missing "
                            "Object: </b> Saver | ") +
                c.word);
        expected.push_back(std::string("Corvander.MUV_Base\n<b><color=red>Missing Object: "
                                       "</color></b> Saver | <color=red><b>DESTROYED: "
                                       "</b></color>") +
                           c.word);
        EXPECT_EQ(f.log.lines, expected);
        EXPECT_FALSE(f.probe.isReady());
        // Taken after the failed lookup, to show that the object outlives the call and is removed
        // only when the frame ends.
        engine::Ref<engine::Object> saver(f.saver);
        EXPECT_TRUE(saver) << "still there until the end of the frame";
        f.rt.step(0.1f);
        EXPECT_FALSE(saver);
    }
}
