// King safety on small positions: the king-zone count, the danger count
// through the danger table, the castling and development terms, the
// endgame king terms and the marks the kings leave for the exchange
// outcomes.
#include <gtest/gtest.h>

#include <string>

#include "eval/attacks.h"
#include "eval/eval.h"
#include "eval/parameters.h"
#include "eval/terms.h"
#include "eval/threat.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

class KingSafety : public EvalContextTest {
 protected:
  KingSafety() { ClearThreatTable(); }

  // The king-safety scores of the full evaluation of pos, as the ply record
  // keeps them.
  const INT* SafetyOf(const POSITION& pos) {
    FullEval(m_ctx.get(), pos);
    return m_ctx->sPlyInfo[0].iKingSafety;
  }
  const INT* SafetyOf(const std::string& sFen) { return SafetyOf(PositionFromFen(sFen)); }
};

// Black's pieces (28 pawns of material, so the danger counts in full) stay
// clear of the white king's zone.  The danger count: each unattacked
// square in front of the king 1 (f2, g2, h2), each file beside or at the
// king 2 without pawns, 1 with pawns of one colour only, 1 more on an edge
// file with fewer than two colours' pawns, and the nearest enemy pawn of
// each such file by its distance to the king.
TEST_F(KingSafety, ShelterAndStorm) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    INT iDanger;
  } cases[] = {
      {"f2, g2, h2 and no black pawn on f..h: 3 + 1 + 1 + 1 + 1", "rnbqkb2/1r6/8/8/8/8/5PPP/6K1 w - - 0 1", 7},
      {"black pawns f7, g7, h7 too: no file terms, too far to storm", "rnbqkb2/1r3ppp/8/8/8/8/5PPP/6K1 w - - 0 1",
       3},
      {"black pawns f4, g4, h4: 1 each at distance 3", "rnbqkb2/1r6/8/8/5ppp/8/5PPP/6K1 w - - 0 1", 6},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(SafetyOf(c.szFen)[WHITE], g_iKingDanger[c.iDanger]) << c.szWhat;
    EXPECT_EQ(Evaluated()->uKingZoneAttackers[WHITE], 0u) << c.szWhat;
  }
}

// The shelter's and the storm's counts are parameters: with the tables
// set to other values, the danger follows them.
TEST_F(KingSafety, TheShelterCountsAreParameters) {
  PARAMETERS_OFF off({Table(g_iKingFileOpenness), Table(g_iKingPawnStorm)});
  // Without the file and storm counts: f2, g2, h2 and the edge file's 1.
  EXPECT_EQ(SafetyOf("rnbqkb2/1r6/8/8/8/8/5PPP/6K1 w - - 0 1")[WHITE], g_iKingDanger[4]);
  g_iKingFileOpenness[1] = 3;
  EXPECT_EQ(SafetyOf("rnbqkb2/1r6/8/8/8/8/5PPP/6K1 w - - 0 1")[WHITE], g_iKingDanger[4 + 3 * 3]) << "three files with pawns of one colour";
  g_iKingPawnStorm[3] = 2;
  EXPECT_EQ(SafetyOf("rnbqkb2/1r6/8/8/5ppp/8/5PPP/6K1 w - - 0 1")[WHITE], g_iKingDanger[3 + 3 * 2])
      << "three pawns three squares away";
}

// The count of enemy pieces aimed at the squares beside and at the king
// (one file in from an edge), blockers ignored, plus half the exposure of
// the king's square; kept without the exposure of the square counted
// from.  Nothing is counted against less than 801 of pieces.
TEST_F(KingSafety, KingZoneCount) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    ULONG uColor;
    ULONG uCount, uKept;
  } cases[] = {
      {"the initial position: the queen down the d-file", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       WHITE, 1, 1},
      {"the same for black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", BLACK, 1, 1},
      {"a knight aimed at g1", "1q4k1/8/8/8/8/7n/8/6K1 w - - 0 1", WHITE, 1, 1},
      {"a knight on f1 itself", "1q4k1/8/8/8/8/8/8/5nK1 w - - 0 1", WHITE, 1, 1},
      {"a rook behind pawns on the h-file", "1q3k1r/7p/8/8/8/8/7P/6K1 w - - 0 1", WHITE, 1, 1},
      {"king a1, counted from b1: the rook at c1, the queen at a1", "2r1k2q/8/8/8/8/8/8/K7 w - - 0 1", WHITE, 2, 2},
      {"a rook on the d-file misses a1..c1", "3rk2q/8/8/8/8/8/8/K7 w - - 0 1", WHITE, 1, 1},
      {"a king on e4: half its exposure 4, and the queen aimed at f4", "1q4k1/8/8/8/4K3/8/8/8 w - - 0 1", WHITE, 3, 1},
      {"a lone knight is too little material", "6k1/8/8/8/8/7n/8/6K1 w - - 0 1", WHITE, 0, 0},
  };
  for (const CASE& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    EXPECT_EQ(CountKingZoneAttackers(&pos, c.uColor), c.uCount) << c.szWhat;
    EXPECT_EQ(pos.uKingZoneAttackers[c.uColor], c.uKept) << c.szWhat;
  }
}

