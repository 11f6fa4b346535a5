// App identity, links and the premium flag: composition once per instance, the build's values
// file, URL escaping, the support mail, shuffles and links handed to the opener.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/io/Resources.h"
#include "engine/platform/UrlOpener.h"
#include "levels/LevelManager.h"
#include "support/AppInfo.h"
#include "support/PremiumFeaturesManager.h"
#include "support/Utilities.h"
#include "tests/testkit/TestSupport.h"

namespace {

using Brenvik::Utilities;

/// Records what would be opened instead of starting a browser.
class OpenerRecorder {
  public:
    // The launcher keeps the address of this recorder, so the recorder must outlive each launch
    // made through rt, and copies are forbidden below. Returning true reports the launch as done.
    explicit OpenerRecorder(engine::Runtime& rt) {
        rt.service<engine::UrlOpener>().setLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return true;
        });
    }
    OpenerRecorder(const OpenerRecorder&) = delete;
    OpenerRecorder& operator=(const OpenerRecorder&) = delete;
    std::vector<std::vector<std::string>> launches;
};

/// A scene with an AppInfo of these values and a Utilities, one frame run (links composed).
struct LinkRig {
    // The values have to be read before the step, because the first frame builds the links from
    // them. An empty return from readValues means it found no problem.
    explicit LinkRig(const std::string& values) {
        engine::Object& o = rt.scene().create("AppInfo");
        info = &o.add<AppInfo>();
        EXPECT_EQ(info->readValues(values, "test"), "");
        utilities = &rt.scene().create("Utilities").add<Utilities>();
        rt.step(1.0f / 60);
    }
    // Runs before the member rt is destroyed, so the scene still exists. AppInfo is a single
    // instance reached through a static call and kept across loads; removing it here leaves room
    // for the AppInfo of the next test.
    ~LinkRig() {
        rt.scene().destroyImmediate(info->object());
        rt.step(1.0f / 60);
    }
    engine::Runtime rt;
    AppInfo* info = nullptr;
    Utilities* utilities = nullptr;
};

// Letters, digits and -_.~*() pass through; each other byte here becomes % and two lowercase hex
// digits. A space is %20, not +, and a plus sign (0x2b) is %2b, so "a+b c" gives "a%2bb%20c". The
// work is per byte: the two UTF-8 bytes of one accented letter give two escapes.
TEST(AppLinks, EscapeURLFollowsItsTable) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a+b c", "a%2bb%20c"},
        {"", ""},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
         "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"\t\x7f", "%09%7f"},
        {"\xc3\xa9", "%c3%a9"},  // e acute, as its UTF-8 bytes
        {"two  spaces", "two%20%20spaces"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::EscapeURL(c.in), c.out) << c.in;
}

TEST(AppLinks, SupportMailNamesTheAppAndItsVersion) {
    EXPECT_EQ(Utilities::SupportMailLink("My Game", "1.2", "help@example.org"),
              "mailto:help@example.org?subject=My%20Game%20%5b1.2%5d%20Support&body=");
    // A hostile address cannot add parts to the link.
    EXPECT_EQ(Utilities::SupportMailLink("G", "1", "help@example.org?cc=x@y.org&body=hi #%"),
              "mailto:help@example.org%3fcc%3dx@y.org%26body%3dhi%20%23%25"
              "?subject=G%20%5b1%5d%20Support&body=");
}

TEST(AppLinks, ShufflesHoldEachIndexOnceAndFollowTheRunsGenerator) {
    engine::Runtime rt(5);
    auto& u = rt.scene().create("u").add<Utilities>();
    EXPECT_TRUE(u.GenerateShuffleIndices(0).empty());
    EXPECT_TRUE(u.GenerateShuffleIndices(-3).empty());
    EXPECT_EQ(u.GenerateShuffleIndices(1), std::vector<int>{0});
    // Gathered over all three sizes, since a fair shuffle of two leaves both in place half the
    // time.
    bool moved = false;
    for (int n : {2, 7, 50}) {
        std::vector<int> a = u.GenerateShuffleIndices(n);
        // Sorting a copy and comparing it with the numbers 0 to n - 1 shows that none of them is
        // missing.
        std::vector<int> sorted = a;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i) << n;
        for (int i = 0; i < n; ++i) moved = moved || a[static_cast<size_t>(i)] != i;
    }
    EXPECT_TRUE(moved);
    // Same seed, same shuffles.
    auto shuffleOfSeed = [](uint64_t seed) {
        // A fresh runtime per call starts the generator at the seed, so earlier draws cannot shift
        // the result.
        engine::Runtime run(seed);
        return run.scene().create("u").add<Utilities>().GenerateShuffleIndices(20);
    };
    EXPECT_EQ(shuffleOfSeed(9), shuffleOfSeed(9));
    EXPECT_NE(shuffleOfSeed(9), shuffleOfSeed(10));
}

