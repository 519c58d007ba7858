/*
 * Checks what the search remembers about refuting moves and how it uses that.
 * UpdateDynamicMoveOrdering feeds history counters, cutoff statistics and killer slots;
 * LateMoveReduction reads the statistics and killers back to decide how much shallower a late move
 * is searched. History and cutoff statistics are global, so the fixture clears them before each of
 * its tests, while killers, ply and move list belong to a context made anew. The fixture's board
 * holds just the two kings, so the constant moves are not playable on it: the updates work from
 * the move value and the list. Tests that ask for a reduction call InitializePickLimits first.
 */
#include "search/ordering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/generate.h"
#include "position/move.h"
#include "search/history.h"
#include "support/positions.h"

namespace {

constexpr MOVE QUIET_A = MakeMoveValue(G1, F3, WHITE_KNIGHT);
constexpr MOVE QUIET_B = MakeMoveValue(B1, C3, WHITE_KNIGHT);
// The special flag alone does not stop a move from being quiet: this pawn move carries it and
// still earns history when it refutes.
constexpr MOVE QUIET_C = MakeMoveValue(E2, E4, WHITE_PAWN, 0, 0, MOVE_FLAG_SPECIAL);
constexpr MOVE CAPTURE = MakeMoveValue(D1, D7, WHITE_QUEEN, BLACK_PAWN);
// Takes nothing, so it shows that promoting is enough to keep a move out of history and killers.
constexpr MOVE PROMOTION = MakeMoveValue(A7, A8, WHITE_PAWN, 0, WHITE_QUEEN, MOVE_FLAG_SPECIAL);
constexpr MOVE NULL_THREAT = MakeMoveValue(F6, D5, BLACK_KNIGHT, WHITE_BISHOP);

ULONG Tries(MOVE mv) { return CutoffStatsOf(mv).uTries.load(); }
ULONG Cutoffs(MOVE mv) { return CutoffStatsOf(mv).uCutoffs.load(); }
// Writes through the reference CutoffStatsOf returns, so it changes the same global entry the
// update works on. Values are cut to 16 bits, which makes 0xFFFF the largest count a test can
// plant.
void SetStats(MOVE mv, ULONG uCutoffs, ULONG uTries) {
  CutoffStatsOf(mv).uCutoffs = static_cast<uint16_t>(uCutoffs);
  CutoffStatsOf(mv).uTries = static_cast<uint16_t>(uTries);
}

class MoveOrdering : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leaves history at 0 but both cutoff counters at 1, which is why an untouched move reads one
    // try in the tests below.
    ClearDynamicMoveOrdering();
    m_pCtx = ContextFor(PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  }
  // Puts the moves in the list of ply uPly, starting at entry 40.
  void SetList(ULONG uPly, const std::vector<MOVE>& moves) {
    MOVE_STACK* ms = &m_pCtx->sMoveStack;
    m_pCtx->uPly = uPly;
    // Indices handed to the update are absolute stack positions, not offsets into the list.
    // Starting at 40 also keeps them apart from 0, which means that the move came from no list.
    ms->uBegin[uPly] = 40;
    ms->uEnd[uPly] = 40 + static_cast<ULONG>(moves.size());
    for (size_t i = 0; i < moves.size(); i++) ms->mvf[40 + i] = {0, moves[i], 0};
  }
  SEARCHER_CONTEXT_PTR m_pCtx;
};

