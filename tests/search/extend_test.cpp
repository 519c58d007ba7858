// The extensions of a move and the per-iteration tables that shrink them.
#include "search/extend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/data.h"
#include "position/makemove.h"
#include "search/tables.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

class MoveExtension : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchTables();
    SetIterationTables(10);  // no reduction in the first twenty plies
    g_iRootScore[WHITE] = g_iRootScore[BLACK] = 0;
  }
  // Plays the moves from fen; the last one is the move whose extension is
  // asked.  Moves that give check carry the flag, as the search sets it.
  SEARCHER_CONTEXT_PTR Play(const char* szFen, const std::vector<std::string>& moves) {
    SEARCHER_CONTEXT_PTR ctx = ContextFor(PositionFromFen(szFen));
    for (const std::string& s : moves) {
      MOVE mv = FindLegalMove(ctx.get(), s);
      EXPECT_EQ(MakeMove(ctx.get(), mv), TRUE);
      if (InCheck(&ctx->sPosition, ctx->sPosition.uToMove)) {
        UnmakeMove(ctx.get(), mv);
        mv.uMove |= MOVE_FLAG_CHECKING;
        MakeMove(ctx.get(), mv);
      }
      ctx->sPlyInfo[ctx->uPly].fInCheck = InCheck(&ctx->sPosition, ctx->sPosition.uToMove);
    }
    return ctx;
  }
  // The extension of the last move as the hash move of its node.
  static INT Extension(SEARCHER_THREAD_CONTEXT* ctx, SCORE iEstimate = 0, ULONG uDepth = 4 * ONE_PLY,
                       INT iNodeExtension = 0) {
    return ComputeMoveExtension(ctx, -100, 100, -1, iEstimate, uDepth, iNodeExtension, FALSE);
  }
};

TEST_F(MoveExtension, ChecksByAFullPlyUnlessOnlyAMinorPieceIsLeft) {
  // King and rook: a whole ply.
  EXPECT_EQ(Extension(Play("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a8"}).get()), 64);
  // King and knight (non-pawn material 33067): a quarter ply.
  EXPECT_EQ(Extension(Play("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", {"b1d2", "e8f8", "d2e4", "f8e8", "e4d6"}).get()), 16);
  // A quiet move: nothing.
  EXPECT_EQ(Extension(Play("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a7"}).get()), 0);
  // The node extension is added, and the whole stays within one ply.
  EXPECT_EQ(Extension(Play("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a7"}).get(), 0, 4 * ONE_PLY, 48), 48);
  EXPECT_EQ(Extension(Play("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a8"}).get(), 0, 4 * ONE_PLY, 48), 64);
}

TEST_F(MoveExtension, APawnReachingTheSeventhRankMoreWithItsKingNear) {
  EXPECT_EQ(Extension(Play("k7/8/2P5/8/2K5/8/8/8 w - - 0 1", {"c6c7"}).get()), 48) << "king three squares away";
  EXPECT_EQ(Extension(Play("k7/8/2P5/2K5/8/8/8/8 w - - 0 1", {"c6c7"}).get()), 64) << "king two squares away";
  EXPECT_EQ(Extension(Play("k7/8/2P5/2K5/8/8/8/8 w - - 0 1", {"c5d6", "a8b8", "c6c7"}).get()), 64)
      << "c7+ with nothing but the king: a quarter ply for the check, then the push, within one ply";
}

TEST_F(MoveExtension, TheLastPiecesTradedOffNearTheRootScore) {
  // ... Kxd1 takes the last piece: a pawn ending begins.
  SEARCHER_CONTEXT_PTR ctx = Play("8/8/8/8/8/8/4k3/K2R4 w - - 0 1", {"a1a2", "e2d1"});
  EXPECT_EQ(Extension(ctx.get()), 32);
  EXPECT_EQ(ctx->sPlyInfo[1].iExtension, 32);
  // Far from the root score (beyond twice the window of 500 at ply 2) not.
  EXPECT_EQ(Extension(ctx.get(), 1001), 0);
}

TEST_F(MoveExtension, ARecaptureNearTheLeaves) {
  // Bxc6 bxc6: a bishop for a knight, retaken.
  SEARCHER_CONTEXT_PTR ctx = Play("4k3/1p6/2n5/1B6/8/8/8/4K2N w - - 0 1", {"b5c6", "b7c6"});
  EXPECT_EQ(Extension(ctx.get(), 0, 3 * ONE_PLY), 32);
  EXPECT_EQ(Extension(ctx.get(), 0, 3 * ONE_PLY + 1), 0) << "deeper than three plies";
  EXPECT_EQ(Extension(ctx.get(), 501, 3 * ONE_PLY), 0) << "beyond the window";
}

TEST_F(MoveExtension, IterationTablesShrinkExtensionsDeepInTheTree) {
  SetIterationTables(4);
  EXPECT_EQ(g_uIterationDepth, 4u);
  EXPECT_EQ(g_uMaxPly, 16u);
  const ULONG rgExpected[18] = {0, 0, 0, 0, 0, 0, 0, 0, 16, 16, 32, 32, 48, 48, 48, 48, 320, 320};
  for (ULONG p = 0; p < 18; p++) EXPECT_EQ(g_uExtensionReduction[p], rgExpected[p]) << "ply " << p;
  EXPECT_EQ(g_uExtensionReduction[MAX_PLY_PER_SEARCH - 1], 320u);
  // Splitting needs a remaining depth of at least 30% of the iteration,
  // and never one ply.
  SetIterationTables(10);
  EXPECT_EQ(g_fSplitDepthOK[0], FALSE);
  EXPECT_EQ(g_fSplitDepthOK[1], FALSE);
  EXPECT_EQ(g_fSplitDepthOK[2], TRUE);

  // A check at ply 16 of a four-ply iteration is not extended at all, one
  // at ply 8 by three quarters.
  SetIterationTables(4);
  SEARCHER_CONTEXT_PTR ctx = Play("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {"a1a8"});
  ctx->uPly = 17;
  ctx->sPlyInfo[16] = ctx->sPlyInfo[0];
  EXPECT_EQ(Extension(ctx.get()), 0);
  ctx->uPly = 9;
  ctx->sPlyInfo[8] = ctx->sPlyInfo[0];
  EXPECT_EQ(Extension(ctx.get()), 48);
}

}  // namespace