TEST(AppLinks, LinksAreComposedOnceAndASecondAppInfoGoes) {
    engine::Runtime rt;
    auto& first = rt.scene().create("AppInfo").add<AppInfo>();
    // Set before the first step, which appends the ids to the prefixes the links start with.
    first.APPSTORE_ID = "123";
    first.FACEBOOK_ID = "page";
    const std::string prefix = first.APPSTORE_LINK;
    EXPECT_EQ(AppInfo::Instance().get(), &first);
    rt.step(1.0f / 60);
    EXPECT_EQ(first.APPSTORE_LINK, prefix + "123");
    EXPECT_EQ(first.APPSTORE_SHARE_LINK, "https://itunes.apple.com/app/id123");
    EXPECT_EQ(first.FACEBOOK_LINK, "https://www.facebook.com/page");
    EXPECT_EQ(first.PLAYSTORE_LINK, "market://details?id=[YOUR_BUNDLE_ID]");
    EXPECT_TRUE(first.object().keptAcrossLoads());

    engine::Object& later = rt.scene().create("AppInfo 2");
    later.add<AppInfo>();
    EXPECT_TRUE(later.removed());  // at once, in its creation step
    rt.step(1.0f / 60);
    EXPECT_EQ(AppInfo::Instance().get(), &first);
    // A second composition would have appended the id again and ended in "123123".
    EXPECT_EQ(first.APPSTORE_LINK, prefix + "123");
    rt.scene().destroyImmediate(first.object());
}

TEST(AppLinks, ASecondPremiumFeaturesManagerGoesAtTheEndOfTheFrame) {
    engine::Runtime rt;
    auto& first = rt.scene().create("p").add<PremiumFeaturesManager>();
    EXPECT_TRUE(first.enablePremiumFeatures);
    engine::Object& later = rt.scene().create("p2");
    later.add<PremiumFeaturesManager>();
    // Unlike the second AppInfo, which is removed within add, this one is only marked for
    // destruction and is not yet removed when add returns.
    EXPECT_FALSE(later.removed());
    EXPECT_TRUE(later.destroyRequested());
    rt.step(1.0f / 60);
    EXPECT_EQ(PremiumFeaturesManager::Instance().get(), &first);
    rt.scene().destroyImmediate(first.object());
}