TEST_F(MoveOrdering, AQuietRefutationGainsTheSquareOfItsDepthInPlies) {
  // Depth is counted in 64ths of a ply. The last two arguments are the score and the stack index
  // just past the move; with index 0 no other move is penalised.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, QUIET_A, 10, 0);
  EXPECT_EQ(HistoryValue(QUIET_A), 4u) << "(64 / 64 + 1)^2";
  UpdateDynamicMoveOrdering(m_pCtx.get(), 640, QUIET_A, 10, 0);
  EXPECT_EQ(HistoryValue(QUIET_A), 4u + 121u) << "(640 / 64 + 1)^2";
  UpdateDynamicMoveOrdering(m_pCtx.get(), 127, QUIET_A, 10, 0);
  EXPECT_EQ(HistoryValue(QUIET_A), 125u + 4u) << "whole plies only";
  EXPECT_EQ(HistoryValue(QUIET_B), 0u);

  // Captures and promotions get neither history nor a killer slot.
  for (MOVE mv : {CAPTURE, PROMOTION}) {
    // QUIET_A already holds this slot from the updates above, so it is read first and must still
    // be there afterwards. Depth 640 would be enough to count a quiet move's cutoff, yet the tries
    // stay at 1.
    const MOVE mvKiller = m_pCtx->mvKiller[0][0];
    UpdateDynamicMoveOrdering(m_pCtx.get(), 640, mv, 10, 0);
    EXPECT_EQ(HistoryValue(mv), 0u);
    EXPECT_EQ(Tries(mv), 1u);
    EXPECT_EQ(m_pCtx->mvKiller[0][0], mvKiller);
  }
}

TEST_F(MoveOrdering, CutoffStatisticsCountOnlyAboveThreePlies) {
  // 192 is exactly three plies and still leaves the counters at their starting 1; 193 is the first
  // depth that counts.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 192, QUIET_A, 10, 0);
  EXPECT_EQ(Cutoffs(QUIET_A), 1u);
  EXPECT_EQ(Tries(QUIET_A), 1u);
  UpdateDynamicMoveOrdering(m_pCtx.get(), 193, QUIET_A, 10, 0);
  EXPECT_EQ(Cutoffs(QUIET_A), 2u);
  EXPECT_EQ(Tries(QUIET_A), 2u);

  // Either counter at its limit halves both before counting.
  SetStats(QUIET_A, 0xFFFF, 0xFFFF);
  // Halving comes before the increment, so 0xFFFF becomes 0x7FFF and then 0x8000 instead of
  // wrapping round to 0.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 640, QUIET_A, 10, 0);
  EXPECT_EQ(Cutoffs(QUIET_A), 0x7FFFu + 1);
  EXPECT_EQ(Tries(QUIET_A), 0x7FFFu + 1);
  SetStats(QUIET_A, 3, 0xFFFF);
  // Just the tries are at the limit, but both counters are halved so that their ratio roughly
  // holds: 3 becomes 1, and the new cutoff makes it 2.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 640, QUIET_A, 10, 0);
  EXPECT_EQ(Cutoffs(QUIET_A), 2u);
  EXPECT_EQ(Tries(QUIET_A), 0x8000u);

  // The two sides keep apart statistics for the same squares.
  const MOVE mvBlack = MakeMoveValue(G1, F3, BLACK_KNIGHT);
  EXPECT_EQ(Tries(mvBlack), 1u);
}

TEST_F(MoveOrdering, QuietMovesTriedBeforeTheRefutationArePenalised) {
  // List: quiet A, capture, quiet B, refuting C, quiet D after it.
  const MOVE QUIET_D = MakeMoveValue(H2, H3, WHITE_PAWN);
  SetList(3, {QUIET_A, CAPTURE, QUIET_B, QUIET_C, QUIET_D});
  HistoryCell(QUIET_A) = 10;
  HistoryCell(QUIET_B) = 2;
  HistoryCell(QUIET_D) = 10;
  // C sits at entry 43, so 44 makes entries 40 to 42 the moves tried before it. The penalty is 512
  // / 256 + 1 = 3, taking A from 10 to 7 and stopping B at 0, while C gains (512 / 64 + 1)^2 = 81.
  // A penalised move also gets a try without a cutoff, which lowers its ratio.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 512, QUIET_C, 0, 40 + 4);  // one past C
  EXPECT_EQ(HistoryValue(QUIET_A), 10u - 3u) << "512 / 256 + 1";
  EXPECT_EQ(HistoryValue(QUIET_B), 0u) << "stops at 0";
  EXPECT_EQ(HistoryValue(QUIET_C), 81u);
  EXPECT_EQ(HistoryValue(QUIET_D), 10u) << "moves after the refutation are untouched";
  EXPECT_EQ(Tries(QUIET_A), 2u);
  EXPECT_EQ(Cutoffs(QUIET_A), 1u);
  EXPECT_EQ(Tries(CAPTURE), 1u) << "captures are not penalised";
  EXPECT_EQ(Tries(QUIET_C), 2u);
  EXPECT_EQ(Cutoffs(QUIET_C), 2u);

  // Index 0: the move did not come from the list; nothing is penalised.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 512, QUIET_D, 0, 0);
  EXPECT_EQ(HistoryValue(QUIET_A), 7u);
  EXPECT_EQ(Tries(QUIET_A), 2u);

  // A refuting capture penalises the quiet moves before it all the same.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 0, CAPTURE, 0, 40 + 2);
  EXPECT_EQ(HistoryValue(QUIET_A), 6u);
  EXPECT_EQ(Tries(QUIET_A), 3u);

  // The penalised tries halve both counters at their limit.
  SetStats(QUIET_A, 9, 0xFFFF);
  // No cutoff is added for a penalised move: 9 halves to 4 and stays there, while the tries go to
  // 0x7FFF and then up by one.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 0, CAPTURE, 0, 40 + 2);
  EXPECT_EQ(Cutoffs(QUIET_A), 4u);
  EXPECT_EQ(Tries(QUIET_A), 0x8000u);
}

