// The thinking output: both layouts of the thinking line, when a line is
// shown, the principal variation as text with its markers and its
// continuation from the hash table (every stored move checked before it is
// made), and the statistics block.
#include "search/thinking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/search.h"
#include "search/tables.h"
#include "search/timer.h"
#include "support/fake_clock.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/trace_capture.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(ThinkingLine, BothLayouts) {
  struct CASE {
    FLAG fXboard;
    ULONG uKind;
    ULONG uDepth;
    SCORE iScore;
    double dSeconds;
    UINT64 u64Nodes;
    const char* szLine;
    const char* szText;
  } cases[] = {
      // Depth, score, centiseconds (truncated), nodes, line.
      {TRUE, THINKING_NEW_BEST, 7, -35, 1.2349, 123456, "Nf3 d5 ", " 7    -35   123 123456       Nf3 d5 \n"},
      {TRUE, THINKING_FAIL_LOW, 7, -35, 1.2349, 123456, "", " 7    -35   123 123456       FL --\n"},
      {TRUE, THINKING_FAIL_HIGH, 7, -35, 1.2349, 123456, "Nf3", " 7    -35   123 123456       Nf3 ++\n"},
      // A mate reads as 100000 + N for mate in N moves, -100000 - N for mated
      // in N; the scores below the mate range stay centipawns.
      {TRUE, THINKING_NEW_BEST, 12, 32765, 61.5, 1234567890123ull, "Qh7+ ",
       "12 100001  6150 1234567890123 Qh7+ \n"},
      {TRUE, THINKING_NEW_BEST, 3, 32766, 0.5, 10, "Qh7# ", " 3 100001    50 10           Qh7# \n"},
      {TRUE, THINKING_NEW_BEST, 5, 32764, 0.5, 10, "Qh7+ ", " 5 100002    50 10           Qh7+ \n"},
      {TRUE, THINKING_FAIL_LOW, 4, -32765, 0.5, 10, "", " 4 -100001    50 10           FL --\n"},
      {TRUE, THINKING_NEW_BEST, 6, -32763, 0.5, 10, "Kh1 ", " 6 -100002    50 10           Kh1 \n"},
      {TRUE, THINKING_NEW_BEST, 6, 32566, 0.5, 10, "Kh1 ", " 6  32566    50 10           Kh1 \n"},
      {TRUE, THINKING_NEW_BEST, 6, -32566, 0.5, 10, "Kh1 ", " 6 -32566    50 10           Kh1 \n"},
      // Depth, score in pawns, clock text, nodes, line.
      {FALSE, THINKING_NEW_BEST, 7, -35, 1.2349, 123456, "Nf3 d5 ", " 7  -0.35  00:01.234  123456       Nf3 d5 \n"},
      {FALSE, THINKING_FAIL_LOW, 7, -35, 1.2349, 123456, "", " 7- -0.35  00:01.234  123456       FL --\n"},
      {FALSE, THINKING_FAIL_HIGH, 7, -35, 1.2349, 123456, "Nf3", " 7+ -0.35  00:01.234  123456       Nf3 ++\n"},
      {FALSE, THINKING_NEW_BEST, 12, 32765, 61.5, 987, "Qh7+ ", "12  +MATE1  01:01.500  987          Qh7+ \n"},
      {FALSE, THINKING_NEW_BEST, 3, 250, 3725.5, 5, "e4 ", " 3  +2.50   1:02:05.500  5            e4 \n"},
  };
  for (const CASE& c : cases) {
    EXPECT_STREQ(FormatThinkingLine(c.fXboard, c.uKind, c.uDepth, c.iScore, c.dSeconds, c.u64Nodes, c.szLine).sz,
                 c.szText);
  }
}

class ThinkingOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchTables();
    g_Options.PostLines = TRUE;
    g_Options.ThinkingNow = TRUE;
    g_Options.VerbosePosting = FALSE;
    g_Options.Xboard = FALSE;
  }
  void TearDown() override {
    SetDefaultOptions();
    g_MoveTimer.bvFlags = 0;
  }

  // A context at szFen whose root line is the moves (coordinate text, each
  // played from the position the one before leads to) and then mvEnd.
  void SetLine(const char* szFen, const std::vector<std::string>& moves, MOVE mvEnd = MOVE{0}) {
    root = PositionFromFen(szFen);
    ctx = ContextFor(root);
    SEARCHER_CONTEXT_PTR walk = ContextFor(root);
    ULONG i = 0;
    for (const std::string& sMove : moves) {
      const MOVE mv = FindLegalMove(walk.get(), sMove);
      ctx->sPlyInfo[0].PV[i++] = mv;
      ASSERT_EQ(MakeMove(walk.get(), mv), TRUE);
    }
    ctx->sPlyInfo[0].PV[i] = mvEnd;
    end = walk->sPosition;
  }

  // Stores mv (coordinate text) as the hash move of pos; returns the
  // position after it.
  static POSITION Store(const POSITION& pos, const std::string& sMove) {
    SEARCHER_CONTEXT_PTR walk = ContextFor(pos);
    const MOVE mv = FindLegalMove(walk.get(), sMove);
    HashStoreExact(mv, &pos, 0, 4 * ONE_PLY, FALSE, 0);
    EXPECT_EQ(MakeMove(walk.get(), mv), TRUE);
    return walk->sPosition;
  }

  POSITION root{};
  POSITION end{};  // where the line's own moves lead
  SEARCHER_CONTEXT_PTR ctx;
};

