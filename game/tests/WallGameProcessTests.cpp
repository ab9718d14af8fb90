// The program on a copy of the default data set under a private X server: it runs the wall game,
// which enters game mode at the first frame and shows its first screen; closing the window ends
// the program with 0. The game's state comes from its test probe.
#include <gtest/gtest.h>

#include <string>

#include "ProgramProcess.h"

namespace brisko::test {
namespace {

TEST(WallGameProcess, TheProgramRunsTheWallGameInGameModeAndExitsWhenClosed) {
    ProgramProcess program;
    if (!program.Prepare("brisko_wall_game_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch());

    // The game writes its state once it has run a frame.
    std::string state;
    int status = 0;
    ASSERT_TRUE(program.WaitFor(
        60,
        [&] {
            state = ReadFile(program.probe);
            return state.find("flow.state=1\n") != std::string::npos;
        },
        status))
        << "the program ended early, status " << status;
    program.Close();

    EXPECT_NE(state.find("game.class=CQuillmoorGame\n"), std::string::npos) << state;
    EXPECT_NE(state.find("game.id=ID_GAME\n"), std::string::npos) << state;
    EXPECT_NE(state.find("game.mode=1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("flow.state=1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("boards.gamemode=1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("staging=ID_LEVEL_BOARD_SCENE:ID_FIRST_SCENE,ID_LEVEL_SCENE,"), std::string::npos) << state;
    // The start-up packages bring the menu staging's data, the watermarks and the language packs.
    for (const char* line : {"menu.circles=CFreeObject ID_MENU_CIRCLES\n",
                             "menu.background=CHudBitmap ID_HUD_BITMAP_MENU_BACKGROUND\n",
                             "menu.music=CSoundAsset ID_SOUND_MENU_MUSIC\n",
                             "level.scoremusic=CSoundAsset ID_SOUND_SCORE_MUSIC\n",
                             "watermarks=CHudBitmap ID_FIRST_WATERMARK,CHudBitmap ID_SECOND_WATERMARK\n",
                             "language=0 ID_BRISKO_LANGUAGUE_ENGLISH_PACK\n"})
        EXPECT_NE(state.find(line), std::string::npos) << line << state;
    ASSERT_TRUE(program.windowFound) << "no window";
    ASSERT_TRUE(program.exitedCleanly) << "the program did not end when its window was closed";
    EXPECT_EQ(program.exitCode, 0);
}

}  // namespace
}  // namespace brisko::test
