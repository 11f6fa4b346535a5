// Share codes: every shipped level goes through and back, and a damaged code says what is wrong.

#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "levels/ShareCode.h"

namespace {

LevelPieces shippedPieces() {
    return LevelFile::split(engine::Resources::readText(std::string(TICKSHOT_SOURCE_DIR) + "/" +
                                                        LevelManager::DATA_PATH));
}

std::string codeOfShippedLevel(int number) {
    const LevelPieces pieces = shippedPieces();
    return ShareCode::encode(LevelFile::find(number, pieces)->level);
}

TEST(ShareCode, EveryShippedLevelComesBackAsItsRecordInACodeUnder600Characters) {
    const LevelPieces pieces = shippedPieces();
    size_t longest = 0;
    // The last piece is what follows the final ";" and holds no record, so the loop stops one
    // short of it.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        const LevelData level = LevelFile::readRecord(pieces[i], i + 1);
        const std::string code = ShareCode::encode(level);
        // Both sides go through writeRecord, so the levels are compared as text in one form.
        EXPECT_EQ(LevelFile::writeRecord(ShareCode::decode(code)), LevelFile::writeRecord(level))
            << "level " << level.levelNumber;
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                         "0123456789-_"),
                  std::string::npos);
        longest = std::max(longest, code.size());
    }
    // Without this, an empty or badly split file would pass, as the loop would check nothing.
    EXPECT_GT(pieces.size(), 100u);
    EXPECT_LT(longest, 600u);
}

TEST(ShareCode, ALinkOrSpacesAroundTheCodeReadTheSame) {
    const std::string code = codeOfShippedLevel(7);
    const std::string record = ShareCode::decodeRecord(code);
    EXPECT_EQ(ShareCode::decodeRecord("  " + code + "\n"), record);
    EXPECT_EQ(ShareCode::decodeRecord("https://tickshot.example.org/play/#level=" + code), record);
}

TEST(ShareCode, ADamagedCodeSaysWhatIsWrong) {
    const std::string good = codeOfShippedLevel(12);
    // Positions here count from 0 while the messages count from 1: a change at 10 is reported as
    // character 11.
    auto with = [&good](size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    struct Case {
        const char* what;
        std::string code;
        const char* message;
    };
    // Each message is only the start of the expected text. The half cut is rounded down to a
    // multiple of 4 characters, which is whole bytes in base64, so the length is valid and the
    // record itself must be found short. Nine characters leave a remainder of 1 after division by
    // 4, which no base64 text has. The version is the first byte, 00000001: its top six bits are
    // the first character, so "B" (000001) in place of "A" makes 00000101, which is 5.
    const Case cases[] = {
        {"empty", "   ", "share code: empty"},
        {"cut in half", good.substr(0, good.size() / 2 / 4 * 4),
         "share code: truncated: the record stops"},
        {"one character cut", good.substr(0, good.size() - 1), "share code: truncated"},
        {"a length no code has", good.substr(0, 9), "share code: truncated: 9 characters"},
        {"only the head", good.substr(0, 7), "share code: truncated: 7 characters hold no record"},
        // The third character holds bits of the check value alone.
        {"wrong check value", with(2, good[2] == 'A' ? 'B' : 'A'),
         "share code: the check value does not match the record"},
        {"wrong version", with(0, 'B'), "share code: version 5, this game reads version 1"},
        {"standard base64", with(10, '+'), "share code: character 11 ('+') is not of URL-safe"},
        {"a control byte", with(20, '\x01'), "share code: character 21 (0x01)"},
        {"the compressed bytes changed",
         with(good.size() / 2, good[good.size() / 2] == 'z' ? 'y' : 'z'), "share code: "},
        {"a record that does not read", ShareCode::encodeRecord(R"({"levelNumber":"x"})"),
         "share code: the level record inside does not read: byte "},
        {"a record past the size limit", ShareCode::encodeRecord(std::string(100000, ' ')),
         "share code: the record inside is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        try {
            // Reaching the next line means that damaged input was accepted. An exception of
            // another type is not caught here and fails the test as well.
            ShareCode::decode(c.code);
            ADD_FAILURE() << c.what << ": read";
        } catch (const ShareCodeError& e) {
            // rfind with position 0 finds the text only at the very start, so this is a prefix
            // test and the message may go on with details.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