TEST_F(ThinkingOutput, TheLineEndsAtItsMarker) {
  struct CASE {
    const char* szFen;
    std::vector<std::string> moves;
    MOVE mvEnd;
    const char* szText;
  } cases[] = {
      {START, {"e2e4", "e7e5", "g1f3"}, MOVE{0}, "e4 e5 Nf3 "},
      {START, {"e2e4"}, DRAWMOVE, "e4 <=>"},
      {START, {"e2e4"}, RECOGNMOVE, "e4 <REC>"},
      {START, {"e2e4"}, HASHMOVE, "e4 <TT> "},  // nothing stored
      // A check is marked whatever the move's flags say.
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"a1a8", "e8e7", "e1g1"}, MOVE{0}, "Ra8+ Ke7 O-O "},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szText);
    ResetSearchTables();
    SetLine(c.szFen, c.moves, c.mvEnd);
    const POSITION before = ctx->sPosition;
    EXPECT_STREQ(PVToString(ctx.get()).sz, c.szText);
    EXPECT_TRUE(SamePosition(ctx->sPosition, before));
    EXPECT_EQ(ctx->uPly, 0u);
  }
}

TEST_F(ThinkingOutput, AHashCutoffIsContinuedWithTheStoredMovesThatFit) {
  SetLine(START, {"e2e4", "e7e5"}, HASHMOVE);
  const POSITION afterNf3 = Store(end, "g1f3");
  Store(afterNf3, "b8c6");
  EXPECT_STREQ(PVToString(ctx.get()).sz, "e4 e5 <TT> Nf3 Nc6 ");

  // A stored move that does not fit the position it is stored for ends the
  // walk there (the table may hold another position's move under the same
  // signature): castling without the right, a piece that is not there, a
  // pawn step onto the last rank without promoting, a move into check.
  struct CASE {
    const char* szFen;
    MOVE mvStored;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", MOVE_WHITE_OO},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(D1, D8, WHITE_QUEEN)},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(B7, B8, WHITE_PAWN)},
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", MakeMoveValue(E1, E2, WHITE_KING)},
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", MakeMoveValue(E2, D3, WHITE_BISHOP)},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFen);
    ResetSearchTables();
    SetLine(c.szFen, {"e1d1", "e8d8", "d1e1", "d8e8"}, HASHMOVE);
    HashStoreExact(c.mvStored, &end, 0, 4 * ONE_PLY, FALSE, 0);
    EXPECT_STREQ(PVToString(ctx.get()).sz, "Kd1 Kd8 Ke1 Ke8 <TT> ");
  }
}

TEST_F(ThinkingOutput, ALineOfStoredMovesThatRepeatsForEverIsCut) {
  // Nf3 Nf6 Ng1 Ng8 leads back to the start, whose stored move is Nf3.
  SetLine(START, {"g1f3"}, HASHMOVE);
  POSITION p = Store(end, "g8f6");
  p = Store(p, "f3g1");
  p = Store(p, "f6g8");
  Store(p, "g1f3");
  const std::string sText = PVToString(ctx.get()).sz;
  EXPECT_LE(sText.size(), PV_TEXT_MAX_CHARS);
  EXPECT_GT(sText.size(), 200u);
  EXPECT_EQ(sText.rfind("Nf3 <TT> Nf6 Ng1 Ng8 Nf3 ", 0), 0u) << sText;
  EXPECT_EQ(sText.back(), ' ') << "cut after a whole move";
}

