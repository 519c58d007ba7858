// Moves and position lines through the dispatcher, while waiting and from
// inside a search (pondering or thinking).
#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/timer.h"
#include "support/dispatcher_fixture.h"
#include "support/trace_capture.h"

namespace {

// No search runs in these tests. A test sets the pondering or thinking flag by hand and calls
// ParseUserInput with TRUE, as from inside a search, or with FALSE, as from the main loop. It then
// looks at the stop flag, the queue and the game list.
class DispatchMoves : public DISPATCHER_TEST {
 protected:
  // The engine ponders on mvPredicted in the game position.
  static void StartPondering(const char* szPredicted) {
    g_Options.PonderingNow = TRUE;
    g_Options.ThinkingNow = FALSE;
    // The text is read against the current game position, so a test that needs another position
    // must set it first. A move that cannot be read there comes back null and fails the check
    // below.
    g_Options.MoveToPonder = ParseSanMove(szPredicted, GetRootPosition());
    ASSERT_FALSE(g_Options.MoveToPonder.IsNull()) << szPredicted;
  }
  static ULONG MovesPlayed() {
    ULONG u = 0;
    // The game is a linked list from the first move on, and an empty game gives 0.
    for (const GAME_MOVE* p = g_GameData.pFirstMove; p; p = p->pNext) u++;
    return u;
  }
};

TEST_F(DispatchMoves, BoardDumpsAndNewPositionsFollowTheProtocolFlag) {
  const auto Served = [](const char* szLine) {
    PushNewInput(szLine);
    TRACE_CAPTURE capture;
    ParseUserInput(FALSE);
    return capture.Out();
  };
  // Reads the root position anew at each call, so it has to be called after the line that changes
  // the position was served.
  const auto GameFen = [] { return PositionToFenString(GetRootPosition()); };
  g_Options.Xboard = TRUE;
  EXPECT_EQ(Served("dump board\n"), "; PositionToFen(pos): " + GameFen() + "\n");
  g_Options.PostLines = TRUE;
  // Kept in a variable because the expected text needs the position this line sets, and the order
  // in which function arguments are evaluated is not fixed. The line has no move counters, and the
  // position gets "0 1" for them.
  const std::string sXboardLine = Served("4k3/8/8/8/8/8/8/4K2R w K -\n");
  EXPECT_EQ(GameFen(), "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(sXboardLine, "; PositionToFen(pos): " + GameFen() + "\n");
  g_Options.Xboard = FALSE;
  const std::string sBoard = Served("dump board\n");
  EXPECT_EQ(sBoard, "FEN: " + GameFen() + "\n\n\n" + DrawBoard(GetRootPosition()).sz + "\n");
  const std::string sConsoleLine = Served("8/8/8/8/8/8/8/K1k5 b - -\n");
  EXPECT_EQ(sConsoleLine, "FEN: " + GameFen() + "\n\n\n" + DrawBoard(GetRootPosition()).sz + "\n");
}

TEST_F(DispatchMoves, PredictedMoveTurnsThePonderSearchIntoASearch) {
  StartPondering("e4");
  // The prediction was given as e4 and the line says e2e4, so the two must be compared as moves
  // and not as text.
  PushNewInput("e2e4");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "PREDICTED MOVE PLAYED --> converting to search\n");
  EXPECT_EQ(g_Options.fPonderMoveWasPlayed, TRUE);
  EXPECT_EQ(g_Options.PonderingNow, FALSE);
  EXPECT_EQ(g_Options.ThinkingNow, TRUE);
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP)) << "the search goes on";
  EXPECT_EQ(PeekNextInput(), nullptr) << "the line is consumed";
  EXPECT_EQ(MovesPlayed(), 0u) << "the move enters the game with the engine's reply";
}

TEST_F(DispatchMoves, OtherMoveStopsPonderingIsPlayedAndIsRefusedWhenServedAgain) {
  StartPondering("e4");
  PushNewInput("d2d4");
  TRACE_CAPTURE capture;
  // The move is played at once, but its line is left in the queue. The second call below must then
  // recognise the line as done and drop it.
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "NONPREDICTED MOVE PLAYED --> stop pondering now\n");
  EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP));
  EXPECT_EQ(MovesPlayed(), 1u);
  ASSERT_NE(PeekNextInput(), nullptr);
  EXPECT_STREQ(PeekNextInput(), "d2d4") << "the line stays for the main loop";
  capture.Clear();
  ParseUserInput(FALSE);
  EXPECT_EQ(capture.Out(), "") << "the line of a move already played is dropped without a word";
  EXPECT_EQ(MovesPlayed(), 1u);
}

