// What every node does first (draws, mate-distance bounds, the last ply,
// the stop), mates at a given ply, and the hand-over to the quiescence
// search.
#include "search/search.h"

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "movegen/generate.h"
#include "position/sig.h"
#include "search/repetition.h"
#include "search/tables.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

constexpr MOVE QUIET_KNIGHT_MOVE = MakeMoveValue(G8, F6, BLACK_KNIGHT);

class NodeChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchTables();
    SetIterationTables(6);
  }
  static SEARCHER_CONTEXT_PTR NodeAt(const char* szFen, ULONG uPly, MOVE mvInto = QUIET_KNIGHT_MOVE) {
    return NodeContext(szFen, uPly, mvInto);
  }
  FLAG Check(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piAlpha, SCORE* piBeta, SCORE* piScore) {
    return CommonNodeChecks(ctx, piAlpha, piBeta, piScore);
  }
};

constexpr const char* QUIET = "r1bqkbnr/pppppppp/2n5/8/8/2N5/PPPPPPPP/R1BQKBNR w KQkq - 0 1";

TEST_F(NodeChecks, FiftyMovesAreADrawMarkedOnlyWhenTheWindowHoldsIt) {
  SEARCHER_CONTEXT_PTR ctx = NodeAt(QUIET, 3);
  ctx->sPosition.uFifty = 100;
  struct CASE {
    SCORE iAlpha, iBeta;
    bool fMarked;
  } cases[] = {{-50, 50, true}, {0, 50, false}, {-50, 0, false}, {10, 11, false}};
  for (const CASE& c : cases) {
    SCORE a = c.iAlpha, b = c.iBeta, s = 1;
    ASSERT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(ctx->sPlyInfo[3].PV[3] == DRAWMOVE, c.fMarked) << c.iAlpha << " " << c.iBeta;
  }
  EXPECT_EQ(ctx->sCounters.u64Draws, 4u);
}

TEST_F(NodeChecks, RepetitionsAlongTheLineAndInTheGame) {
  SEARCHER_CONTEXT_PTR ctx = NodeAt(QUIET, 6);
  ctx->sPosition.uFifty = 10;
  const UINT64 u64Sig = PositionSig(&ctx->sPosition);
  SCORE a = -50, b = 50, s = 1;

  // Four plies up: a draw.
  ctx->sPlyInfo[2].u64Sig = u64Sig;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(ctx->sPlyInfo[6].PV[6], DRAWMOVE);
  // A capture made two plies up ends the walk before it gets there.
  ctx->sPlyInfo[4].mv = MakeMoveValue(D5, E4, BLACK_PAWN, WHITE_PAWN);
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), FALSE);
  // Three plies up is the other side to move: never a repetition.
  ctx->sPlyInfo[4].mv = QUIET_KNIGHT_MOVE;
  ctx->sPlyInfo[2].u64Sig = 3;
  ctx->sPlyInfo[3].u64Sig = u64Sig;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), FALSE);
  // Past the root, the game decides.
  static UINT64 s_u64Game;
  s_u64Game = u64Sig;
  SetGameRepetitionLookup([](UINT64 u64) -> FLAG { return u64 == s_u64Game; });
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  EXPECT_EQ(s, 0);
  ctx->sPlyInfo[0].mv = MakeMoveValue(E2, E4, WHITE_PAWN);  // a pawn move at the root hides the game
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), FALSE);
  SetGameRepetitionLookup(nullptr);
}

TEST_F(NodeChecks, MateDistanceBounds) {
  // At ply 3 a side not in check cannot be mated before ply 5, and cannot
  // mate before ply 4.
  SEARCHER_CONTEXT_PTR ctx = NodeAt(QUIET, 3);
  SCORE a = -INFINITY_SCORE, b = INFINITY_SCORE, s = 1;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), FALSE);
  EXPECT_EQ(a, -32762);
  EXPECT_EQ(b, 32763);
  // In check it may be mated right here.
  ctx = NodeAt(QUIET, 3, MOVE{QUIET_KNIGHT_MOVE.uMove | MOVE_FLAG_CHECKING});
  a = -INFINITY_SCORE, b = INFINITY_SCORE;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), FALSE);
  EXPECT_EQ(a, -32764);
  EXPECT_EQ(ctx->sPlyInfo[3].fInCheck, TRUE);
  // A window the bounds leave empty decides the node.
  ctx = NodeAt(QUIET, 3);
  a = -INFINITY_SCORE, b = -32763;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  EXPECT_EQ(s, -32762);
  a = 32763, b = INFINITY_SCORE;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  EXPECT_EQ(s, 32763);
}

