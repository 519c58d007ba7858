// The piece terms (knight, bishop, rook, queen) on small positions: each
// case gives the exact part of the evaluation that the tables named make,
// with the other piece and king tables switched off, and what the tracing
// left in the attack words and working fields.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <utility>

#include "eval/attacks.h"
#include "eval/bitboard.h"
#include "eval/eval.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/terms.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

class PieceTerms : public EvalContextTest {
 protected:
  template <typename... TABLES>
  SCORE TermOf(const POSITION& pos, TABLES&... tables) {
    return PieceTermOf(m_ctx.get(), pos, tables...);
  }
  template <typename... TABLES>
  SCORE TermOf(const std::string& sFen, TABLES&... tables) {
    return PieceTermOf(m_ctx.get(), PositionFromFen(sFen), tables...);
  }
};

// A knight's safe moves: empty squares no enemy pawn attacks, and enemy
// pieces, pawns only when no pawn defends them.  A piece without moves is
// its colour's trapped piece; the last one traced wins.
TEST_F(PieceTerms, KnightMobilityAndTrappedPieces) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iMobility;
    COOR cTrapped;
    ULONG uMinMobility;
  } cases[] = {
      {"a1 with own pawns on b3 and c2", "4k3/8/8/8/8/1P6/2P5/N3K3 w - - 0 1", -17, A1, 0},
      {"a1 with b3 and c2 attacked by pawns", "4k3/8/8/8/p1p5/3p4/8/N3K3 w - - 0 1", -17, A1, 0},
      {"an undefended pawn on b3 to take, c2 attacked by it", "4k3/8/8/8/8/1p6/8/N3K3 w - - 0 1", -10,
       ILLEGAL_COORD, 1},
      {"the pawn on b3 defended", "4k3/8/8/8/2p5/1p6/8/N3K3 w - - 0 1", -17, A1, 0},
      {"eight moves in the centre", "4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", 8, ILLEGAL_COORD, 8},
      {"the rook h1, also without moves and traced later, is the trapped piece",
       "4k3/8/8/8/8/1P6/2P4P/N5KR w - - 0 1", -17, H1, 0},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(TermOf(c.szFen, g_iKnightMobility), c.iMobility * g_iMobilityWeight[0] / 8) << c.szWhat;
    EXPECT_EQ(Evaluated()->cTrapped[WHITE], c.cTrapped) << c.szWhat;
    EXPECT_EQ(Evaluated()->uMinMobility[WHITE], c.uMinMobility) << c.szWhat;
  }
}

// Outposts: no enemy pawn free to advance on the files beside, ahead.  The
// tropism term is support + king distance on an outpost, else king
// distance alone; a knight supported by fewer than two pawns, which an
// enemy bishop of its square's colour can trade off, loses half of it.
// The support squares of a knight on its own first rank lie off the board
// and hold no pawn.
TEST_F(PieceTerms, KnightOutposts) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    ULONG uColor;
    INT iTropism;
    SCORE iScore;  // for white
  } cases[] = {
      {"b1, its first rank: no support, king 2 away: 0 + 19", "7K/8/8/8/8/2k5/8/1N6 w - - 0 1", WHITE, 19, 0},
      {"black on b8, its first rank", "1n6/8/2K5/8/8/8/8/7k w - - 0 1", BLACK, 19, 0},
      {"g8, its last rank, pawns f7 and h7 behind it, king 3 away: 8 + 14", "6N1/3k1P1P/8/8/8/8/8/4K3 w - - 0 1",
       WHITE, 22, 0},
      {"black on g1 with pawns f2 and h2 behind it", "4k3/8/8/8/8/8/3K1p1p/6n1 w - - 0 1", BLACK, 22, 0},
      {"d5 with one pawn behind, against a light-squared bishop: 4 + 14, 9 off the score",
       "4k3/8/4b3/3N4/2P5/8/8/4K3 w - - 0 1", WHITE, 18, -9},
      {"against a dark-squared bishop nothing is taken off", "4k3/4b3/8/3N4/2P5/8/8/4K3 w - - 0 1", WHITE, 18, 0},
      {"the pawn e7 can come to attack d5: king distance alone, 9", "4k3/4p3/8/3N4/2P5/8/8/4K3 w - - 0 1", WHITE, 9,
       0},
  };
  for (const CASE& c : cases) {
    // The tropism terms count by the side's material, nothing with a knight.
    EXPECT_EQ(TermOf(c.szFen, g_iKnightOutpostSupport, g_iKnightOutpostKingDist, g_iKnightKingDist), c.iScore)
        << c.szWhat;
    EXPECT_EQ(Evaluated()->iTropism[c.uColor], c.iTropism) << c.szWhat;
  }
}

