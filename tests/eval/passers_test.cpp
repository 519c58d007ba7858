// The passed pawns' piece terms (EvalPassers) and the race of passers
// against a bare king (EvalUnstoppablePassers).
#include <gtest/gtest.h>

#include <string>

#include "eval/attacks.h"
#include "eval/parameters.h"
#include "eval/terms.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

// A position as the full evaluation hands it to the passer terms: pawn
// attacks marked and analysed, the material in pawns set, scores at 0.
struct PREPARED {
  POSITION pos;
  PAWN_HASH_ENTRY entry;
};

PREPARED Prepare(const std::string& sFen) {
  PREPARED p{PositionFromFen(sFen), PAWN_HASH_ENTRY{}};
  InitializeAttackWords(&p.pos);
  EvalPawns(&p.pos, &p.entry);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG u = (p.pos.uNonPawnMaterial[c] - 32767) / 100;
    p.pos.uNonPawnMatInPawns[c] = u < 31 ? u : 31;
    p.pos.iScore[c] = 0;
  }
  return p;
}

COOR MirroredSquare(COOR c) { return MakeSquare(7 - RowOf(c), FileOf(c)); }

// Each case also runs on its colour-swapped mirror, where the other colour
// must get the same figure.
TEST(Passers, PieceTerms) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    COOR cMarked;         // a square that a piece of uMarkColor attacks, or ILLEGAL_COORD
    ULONG uMarkColor;
    ATTACK_BITV bvMark;
    INT iWhite;
  } cases[] = {
      {"e6 with e7 held by a black rook: -(111 / 4 + 111 / 16); kings 8 - 5 + 4 * 4; 43 per passer "
       "against a rook",
       "k7/7r/4P3/8/8/8/8/4K3 w - -", E7, BLACK, ATTACK_ROOK, -33 + 19 + 43},
      {"the same with e7 unmarked", "k7/7r/4P3/8/8/8/8/4K3 w - -", ILLEGAL_COORD, BLACK, 0, 19 + 43},
      {"e7 held by white: nothing", "k7/7r/4P3/8/8/8/8/4K3 w - -", E7, WHITE, ATTACK_ROOK, 19 + 43},
      {"a black knight on e7, even exchange: -111 / 4; 37 against a knight", "k7/4n3/4P3/8/8/8/8/4K3 w - -",
       ILLEGAL_COORD, BLACK, 0, -27 + 19 + 37},
      {"black king behind the passer e5 at distance 3, own king at 2: 6 + 10 + 12; 60 against a bare king",
       "8/8/8/4P3/8/4K3/1k6/8 w - -", ILLEGAL_COORD, BLACK, 0, 28 + 60},
      {"more pieces: 36 / 2; kings 5 + 16", "k7/8/8/8/4P3/8/8/1N2K3 w - -", ILLEGAL_COORD, BLACK, 0, 18 + 21 + 60},
      {"against a queen the king term counts 6 eighths: 21 * 6 / 8; 9 per passer", "k7/q7/8/8/4P3/8/8/4K3 w - -",
       ILLEGAL_COORD, BLACK, 0, 15 + 9},
      {"two passers, each with its own king term: a5 8 - 4 + 4 * 4, h5 8 - 4 + 4 * 3; 2 * 60",
       "4k3/8/8/P6P/8/8/8/4K3 w - -", ILLEGAL_COORD, BLACK, 0, 20 + 16 + 120},
  };
  for (const CASE& c : cases) {
    for (bool fMirror : {false, true}) {
      PREPARED p = Prepare(fMirror ? MirroredFen(c.szFen) : c.szFen);
      const ULONG uSide = fMirror ? BLACK : WHITE;
      if (c.cMarked != ILLEGAL_COORD) {
        const COOR cMarked = fMirror ? MirroredSquare(c.cMarked) : c.cMarked;
        AttackWord(&p.pos, fMirror ? c.uMarkColor ^ 1 : c.uMarkColor, cMarked) |= c.bvMark;
      }
      EvalPassers(&p.pos, &p.entry);
      EXPECT_EQ(p.pos.iScore[uSide], c.iWhite) << (fMirror ? "mirrored: " : "") << c.szWhat;
      EXPECT_EQ(p.pos.iScore[uSide ^ 1], 0) << (fMirror ? "mirrored: " : "") << c.szWhat;
    }
  }
}

