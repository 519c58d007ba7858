// The quiet-move placement table: the rows the ordering was tuned with are
// kept exactly, pawns and off-board squares score nothing, and every value
// fits the 0..999 scale.
#include <gtest/gtest.h>

#include "movegen/generate.h"

namespace {

struct ROW {
  PIECE pPiece;
  COOR cFirst;  // file a of the row
  ULONG rgValue[8];
};

TEST(PlacementTable, KeepsTheTunedRows) {
  const ROW rows[] = {
      {BLACK_KNIGHT, A6, {335, 331, 146, 56, 124, 384, 374, 471}},
      {WHITE_QUEEN, A1, {173, 409, 738, 999, 863, 284, 191, 98}},
      {WHITE_KING, A2, {34, 79, 318, 415, 404, 160, 53, 19}},
  };
  for (const ROW& row : rows) {
    for (ULONG f = 0; f < 8; f++) {
      EXPECT_EQ(g_PSQT[row.pPiece - 2][row.cFirst + f], row.rgValue[f]) << "piece " << row.pPiece << " file " << f;
    }
  }
}

TEST(PlacementTable, PawnsAndOffBoardSquaresScoreNothing) {
  ULONG uNonZero = 0;
  for (PIECE p = 2; p <= 13; p++) {
    for (COOR c = 0; c < 128; c++) {
      const ULONG v = g_PSQT[p - 2][c];
      EXPECT_LE(v, 999u) << "piece " << p << " square " << c;
      if (!IsOnBoard(c) || IsPawn(p)) {
        EXPECT_EQ(v, 0u) << "piece " << p << " square " << c;
      } else if (v != 0) {
        uNonZero++;
      }
    }
  }
  // Counted from real games, most squares are visited by most pieces.
  EXPECT_GT(uNonZero, 400u);
}

TEST(PlacementTable, PiecesPreferTheirUsualSquares) {
  // A white knight lands on f3 far more often than on a1 or h8.
  EXPECT_GT(g_PSQT[WHITE_KNIGHT - 2][F3], g_PSQT[WHITE_KNIGHT - 2][A1]);
  EXPECT_GT(g_PSQT[WHITE_KNIGHT - 2][F3], g_PSQT[WHITE_KNIGHT - 2][H8]);
  EXPECT_GT(g_PSQT[BLACK_KNIGHT - 2][F6], g_PSQT[BLACK_KNIGHT - 2][H1]);
  EXPECT_GT(g_PSQT[BLACK_ROOK - 2][D8], g_PSQT[BLACK_ROOK - 2][A1]);
}

}  // namespace