// g_iKnightAdvance by the knight's rank counts once in front of a weak
// enemy pawn and once more on a file without own pawns.
TEST_F(PieceTerms, KnightAdvance) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iExpected;
  } cases[] = {
      {"e5 before the backward pawn e6, no own pawn on the e-file: 2 * 6", "4k3/8/4p3/3pN3/3P4/8/8/4K3 w - - 0 1",
       12},
      {"e5 on a file without own pawns", "4k3/8/8/4N3/8/8/8/4K3 w - - 0 1", 6},
      {"e5 with an own pawn on e2", "4k3/8/8/4N3/8/8/4P3/4K3 w - - 0 1", 0},
      {"e4 counts less: 3", "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", 3},
  };
  for (const CASE& c : cases) EXPECT_EQ(TermOf(c.szFen, g_iKnightAdvance), c.iExpected) << c.szWhat;
}

// A bishop passes its own queen (and bishop) and an enemy rook, queen or
// king, marking the squares beyond with the x-ray bit and counting them;
// an enemy knight or bishop it takes and stops.  Half its moves count for
// uMinMobility.
TEST_F(PieceTerms, BishopXrays) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    ULONG uMoves;
    ATTACK_BITV bvBeyond;  // the bishop's bits on e5, behind d4
  } cases[] = {
      {"b2 behind its queen d4: a3, c3, e5, f6, g7, h8, a1, c1", "k7/8/8/8/3Q4/8/1B6/7K w - - 0 1", 8,
       ATTACK_XRAY_MINOR},
      {"behind an enemy rook, which it counts", "k7/8/8/8/3r4/8/1B6/7K w - - 0 1", 9, ATTACK_XRAY_MINOR},
      {"an enemy knight stops it", "k7/8/8/8/3n4/8/1B6/7K w - - 0 1", 5, 0},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(TermOf(c.szFen, g_iBishopMobility), g_iBishopMobility[c.uMoves] * g_iMobilityWeight[1] / 8) << c.szWhat;
    EXPECT_EQ(Word(WHITE, E5) & (ATTACK_MINOR | ATTACK_XRAY_MINOR), c.bvBeyond) << c.szWhat;
    EXPECT_NE(Word(WHITE, C3) & ATTACK_MINOR, 0u) << c.szWhat;
    EXPECT_NE(Word(WHITE, D4) & ATTACK_MINOR, 0u) << c.szWhat;
  }
  EXPECT_EQ(TermOf("k7/8/8/8/3Q4/8/1B6/7K w - - 0 1", g_iBishopLongestRay), 5) << "five moves toward h8";
  for (COOR c : {E5, F6, G7, H8}) EXPECT_NE(Word(WHITE, c) & ATTACK_XRAY_MINOR, 0u) << c;
  EXPECT_EQ(Evaluated()->uMinMobility[WHITE], 4u) << "half the bishop's eight moves";
}

// Pawns on the bishop's colour: its own blocked or backward ones (d2,
// blocked by d3: -7), its other own ones (b2: -1), and half of each enemy
// one that a pawn defends, halved one by one (c5 -3, e5 -4, f4 -3; d6 is
// undefended, d3 blocked).  Own pawns free to move count as moves: c1
// counts b2 but not the blocked d2.
TEST_F(PieceTerms, BishopAndPawnsOnItsColour) {
  const char* szFen = "4k3/8/3p4/2p1p3/5p2/3p4/1P1P4/2B1K3 w - - 0 1";
  EXPECT_EQ(TermOf(szFen, g_iBishopOwnWeakPawn, g_iBishopPawnOnColour), -7 - 1 - 3 - 4 - 3);
  EXPECT_EQ(TermOf(szFen, g_iBishopMobility), g_iBishopMobility[1] * g_iMobilityWeight[1] / 8);
  EXPECT_EQ(Evaluated()->u64BishopPawnMask & (SquareBit(D2) | SquareBit(B2) | SquareBit(D6)),
            SquareBit(B2) | SquareBit(D6));
}