TEST_F(ThinkingOutput, WhenALineIsShownAndWhatIsRecorded) {
  FAKE_TIMER_CLOCK clock(1000);
  struct CASE {
    FLAG fThinking;
    FLAG fPost;
    FLAG fVerbose;
    double dSeconds;
    bool fShown;
  } cases[] = {
      // Times a binary fraction, so that the stamps subtract exactly.
      {TRUE, TRUE, FALSE, 0.375, true},  {TRUE, TRUE, FALSE, 0.3125, false}, {TRUE, TRUE, TRUE, 0.1875, true},
      {TRUE, TRUE, TRUE, 0.125, false},  {FALSE, TRUE, TRUE, 5, false},      {TRUE, FALSE, TRUE, 5, false},
  };
  SetLine(START, {"e2e4", "e7e5"});
  const MOVE mvE4 = ctx->sPlyInfo[0].PV[0];
  g_uIterationDepth = 4;
  ctx->sCounters.u64Nodes = 777;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.dSeconds);
    g_Options.ThinkingNow = c.fThinking;
    g_Options.PostLines = c.fPost;
    g_Options.VerbosePosting = c.fVerbose;
    g_MoveTimer.dStartTime = 1000;
    clock.Set(1000 + c.dSeconds);

    // A new best move records its line, a fail high the move, a fail low
    // nothing.
    ctx->szLastPV[0] = '\0';
    TRACE_CAPTURE capture;
    PrintThinkingLine(ctx.get(), 0, 100, 30, mvE4);
    EXPECT_STREQ(ctx->szLastPV, "e4 e5 ");
    PrintThinkingLine(ctx.get(), 0, 100, 150, mvE4);
    EXPECT_STREQ(ctx->szLastPV, "e4");
    PrintThinkingLine(ctx.get(), 0, 100, -20, mvE4);
    EXPECT_STREQ(ctx->szLastPV, "e4");
    if (c.fShown) {
      const std::string sTime = TimeToText(c.dSeconds).sz;
      EXPECT_EQ(capture.Out(), " 4  +0.30  " + sTime + "  777          e4 e5 \n" +
                                   " 4+ +1.50  " + sTime + "  777          e4 ++\n" +
                                   " 4- -0.20  " + sTime + "  777          FL --\n");
    } else {
      EXPECT_EQ(capture.Out(), "");
    }
  }
}

TEST_F(ThinkingOutput, TheStatisticsBlock) {
  SetLine(START, {"e2e4"});
  COUNTERS& c = ctx->sCounters;
  c.u64Nodes = 1000;
  c.u64QNodes = 400;
  c.u64HashProbes = 99;
  c.u64HashHits = 50;
  c.u64HashUseful = 25;
  c.u64PawnProbes = 9;
  c.u64PawnHits = 5;
  c.u64NullMoves = 3;
  c.u64NullCutoffs = 1;
  c.u64BetaCutoffs = 19;
  c.u64FirstMoveCutoffs = 15;
  c.u64EvalHashHits = 1;
  c.u64LazyEvals = 1;
  c.u64FullEvals = 2;
  c.uExtCheck = 1, c.uExtQsearchCheck = 2, c.uExtOneLegalMove = 3, c.uExtNoKingMoves = 4;
  c.uExtMultiCheck = 5, c.uExtPawn = 6, c.uExtThreat = 7, c.uExtZugzwang = 8;
  c.uExtSingular = 9, c.uExtEndgame = 10, c.uExtBotvinnik = 11, c.uExtRecapture = 12;
  ctx->uRootDepth = 5 * ONE_PLY + ONE_PLY / 2;
  ctx->iRootScore = 25;
  snprintf(ctx->szLastPV, sizeof(ctx->szLastPV), "e4 e5 ");
  g_MoveTimer.dStartTime = 1000;
  g_MoveTimer.dEndTime = 1000.99;  // the block adds 0.01 s

  const std::string sCommon =
      "Hashing percentages: (50.000 total, 25.000 useful)\n"
      "Pawn hash hitrate: 50.000 percent.\n"
      "Null move cutoff rate: 25.000 percent.\n"
      "First move beta cutoff rate was 75.000 percent.\n"
      "Eval percentages: (20.00 hash, 20.00 lazy, 40.00 full)\n"
      "Extensions: (1 +, 2 q+, 3 1mv, 4 !kmvs, 5 mult+, 6 pawn\n"
      "             7 threat, 8 zug, 9 sing, 10 endg, 11 bm, 12 recap)\n";
  const std::string sHead =
      "---------------------------------------------\n"
      "Searched for   1.0 seconds, saw 1000 nodes (400 qnodes) (  1000 nps).\n";
  {
    TRACE_CAPTURE capture;
    PrintSearchStatistics(ctx.get());
    EXPECT_EQ(capture.Out(), sHead + "tellothers d5, +0.25, 1.0s,      1knps, PV=e4 e5 \n" + sCommon);
  }
  g_Options.ThinkingNow = FALSE;
  c.uSplits = 4;
  c.uSplitsTerminated = 1;
  {
    TRACE_CAPTURE capture;
    PrintSearchStatistics(ctx.get());
    EXPECT_EQ(capture.Out(), sHead + "Split 4 times total (~   4.00x/sec).\n  ...1 (20.00 percent) terminated early.\n" +
                                 sCommon);
  }
}

}  // namespace