TEST_F(MoveOrdering, ACounterReachingTwoToTheTwentyFourthShrinksTheWholeTable) {
  HistoryCell(QUIET_A) = (1u << 24) - 4;
  HistoryCell(QUIET_B) = 160;
  g_HistoryTable[BLACK_KING][H1] = 33;
  // The gain of 4 brings the counter to exactly 1 << 24, and the table is then divided by 16 so
  // that moves keep their relative rank: 160 becomes 10, and 33 in the other side's king row
  // becomes 2.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, QUIET_A, 0, 0);  // + 4
  EXPECT_EQ(HistoryValue(QUIET_A), 1u << 20);
  EXPECT_EQ(HistoryValue(QUIET_B), 10u);
  EXPECT_EQ(g_HistoryTable[BLACK_KING][H1].load(), 2u);
  // Just below the threshold nothing is rescaled.
  HistoryCell(QUIET_A) = (1u << 24) - 5;
  // This ends at (1 << 24) - 1, one short of the threshold, so B keeps the 10 left by the earlier
  // rescaling.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, QUIET_A, 0, 0);
  EXPECT_EQ(HistoryValue(QUIET_A), (1u << 24) - 1);
  EXPECT_EQ(HistoryValue(QUIET_B), 10u);
}

TEST_F(MoveOrdering, HalvingAndClearing) {
  HistoryCell(QUIET_A) = 101;
  HistoryCell(QUIET_B) = 1;
  g_HistoryTable[WHITE_KING][0x7F] = 50;  // off the board: not a cell moves use
  HalveHistory();
  EXPECT_EQ(HistoryValue(QUIET_A), 50u);
  EXPECT_EQ(HistoryValue(QUIET_B), 0u);
  EXPECT_EQ(g_HistoryTable[WHITE_KING][0x7F].load(), 50u);

  SetStats(QUIET_A, 7, 70);
  ClearDynamicMoveOrdering();
  // Clearing goes further than halving: the 50 that halving left in the off-board cell must be
  // gone too.
  for (const auto& rgRow : g_HistoryTable) {
    for (const auto& uCell : rgRow) ASSERT_EQ(uCell.load(), 0u);
  }
  for (const auto& rgHalf : g_CutoffStats) {
    for (const CUTOFF_STATS& s : rgHalf) {
      ASSERT_EQ(s.uCutoffs.load(), 1u);
      ASSERT_EQ(s.uTries.load(), 1u);
    }
  }
}