// EvalKing weighs the count of the position it evaluates, whatever count
// an earlier position of the context left.
TEST_F(KingSafety, UsesTheCountOfThisPosition) {
  const char* szFen = "rnbqkb2/1r6/8/8/8/8/5PPP/6K1 w - - 0 1";
  const INT iFresh = SafetyOf(szFen)[WHITE];
  POSITION pos = PositionFromFen(szFen);
  pos.uKingZoneAttackers[WHITE] = 40;
  pos.uKingZoneAttackers[BLACK] = 40;
  EXPECT_EQ(SafetyOf(pos)[WHITE], iFresh);
}

// The danger count indexes the 42-entry table however far the tuned
// exposure takes it, the last entry and eight more steps beyond it scaled
// by the enemy's material; the lazy estimate keeps its own table's plateau
// for a huge count.
TEST_F(KingSafety, DangerStaysInsideItsTables) {
  PARAMETERS_OFF off({Table(g_iKingExposure)});
  const char* szFen = "rnbqkb2/1r6/8/8/8/8/5PPP/6K1 w - - 0 1";
  struct CASE {
    INT iExposure;
    const char* szFen;
    INT iSafety;
  } cases[] = {
      {1000, szFen, g_iKingDanger[41] + 8 * g_iKingDangerBeyondTable[0]},
      // 14 pawns of material; with four pieces left the king also stands
      // beside its passers f2, g2, h2: 3 * (2 + 1).
      {1000, "1q2k3/1r6/8/8/8/8/5PPP/6K1 w - - 0 1", (g_iKingDanger[41] + 8 * g_iKingDangerBeyondTable[0]) * 2 / 8 + 9},
      {-1000, szFen, g_iKingDanger[0]},
  };
  for (const CASE& c : cases) {
    g_iKingExposure[WHITE][G1] = c.iExposure;
    EXPECT_EQ(SafetyOf(c.szFen)[WHITE], c.iSafety) << c.iExposure << " " << c.szFen;
    POSITION pos = PositionFromFen(c.szFen);
    EXPECT_EQ(CountKingZoneAttackers(&pos, WHITE), c.iExposure > 0 ? 500u : 0u);
    EXPECT_EQ(pos.uKingZoneAttackers[WHITE], 0u);

    ReInitializeSearcherContext(&pos, m_ctx.get());
    ForgetEvaluation(m_ctx.get(), pos);
    Eval(m_ctx.get(), 20000, 20001);
    EXPECT_EQ(m_ctx->sCounters.u64LazyEvals, 1u);
  }
}

// Against less than 801 of pieces there are no danger, castling or
// development terms, only the endgame ones when few pieces are left; and
// the king marks only the squares it attacks.
TEST_F(KingSafety, NoDangerFromALoneRook) {
  const INT* piSafety = SafetyOf("4k3/r7/8/8/8/8/3K4/RNBQ4 w - - 0 1");
  EXPECT_EQ(piSafety[WHITE], g_iKingEndgamePsq[D2]);
  for (COOR c : {C1, C2, C3, E1, E2, E3}) EXPECT_NE(Word(WHITE, c) & ATTACK_KING, 0u) << c;
  for (COOR c : {B2, F2}) EXPECT_EQ(Word(WHITE, c) & ATTACK_KING, 0u) << c;
  // Black's king, against 2075: its zone reaches c8 and g8.
  for (COOR c : {C8, G8}) EXPECT_NE(Word(BLACK, c) & ATTACK_KING, 0u) << c;
}

