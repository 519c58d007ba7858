// The pawn analysis (EvalPawns) on small positions, and the pawn hash that
// keeps it.
#include <gtest/gtest.h>

#include <string>

#include "eval/attacks.h"
#include "eval/bitboard.h"
#include "eval/eval.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/terms.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

// The analysis as a pawn-hash miss makes it: pawn attacks marked, entry
// zeroed.
PAWN_HASH_ENTRY Analyse(const std::string& sFen) {
  POSITION pos = PositionFromFen(sFen);
  InitializeAttackWords(&pos);
  PAWN_HASH_ENTRY entry{};
  EvalPawns(&pos, &entry);
  return entry;
}

UINT64 Squares(std::initializer_list<COOR> squares) {
  UINT64 u64 = 0;
  for (COOR c : squares) u64 |= SquareBit(c);
  return u64;
}

// Each colour's whole pawn score, term by term.  The same position with the
// colours swapped must give the same figures to the other colour.
TEST(Pawns, WorkedValues) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    INT iBlack, iWhite;
  } cases[] = {
      {"doubled isolated pawns f2, f3 on an open file, no rook or queen: placement 5, each -9 - 5 - 11, "
       "2 isolated -7, 2 doubled in class 0 -65, passers f3 18 - 9 (a pawn behind) and f2 13, "
       "outside passer 2 files beyond e: 7",
       "7k/8/8/8/8/5P2/5P2/K7 w - -", 0, -88},
      {"the same with one rook: class 1, -47", "7k/8/8/8/8/5P2/5P2/K6R w - -", 0, -70},
      {"with two rooks: class 2, -23", "7k/8/8/8/8/5P2/5P2/K5RR w - -", 0, -46},
      {"with a rook and a queen: class 3, -13", "7k/8/8/8/8/5P2/5P2/K5QR w - -", 0, -36},
      {"e2 backward (e3 held by d4, d3 ahead beside it) with a black pawn on e5: placement 10, -7; "
       "black: placement 18",
       "4k3/8/8/4p3/3p4/3P1P2/4P3/4K3 w - -", 18, 3},
      {"without e5 the file is open, -11; f3 is now passed 18, supported by e2 3, outside 7; "
       "black d4 isolated -10 - 3",
       "4k3/8/8/8/3p4/3P1P2/4P3/4K3 w - -", -4, 27},
      {"passer b7 162 supported by a6 60, a6 placement -8; black a7 isolated -7 - 3, placement -8",
       "4k3/pP6/P7/8/8/8/8/4K3 w - -", -18, 214},
      {"connected passers c6, d6: each 111 + 74, placement 10, space (7 + 7) / 2, outside 7",
       "4k3/8/2PP4/8/8/8/8/4K3 w - -", 0, 394},
      {"doubled passers e4, e5: rear 36 in full, front 62 - 31; isolated 2 * (-10 - 5 - 11) - 7, "
       "doubled -65, placement 18",
       "4k3/8/8/4P3/4P3/8/8/4K3 w - -", 0, -39},
      {"outside passer a4 against blocked e..h files: L = 4, 21; passer 36, isolated -7 - 5 - 3, "
       "placement -6, space 8; black: placement -8, space 6",
       "4k3/4pppp/8/8/P7/4PPPP/8/4K3 w - -", -2, 44},
      {"candidate d4, one sentry e6 and c3 coming up behind c4: 22, twice against a bare king; "
       "c3 passed 18, outside 7, placement 14; black e6 isolated -10 - 5 - 3, placement 5",
       "4k3/8/4p3/8/3P4/2P5/8/4K3 w - -", -13, 83},
      {"the same candidate once when black has a piece", "4k3/8/4p3/8/3P4/2P5/8/1n2K3 w - -", -13, 61},
      {"no candidate when black b5 holds c4; c3 is backward on an open file instead, -7; "
       "black e6 and b5 isolated -10 - 5 - 8 - 5 - 7",
       "4k3/8/4p3/1p6/3P4/2P5/8/4K3 w - -", -30, 7},
      {"d4 supported by c2, which can come up beside it: passers d4 36, c2 13, outside 7, "
       "placement 9",
       "4k3/8/8/8/3P4/8/2P5/4K3 w - -", 0, 65},
      {"black c3 stops c2 coming up: d4 isolated -10 - 5 - 3, still passed 36; c2 blocked",
       "4k3/8/8/8/3P4/2p5/2P5/4K3 w - -", -7, 27},
      {"the initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", -4, -4},
  };
  for (const CASE& c : cases) {
    const PAWN_HASH_ENTRY entry = Analyse(c.szFen);
    EXPECT_EQ(entry.iPawnScore[BLACK], c.iBlack) << c.szWhat;
    EXPECT_EQ(entry.iPawnScore[WHITE], c.iWhite) << c.szWhat;
    const PAWN_HASH_ENTRY mirror = Analyse(MirroredFen(c.szFen));
    EXPECT_EQ(mirror.iPawnScore[WHITE], c.iBlack) << "mirrored: " << c.szWhat;
    EXPECT_EQ(mirror.iPawnScore[BLACK], c.iWhite) << "mirrored: " << c.szWhat;
  }
}