TEST_F(MoveOrdering, KillersShiftAndMateKillersAreFlagged) {
  const ULONG p = 5;
  m_pCtx->uPly = p;
  // The threat is a capture, a kind of move that gets no killer slot by refuting, yet it may fill
  // an empty slot 1.
  m_pCtx->mvNullThreat[p] = NULL_THREAT;
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, QUIET_A, 10, 0);
  EXPECT_EQ(m_pCtx->mvKiller[p][0], QUIET_A);
  EXPECT_EQ(m_pCtx->mvKiller[p][1], NULL_THREAT) << "an empty slot 1 takes the null-move threat";

  // The shift moves A down to slot 1 and drops the null-move threat from it.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, QUIET_B, 10, 0);
  EXPECT_EQ(m_pCtx->mvKiller[p][0], QUIET_B);
  EXPECT_EQ(m_pCtx->mvKiller[p][1], QUIET_A);

  // The same move, whatever its flags, does not shift the slots.
  const MOVE mvBChecking{QUIET_B.uMove | MOVE_FLAG_CHECKING};
  // 32700 lies in the mate range, yet a move already in slot 0 leaves both slots as they are.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, mvBChecking, 32700, 0);
  EXPECT_EQ(m_pCtx->mvKiller[p][0], QUIET_B);
  EXPECT_EQ(m_pCtx->mvKiller[p][1], QUIET_A);

  // A move that mated becomes a mate killer, flags kept.
  const MOVE mvAChecking{QUIET_A.uMove | MOVE_FLAG_CHECKING};
  // A comes back from slot 1 to slot 0 and B moves down, so no move is held twice. The mate test
  // is strict: 32567 earns the flag, 32566 does not.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, mvAChecking, NMATE + 1, 0);
  EXPECT_EQ(m_pCtx->mvKiller[p][0].uMove, QUIET_A.uMove | MOVE_FLAG_CHECKING | MOVE_FLAG_MATE_KILLER);
  EXPECT_EQ(m_pCtx->mvKiller[p][1], QUIET_B);
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, QUIET_C, NMATE, 0);
  EXPECT_FALSE(m_pCtx->mvKiller[p][0].IsMateKiller()) << "+32566 is not a mate";

  // Other plies are untouched.
  EXPECT_TRUE(m_pCtx->mvKiller[p - 1][0].IsNull());
  EXPECT_TRUE(m_pCtx->mvKiller[p + 1][0].IsNull());
}

TEST_F(MoveOrdering, EscapesFromCheckFillTheEvasionKillers) {
  const ULONG p = 2;
  m_pCtx->uPly = p;
  m_pCtx->mvNullThreat[p] = NULL_THREAT;
  const MOVE mvEscapeA{QUIET_A.uMove | MOVE_FLAG_ESCAPE};
  const MOVE mvEscapeB{QUIET_B.uMove | MOVE_FLAG_ESCAPE};
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, mvEscapeA, 32700, 0);
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, mvEscapeB, 10, 0);
  // Storing B twice must not shift again, or A would be lost from slot 1. The two updates at one
  // ply each add 4, giving the history of 8.
  UpdateDynamicMoveOrdering(m_pCtx.get(), 64, mvEscapeB, 10, 0);
  EXPECT_EQ(m_pCtx->mvEvasionKiller[p][0], mvEscapeB);
  EXPECT_EQ(m_pCtx->mvEvasionKiller[p][1], mvEscapeA) << "no mate flag, no null-move threat";
  EXPECT_TRUE(m_pCtx->mvKiller[p][0].IsNull());
  EXPECT_TRUE(m_pCtx->mvKiller[p][1].IsNull());
  EXPECT_EQ(HistoryValue(QUIET_B), 8u) << "escapes earn history like any quiet move";
}

// The generator ranks killers: a mate killer above every capture class, a
// plain killer below the captures that keep material.
TEST_F(MoveOrdering, AMateKillerIsOrderedAboveTheCaptures) {
  auto ctx = ContextFor(PositionFromFen("5k2/8/8/1q6/8/2N5/8/R3K3 w - - 0 1"));
  const MOVE mvQuiet = FindLegalMove(ctx.get(), "a1a7");
  const MOVE mvCapture = FindLegalMove(ctx.get(), "c3b5");
  // Ordering values are given out during generation, so the list is rebuilt on each call to pick
  // up the killers as they are now.
  auto ValueOf = [&](MOVE mv) {
    GenerateMoves(ctx.get(), MOVE{0}, GENERATE_ALL_MOVES);
    for (ULONG i = ctx->sMoveStack.uBegin[0]; i < ctx->sMoveStack.uEnd[0]; i++) {
      if (ctx->sMoveStack.mvf[i].mv.SameAs(mv)) return ctx->sMoveStack.mvf[i].iValue;
    }
    ADD_FAILURE() << "not generated";
    return 0;
  };
  ASSERT_GT(ValueOf(mvCapture), 0x3FFFFFFF) << "taking the queen keeps material";
  UpdateDynamicMoveOrdering(ctx.get(), 64, mvQuiet, 50, 0);
  EXPECT_LT(ValueOf(mvQuiet), ValueOf(mvCapture));
  // The slot has to be emptied first: a move already in slot 0 is not stored again, so the mate
  // score would leave the plain killer without its flag.
  ctx->mvKiller[0][0] = MOVE{0};
  UpdateDynamicMoveOrdering(ctx.get(), 64, mvQuiet, 32760, 0);
  EXPECT_GT(ValueOf(mvQuiet), ValueOf(mvCapture));
  EXPECT_GE(ValueOf(mvQuiet), 0x60000000);
}

