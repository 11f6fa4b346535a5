/*
 * Checks a file splitter against a plain model held in memory: texts are written to disk, split
 * both ways, and compared piece by piece for head, offset, length and content. The remaining tests
 * look at what an open index does when its file is replaced or rewritten, and at paths that cannot
 * be indexed. Each test works in its own temporary folder, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/io/Resources.h"
#include "engine/io/SplitFile.h"
#include "tests/testkit/ServicesTestSupport.h"

namespace {

using engine::FileError;
using engine::SplitFile;
using services_test::putFile;
using services_test::TempDir;

// Begins with one empty piece, so the result has one piece more than there are separators: ""
// gives one empty piece, and "a;b;" gives "a", "b" and an empty last one.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// Blanks before the text do not count towards the limit: with 100 leading spaces the head starts
// at byte 100. A piece of nothing but blanks has an empty head.
std::string headOf(const std::string& piece) {
    const size_t first = piece.find_first_not_of(" \t\r\n\v\f");
    return first == std::string::npos ? "" : piece.substr(first, SplitFile::kHeadBytes);
}

// Pieces of every size around the read buffer's, separators on its edges, long whitespace.
std::string longText() {
    // The fixed seed gives the same text in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string text;
    while (text.size() < 400000) {
        const size_t size = random() % 3 == 0 ? random() % 70000 : random() % 80;
        for (size_t i = 0; i < size; ++i) text += " \n\tabcdefgh"[random() % 11];
        text += ';';
    }
    return text + "tail";
}

}  // namespace

TEST(SplitFile, GivesThePiecesHeadsAndOffsetsOfTheTextSplitInMemory) {
    const std::string cases[] = {"",
                                 "one",
                                 ";",
                                 "a;b;",
                                 " \n\t x;;  ;y\r\n",
                                 "\xEF\xBB\xBF"
                                 "x;y;",
                                 "\xEF\xBB\xBF",
                                 "\xEF\xBB",
                                 std::string(100, ' ') + "late head" + std::string(100, 'z') + ";",
                                 longText()};
    TempDir dir;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        putFile(dir / "file", bytes);
        // A whole byte order mark belongs to no piece, and offsets count from behind it: in the
        // case with "x;y;", x is at 0 and y at 2. Two bytes of the mark alone stay text.
        const std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
        const std::vector<std::string> pieces = splitAt(text, ';');
        std::vector<std::string> heads;
        SplitFile file(dir / "file", ';', [&](size_t index, std::string_view head) {
            // The number of heads received so far is the expected index, so this checks order as
            // well as completeness.
            EXPECT_EQ(index, heads.size());
            heads.emplace_back(head);
        });
        ASSERT_EQ(file.size(), pieces.size());
        ASSERT_EQ(heads.size(), pieces.size());
        uint64_t offset = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(file.offset(i), offset);
            EXPECT_EQ(file.length(i), pieces[i].size());
            EXPECT_EQ(file.read(i), pieces[i]);
            EXPECT_EQ(heads[i], headOf(pieces[i]));
            // The 1 is the separator, which no piece contains: "a;b;" has offsets 0, 2 and 4.
            offset += pieces[i].size() + 1;
        }
    }
}

TEST(SplitFile, AFileChangedInPlaceIsAnErrorAndAFileReplacedReadsAsIndexed) {
    TempDir dir;
    const std::string path = dir / "file";
    putFile(path, "first;second;");
    SplitFile file(path, ';');
    // A rewrite by rename (as every writer of the project's files does it) leaves the file that
    // was indexed as it was.
    putFile(dir / "new", "other;pieces;entirely;");
    ASSERT_EQ(std::rename((dir / "new").c_str(), path.c_str()), 0);
    EXPECT_EQ(file.read(1), "second");

    SplitFile again(path, ';');
    // The indexed file had 22 bytes. The second text is 18 bytes long but still has "pieces" at
    // offset 6, so the change must be noticed even where the requested bytes are the same.
    for (const std::string& changed : {std::string("other;"), std::string("other;pieces;more;")}) {
        SCOPED_TRACE(changed);
        putFile(path, changed);
        try {
            again.read(1);
            ADD_FAILURE() << "a changed file was read";
        } catch (const FileError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path + ": changed since it was read", 0), 0u) << what;
        }
    }
}

TEST(SplitFile, AMissingFileOrAFolderIsAnErrorNamingThePath) {
    TempDir dir;
    for (const std::string& path : {dir / "missing", dir.path()}) {
        try {
            SplitFile file(path, ';');
            ADD_FAILURE() << "indexed " << path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot read", 0), 0u) << e.what();
        }
    }
}
