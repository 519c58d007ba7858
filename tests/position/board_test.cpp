#include "position/board.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/engine_tables.h"
#include "support/position_helpers.h"

namespace {

TEST(BoardPrimitives, RemovingFromAnEmptySquareChangesNothing) {
  POSITION pos = PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const POSITION before = pos;
  EXPECT_EQ(RemovePieceWithSig(&pos, E4), EMPTY);
  EXPECT_TRUE(SamePosition(pos, before));
  RemovePiece(&pos, D5);
  EXPECT_TRUE(SamePosition(pos, before));
}

TEST(BoardPrimitives, RemovingTheLastSlotShortensTheListOnly) {
  // White non-pawn list in board order: a1 rook (slot 1), e1 king (slot 0),
  // h1 rook (slot 2, the last).
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/R3K2R w - - 0 1");
  ASSERT_EQ(pos.uNonPawnCount[WHITE][0], 3u);
  ASSERT_EQ(pos.cNonPawns[WHITE][2], static_cast<COOR>(H1));
  EXPECT_EQ(RemovePieceWithSig(&pos, H1), WHITE_ROOK);
  EXPECT_EQ(pos.uNonPawnCount[WHITE][0], 2u);
  EXPECT_EQ(pos.uNonPawnCount[WHITE][ROOK], 1u);
  EXPECT_EQ(pos.cNonPawns[WHITE][0], static_cast<COOR>(E1));
  EXPECT_EQ(pos.cNonPawns[WHITE][1], static_cast<COOR>(A1));
  EXPECT_EQ(DescribeInconsistency(pos), "");
}

TEST(BoardPrimitives, CaptureAndTakeBackReorderTheList) {
  // White list: king e1 in slot 0, then b1 knight, c1 bishop, d1 queen.
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/1NBQK3 w - - 0 1");
  ASSERT_EQ(pos.cNonPawns[WHITE][1], static_cast<COOR>(B1));
  ASSERT_EQ(pos.cNonPawns[WHITE][3], static_cast<COOR>(D1));
  const UINT64 u64Sig = pos.u64NonPawnSig;

  EXPECT_EQ(RemovePieceWithSig(&pos, B1), WHITE_KNIGHT);
  // The former last entry (d1) fills the freed slot and points back to it.
  EXPECT_EQ(pos.cNonPawns[WHITE][1], static_cast<COOR>(D1));
  EXPECT_EQ(pos.rgSquare[D1].uIndex, 1u);
  EXPECT_EQ(pos.cNonPawns[WHITE][2], static_cast<COOR>(C1));
  EXPECT_EQ(pos.uNonPawnCount[WHITE][0], 3u);
  EXPECT_EQ(DescribeInconsistency(pos), "");

  AddPieceWithSig(&pos, B1, WHITE_KNIGHT);
  // Put back, the knight goes to the end: the order differs from before.
  EXPECT_EQ(pos.cNonPawns[WHITE][3], static_cast<COOR>(B1));
  EXPECT_EQ(pos.rgSquare[B1].uIndex, 3u);
  EXPECT_EQ(pos.cNonPawns[WHITE][1], static_cast<COOR>(D1));
  EXPECT_EQ(pos.u64NonPawnSig, u64Sig);
  EXPECT_EQ(DescribeInconsistency(pos), "");
}

TEST(BoardPrimitives, PawnListFollowsTheSameRule) {
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1");
  ASSERT_EQ(pos.cPawns[WHITE][0], static_cast<COOR>(A2));
  RemovePiece(&pos, A2);
  EXPECT_EQ(pos.cPawns[WHITE][0], static_cast<COOR>(C2));
  EXPECT_EQ(pos.rgSquare[C2].uIndex, 0u);
  EXPECT_EQ(pos.uPawnCount[WHITE], 2u);
  EXPECT_EQ(pos.uPawnMaterial[WHITE], 200u);
  AddPiece(&pos, A2, WHITE_PAWN);
  EXPECT_EQ(pos.cPawns[WHITE][2], static_cast<COOR>(A2));
  // The plain pair leaves the signature alone: the caller restores it.
  EXPECT_EQ(DescribeInconsistency(pos), "");
}

TEST(BoardPrimitives, LightSquareBishopsAreCounted) {
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  const struct {
    COOR c;
    ULONG uLight;
  } cases[] = {{A8, 1}, {H1, 1}, {E4, 1}, {A1, 0}, {H8, 0}, {D4, 0}};
  for (const auto& tc : cases) {
    ASSERT_EQ(g_IsWhiteSquare[tc.c], tc.uLight) << SquareText(tc.c).sz;
    AddPiece(&pos, tc.c, BLACK_BISHOP);
    EXPECT_EQ(pos.uWhiteSqBishopCount[BLACK], tc.uLight) << SquareText(tc.c).sz;
    EXPECT_EQ(pos.uWhiteSqBishopCount[WHITE], 0u);
    RemovePiece(&pos, tc.c);
    EXPECT_EQ(pos.uWhiteSqBishopCount[BLACK], 0u) << SquareText(tc.c).sz;
  }
  ULONG uLight = 0;
  for (COOR c = 0; c < 128; c++) uLight += g_IsWhiteSquare[c];
  EXPECT_EQ(uLight, 32u);
}

TEST(BoardPrimitives, KingsAloneHoldOnlyTheKingValue) {
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  for (ULONG c : {BLACK, WHITE}) {
    EXPECT_EQ(pos.uNonPawnMaterial[c], 32767u);
    EXPECT_EQ(pos.uNonPawnCount[c][0], 1u);
    EXPECT_EQ(pos.uPawnMaterial[c], 0u);
    EXPECT_EQ(pos.iMaterialBalance[c], 0);
  }
}

// A long random walk of adds and removes (within the list capacities)
// keeps every incremental field exact, the balance symmetric included.
TEST(BoardPrimitives, RandomAddsAndRemovesKeepEveryFieldExact) {
  POSITION pos = PositionFromFen("r1bqkbnr/pppppppp/2n5/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
  pos.bvCastleInfo = 0;  // rooks will wander off their home squares
  pos.u64NonPawnSig = ComputeSig(&pos);
  std::mt19937 random(20240611);
  for (int iStep = 0; iStep < 20000; iStep++) {
    const COOR s = MakeSquare(random() % 8, random() % 8);
    const PIECE p = pos.rgSquare[s].pPiece;
    if (p != EMPTY) {
      if (!IsKing(p)) RemovePieceWithSig(&pos, s);
    } else {
      const PIECE pNew = MakePiece(PAWN + random() % 5, random() % 2);
      const ULONG c = PieceColor(pNew);
      const bool fRoom = IsPawn(pNew) ? pos.uPawnCount[c] < 8 : pos.uNonPawnCount[c][0] < 16;
      if (fRoom) AddPieceWithSig(&pos, s, pNew);
    }
    ASSERT_EQ(pos.iMaterialBalance[WHITE], -pos.iMaterialBalance[BLACK]) << iStep;
    if (iStep % 97 == 0) {
      ASSERT_EQ(DescribeInconsistency(pos), "") << "step " << iStep;
    }
  }
  EXPECT_EQ(DescribeInconsistency(pos), "");
}

TEST(BoardPrimitives, MovingKeepsTheSlot) {
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/4P3/1N2K3 w - - 0 1");
  const ULONG uSlot = pos.rgSquare[B1].uIndex;
  MovePieceKeepSlot(&pos, B1, C3);
  EXPECT_EQ(pos.rgSquare[C3].uIndex, uSlot);
  EXPECT_EQ(pos.cNonPawns[WHITE][uSlot], static_cast<COOR>(C3));
  EXPECT_EQ(pos.rgSquare[B1].pPiece, EMPTY);
  MovePieceKeepSlot(&pos, E2, E4);
  EXPECT_EQ(pos.cPawns[WHITE][0], static_cast<COOR>(E4));
  // Signatures are the caller's: bring them up to date, then all is exact.
  pos.u64NonPawnSig = ComputeSig(&pos);
  pos.u64PawnSig = ComputePawnSig(&pos);
  EXPECT_EQ(DescribeInconsistency(pos), "");
}

TEST(SquareText, NamesSquaresAndRefusesOffBoardIndices) {
  EXPECT_STREQ(SquareText(A8).sz, "a8");
  EXPECT_STREQ(SquareText(H1).sz, "h1");
  EXPECT_STREQ(SquareText(E4).sz, "e4");
  EXPECT_STREQ(SquareText(ILLEGAL_COORD).sz, "-");
  EXPECT_STREQ(SquareText(0x08).sz, "-");
  EXPECT_STREQ(SquareText(0x80).sz, "-");
}

}  // namespace