TEST_F(DispatchMoves, SanMoveIsNotPlayedAgainForTheOtherSide) {
  // After white's Qxd3 the same text is a legal capture for black.
  ASSERT_EQ(GameListSetPosition("4k3/8/q7/8/8/3p4/8/3QK3 w - - 0 1"), TRUE);
  // The prediction is a king move, so Qxd3 counts as another move and ends the pondering. After it
  // the black queen on a6 reaches d3 over b5 and c4, so a fresh reading of the leftover line would
  // find a legal move.
  StartPondering("Kf2");
  PushNewInput("Qxd3");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "NONPREDICTED MOVE PLAYED --> stop pondering now\n");
  ParseUserInput(FALSE);
  EXPECT_EQ(MovesPlayed(), 1u) << "the queued line must not play black's Qxd3";
  EXPECT_EQ(capture.Out(), "NONPREDICTED MOVE PLAYED --> stop pondering now\n") << "and nothing is said of it";
}

TEST_F(DispatchMoves, MoveIntoCheckWhilePonderingIsRefusedAndPonderingGoesOn) {
  ASSERT_EQ(GameListSetPosition("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1"), TRUE);
  // The rook on d2 attacks e2 but not f1, so the predicted move is legal while the one that
  // arrives is not.
  StartPondering("Kf1");
  PushNewInput("e1e2");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "Illegal move: e1e2\n");
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP));
  EXPECT_EQ(PeekNextInput(), nullptr);
  EXPECT_EQ(MovesPlayed(), 0u);
  EXPECT_EQ(g_Options.PonderingNow, TRUE);
}

TEST_F(DispatchMoves, MoveWhileThinkingWaitsForTheSearchToEnd) {
  // Unlike the pondering cases, a move that arrives here is not played at once: it only raises the
  // stop flag and stays queued.
  g_Options.ThinkingNow = TRUE;
  PushNewInput("e2e4");
  TRACE_CAPTURE capture;
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "COMPLEX INPUT --> stop searching now\n");
  EXPECT_TRUE(IsTimerFlagSet(TIMER_STOP));
  EXPECT_EQ(MovesPlayed(), 0u) << "the game must not change under the search";
  EXPECT_STREQ(PeekNextInput(), "e2e4");
}

TEST_F(DispatchMoves, PositionLineDuringASearchWaits) {
  const std::string sBefore = PositionToFenString(GetRootPosition());
  PushNewInput("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  TRACE_CAPTURE capture;
  // Neither the pondering nor the thinking flag was set by this test; the TRUE argument is what
  // makes the line wait.
  ParseUserInput(TRUE);
  EXPECT_EQ(capture.Out(), "COMPLEX INPUT --> stop searching now\n");
  EXPECT_EQ(PositionToFenString(GetRootPosition()), sBefore);
  // Nothing is pushed again, so the position can only come from the line that stayed in the queue.
  ParseUserInput(FALSE);
  EXPECT_EQ(PositionToFenString(GetRootPosition()), "4k3/8/8/8/8/8/8/4K2R w K - 0 1");
}

TEST_F(DispatchMoves, CarriageReturnEndsTheLine) {
  PushNewInput("frob\r\n");
  TRACE_CAPTURE capture;
  ParseUserInput(FALSE);
  EXPECT_EQ(capture.Out(), "Error (unknown command): frob\n");
  PushNewInput("4k3/8/8/8/8/8/8/K6R w - - 0 1\r\n");
  // The text of the line is kept as the game's initial FEN, where a carriage return left at its
  // end would show.
  ParseUserInput(FALSE);
  ASSERT_NE(g_GameData.sHeader.szInitialFen, nullptr);
  EXPECT_STREQ(g_GameData.sHeader.szInitialFen, "4k3/8/8/8/8/8/8/K6R w - - 0 1");
}

}  // namespace