TEST(AppLinks, ValuesFileErrorsSayWhatAndWhereAndKeepTheRest) {
    engine::Runtime rt;
    auto& info = rt.scene().create("AppInfo").add<AppInfo>();
    EXPECT_EQ(info.readValues("[1]", "f.json"),
              "APPINFO: f.json: not an object of strings; the built-in values stay\n");
    // Whatever the file holds, the reader says where and what, and the built-in values stay.
    struct Hostile {
        std::string json, says;
    };
    // Each says is searched for as a part of the message. In the first case the text ends after 13
    // bytes, so the error is at byte 14, one past the end. The NUL case passes its length, 19,
    // because a string built from the literal alone would stop at the NUL: 17 bytes of object, the
    // NUL, then a brace.
    const Hostile hostile[] = {
        {"{\"APP_NAME\": ", "APPINFO: f.json: line 1 (byte 14): not JSON"},
        {"{\n\"APP_NAME\": \"x\",\n\"BUNDLE_ID\": }", "APPINFO: f.json: line 3 (byte "},
        {R"({"APP_NAME": 1e400})", "APPINFO: f.json: number overflow parsing '1e400'"},
        {R"({"APP_NAME": -1e400})", "number overflow"},
        {"{\"APP_NAME\": \"\xff\"}", "not JSON"},
        {std::string(100000, '[') + std::string(100000, ']'), "not an object of strings"},
        {R"({"APP_NAME": ["x"], "BUNDLE_ID": {"a": 1}, "SUPPORT_EMAIL": null})",
         "entry 'APP_NAME' is not a string"},
        {"", "not JSON"},
        {std::string("{\"APP_NAME\": \"a\"}\0{", 19), "line 1 (byte 17): a NUL byte"},
        {"{\"BUNDLE\\n_ID\\u001b\": \"x\"}", "unknown entry 'BUNDLE\\n_ID\\x1b' left out\n"},
    };
    for (const Hostile& h : hostile) {
        // A new object per case, so that values taken from one text cannot affect the check of the
        // next.
        AppInfo fresh;
        const std::string problems = fresh.readValues(h.json, "f.json");
        EXPECT_NE(problems.find(h.says), std::string::npos)
            << h.json.substr(0, 40) << ": " << problems;
        EXPECT_EQ(fresh.BUNDLE_ID, "[YOUR_BUNDLE_ID]");
    }
    // Bad entries get one line each and do not stop the good one: APP_NAME is taken, while the
    // number 7 is refused for BUNDLE_ID and COLOR is no known entry.
    EXPECT_EQ(
        info.readValues(R"({"APP_NAME": "Clocks", "BUNDLE_ID": 7, "COLOR": "red"})", "f.json"),
        "APPINFO: f.json: entry 'BUNDLE_ID' is not a string; its built-in value stays\n"
        "APPINFO: f.json: unknown entry 'COLOR' left out\n");
    EXPECT_EQ(info.APP_NAME, "Clocks");
    EXPECT_EQ(info.BUNDLE_ID, "[YOUR_BUNDLE_ID]");

    // The shipped file keeps every placeholder.
    engine::Resources resources(TICKSHOT_SOURCE_DIR, LevelManager::ROOT_FOLDER);
    AppInfo shipped;
    EXPECT_EQ(shipped.readValuesFile(resources), "");
    for (const std::string* v :
         {&shipped.APP_NAME, &shipped.APPSTORE_ID, &shipped.BUNDLE_ID, &shipped.FACEBOOK_ID,
          &shipped.TWITTER_NAME, &shipped.SUPPORT_EMAIL, &shipped.APPSTORE_HOMEPAGE,
          &shipped.PLAYSTORE_HOMEPAGE})
        EXPECT_FALSE(AppInfo::isSet(*v)) << *v;
    rt.scene().destroyImmediate(info.object());
}

TEST(AppLinks, LinkOperationsOpenTheComposedLinksOnly) {
    LinkRig rig(R"({"APP_NAME": "My Game", "FACEBOOK_ID": "tickshot.page",
                    "TWITTER_NAME": "tickshot", "SUPPORT_EMAIL": "help@example.org"})");
    OpenerRecorder opener(rig.rt);
    rig.utilities->OpenFacebookPage();
    rig.utilities->OpenTwitterPage();
    rig.utilities->ContactUs();
    // A desktop has no store to rate in or browse.
    rig.utilities->RateApp();
    rig.utilities->ShowMoreGames();
    // Five calls, three launches: the two store calls add none. This is an ASSERT because the
    // lines below index into the list.
    ASSERT_EQ(opener.launches.size(), 3u);
    EXPECT_EQ(opener.launches[0],
              (std::vector<std::string>{"xdg-open", "https://www.facebook.com/tickshot.page"}));
    EXPECT_EQ(opener.launches[1],
              (std::vector<std::string>{"xdg-open", "https://twitter.com/tickshot"}));
    EXPECT_EQ(opener.launches[2][1].rfind("mailto:help@example.org?subject=My%20Game%20%5b", 0),
              0u);
}

TEST(AppLinks, PlaceholderLinksAreNotOpened) {
    LinkRig rig("{}");
    OpenerRecorder opener(rig.rt);
    rig.utilities->OpenFacebookPage();
    rig.utilities->OpenTwitterPage();
    rig.utilities->ContactUs();
    EXPECT_TRUE(opener.launches.empty());
}

// The real launcher: the link reaches a stand-in opener on PATH as its one argument.
TEST(AppLinks, TheLinkReachesTheOpenerAsOneArgument) {
    test_support::TempDir dir;
    const std::string fifo = dir / "args";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string script = dir / "xdg-open";
    test_support::writeFile(
        script, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > '" + fifo + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    // PATH holds only the temporary directory, so the lookup of xdg-open finds the script.
    test_support::EnvGuard path("PATH", dir.path());
    // A space, a semicolon and $(...) would each be acted on by a shell; the link must arrive with
    // them unchanged, in one piece.
    const std::string name = "tick shot;$(touch " + (dir / "pwned") + ")";
    LinkRig rig("{\"TWITTER_NAME\": \"" + name + "\"}");
    rig.utilities->OpenTwitterPage();
    // Opening the fifo waits for the stand-in to open it: no timing involved.
    EXPECT_EQ(test_support::readFile(fifo), "1\nhttps://twitter.com/" + name);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

}  // namespace
