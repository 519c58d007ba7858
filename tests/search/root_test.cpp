// Iterative deepening and the root search: the move to play is never
// empty, however early the search stops; the stops of the root (single
// move, forced mate, depth limit); the re-search after a fail high; the
// root's ordering for the next iteration.
#include "search/root.h"

#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "movegen/generate.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/pickers.h"
#include "search/search.h"
#include "search/tables.h"
#include "search/timer.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/trace_capture.h"

namespace {

constexpr const char* MIDDLEGAME = "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1";

class RootSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchTables();
    g_Options.SearchDepthLimit = 63;
    g_Options.PonderingNow = FALSE;
    g_Options.ThinkingNow = FALSE;
    g_Options.PostLines = FALSE;
  }
  void TearDown() override {
    SetSearchInputPoll(nullptr);
    SetDefaultOptions();
    g_MoveTimer.bvFlags = 0;
  }

  // ctx holds szFen at ply 0, searched by IterativeDeepening under an
  // untimed timer checking every uMask + 1 nodes; returns the output.
  std::string Deepen(const char* szFen, ULONG uMask = NODE_CHECK_MASK_NORMAL) {
    pos = PositionFromFen(szFen);
    InitializeSearcherContext(&pos, ctx.get());
    SetUntimedSearchTimer(uMask);
    TRACE_CAPTURE capture;
    IterativeDeepening(ctx.get());
    return capture.Out();
  }

  POSITION pos{};
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
};

// The poll of a search checked at every node stops it at its Nth call.
ULONG g_uPolls = 0;
ULONG g_uStopAtPoll = 0;
void StopAtPoll() {
  if (++g_uPolls == g_uStopAtPoll) SetTimerFlag(TIMER_STOP);
}

TEST_F(RootSearchTest, AStopBeforeAnyRootMoveHasAScoreStillLeavesALegalMove) {
  // From the first node on: inside the first root move of the first
  // iteration, and a little later.
  for (ULONG uStopAt : {1u, 2u, 3u, 5u, 10u, 25u, 60u}) {
    SCOPED_TRACE(uStopAt);
    g_uPolls = 0;
    g_uStopAtPoll = uStopAt;
    SetSearchInputPoll(StopAtPoll);
    Deepen(MIDDLEGAME, 0);
    ASSERT_FALSE(ctx->mvRootBest.IsNull());
    EXPECT_TRUE(IsLegalIn(pos, ctx->mvRootBest)) << MoveToCoordinate(ctx->mvRootBest).sz;
    EXPECT_TRUE(ctx->sPlyInfo[0].PV[0].SameAs(ctx->mvRootBest));
    EXPECT_GT(std::string(ctx->szLastPV).size(), 0u);
  }
}

TEST_F(RootSearchTest, AnUnsearchedRootPlaysTheHashMoveWhenItIsLegal) {
  // h7h6 is legal but far down the generator's order; a stored castling
  // move without the right must not be taken.
  const POSITION root = PositionFromFen(MIDDLEGAME);
  SEARCHER_CONTEXT_PTR probe = ContextFor(root);
  const MOVE mvLegal = FindLegalMove(probe.get(), "h7h6");
  struct CASE {
    MOVE mvStored;
    bool fTaken;
  } cases[] = {{mvLegal, true}, {MOVE_BLACK_OO, false}, {MakeMoveValue(B2, B1, BLACK_PAWN), false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(MoveToCoordinate(c.mvStored).sz);
    ResetSearchTables();
    HashStoreExact(c.mvStored, &root, 0, 4 * ONE_PLY, FALSE, 0);
    g_uPolls = 0;
    g_uStopAtPoll = 1;
    SetSearchInputPoll(StopAtPoll);
    Deepen(MIDDLEGAME, 0);
    ASSERT_TRUE(IsLegalIn(pos, ctx->mvRootBest));
    EXPECT_EQ(ctx->mvRootBest.SameAs(mvLegal), c.fTaken);
  }
}

TEST_F(RootSearchTest, ADepthLimitOfZeroStillSearchesOneIteration) {
  g_Options.SearchDepthLimit = 0;
  const std::string sOut = Deepen(MIDDLEGAME);
  EXPECT_EQ(sOut, "DEPTH LIMIT --> stop searching now\n");
  EXPECT_EQ(g_uIterationDepth, 1u);
  EXPECT_TRUE(IsLegalIn(pos, ctx->mvRootBest));
  EXPECT_EQ(ctx->uRootDepth, ONE_PLY + ONE_PLY / 2);
  EXPECT_EQ(g_Options.u64LastSearchNodes, ctx->sCounters.u64Nodes);
}

// The engine variable LastEval is the searcher's latest full evaluation,
// published when its search ends; the evaluations themselves write only
// their context.
TEST_F(RootSearchTest, TheEndOfASearchPublishesItsLastEvaluation) {
  g_Options.SearchDepthLimit = 3;
  g_Options.LastEval = 31999;
  ctx->iLastEval = 31999;
  Deepen(MIDDLEGAME);
  EXPECT_NE(ctx->iLastEval, 31999) << "the search evaluated nothing";
  EXPECT_EQ(g_Options.LastEval.Load(), ctx->iLastEval);
}

TEST_F(RootSearchTest, TheRootsOwnStops) {
  struct CASE {
    const char* szFen;
    ULONG uDepthLimit;
    FLAG fPondering;
    const char* szOut;
    const char* szMove;   // the move left, coordinate text
    bool fStopSet;
    ULONG uMaxIteration;  // the deepest iteration searched (0: none)
  } cases[] = {
      {MIDDLEGAME, 3, FALSE, "DEPTH LIMIT --> stop searching now\n", nullptr, true, 3},
      // Mate in one: a mate score within the iteration's depth ends the search.
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 63, FALSE, "FORCED MATE --> stop searching now\n", "d1d8", true,
       1},
      // One legal move: nothing is searched.
      {"k7/8/8/8/8/8/8/1R5K b - - 0 1", 63, FALSE, "ONLY MOVE --> stop searching now\n", "a8a7", true, 0},
      {"k7/8/8/8/8/8/8/1R5K b - - 0 1", 63, TRUE, "ONLY PONDER --> move immediately if prediction correct.\n",
       "a8a7", false, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szOut);
    g_Options.SearchDepthLimit = c.uDepthLimit;
    g_Options.PonderingNow = c.fPondering;
    g_uIterationDepth = 0;
    EXPECT_EQ(Deepen(c.szFen), c.szOut);
    EXPECT_EQ(IsTimerFlagSet(TIMER_STOP), c.fStopSet);
    EXPECT_LE(g_uIterationDepth, c.uMaxIteration);
    ASSERT_TRUE(IsLegalIn(pos, ctx->mvRootBest));
    if (c.szMove) {
      EXPECT_STREQ(MoveToCoordinate(ctx->mvRootBest).sz, c.szMove);
    }
    if (c.uMaxIteration == 0) {
      EXPECT_EQ(ctx->sCounters.u64Nodes, 0u);
      EXPECT_STREQ(ctx->szLastPV, "only");
    }
  }
}

