#include <gtest/gtest.h>

#include <filesystem>

#include "levels/LevelFile.h"
#include "tests/testkit/LevelsTestSupport.h"

namespace {

namespace fs = std::filesystem;

/// The parsing cases of the JSON test suite: y_ valid JSON, n_ invalid, i_ either.
std::vector<fs::path> corpus() {
    std::vector<fs::path> files;
    fs::path folder = fs::path(TICKSHOT_TESTDATA_DIR) / "json-test-suite" / "test_parsing";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// Each file is read as one record piece and, split by the file rule, as a level file: invalid
// JSON is always a LevelFileError, valid JSON a record or a LevelFileError, never anything else.
TEST(LevelFileCorpus, EveryJsonTestCaseIsARecordOrAClearError) {
    const std::vector<fs::path> files = corpus();
    ASSERT_GT(files.size(), 300u)
        << "the JSON test suite is missing from tests/data/json-test-suite";
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string text = levels_test::readFile(file.string());
        const char kind = name[0];
        try {
            LevelFile::readRecord(text, 3, 1000);
            EXPECT_NE(kind, 'n') << name << " was read as a level record";
        } catch (const LevelFileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("record 3 at byte ", 0), 0u) << name;
            EXPECT_GE(e.byteOffset(), 1000u) << name;
            EXPECT_LE(e.byteOffset(), 1000u + text.size()) << name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
        try {
            LevelFile::find(1, LevelFile::split(text + ";\n"));
        } catch (const LevelFileError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << " as a level file: " << e.what();
        }
    }
}
