// The editor's share code: the draft copied as a code opens again as the same draft.

#include <gtest/gtest.h>

#include "editor/AuthoringTool.h"
#include "editor/EditorSession.h"
#include "levels/LevelFile.h"
#include "levels/ShareCode.h"
#include "scenes/LevelEditorScene.h"
#include "session/GameSession.h"
#include "tests/testkit/GameRun.h"

namespace {

RunOptions editorOptions() {
    RunOptions o;
    o.headless = true;
    o.scene = LevelEditorScene::kName;
    return o;
}

// The code is checked twice, first decoded on its own and then opened through the tool, so a fault
// in the encoding can be told from one in the editor.
TEST(EditorShareCode, TheDraftCopiedOpensAsTheSameDraftAndADamagedCodeIsRefused) {
    GameSession session(editorOptions());
    session.start();
    AuthoringTool tool(session.runtime());
    ASSERT_TRUE(tool.place(clockAt(0.0f, -1.5f, true)).ok);
    ASSERT_TRUE(tool.place(clockAt(1.0f, 1.0f, false, ClockType::WALL)).ok);
    ASSERT_TRUE(tool.setStarTime(7.0f).ok);
    // A copy, because the draft is cleared before it is compared.
    const LevelData made = session.editor().draft;
    const std::string code = tool.shareCode();
    EXPECT_EQ(ShareCode::decode(code).listClockData, made.listClockData);

    ASSERT_TRUE(tool.clear().ok);
    // Spaces and line ends around the code, such as a paste may bring along, must not matter.
    const AuthoringTool::Result opened = tool.openShareCode("  " + code + "\n");
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(session.editor().draft.listClockData, made.listClockData);
    EXPECT_EQ(session.editor().draft.getStarTime, 7.0f);
    // Opening replaces clocks and star time as one change, so a single undo returns to the cleared
    // draft.
    EXPECT_TRUE(tool.undo().ok) << "one undo step";
    EXPECT_TRUE(session.editor().draft.listClockData.empty());

    // Half a code must be recognized as cut short and refused before anything reaches the draft.
    const AuthoringTool::Result refused = tool.openShareCode(code.substr(0, code.size() / 2));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message.rfind("not opened: share code: truncated", 0), 0u) << refused.message;
    EXPECT_TRUE(session.editor().draft.listClockData.empty()) << "the draft stays";
}

}  // namespace