// The zone squares two files away count as defended by the king when the
// exchange outcomes are read: the knight e1, attacked by the rook e8, is
// safe beside the king g1 and hangs with the king on h1 or when the enemy
// has too little material to make the king's zone count.
TEST_F(KingSafety, ZoneSquaresTwoFilesAwayDefend) {
  struct CASE {
    const char* szFen;
    bool fHanging;
  } cases[] = {
      {"1q2r2k/8/8/8/8/8/5PPP/4N1K1 w - - 0 1", false},
      {"1q2r2k/8/8/8/8/8/5PPP/4N2K w - - 0 1", true},
      {"4r2k/8/8/8/8/8/5PPP/4N1K1 w - - 0 1", true},
  };
  for (const CASE& c : cases) {
    ClearThreatTable();
    SafetyOf(c.szFen);
    EXPECT_EQ((Word(WHITE, E1) & ATTACK_KING) != 0, !c.fHanging) << c.szFen;
    THREAT_ENTRY threat;
    const bool fHanging = ReadThreatEntry(Evaluated(), &threat) && threat.uHangingCount[WHITE] != 0 &&
                          threat.cHangingSq[WHITE] == E1;
    EXPECT_EQ(fHanging, c.fHanging) << c.szFen;
  }
}

// An uncastled king with more than four pieces, against queens and rooks:
// each castling right given up costs g_iLostCastlingRight in its safety,
// and the minor pieces at home (b1, c1) cost in the score.  Black's pieces
// are out and its rights kept.
TEST_F(KingSafety, UncastledKing) {
  const char* szBoth = "r2qk2r/pppppppp/2n1bn2/2b5/2B5/5N2/PPPPPPPP/RNBQK2R w kq - 0 1";
  struct CASE {
    const char* szWhat;
    const char* szFen;
    FLAG fCastled;
    INT iSafety;
    SCORE iUndeveloped;
  } cases[] = {
      {"both rights lost, two minors at home", szBoth, FALSE, -46, -10},
      {"the short right kept", "r2qk2r/pppppppp/2n1bn2/2b5/2B5/5N2/PPPPPPPP/RNBQK2R w Kkq - 0 1", FALSE, -23, -10},
      {"castled", szBoth, TRUE, 0, 0},
      {"four pieces only", "r2qk2r/pppppppp/2n1bn2/2b5/8/8/PPPPPPPP/RNB1K3 w kq - 0 1", FALSE, 0, 0},
  };
  for (const CASE& c : cases) {
    POSITION pos = PositionFromFen(c.szFen);
    pos.fCastled[WHITE] = c.fCastled;
    EXPECT_EQ(PieceTermOf(m_ctx.get(), pos, g_iLostCastlingRight), c.iSafety) << c.szWhat;
    EXPECT_EQ(m_ctx->sPlyInfo[0].iKingSafety[WHITE], c.iSafety) << c.szWhat;
    EXPECT_EQ(m_ctx->sPlyInfo[0].iKingSafety[BLACK], 0) << c.szWhat;
    EXPECT_EQ(PieceTermOf(m_ctx.get(), pos, g_iUndevelopedMinors), c.iUndeveloped) << c.szWhat;
  }
}

// With at most seven pieces: centralisation, a king beside its passed pawn
// (2 + the supported-passer value, 8 more on the square in front of it),
// and with kings and pawns alone 12 for each step by which the white king
// is nearer the pawns, in the white king's score only.
TEST_F(KingSafety, EndgameKing) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    INT iBlack, iWhite;
  } cases[] = {
      {"a2 is 6 from e8 and 4 from e1", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 0, 12 * 2},
      {"with h7, 3 from e8 and 6 from e1", "4k3/7p/8/8/8/8/P7/4K3 w - - 0 1", 0, 12 * (2 - 3)},
      {"white's b3 in front of its passer a2: 5 + 2 + 1 + 8, and 12 * (6 - 1)", "4k3/8/8/8/8/1K6/P7/8 w - - 0 1", 0,
       5 + 11 + 60},
      {"black's b6 in front of its passer a7", "8/p7/1k6/8/8/8/8/4K3 w - - 0 1", 5 + 11, 12 * (1 - 6)},
      {"two bare kings: their centralisation", "8/8/8/3k4/8/8/8/K7 w - - 0 1", 23, 0},
  };
  for (const CASE& c : cases) {
    const INT* piSafety = SafetyOf(c.szFen);
    EXPECT_EQ(piSafety[BLACK], c.iBlack) << c.szWhat;
    EXPECT_EQ(piSafety[WHITE], c.iWhite) << c.szWhat;
  }
}

}  // namespace
