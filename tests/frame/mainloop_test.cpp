// The main loop's pieces that stand without a search: what a turn does,
// how a finished game is announced, and the console prompt.
#include "frame/mainloop.h"

#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/prompt.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "support/dispatcher_fixture.h"
#include "support/trace_capture.h"

namespace {

class MainLoopParts : public DISPATCHER_TEST {};

// In the two playing modes the engine thinks when its own side is to move and ponders otherwise:
// with I_PLAY_BLACK, "e4" makes it black's turn and gives TURN_THINK. Force and analyze modes
// ignore the side to move.
TEST_F(MainLoopParts, TheModeAndTheSideToMoveDecideTheTurn) {
  struct Case {
    ULONG eMode;
    const char* szMoves;  // played in force mode first
    ULONG uTurn;
  };
  const Case cases[] = {
      {I_PLAY_WHITE, "", TURN_THINK},   {I_PLAY_WHITE, "e4", TURN_PONDER}, {I_PLAY_BLACK, "", TURN_PONDER},
      {I_PLAY_BLACK, "e4", TURN_THINK}, {FORCE_MODE, "", TURN_WAIT},       {FORCE_MODE, "e4", TURN_WAIT},
      {ANALYZE_MODE, "", TURN_ANALYZE}, {ANALYZE_MODE, "e4", TURN_ANALYZE},
  };
  for (const Case& c : cases) {
    GameListNewGame(TRUE);
    if (c.szMoves[0] != '\0') ServeLines(c.szMoves);
    // Set last, so that the case's mode holds whatever the new game and the served move have left
    // there.
    g_Options.eGameMode = c.eMode;
    EXPECT_EQ(DecideTurn(), c.uTurn) << c.eMode << " " << c.szMoves;
  }
}

TEST_F(MainLoopParts, FinishedGamesAreAnnouncedStoredAndEndInForceMode) {
  struct Case {
    INT eResult;
    const char* szDescription;
    const char* szPrinted;  // before the PGN
    const char* szToken;    // the PGN's result
  };
  const Case cases[] = {
      {RESULT_WHITE_WON, "white checkmated black", "1-0 {white checkmated black}\n", "1-0"},
      {RESULT_BLACK_WON, "white resigned", "0-1 {white resigned}\n", "0-1"},
      {RESULT_DRAW, "third repetition of position", "1/2-1/2 {third repetition of position}\ntellics draw\n",
       "1/2-1/2"},
      {RESULT_OTHER, "", "", "*"},
  };
  for (const Case& c : cases) {
    // Leaves the force mode in which the previous case ended, so the mode check below sees a real
    // change, and gives the PGN exactly one move to show.
    ServeLines("new;e4");
    GAME_RESULT outcome{c.eResult, ""};
    snprintf(outcome.szDescription, sizeof(outcome.szDescription), "%s", c.szDescription);
    TRACE_CAPTURE capture;
    ProcessGameResult(outcome);
    const std::string sOut = capture.Out();
    // Searching backwards from position 0 can match only at 0, so this tests that the output
    // starts with the announcement, followed directly by the PGN.
    EXPECT_EQ(sOut.rfind(std::string(c.szPrinted) + "[Event \"Computer Chess Game\"]\n", 0), 0u) << sOut;
    EXPECT_NE(sOut.find(std::string("[Result \"") + c.szToken + "\"]\n"), std::string::npos) << sOut;
    // The result's text is a comment before the result token.
    const std::string sComment = c.szDescription[0] ? std::string("{") + c.szDescription + "} " : "";
    // For the resignation this looks for " 1. e4 {white resigned} 0-1"; with an empty description
    // the braces are left out, giving " 1. e4 *".
    EXPECT_NE(sOut.find(std::string(" 1. e4 ") + sComment + c.szToken + "\n"), std::string::npos) << sOut;
    EXPECT_EQ(g_GameData.sHeader.result.eResult, c.eResult);
    EXPECT_STREQ(g_GameData.sHeader.result.szDescription, c.szDescription);
    EXPECT_EQ(g_Options.eGameMode, FORCE_MODE);
  }
}

TEST_F(MainLoopParts, AGameInProgressChangesNothing) {
  ServeLines("new;e4");
  // 3, -2 and 99 must be treated like a game in progress: nothing printed, and mode and stored
  // result untouched.
  for (INT eResult : {RESULT_IN_PROGRESS, 3, -2, 99}) {
    TRACE_CAPTURE capture;
    // The description is not empty, so the silence comes from the result value and not from a
    // missing text.
    ProcessGameResult(GAME_RESULT{eResult, "text"});
    EXPECT_EQ(capture.Out(), "") << eResult;
    EXPECT_EQ(g_Options.eGameMode, I_PLAY_BLACK) << eResult;
    EXPECT_EQ(g_GameData.sHeader.result.eResult, RESULT_IN_PROGRESS) << eResult;
  }
}

TEST_F(MainLoopParts, PromptNamesTheSideToMoveAndItsMoveNumber) {
  // Each call has a capture of its own, so the result holds that one prompt and nothing from
  // earlier ones.
  const auto Prompt = [] {
    TRACE_CAPTURE capture;
    PrintStatusPrompt();
    return capture.Out();
  };
  g_Options.StatusLine = TRUE;
  EXPECT_EQ(Prompt(), "_white(move 1)_\n");
  ServeLines("e4");
  EXPECT_EQ(Prompt(), "_black(move 1)_\n");
  ServeLines("e5");
  EXPECT_EQ(Prompt(), "_white(move 2)_\n");
  g_Options.PonderingNow = TRUE;
  g_Options.MoveToPonder = ParseSanMove("Nf3", GetRootPosition());
  EXPECT_EQ(Prompt(), "_[pondering Nf3] white(move 2)_\n");
  // With no move to ponder the bracketed part disappears, although PonderingNow is still set.
  g_Options.MoveToPonder = MOVE{0};
  EXPECT_EQ(Prompt(), "_white(move 2)_\n");
  g_Options.Xboard = TRUE;
  EXPECT_EQ(Prompt(), "") << "never to an interface";
  // Cleared again so that the last check is silent because of StatusLine alone.
  g_Options.Xboard = FALSE;
  g_Options.StatusLine = FALSE;
  EXPECT_EQ(Prompt(), "");
}

}  // namespace