// A queen passes its own bishop on a diagonal and its own rook on a rank or
// file, not the other way round.
TEST_F(PieceTerms, QueenXrays) {
  // a1: a2, then the bishop a3 on its file stops it; through the bishop b2
  // to c3 .. h8; b1 .. g1: 13 moves.
  EXPECT_EQ(TermOf("6k1/8/8/8/8/B7/1B6/Q6K w - - 0 1", g_iQueenMobility), g_iQueenMobility[13] * g_iMobilityWeight[3] / 8);
  for (COOR c : {C3, D4, H8}) {
    EXPECT_EQ(Word(WHITE, c) & (ATTACK_QUEEN | ATTACK_XRAY_QUEEN), ATTACK_XRAY_QUEEN) << c;
  }
  for (COOR c : {A2, A3, B2}) EXPECT_NE(Word(WHITE, c) & ATTACK_QUEEN, 0u) << c;
  EXPECT_EQ(Word(WHITE, A4) & (ATTACK_QUEEN | ATTACK_XRAY_QUEEN), 0u);

  // d1: through the rook d2 up the file, stopped by the rook c2 on the
  // diagonal; e2 .. h5, c1 .. a1, e1 .. g1: 16 moves.
  EXPECT_EQ(TermOf("6k1/8/8/8/8/8/2RR4/3Q3K w - - 0 1", g_iQueenMobility), g_iQueenMobility[16] * g_iMobilityWeight[3] / 8);
  EXPECT_EQ(Word(WHITE, D3) & (ATTACK_QUEEN | ATTACK_XRAY_QUEEN), ATTACK_XRAY_QUEEN);
  EXPECT_EQ(Word(WHITE, B3) & (ATTACK_QUEEN | ATTACK_XRAY_QUEEN), 0u);
}

// Squares of the queen's rays next to the enemy king or on it: g4 and h5.
TEST_F(PieceTerms, QueenNearTheEnemyKing) {
  EXPECT_EQ(TermOf("8/8/8/7k/8/8/8/3Q2K1 w - - 0 1", g_iQueenKingZone), 2 * g_iQueenKingZone);
}

// Before castling, with more than one minor piece at home, a queen off the
// back rank costs by the minor pieces still at home; otherwise the queen is
// drawn toward the enemy king.
TEST_F(PieceTerms, EarlyQueen) {
  const char* szOut = "rnbqkbnr/pppppppp/8/8/2B5/3Q4/PPPPPPPP/RNB1K1NR w KQkq - 0 1";
  struct CASE {
    const char* szWhat;
    const char* szFen;
    FLAG fCastled;
    SCORE iExpected;
  } cases[] = {
      {"d3 with b1, g1 and c1 at home", szOut, FALSE, -26},
      {"still on d1", "rnbqkbnr/pppppppp/8/8/2B5/8/PPPPPPPP/RNBQK1NR w KQkq - 0 1", FALSE, 0},
      {"one minor piece at home: 5 from the king e8", "rnbqkbnr/pppppppp/8/8/2B5/2NQ1N2/PPPPPPPP/R1B1K2R w KQkq - 0 1",
       FALSE, 17},
      {"castled", szOut, TRUE, 17},
  };
  for (const CASE& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    pos.fCastled[WHITE] = c.fCastled;
    EXPECT_EQ(TermOf(pos, g_iQueenEarlyDevelopment, g_iQueenKingDist), c.iExpected) << c.szWhat;
  }
}

// Rooks that see each other along a file or rank each add the bonus and go
// on with x-ray marks; both rooks on the open d-file, 3 files from the
// enemy king, get the open-file term.
TEST_F(PieceTerms, RooksTogether) {
  const char* szDoubled = "6k1/8/8/8/3R4/8/8/3R2K1 w - - 0 1";
  EXPECT_EQ(TermOf(szDoubled, g_iRookDoubledOnFile), 2 * g_iRookDoubledOnFile);
  EXPECT_EQ(TermOf(szDoubled, g_iRookConnectedOnRank), 0);
  EXPECT_EQ(TermOf(szDoubled, g_iRookOpenFile), 2 * g_iRookOpenFile[3]);
  for (COOR c : {D5, D6, D7, D8}) EXPECT_NE(Word(WHITE, c) & ATTACK_XRAY_ROOK, 0u) << c;
  for (COOR c : {D2, D3}) EXPECT_NE(Word(WHITE, c) & ATTACK_ROOK, 0u) << c;

  const char* szConnected = "6k1/8/8/8/8/8/8/R4RK1 w - - 0 1";
  EXPECT_EQ(TermOf(szConnected, g_iRookConnectedOnRank), 2 * g_iRookConnectedOnRank);
  EXPECT_EQ(TermOf(szConnected, g_iRookDoubledOnFile), 0);
}