// --------------------------------------------------------------- reduction

struct REDUCE_CASE {
  const char* szName;
  ULONG uDepth;
  // A beta of alpha + 1 is a closed window; a wider gap stands for a principal-variation node.
  SCORE iAlpha, iBeta;
  // Counts the move being judged, so 4 is the fourth move and the earliest one reduced in these
  // cases.
  ULONG uMovesTaken;
  INT iExtension;
  MOVE mv;
  ULONG uCutoffs, uTries;
  bool fReduce;
};

TEST_F(MoveOrdering, OnlyLateQuietMovesAreReduced) {
  InitializePickLimits();
  const MOVE mvChecking{QUIET_A.uMove | MOVE_FLAG_CHECKING};
  const MOVE mvEscape{QUIET_A.uMove | MOVE_FLAG_ESCAPE};
  const MOVE mvMateFlag{QUIET_A.uMove | MOVE_FLAG_MATE_KILLER};
  const REDUCE_CASE rgCases[] = {
      {"fourth quiet move, 1 cutoff in 10", 192, 10, 11, 4, 0, QUIET_A, 1, 10, true},
      {"third move", 192, 10, 11, 3, 0, QUIET_A, 1, 10, false},
      {"no tries at all", 192, 10, 11, 6, 0, QUIET_A, 0, 0, true},
      {"below two plies", 127, 10, 11, 30, 0, QUIET_A, 1, 10, false},
      {"deep", 4000, 10, 11, 30, 0, QUIET_A, 1, 10, true},
      {"open window, deep and late", 640, 10, 40, 20, 0, QUIET_A, 1, 10, true},
      {"extended", 640, 10, 11, 20, 16, QUIET_A, 1, 10, false},
      {"capture", 640, 10, 11, 20, 0, CAPTURE, 1, 10, false},
      {"promotion", 640, 10, 11, 20, 0, PROMOTION, 1, 10, false},
      {"checking", 640, 10, 11, 20, 0, mvChecking, 1, 10, false},
      {"escape", 640, 10, 11, 20, 0, mvEscape, 1, 10, false},
      {"other flags do not matter", 640, 10, 11, 20, 0, mvMateFlag, 1, 10, true},
  };
  m_pCtx->uPly = 5;  // the move is made: the node is at ply 4
  for (const REDUCE_CASE& c : rgCases) {
    // The statistics are global, so each case plants its own. The pair 0 and 0 checks that a move
    // without any tries still gets a reduction.
    SetStats(c.mv, c.uCutoffs, c.uTries);
    const ULONG uReduction =
        LateMoveReduction(c.iAlpha, c.iBeta, m_pCtx.get(), c.uDepth, c.uMovesTaken, c.mv, c.iExtension);
    EXPECT_EQ(uReduction != 0, c.fReduce) << c.szName;
    // The reduced search keeps at least one ply.
    if (uReduction != 0) {
      // At depth 192, making the move leaves 128, so the reduction may be 64 at most.
      EXPECT_GE(c.uDepth - ONE_PLY - uReduction, ONE_PLY) << c.szName;
    }
  }
}