TEST_F(RootSearchTest, AReSearchAfterAFailHighSearchesTheMovesNotYetSearched) {
  pos = PositionFromFen(MIDDLEGAME);
  InitializeSearcherContext(&pos, ctx.get());
  SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
  PrepareRootMoves(ctx.get());
  SetIterationTables(2);
  const ULONG uDepth = 2 * ONE_PLY + ONE_PLY / 2;
  const MOVE_STACK* ms = &ctx->sMoveStack;
  auto searched = [&] {
    ULONG u = 0;
    for (ULONG k = ms->uBegin[0]; k < ms->uEnd[0]; k++) u += ms->mvf[k].bvFlags & ROOT_SEARCHED;
    return u;
  };

  // Every move beats a window far below the position's worth: the first
  // fails high at once and is left unmarked for the re-search.
  const SCORE iAlpha = -20000;
  const SCORE iFailHigh = RootSearch(ctx.get(), iAlpha, -19000, uDepth);
  EXPECT_GE(iFailHigh, -19000);
  EXPECT_EQ(searched(), 0u);

  // A first pass whose fail high comes after other moves were searched:
  // those stay marked, and the re-search with beta opened goes on with the
  // rest, the move that failed high first.
  ClearRootMarks(ctx.get());
  const SCORE iBest = RootSearch(ctx.get(), iAlpha, INFINITY_SCORE, uDepth);
  EXPECT_GT(iBest, iAlpha);
  ClearRootMarks(ctx.get());
  // Mark the first three moves in the ordering as searched in this pass.
  for (ULONG k = ms->uBegin[0]; k < ms->uBegin[0] + 3; k++) {
    SelectRootMove(ctx.get(), k);
    ctx->sMoveStack.mvf[k].bvFlags |= ROOT_SEARCHED;
  }
  const ULONG uRootMoves = ms->uEnd[0] - ms->uBegin[0];
  const SCORE iResearch = RootSearch(ctx.get(), iAlpha, INFINITY_SCORE, uDepth);
  EXPECT_GT(iResearch, iAlpha) << "the re-search searched nothing";
  EXPECT_EQ(searched(), uRootMoves) << "every move is searched once in the pass";
}

TEST_F(RootSearchTest, TheBestMoveIsOrderedFirstForTheNextIteration) {
  g_Options.SearchDepthLimit = 4;
  Deepen(MIDDLEGAME);
  const MOVE_STACK* ms = &ctx->sMoveStack;
  ULONG uBest = 0, uFormerBest = 0;
  for (ULONG k = ms->uBegin[0]; k < ms->uEnd[0]; k++) {
    if (ms->mvf[k].iValue == ROOT_BEST) {
      uBest++;
      EXPECT_TRUE(ms->mvf[k].mv.SameAs(ctx->mvRootBest));
    }
    if (ms->mvf[k].iValue == ROOT_FORMER_BEST) uFormerBest++;
  }
  EXPECT_EQ(uBest, 1u);
  EXPECT_LE(uFormerBest, ms->uEnd[0] - ms->uBegin[0] - 1);
}

// A ponder search's root is ply 1, after the predicted move.
TEST_F(RootSearchTest, ThePonderRootIsThePlyAfterThePredictedMove) {
  pos = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  InitializeSearcherContext(&pos, ctx.get());
  const MOVE mvPredicted = MakeGeneratedMove(ctx.get(), FindLegalMove(ContextFor(pos).get(), "e2e4"));
  ASSERT_FALSE(mvPredicted.IsNull());
  const POSITION after = ctx->sPosition;
  g_Options.SearchDepthLimit = 4;
  SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
  IterativeDeepening(ctx.get());
  EXPECT_EQ(ctx->uPly, 1u);
  ASSERT_TRUE(IsLegalIn(after, ctx->mvRootBest));
  EXPECT_TRUE(ctx->sPlyInfo[1].PV[1].SameAs(ctx->mvRootBest));
  EXPECT_TRUE(ctx->sPlyInfo[0].mv.SameAs(mvPredicted));
}

}  // namespace
