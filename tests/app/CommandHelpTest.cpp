// The forms that --help and the manual show are the forms the commands take.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/testkit/TestSupport.h"
#include "tickshot/CommandHelp.h"
#include "tickshot/LevelsCommand.h"
#include "tickshot/PrefsCommand.h"

namespace {

// The words of a form after "tickshot <command>", with its placeholders filled and every
// optional part given.
std::vector<std::string> wordsOf(const std::string& usage,
                                 const std::map<std::string, std::string>& values) {
    // Splitting on whitespace breaks an optional part such as "[--seed S]" into "[--seed" and
    // "S]". Each word then loses the one bracket at its own end, so "S" can be looked up as a bare
    // placeholder.
    std::istringstream in(usage);
    std::vector<std::string> words;
    std::string word;
    in >> word >> word;  // "tickshot", the command
    while (in >> word) {
        if (word.front() == '[') word = word.substr(1);
        if (word.back() == ']') word.pop_back();
        // Only a whole word equal to a key is replaced; a literal word or an option name passes
        // through as it is.
        auto it = values.find(word);
        words.push_back(it == values.end() ? word : it->second);
    }
    return words;
}

TEST(CommandHelp, EveryPrefsFormRuns) {
    test_support::TempDir dir;
    std::ostringstream seedOut, seedErr;
    // The key is stored before the first form runs, so a form that reads KEY finds a value even
    // when it is listed ahead of the one that sets it.
    ASSERT_EQ(runPrefsCommand({"set", "HIGHSCORE", "2"}, dir.path(), seedOut, seedErr), 0);
    for (const CommandForm& form : prefsForms()) {
        std::ostringstream out, err;
        const int status = runPrefsCommand(
            wordsOf(form.usage, {{"KEY", "HIGHSCORE"}, {"VALUE", "3"}}), dir.path(), out, err);
        // EXPECT rather than ASSERT keeps the loop going, so one run reports each form that fails.
        EXPECT_EQ(status, 0) << form.usage << ": " << err.str();
    }
}

TEST(CommandHelp, EveryLevelsFormRuns) {
    test_support::TempDir dir;
    const std::string designed = dir / "designed.json";
    const std::string script = dir / "script.jsonl";
    // The SCRIPT placeholder needs a real file: two JSON actions, one to a line.
    test_support::writeFile(script, "{\"do\": \"load\", \"level\": 1}\n{\"do\": \"check\"}\n");
    // Design first: the other forms read what it writes.
    std::vector<const CommandForm*> forms;
    // A design form goes to the front and the others keep their order: A, design, B becomes
    // design, A, B. The pointers are used after this loop, so levelsForms() must return storage
    // that outlives it.
    for (const CommandForm& form : levelsForms())
        forms.insert(std::string(form.usage).find(" design ") != std::string::npos ? forms.begin()
                                                                                   : forms.end(),
                     &form);
    for (const CommandForm* form : forms) {
        const bool design = std::string(form->usage).find(" design ") != std::string::npos;
        std::ostringstream out, err;
        // FILE is the same path for every form, so what design writes is what the later forms
        // read.
        const int status = runLevelsCommand(wordsOf(form->usage, {{"FILE", designed},
                                                                  {"SCRIPT", script},
                                                                  {"DIR", dir / "pictures"},
                                                                  {"N", "1"},
                                                                  {"S", "5"},
                                                                  {"W", "90"},
                                                                  {"H", "160"}}),
                                            out, err);
        EXPECT_EQ(status, 0) << form->usage << ": " << err.str();
        // A status of 0 alone would not show that the file was written.
        if (design) {
            EXPECT_TRUE(std::filesystem::exists(designed)) << out.str();
        }
    }
}

TEST(CommandHelp, HelpOfACommandShowsItsForms) {
    test_support::TempDir dir;
    std::ostringstream prefsOut, levelsOut, err;
    EXPECT_EQ(runPrefsCommand({"--help"}, dir.path(), prefsOut, err), 0);
    EXPECT_EQ(runLevelsCommand({"--help"}, levelsOut, err), 0);
    // The prefs help has to begin with its forms and may go on after them; the levels help must be
    // exactly its forms.
    EXPECT_EQ(prefsOut.str().rfind(describeForms(prefsForms()), 0), 0u) << prefsOut.str();
    EXPECT_EQ(levelsOut.str(), describeForms(levelsForms()));
    EXPECT_EQ(err.str(), "");
}

TEST(CommandHelp, WrapsAtTheColumnLimitAndIndentsTheRest) {
    // The first line holds 60 + 1 + 20 = 81 characters. The 30 c's would bring it to 112, so they
    // move to a new line, indented by the 30 given as second argument.
    const std::string text = wrapText(
        std::string(60, 'a') + " " + std::string(20, 'b') + " " + std::string(30, 'c'), 30, 2);
    EXPECT_EQ(text, std::string(60, 'a') + " " + std::string(20, 'b') + "\n" +
                        std::string(30, ' ') + std::string(30, 'c') + "\n");
    // Text that fits on one line gets a line end and no indent.
    EXPECT_EQ(wrapText("short", 4, 4), "short\n");
}

}  // namespace

// The bot example of --help shows what it says: played as written, the bot is still going when
// the minute is up (a seed whose game ends at once would teach a reader nothing).
TEST(CommandHelp, TheBotExamplePlaysItsWholeMinute) {
    test_support::TempDir dir;
    const std::string help = dir / "help.txt";
    ASSERT_EQ(std::system((std::string(TICKSHOT_BINARY) + " --help > " + help).c_str()), 0);
    std::istringstream lines(test_support::readFile(help));
    std::string example;
    // The last line with both options wins. Skipping the 9 characters of "tickshot " leaves only
    // the arguments, which are then given to the binary under test.
    for (std::string line; std::getline(lines, line);)
        if (line.find("$ tickshot --headless") != std::string::npos &&
            line.find("--bot") != std::string::npos)
            example = line.substr(line.find("tickshot ") + 9);
    // Without this check an empty example would start the program with no arguments at all.
    ASSERT_FALSE(example.empty()) << "no bot example in --help";
    const std::string out = dir / "out.txt";
    ASSERT_EQ(
        std::system((std::string(TICKSHOT_BINARY) + " " + example + " > " + out + " 2>&1").c_str()),
        0)
        << example;
    const std::string text = test_support::readFile(out);
    // The search starts at size() - 2 to step over the closing line end: in "a\nb\n" it finds the
    // break at 1 and yields "b\n". For a single line, npos + 1 is 0, which takes the whole text.
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_NE(last.find("\"state\":\"Playing\""), std::string::npos) << example << "\n" << last;
}
