#include "position/data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/engine_tables.h"
#include "support/epd.h"
#include "support/position_helpers.h"
#include "position/board.h"

namespace {

// ---------------------------------------------------------------------
// A reference on a plain 8x8 board (file 0..7 = a..h, rank 0..7 = 1..8),
// knowing nothing of 0x88 indices or the engine's tables.

struct BOARD8 {
  PIECE rgPiece[8][8] = {};  // [file][rank]
};

COOR To0x88(int iFile, int iRank) { return MakeSquare(static_cast<ULONG>(7 - iRank), iFile); }

BOARD8 ToBoard8(const POSITION& pos) {
  BOARD8 b;
  for (int f = 0; f < 8; f++) {
    for (int r = 0; r < 8; r++) b.rgPiece[f][r] = pos.rgSquare[To0x88(f, r)].pPiece;
  }
  return b;
}

bool Inside(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Squares (as 0x88 indices) of the pieces of colour c attacking (f, r).
std::multiset<COOR> ReferenceAttackers(const BOARD8& b, int f, int r, ULONG c) {
  std::multiset<COOR> attackers;
  auto Is = [&](int ff, int rr, PIECE uType) {
    return Inside(ff, rr) && b.rgPiece[ff][rr] == MakePiece(uType, c);
  };
  static const int rgKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                     {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& d : rgKnight) {
    if (Is(f + d[0], r + d[1], KNIGHT)) attackers.insert(To0x88(f + d[0], r + d[1]));
  }
  // A white pawn attacks from one rank below, a black pawn from one above.
  const int iPawnRank = c == WHITE ? r - 1 : r + 1;
  for (int df : {-1, 1}) {
    if (Is(f + df, iPawnRank, PAWN)) attackers.insert(To0x88(f + df, iPawnRank));
  }
  for (int df = -1; df <= 1; df++) {
    for (int dr = -1; dr <= 1; dr++) {
      if (df == 0 && dr == 0) continue;
      const bool fDiagonal = df != 0 && dr != 0;
      for (int k = 1;; k++) {
        const int ff = f + k * df, rr = r + k * dr;
        if (!Inside(ff, rr)) break;
        const PIECE p = b.rgPiece[ff][rr];
        if (p == EMPTY) continue;
        if (PieceColor(p) == c) {
          const PIECE t = PieceType(p);
          if (t == QUEEN || t == (fDiagonal ? BISHOP : ROOK) || (t == KING && k == 1)) {
            attackers.insert(To0x88(ff, rr));
          }
        }
        break;
      }
    }
  }
  return attackers;
}

std::vector<std::string> AllTestPositions() {
  std::vector<std::string> fens = ReadTestPositions("perft.epd");
  const std::vector<std::string> wac = ReadTestPositions("wac.epd");
  fens.insert(fens.end(), wac.begin(), wac.end());
  return fens;
}

// ---------------------------------------------------------------------

TEST(SquareRelations, VectorDeltaSumIsTheStartUpCheckValue) {
  EnsureEngineTables();
  EXPECT_EQ(InitializeVectorDeltaTable(), 727896u);
}

// Every entry against the geometry: a piece of each type on a attacks t on
// an empty board exactly when the table says so, and the steps point along
// the shared line.
TEST(SquareRelations, VectorDeltaAgreesWithGeometry) {
  EnsureEngineTables();
  for (int fa = 0; fa < 8; fa++) {
    for (int ra = 0; ra < 8; ra++) {
      for (int ft = 0; ft < 8; ft++) {
        for (int rt = 0; rt < 8; rt++) {
          const COOR a = To0x88(fa, ra), t = To0x88(ft, rt);
          if (a == t) continue;
          const int df = ft - fa, dr = rt - ra;
          const bool fRook = df == 0 || dr == 0;
          const bool fBishop = abs(df) == abs(dr);
          const bool fKnight = (abs(df) == 1 && abs(dr) == 2) || (abs(df) == 2 && abs(dr) == 1);
          const bool fKing = abs(df) <= 1 && abs(dr) <= 1;
          const VECTOR_DELTA& vd = VectorDelta(a, t);
          for (ULONG c : {BLACK, WHITE}) {
            const bool fPawn = abs(df) == 1 && dr == (c == WHITE ? 1 : -1);
            const unsigned uExpected = (fPawn << PAWN) | (fKnight << KNIGHT) |
                                       (fBishop << BISHOP) | (fRook << ROOK) |
                                       ((fRook || fBishop) << QUEEN) | (fKing << KING);
            ASSERT_EQ(vd.iVector[c], uExpected) << SquareText(a).sz << " -> " << SquareText(t).sz;
          }
          const int iStep = (fRook || fBishop) ? -16 * (dr > 0 ? 1 : dr < 0 ? -1 : 0) +
                                                     (df > 0 ? 1 : df < 0 ? -1 : 0)
                                               : 0;
          ASSERT_EQ(vd.iDelta, iStep) << SquareText(a).sz << " -> " << SquareText(t).sz;
          ASSERT_EQ(vd.iNegDelta, -iStep);
          ASSERT_EQ(OnSameLine(a, t), fRook || fBishop);
        }
      }
    }
  }
}

TEST(SquareRelations, Distance) {
  EnsureEngineTables();
  const struct {
    COOR a, b;
    ULONG uDistance;
  } cases[] = {{A1, H8, 7}, {H8, A1, 7}, {E4, E4, 0}, {B1, C3, 2}, {A8, H1, 7},
               {E1, E2, 1}, {A4, H5, 7}, {C2, F4, 3}, {G7, B7, 5}};
  for (const auto& tc : cases) {
    EXPECT_EQ(Distance(tc.a, tc.b), tc.uDistance) << SquareText(tc.a).sz << "-" << SquareText(tc.b).sz;
  }
}

// IsAttacked, InCheck and GetAttacks against the reference, for every
// square and both colours of every test position.
TEST(AttackQueries, AgreeWithReferenceOnAllTestPositions) {
  const std::vector<std::string> fens = AllTestPositions();
  ASSERT_GT(fens.size(), 400u);
  for (const std::string& sFen : fens) {
    const POSITION pos = PositionFromFen(sFen);
    const BOARD8 b = ToBoard8(pos);
    for (int f = 0; f < 8; f++) {
      for (int r = 0; r < 8; r++) {
        const COOR t = To0x88(f, r);
        for (ULONG c : {BLACK, WHITE}) {
          const std::multiset<COOR> expected = ReferenceAttackers(b, f, r, c);
          ASSERT_EQ(IsAttacked(t, &pos, c), expected.empty() ? FALSE : TRUE)
              << sFen << " square " << SquareText(t).sz << " colour " << c;
          SEE_LIST list;
          GetAttacks(&list, &pos, t, c);
          std::multiset<COOR> listed;
          for (ULONG i = 0; i < list.uCount; i++) {
            const SEE_ENTRY& e = list.rgEntry[i];
            listed.insert(e.cLoc);
            ASSERT_EQ(e.pPiece, pos.rgSquare[e.cLoc].pPiece);
            ASSERT_EQ(e.iValue, static_cast<INT>(PieceValue(e.pPiece)));
          }
          ASSERT_EQ(listed, expected) << sFen << " square " << SquareText(t).sz;
        }
      }
    }
    for (ULONG c : {BLACK, WHITE}) {
      const COOR k = pos.cNonPawns[c][0];
      const bool fChecked = !ReferenceAttackers(b, static_cast<int>(FileOf(k)),
                                                static_cast<int>(RankOf(k)) - 1, c ^ 1)
                                 .empty();
      EXPECT_EQ(InCheck(&pos, c), fChecked ? TRUE : FALSE) << sFen << " colour " << c;
    }
  }
}

// Pawns first (the lower origin first), then pieces from the last list slot
// down, so the king comes last.
TEST(AttackQueries, GetAttacksListsPawnsFirstAndTheKingLast) {
  // d4 is attacked by the white pawns c3 and e3, the knight on b5 (slot 1)
  // and the king on d3 (slot 0).
  const POSITION pos = PositionFromFen("4k3/8/8/1N6/8/2PKP3/8/8 w - - 0 1");
  SEE_LIST list;
  GetAttacks(&list, &pos, D4, WHITE);
  ASSERT_EQ(list.uCount, 4u);
  EXPECT_EQ(list.rgEntry[0].cLoc, static_cast<COOR>(C3));
  EXPECT_EQ(list.rgEntry[1].cLoc, static_cast<COOR>(E3));
  EXPECT_EQ(list.rgEntry[0].iValue, 100);
  EXPECT_EQ(list.rgEntry[2].cLoc, static_cast<COOR>(B5));
  EXPECT_EQ(list.rgEntry[2].pPiece, WHITE_KNIGHT);
  EXPECT_EQ(list.rgEntry[3].cLoc, static_cast<COOR>(D3));
  EXPECT_EQ(list.rgEntry[3].iValue, 32767);

  // Black list in board order: rook a8 (slot 1), king e8 (slot 0), queen a4
  // (slot 2), bishop d1 (slot 3).  c2 is attacked by the queen and the
  // bishop: the later slot comes first.
  const POSITION many = PositionFromFen("r3k3/8/8/8/q7/8/8/3b2K1 b - - 0 1");
  GetAttacks(&list, &many, C2, BLACK);
  ASSERT_EQ(list.uCount, 2u);
  EXPECT_EQ(list.rgEntry[0].cLoc, static_cast<COOR>(D1));
  EXPECT_EQ(list.rgEntry[1].cLoc, static_cast<COOR>(A4));
  // a1: the queen on a4 hides the rook on a8.
  GetAttacks(&list, &many, A1, BLACK);
  ASSERT_EQ(list.uCount, 1u);
  EXPECT_EQ(list.rgEntry[0].cLoc, static_cast<COOR>(A4));
}

TEST(AttackQueries, EdgeCasesOfRaysAndPawns) {
  const struct {
    const char* szFen;
    COOR t;
    ULONG uSide;
    FLAG fAttacked;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", A8, WHITE, TRUE},     // a1 rook up the file
      {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", A8, WHITE, FALSE},   // black piece on a4 blocks
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", A8, WHITE, FALSE},   // so does a white one
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", D5, WHITE, TRUE},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", F5, WHITE, TRUE},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", E5, WHITE, FALSE},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", D4, BLACK, TRUE},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", F4, BLACK, TRUE},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", F6, BLACK, FALSE},   // pawns do not attack backward
      // Edge pawns: one attack square, nothing wraps to the far file.
      {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", B5, WHITE, TRUE},
      {"4k3/8/8/8/7P/8/8/4K3 w - - 0 1", G5, WHITE, TRUE},
      {"4k3/8/8/8/7P/8/8/4K3 w - - 0 1", A4, WHITE, FALSE},
      {"4k3/8/8/8/7P/8/8/4K3 w - - 0 1", A5, WHITE, FALSE},
      {"4k3/8/8/p7/8/8/8/4K3 w - - 0 1", H4, BLACK, FALSE},
      {"4k3/8/8/7p/8/8/8/4K3 w - - 0 1", A3, BLACK, FALSE},
      {"4k3/8/8/7p/8/8/8/4K3 w - - 0 1", G4, BLACK, TRUE},
  };
  for (const auto& tc : cases) {
    const POSITION pos = PositionFromFen(tc.szFen);
    EXPECT_EQ(IsAttacked(tc.t, &pos, tc.uSide), tc.fAttacked) << tc.szFen << " " << SquareText(tc.t).sz;
  }
}

TEST(LineWalks, FirstPieceAndClearPath) {
  const POSITION pos = PositionFromFen("4k3/8/8/1p6/8/8/4N3/R3K3 w - - 0 1");
  const struct {
    COOR cStart;
    int iStep;
    COOR cFirst;
  } walks[] = {
      {A1, 1, E1},    {E1, -1, A1},  {E1, -16, E2},  {E2, -16, E8},
      {E8, 16, E2},   {A1, -17, ILLEGAL_COORD}, {E1, -15, ILLEGAL_COORD},
      {A1, -16, ILLEGAL_COORD}, {E2, -17, B5}, {E1, -17, ILLEGAL_COORD},
  };
  for (const auto& w : walks) {
    EXPECT_EQ(FirstPieceAlong(&pos, w.cStart, w.iStep), w.cFirst)
        << SquareText(w.cStart).sz << " by " << w.iStep;
  }
  EXPECT_TRUE(PathIsClear(&pos, A1, E1, 1));
  EXPECT_TRUE(PathIsClear(&pos, E2, E8, -16));
  EXPECT_FALSE(PathIsClear(&pos, E1, E8, -16)) << "the knight on e2 stands between";
  EXPECT_TRUE(PathIsClear(&pos, E1, E2, -16)) << "neighbours have nothing between them";
}

TEST(AttackQueries, FindExposedAttacker) {
  const struct {
    const char* szFen;
    COOR cVacated, cTarget, cExpected;
  } cases[] = {
      {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", E2, E1, E8},             // rook behind the bishop
      {"4b1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", E2, E1, ILLEGAL_COORD},  // a bishop cannot use a file
      {"6k1/8/8/q7/8/8/3N4/4K3 w - - 0 1", D2, E1, A5},              // diagonal pin
      {"6k1/8/8/b7/8/2P5/3N4/4K3 w - - 0 1", D2, E1, ILLEGAL_COORD}, // c3 pawn still blocks
      {"6k1/8/8/B7/8/8/3N4/4K3 w - - 0 1", D2, E1, ILLEGAL_COORD},   // own bishop exposes nothing
      {"4r1k1/8/8/8/8/8/3B4/4K3 w - - 0 1", D2, E1, ILLEGAL_COORD},  // e8 rook not on the d2 line
      {"6k1/8/8/8/8/8/4B3/4K3 w - - 0 1", E2, E1, ILLEGAL_COORD},    // nothing behind
      {"4k3/8/8/8/8/8/8/r2QK3 w - - 0 1", D1, E1, A1},               // along the rank
      {"4k3/4p3/8/8/8/8/8/4R1K1 b - - 0 1", E7, E8, E1},             // a black target
  };
  for (const auto& tc : cases) {
    const POSITION pos = PositionFromFen(tc.szFen);
    EXPECT_EQ(FindExposedAttacker(&pos, tc.cVacated, tc.cTarget), tc.cExpected)
        << tc.szFen << " vacating " << SquareText(tc.cVacated).sz;
  }
}

// The en-passant form: the captured pawn (u) and the capturer's origin (w)
// count as empty, the capturer's destination (b) as a non-attacking block.
TEST(AttackQueries, FindExposedAttackerEp) {
  // White e5 takes d5 en passant, landing on d6; the black king is on h5.
  const POSITION rank = PositionFromFen("8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1");
  EXPECT_EQ(FindExposedAttackerEp(&rank, D5, E5, D6, H5), static_cast<COOR>(A5));
  EXPECT_EQ(FindExposedAttacker(&rank, D5, H5), ILLEGAL_COORD) << "e5 still blocks";
  // With the king on the file, the pawn arriving on d6 blocks the rook.
  const POSITION file = PositionFromFen("3k4/8/8/3pP3/8/8/8/3RK3 w - d6 0 1");
  EXPECT_EQ(FindExposedAttacker(&file, D5, D8), static_cast<COOR>(D1));
  EXPECT_EQ(FindExposedAttackerEp(&file, D5, E5, D6, D8), ILLEGAL_COORD);
  // No line between the target and u.
  EXPECT_EQ(FindExposedAttackerEp(&rank, D5, E5, D6, E1), ILLEGAL_COORD);
}

}  // namespace