// A rook with at most two moves on the back rank beside its king, on the
// corner side of a king on files f..h or a..c.
TEST_F(PieceTerms, RookShutInByItsKing) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iExpected;
  } cases[] = {
      {"h1 behind the king g1 and the pawn h2: no moves", "6k1/8/8/8/8/8/7P/6KR w - - 0 1", -40},
      {"one move", "6k1/8/8/8/8/7P/8/6KR w - - 0 1", -40},
      {"two moves", "6k1/8/8/8/7P/8/8/6KR w - - 0 1", -40},
      {"three moves", "6k1/8/8/7P/8/8/8/6KR w - - 0 1", 0},
      {"a1 beside the king b1", "6k1/8/8/8/8/8/P7/RK6 w - - 0 1", -40},
      {"a1 with the king on d1", "6k1/8/8/8/8/8/P7/R2K4 w - - 0 1", 0},
      {"black's h8 beside the king g8", "6kr/7p/8/8/8/8/8/6K1 w - - 0 1", 40},
  };
  for (const CASE& c : cases) EXPECT_EQ(TermOf(c.szFen, g_iRookTrappedByKing), c.iExpected) << c.szWhat;
}

// Passed pawns on the rook's file: behind its own passer a6 or in front of it,
// and pressure on the enemy's, of which the more advanced counts.
TEST_F(PieceTerms, RookAndPassedPawns) {
  EXPECT_EQ(TermOf("4k3/8/P7/8/8/8/8/R3K3 w - - 0 1", g_iRookBehindPasser), 17);
  EXPECT_EQ(TermOf("4k3/8/P7/8/8/8/8/R3K3 w - - 0 1", g_iRookOwnPawnsFile), g_iRookOwnPawnsFile[4]);
  EXPECT_EQ(TermOf("R3k3/8/P7/8/8/8/8/4K3 w - - 0 1", g_iRookInFrontOfPasser), -16);

  // The rook's own routine alone, its tables off: a quarter of the passer
  // bonus of the enemy's f4 (62), not of f7 (13); the same for black.
  struct CASE {
    const char* szFen;
    COOR cRook;
    ULONG uColor;
  } cases[] = {
      {"4k3/5p2/8/8/5p2/8/8/4KR2 w - - 0 1", F1, WHITE},
      {"4kr2/8/8/5P2/8/8/5P2/4K3 w - - 0 1", F8, BLACK},
  };
  for (const CASE& c : cases) {
    PIECE_TERMS_OFF off;
    FullEval(m_ctx.get(), PositionFromFen(c.szFen));
    POSITION* pos = Evaluated();
    const PAWN_HASH_ENTRY* pPawns = PawnHashEntry(m_ctx.get(), PawnHashKey(pos));
    ASSERT_EQ(std::popcount(pPawns->u64Passers[c.uColor ^ 1]), 2) << c.szFen;
    const INT iBefore = pos->iScore[c.uColor];
    EvalRook(pos, c.cRook, pPawns);
    EXPECT_EQ(pos->iScore[c.uColor] - iBefore, 62 / 4) << c.szFen;
  }
}

TEST_F(PieceTerms, RookOnTheSeventh) {
  EXPECT_EQ(TermOf("6k1/1R6/8/8/8/8/8/4K3 w - - 0 1", g_iRookOnSeventh), 22);
  EXPECT_EQ(TermOf("8/1R6/6k1/8/8/8/8/4K3 w - - 0 1", g_iRookOnSeventh), 0) << "the king is off the back ranks";
  EXPECT_EQ(TermOf("4k3/8/8/8/8/8/6r1/6K1 w - - 0 1", g_iRookOnSeventh), -22);
}

// Code 1 is no piece: a board square holding it ends the process.
TEST_F(PieceTerms, ImpossiblePieceCodeOnATargetIsAPanic) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& [szFen, cTarget] :
       {std::pair{"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", D6}, {"4k3/8/8/8/4Q3/8/8/4K3 w - - 0 1", D5}}) {
    POSITION pos = PositionFromFen(szFen);
    pos.rgSquare[cTarget].pPiece = 1;
    ReInitializeSearcherContext(&pos, m_ctx.get());
    EXPECT_EXIT(Eval(m_ctx.get(), -INFINITY_SCORE, INFINITY_SCORE), ::testing::ExitedWithCode(255),
                "Location: eval at line 2403\n")
        << szFen;
  }
}

}  // namespace