TEST_F(MoveOrdering, TheReductionGrowsWithDepthAndMoveNumber) {
  InitializePickLimits();
  m_pCtx->uPly = 5;
  SetStats(QUIET_A, 1, 10);
  // Takes depth in whole plies. The default beta of 11 closes the window against alpha 10, and
  // passing 40 opens it.
  auto R = [&](ULONG uDepthPlies, ULONG uMoves, SCORE iBeta = 11) {
    return LateMoveReduction(10, iBeta, m_pCtx.get(), uDepthPlies * ONE_PLY, uMoves, QUIET_A, 0);
  };
  for (ULONG d = 3; d < 40; d++) {
    for (ULONG m = 4; m < 70; m++) {
      EXPECT_LE(R(d, m), R(d + 1, m)) << d << " " << m;
      EXPECT_LE(R(d, m), R(d, m + 1)) << d << " " << m;
      // A principal-variation node: up to a ply less.
      EXPECT_LE(R(d, m, 40), R(d, m)) << d << " " << m;
      EXPECT_GE(R(d, m, 40) + ONE_PLY, R(d, m)) << d << " " << m;
    }
  }
  EXPECT_GE(R(3, 4), ONE_PLY / 2) << "a late move near the leaves";
  EXPECT_GE(R(12, 30), 3 * ONE_PLY) << "deep and late: several plies";
  // A move that often refutes is reduced a ply less.
  const ULONG uRare = R(12, 30);
  // Going from 1 cutoff in 10 to 2 in 10 costs exactly one ply of reduction. The earlier value is
  // saved first because this overwrites the shared statistics.
  SetStats(QUIET_A, 2, 10);
  EXPECT_EQ(R(12, 30) + ONE_PLY, uRare);
}

TEST_F(MoveOrdering, KillersAreNotReducedOrReducedLess) {
  InitializePickLimits();
  SetStats(QUIET_A, 1, 10);
  // The context's ply is the one reached after the move, so the node being searched lies at
  // uChildPly - 1.
  auto Reduction = [&](ULONG uChildPly) {
    m_pCtx->uPly = uChildPly;
    return LateMoveReduction(0, 1, m_pCtx.get(), 640, 20, QUIET_A, 0);
  };
  m_pCtx->uPly = 6;
  const ULONG uPlain = Reduction(6);
  // Must exceed one ply, or a reduction lessened by a ply could not be told from the 0 expected
  // for the node's own killer.
  ASSERT_GT(uPlain, ONE_PLY);
  const MOVE mvAFlagged{QUIET_A.uMove | MOVE_FLAG_MATE_KILLER};
  for (ULONG uSlot = 0; uSlot < 2; uSlot++) {
    SCOPED_TRACE(uSlot);
    // Child ply 5 means node 4, whose own killer this is; child ply 7 means node 6, two plies
    // below it. The extra flag shows that killers are matched without regard to it.
    m_pCtx->mvKiller[4][uSlot] = mvAFlagged;  // killer of the node (ply 4)
    EXPECT_EQ(Reduction(5), 0u);
    EXPECT_EQ(Reduction(7), uPlain - ONE_PLY) << "killer of two plies up";
    EXPECT_EQ(Reduction(6), uPlain) << "one ply up does not count";
    EXPECT_EQ(Reduction(8), uPlain) << "nor four plies up";
    // Emptied so that the next round tests the other slot alone.
    m_pCtx->mvKiller[4][uSlot] = MOVE{0};
  }
  // A node at ply 1 has no ply two up; a node at ply 0 looks at its own
  // killers only.
  m_pCtx->mvKiller[1][0] = QUIET_B;
  // A lies one ply above the node at ply 1 and must not count there, but the node at ply 0 finds
  // it in its own slot.
  m_pCtx->mvKiller[0][0] = QUIET_A;
  EXPECT_EQ(Reduction(2), uPlain) << "node at ply 1";
  EXPECT_EQ(Reduction(1), 0u) << "node at ply 0";
}

TEST(PickLimits, FilledForEveryPly) {
  InitializePickLimits();
  // The limit is 0 at ply 0, jumps to 17 at ply 1 and falls to 5 at ply 6; the last entry holds
  // for all deeper plies.
  const ULONG rgExpected[] = {0, 17, 12, 9, 7, 6, 5};
  for (ULONG p = 0; p < MAX_PLY_PER_SEARCH; p++) {
    EXPECT_EQ(g_uPickLimit[p], rgExpected[p < 6 ? p : 6]) << p;
  }
}

}  // namespace
