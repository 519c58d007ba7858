#include "position/castle.h"

#include <gtest/gtest.h>

namespace {

// Every row's move value agrees with its squares, and the rook lands on the
// square the king crosses, between the two homes.
TEST(CastleTable, RowsAgreeWithTheirMoves) {
  for (const CASTLE_MOVE& castle : g_CastleMoves) {
    EXPECT_EQ(castle.mv.cFrom(), castle.cKingFrom) << castle.chFen;
    EXPECT_EQ(castle.mv.cTo(), castle.cKingTo) << castle.chFen;
    EXPECT_EQ(castle.mv.pMoved(), MakePiece(KING, castle.uColor)) << castle.chFen;
    EXPECT_TRUE(castle.mv.IsCastle()) << castle.chFen;
    EXPECT_EQ(RowOf(castle.cRookFrom), RowOf(castle.cKingFrom)) << castle.chFen;
    EXPECT_EQ(castle.cRookTo + castle.cRookTo, castle.cKingFrom + castle.cKingTo) << castle.chFen;
    EXPECT_EQ(&CastleByKingTarget(castle.cKingTo), &castle) << castle.chFen;
    EXPECT_EQ(&CastleMove(castle.uColor, IsLongCastle(castle.cKingTo)), &castle) << castle.chFen;
    EXPECT_NE(CastleRightsOf(castle.uColor) & castle.bvRight, 0u) << castle.chFen;
    // The squares to be empty are those strictly between king and rook.
    const int iStep = castle.cRookFrom > castle.cKingFrom ? 1 : -1;
    ULONG uBetween = 0;
    for (COOR c = castle.cKingFrom + iStep; c != castle.cRookFrom; c += iStep) {
      ASSERT_LT(uBetween, castle.uEmpty) << castle.chFen;
      EXPECT_EQ(castle.rgEmpty[uBetween++], c) << castle.chFen;
    }
    EXPECT_EQ(uBetween, castle.uEmpty) << castle.chFen;
  }
}

TEST(CastleTable, MaskClearsTheRightsOfHomeSquaresOnly) {
  for (COOR c = 0; c < 128; c++) {
    ULONG uExpected = 15;
    switch (c) {
      case A8: uExpected = 7; break;
      case E8: uExpected = 3; break;
      case H8: uExpected = 11; break;
      case A1: uExpected = 13; break;
      case E1: uExpected = 12; break;
      case H1: uExpected = 14; break;
      default: break;
    }
    EXPECT_EQ(g_CastleMask[c], uExpected) << "square " << c;
  }
}

}  // namespace