// What stands on a passer's stop square, or wins it, picks the entry of the
// stop table for the pawn's rank from its own side (entries set apart
// here: 10 * kind + rank; the table is 0 by default).
TEST(Passers, TheStopSquareTablesEntry) {
  PARAMETERS_OFF stopOff{{Table(g_iPasserStop)}};
  struct CASE {
    const char* szWhat;
    const char* szFen;
    COOR cMarked;  // a square that a black rook attacks, or ILLEGAL_COORD
    ULONG uKind;
    ULONG uRank;
  } cases[] = {
      {"e6, e7 empty", "k7/7r/4P3/8/8/8/8/4K3 w - -", ILLEGAL_COORD, 0, 6},
      {"e2, an own knight on e3", "k7/8/8/8/8/4N3/4P3/4K3 w - -", ILLEGAL_COORD, 1, 2},
      {"e6, a black knight on e7", "k7/4n3/4P3/8/8/8/8/4K3 w - -", ILLEGAL_COORD, 2, 6},
      {"e6, e7 won by black's rook", "k7/7r/4P3/8/8/8/8/4K3 w - -", E7, 3, 6},
  };
  for (const CASE& c : cases) {
    for (bool fMirror : {false, true}) {
      const ULONG uSide = fMirror ? BLACK : WHITE;
      INT rgScore[2];
      for (bool fSet : {false, true}) {
        for (ULONG k = 0; k < PASSER_STOP_KINDS; k++) {
          for (ULONG r = 0; r < 8; r++) g_iPasserStop[k][r] = fSet ? static_cast<INT>(10 * k + r + 1) : 0;
        }
        PREPARED p = Prepare(fMirror ? MirroredFen(c.szFen) : c.szFen);
        if (c.cMarked != ILLEGAL_COORD) {
          AttackWord(&p.pos, fMirror ? WHITE : BLACK, fMirror ? MirroredSquare(c.cMarked) : c.cMarked) |= ATTACK_ROOK;
        }
        EvalPassers(&p.pos, &p.entry);
        rgScore[fSet] = p.pos.iScore[uSide];
      }
      EXPECT_EQ(rgScore[1] - rgScore[0], static_cast<INT>(10 * c.uKind + c.uRank))
          << (fMirror ? "mirrored: " : "") << c.szWhat;
    }
  }
}

// The rule of the square with the side to move, the double step and the
// escorting king; counterplay from the other side's passers or from its
// king deep in the enemy camp with pawns of its own.
TEST(Passers, RaceAgainstABareKing) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    INT iBlack, iWhite;  // the bonus each colour gets (at most one of them)
  } cases[] = {
      {"a2 against the king on h5: 5 moves with the double step, 800 - 20", "8/8/8/7k/8/8/P7/K7 w - -", 0, 780},
      {"the same with black to move", "8/8/8/7k/8/8/P7/K7 b - -", 0, 780},
      {"a3 blocked: no double step, 6 moves", "8/8/8/7k/8/N7/P7/K7 w - -", 0, 776},
      {"a5 and the king on e5, white to move: outside the square", "8/8/8/P3k3/8/8/8/K7 w - -", 0, 788},
      {"the same with black to move: caught", "8/8/8/P3k3/8/8/8/K7 b - -", 0, 0},
      {"b6 escorted by the king on c7 past the king on a7", "8/k1K5/1P6/8/8/8/8/8 w - -", 0, 792},
      {"the same with black to move: a passer beside the king to move is left out", "8/k1K5/1P6/8/8/8/8/8 b - -",
       0, 0},
      {"the escorting king on the pawn's file costs a move", "8/1K6/1P1k4/8/8/8/8/8 w - -", 0, 788},
      {"a rook's pawn with its king in front is no race", "8/K7/P1k5/8/8/8/8/8 w - -", 0, 0},
      {"both sides race: each one's passer is the other's counterplay", "7k/7p/8/8/P7/8/8/K7 w - -", 0, 0},
      {"a passer the king takes at once is no counterplay: h4 runs, 800 - 12", "8/8/8/8/1k5p/P7/8/K7 b - -", 788,
       0},
      {"a black king on the third rank with a pawn of its own is counterplay", "8/8/8/8/4p3/4P2k/P7/K7 w - -", 0,
       0},
      {"the same king on the fifth rank is not", "8/8/8/7k/4p3/4P3/P7/K7 w - -", 0, 780},
      {"black has a piece: white's passer is not raced", "7k/8/8/8/8/8/P7/K6n w - -", 0, 0},
      {"no passers at all", "4k3/4p3/8/8/8/8/4P3/4K3 w - -", 0, 0},
  };
  for (const CASE& c : cases) {
    for (bool fMirror : {false, true}) {
      PREPARED p = Prepare(fMirror ? MirroredFen(c.szFen) : c.szFen);
      const FLAG fBonus = EvalUnstoppablePassers(&p.pos, &p.entry);
      const INT iBlack = fMirror ? c.iWhite : c.iBlack;
      const INT iWhite = fMirror ? c.iBlack : c.iWhite;
      EXPECT_EQ(p.pos.iScore[BLACK], iBlack) << (fMirror ? "mirrored: " : "") << c.szWhat;
      EXPECT_EQ(p.pos.iScore[WHITE], iWhite) << (fMirror ? "mirrored: " : "") << c.szWhat;
      EXPECT_EQ(fBonus, (iBlack | iWhite) != 0 ? TRUE : FALSE) << (fMirror ? "mirrored: " : "") << c.szWhat;
    }
  }
}

}  // namespace
