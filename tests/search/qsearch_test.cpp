// The quiescence search: checks in its first ply only, standing pat, and
// no standing pat while pieces hang.
#include "search/search.h"

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "eval/threat.h"
#include "search/tables.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

constexpr MOVE QUIET_KNIGHT_MOVE = MakeMoveValue(G8, F6, BLACK_KNIGHT);

class Quiescence : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchTables();
    SetIterationTables(6);
  }
};

TEST_F(Quiescence, ChecksOnlyInTheFirstPlyAndOnlyWithMaterialToMate) {
  // Ra8 mates; it is a quiet move, found only where checks are generated.
  struct CASE {
    const char* szFen;
    ULONG uQsearchDepth;
    ULONG uCheckPlies;
    FLAG fOpponentStoodPat;
    bool fMateFound;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 0, 1, FALSE, true},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 1, FALSE, false},  // second quiescence ply
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 3, FALSE, true},   // forced evasions lengthen the window
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 0, 1, TRUE, false},   // the opponent stood pat on this line
      // A king and a bishop cannot mate by checks: none are generated.
      {"7k/5K2/8/8/8/8/8/2B5 w - - 0 1", 0, 1, FALSE, false},
  };
  for (const CASE& c : cases) {
    SEARCHER_CONTEXT_PTR ctx = NodeContext(c.szFen, 1, QUIET_KNIGHT_MOVE);
    ctx->uQsearchDepth = c.uQsearchDepth;
    ctx->uQsearchCheckPlies = c.uCheckPlies;
    ctx->fStoodPat[BLACK] = c.fOpponentStoodPat;
    const SCORE iScore = QSearch(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
    EXPECT_EQ(iScore == INFINITY_SCORE - 2, c.fMateFound) << c.szFen << " depth " << c.uQsearchDepth << " score " << iScore;
    EXPECT_EQ(ctx->fStoodPat[WHITE], FALSE) << "restored on return";
  }
}

TEST_F(Quiescence, StandsPatUnlessTwoPiecesHang) {
  // Nothing to capture and nothing attacked: the node is worth its
  // evaluation, or, with two pieces of the side to move recorded hanging,
  // no more than alpha.
  ClearThreatTable();
  const char* szFen = "4k3/8/8/8/8/2N1N3/8/4K3 w - - 0 1";
  SEARCHER_CONTEXT_PTR ctx = NodeContext(szFen, 1, QUIET_KNIGHT_MOVE);
  const SCORE iEval = Eval(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
  const SCORE iAlpha = iEval + 100;
  EXPECT_EQ(QSearch(ctx.get(), iAlpha, iAlpha + 500), iEval);
  RecordHangingPiece(&ctx->sPosition, C3);
  EXPECT_EQ(QSearch(ctx.get(), iAlpha, iAlpha + 500), iEval) << "one piece hanging: still stands pat";
  RecordHangingPiece(&ctx->sPosition, E3);
  EXPECT_EQ(QSearch(ctx.get(), iAlpha, iAlpha + 500), iAlpha);
}

}  // namespace