// What the entry tells the other terms besides the score.
TEST(Pawns, EntryFields) {
  {
    const PAWN_HASH_ENTRY e = Analyse("4k3/8/8/4p3/3p4/3P1P2/4P3/4K3 w - -");
    EXPECT_EQ(e.u64Pawns[WHITE], Squares({E2, D3, F3}));
    EXPECT_EQ(e.u64Pawns[BLACK], Squares({D4, E5}));
    EXPECT_EQ(e.u64Weak[WHITE], Squares({E2, D3})) << "backward e2, d3 facing d4";
    EXPECT_EQ(e.u64Weak[BLACK], Squares({D4}));
    EXPECT_EQ(e.u64Passers[WHITE] | e.u64Passers[BLACK], 0u);
    EXPECT_EQ(e.uRams, 1) << "d3 against d4, counted once";
    EXPECT_EQ(e.uUnmoved[WHITE], 1);
    EXPECT_EQ(e.uUnmoved[BLACK], 0);
    const uint8_t rgWhiteFiles[10] = {0, 0, 0, 0, 1, 1, 1, 0, 0, 0};
    for (ULONG i = 0; i < 10; i++) EXPECT_EQ(e.uFileCount[WHITE][i], rgWhiteFiles[i]) << i;
  }
  {
    const PAWN_HASH_ENTRY e = Analyse("4k3/pP6/P7/8/8/8/8/4K3 w - -");
    EXPECT_EQ(e.u64Passers[WHITE], Squares({B7})) << "a6 is blocked, b7 is not stopped by a7 beside it";
    EXPECT_EQ(e.u64Passers[BLACK], 0u);
    EXPECT_EQ(e.u64Weak[WHITE], Squares({A6}));
    EXPECT_EQ(e.u64Weak[BLACK], Squares({A7}));
    EXPECT_EQ(e.uUnmoved[BLACK], 1);
    EXPECT_EQ(e.uFileCount[WHITE][1], 1);
    EXPECT_EQ(e.uFileCount[WHITE][2], 1);
  }
  {
    const PAWN_HASH_ENTRY e = Analyse("4k3/8/8/4P3/4P3/8/8/4K3 w - -");
    EXPECT_EQ(e.u64Passers[WHITE], Squares({E4, E5}));
    EXPECT_EQ(e.u64Weak[WHITE], Squares({E4}));
    EXPECT_EQ(e.uFileCount[WHITE][5], 2);
  }
  {
    const PAWN_HASH_ENTRY e = Analyse("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(e.uUnmoved[WHITE], 8);
    EXPECT_EQ(e.uUnmoved[BLACK], 8);
    EXPECT_EQ(e.uRams, 0);
    for (ULONG c = BLACK; c <= WHITE; c++) {
      EXPECT_EQ(e.uFileCount[c][0], 0);
      EXPECT_EQ(e.uFileCount[c][9], 0);
    }
  }
}

// The pawn hash through Eval.  Each position is evaluated in a context of
// its own (fresh), then in one context after the other position.
class PawnHash : public ::testing::Test {
 protected:
  static SEARCHER_THREAD_CONTEXT* Fresh() {
    static SEARCHER_CONTEXT_PTR s_ctx = NewSearcherContext();
    InitializeSearcherContext(nullptr, s_ctx.get());
    return s_ctx.get();
  }
  static SEARCHER_THREAD_CONTEXT* Used() {
    static SEARCHER_CONTEXT_PTR s_ctx = NewSearcherContext();
    return s_ctx.get();
  }
};

// Positions with the same pawns whose pawn analysis differs by the pieces:
// the doubled-pawn class by the rooks and queens, the candidate bonus
// against a bare king.  Whatever came before, each gets its own analysis.
TEST_F(PawnHash, SamePawnsOtherPiecesGetTheirOwnValues) {
  struct CASE {
    const char* szA;
    const char* szB;
    INT iWhiteA, iWhiteB;  // white's pawn score in each
  } cases[] = {
      {"4k3/8/8/8/8/5P2/5P2/4K3 w - -", "4k3/8/8/8/8/5P2/5P2/R2QK3 w - -", -88, -36},
      {"4k3/8/8/8/8/5P2/5P2/4K3 b - -", "4k3/8/8/8/8/5P2/5P2/R3K3 b - -", -88, -70},
      {"4k3/8/4p3/8/3P4/2P5/8/4K3 w - -", "1n2k3/8/4p3/8/3P4/2P5/8/4K3 w - -", 83, 61},
  };
  for (const CASE& c : cases) {
    const POSITION a = PositionFromFen(c.szA);
    const POSITION b = PositionFromFen(c.szB);
    ASSERT_EQ(a.u64PawnSig, b.u64PawnSig) << c.szA;
    EXPECT_NE(PawnHashKey(&a), PawnHashKey(&b)) << c.szA;
    const SCORE iA = FullEval(Fresh(), c.szA);
    const SCORE iB = FullEval(Fresh(), c.szB);

    SEARCHER_THREAD_CONTEXT* ctx = Used();
    InitializeSearcherContext(nullptr, ctx);
    for (int iRound = 0; iRound < 2; iRound++) {
      EXPECT_EQ(FullEval(ctx, c.szA), iA) << c.szA << " after " << c.szB;
      EXPECT_EQ(PawnHashEntry(ctx, PawnHashKey(&a))->iPawnScore[WHITE], c.iWhiteA) << c.szA;
      EXPECT_EQ(FullEval(ctx, c.szB), iB) << c.szB << " after " << c.szA;
      EXPECT_EQ(PawnHashEntry(ctx, PawnHashKey(&b))->iPawnScore[WHITE], c.iWhiteB) << c.szB;
    }
    EXPECT_EQ(ctx->sCounters.u64PawnHits, 1u) << "the second round found B's entry";
  }
}

// A pawnless position has a pawn signature of 0, but its entry is made by
// the analysis like any other, not taken from a context's zeroed memory:
// with a doubled-pawn parameter for no pawns changed, the score follows.
TEST_F(PawnHash, PawnlessPositionsAreAnalysedToo) {
  const char* szFen = "4k3/8/8/8/8/8/8/R3K3 w - -";
  SEARCHER_THREAD_CONTEXT* ctx = Fresh();
  const SCORE iDefault = FullEval(ctx, szFen);
  EXPECT_EQ(ctx->sPosition.u64PawnSig, 0u);
  EXPECT_EQ(ctx->sCounters.u64PawnHits, 0u) << "the zeroed entry is no hit";
  const INT iSaved = g_iDoubledPawns[1][0];  // white's class: one rook
  g_iDoubledPawns[1][0] = 7;
  const SCORE iChanged = FullEval(Fresh(), szFen);
  g_iDoubledPawns[1][0] = iSaved;
  EXPECT_EQ(iChanged - iDefault, 7);
}

}  // namespace