TEST_F(NodeChecks, ClearsTheNodeAndTheKillersTwoPliesDown) {
  SEARCHER_CONTEXT_PTR ctx = NodeAt(QUIET, 3);
  ctx->sPlyInfo[3].mvBest = QUIET_KNIGHT_MOVE;
  ctx->sPlyInfo[3].PV[3] = QUIET_KNIGHT_MOVE;
  ctx->mvKiller[5][0] = ctx->mvKiller[5][1] = QUIET_KNIGHT_MOVE;
  ctx->mvKiller[4][0] = QUIET_KNIGHT_MOVE;
  SCORE a = -50, b = 50, s = 1;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), FALSE);
  EXPECT_TRUE(ctx->sPlyInfo[3].mvBest.IsNull());
  EXPECT_TRUE(ctx->sPlyInfo[3].PV[3].IsNull());
  EXPECT_TRUE(ctx->mvKiller[5][0].IsNull());
  EXPECT_TRUE(ctx->mvKiller[5][1].IsNull());
  EXPECT_EQ(ctx->mvKiller[4][0], QUIET_KNIGHT_MOVE);
  EXPECT_EQ(ctx->sCounters.u64Nodes, 1u);
}

TEST_F(NodeChecks, StopLastPlyAndQuiescenceLimit) {
  SCORE a = -50, b = 50, s = 1;
  SEARCHER_CONTEXT_PTR ctx = NodeAt(QUIET, 3);
  SetTimerFlag(TIMER_STOP);
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  EXPECT_EQ(s, INVALID_SCORE);
  ClearTimerFlag(TIMER_STOP);

  // The last ply, and a quiescence line at its limit, answer with the
  // evaluation (never with a bound taken from the window).
  const char* szUp = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
  ctx = NodeAt(szUp, LAST_SEARCH_PLY);
  const SCORE iEval = Eval(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
  a = 32700, b = 32701;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  EXPECT_EQ(s, iEval);
  ctx = NodeAt(szUp, 12);
  ctx->uQsearchDepth = g_uMaxPly;
  a = 32700, b = 32701;
  EXPECT_EQ(Check(ctx.get(), &a, &b, &s), TRUE);
  // (With a window this far away the evaluation may return its quick bound.)
  SEARCHER_CONTEXT_PTR twin = NodeAt(szUp, 12);
  EXPECT_EQ(s, Eval(twin.get(), 32700, 32701));
  EXPECT_LT(s, NMATE);
}

TEST_F(NodeChecks, MatedAtAPlyScoresItsDistanceFromTheRoot) {
  // Fool's mate: white to move and mated.
  const char* szMated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
  const MOVE mvCheck{MakeMoveValue(D8, H4, BLACK_QUEEN).uMove | MOVE_FLAG_CHECKING};
  SEARCHER_CONTEXT_PTR ctx = NodeAt(szMated, 5, mvCheck);
  EXPECT_EQ(Search(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE, 2 * ONE_PLY), -32762);
  EXPECT_EQ(ctx->uPly, 5u);
  ctx = NodeAt(szMated, 7, mvCheck);
  ctx->uQsearchDepth = 0;
  EXPECT_EQ(QSearch(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE), -32760);
  // Stalemate in the main search: a draw, marked as the line's end.
  ctx = NodeAt("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 4);
  EXPECT_EQ(Search(ctx.get(), -50, 50, 2 * ONE_PLY), 0);
  EXPECT_EQ(ctx->sPlyInfo[4].PV[4], DRAWMOVE);
}

TEST_F(NodeChecks, BelowOnePlyTheQuiescenceSearchTakesOver) {
  SEARCHER_CONTEXT_PTR ctx = NodeAt(QUIET, 3);
  ctx->uQsearchCheckPlies = 7;
  ctx->uQsearchDepth = 5;
  ctx->fStoodPat[WHITE] = ctx->fStoodPat[BLACK] = TRUE;
  const UINT64 u64Before = ctx->sCounters.u64QNodes;
  Search(ctx.get(), -50, 50, ONE_PLY - 1);
  EXPECT_GT(ctx->sCounters.u64QNodes, u64Before);
  EXPECT_EQ(ctx->uQsearchCheckPlies, 1u);
  EXPECT_EQ(ctx->uQsearchDepth, 0u);
  EXPECT_EQ(ctx->fStoodPat[WHITE], FALSE);
  EXPECT_EQ(ctx->fStoodPat[BLACK], FALSE);
  EXPECT_EQ(ctx->sPlyInfo[3].fInQsearch, TRUE);
}

}  // namespace
