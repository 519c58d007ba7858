/*
 * Checks the attack words kept for each square in the spare half of the board array: where each
 * colour's word lies, what initialisation leaves there, and how a word condenses into a five-bit
 * summary. Moves work on the same array, so the last test fills the words with bits and compares
 * perft leaf counts before and after.
 */
#include "eval/attacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "movegen/perft.h"
#include "support/epd.h"
#include "support/positions.h"

namespace {

// A square and its spare cell differ by 8 in the index. Black's word uses the pPiece field there
// and white's the uIndex field, so neither overwrites the other or the piece on the square.
TEST(AttackWords, LiveInTheSpareCellsByColour) {
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  AttackWord(&pos, BLACK, E4) = 0x12345678;
  AttackWord(&pos, WHITE, E4) = 0x9ABCDEF0;
  EXPECT_EQ(pos.rgSquare[E4 | 8].pPiece, 0x12345678u);
  EXPECT_EQ(pos.rgSquare[E4 | 8].uIndex, 0x9ABCDEF0u);
  EXPECT_EQ(pos.rgSquare[E4].pPiece, EMPTY);
}

TEST(AttackWords, InitialisationClearsAndMarksThePawns) {
  POSITION pos = PositionFromFen("4k3/p6p/8/3p4/4P3/8/P7/4K3 w - - 0 1");
  const POSITION before = pos;
  // With all bits set beforehand, a word that initialisation fails to clear shows up as a mismatch
  // below.
  for (COOR c = 0; c < 128; c++) {
    if (IsOnBoard(c)) {
      AttackWord(&pos, BLACK, c) = 0xFFFFFFFF;
      AttackWord(&pos, WHITE, c) = 0xFFFFFFFF;
    }
  }
  InitializeAttackWords(&pos);
  const std::vector<COOR> white = {B3, D5, F5};      // a2 and e4
  const std::vector<COOR> black = {B6, G6, C4, E4};  // a7, h7 and d5
  for (COOR c = 0; c < 128; c++) {
    if (!IsOnBoard(c)) continue;
    const bool fWhite = std::find(white.begin(), white.end(), c) != white.end();
    const bool fBlack = std::find(black.begin(), black.end(), c) != black.end();
    EXPECT_EQ(AttackWord(&pos, WHITE, c), fWhite ? ATTACK_PAWN : 0u) << c;
    EXPECT_EQ(AttackWord(&pos, BLACK, c), fBlack ? ATTACK_PAWN : 0u) << c;
    EXPECT_EQ(pos.rgSquare[c].pPiece, before.rgSquare[c].pPiece) << "board cells are untouched";
    EXPECT_EQ(pos.rgSquare[c].uIndex, before.rgSquare[c].uIndex);
  }
}

// A direct attack and an x-ray by the same kind of piece share one summary bit: queen, x-ray queen
// and x-ray minor give 2 | 2 | 8 = 10.
TEST(AttackWords, Summary) {
  struct CASE {
    ATTACK_BITV word;
    ULONG uSummary;
  } cases[] = {
      {0, 0},
      {ATTACK_PAWN, 16},
      {ATTACK_MINOR, 8},
      {ATTACK_ROOK, 4},
      {ATTACK_QUEEN, 2},
      {ATTACK_KING, 1},
      {ATTACK_XRAY_MINOR, 8},
      {ATTACK_XRAY_ROOK, 4},
      {ATTACK_XRAY_QUEEN, 2},
      {ATTACK_PAWN | ATTACK_ROOK | ATTACK_KING, 21},
      {ATTACK_QUEEN | ATTACK_XRAY_QUEEN | ATTACK_XRAY_MINOR, 10},
      {0xF8 | ATTACK_XRAY_MINOR | ATTACK_XRAY_ROOK | ATTACK_XRAY_QUEEN, 31},
  };
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  for (const CASE& c : cases) {
    AttackWord(&pos, WHITE, C6) = c.word;
    // The position is reused between cases; black's zero word shows that white's bits do not leak
    // into its summary.
    AttackWord(&pos, BLACK, C6) = 0;
    EXPECT_EQ(AttackerSummary(&pos, WHITE, C6), c.uSummary) << std::hex << c.word;
    EXPECT_EQ(AttackerSummary(&pos, BLACK, C6), 0u);
  }
}

// Make, unmake, generation and the attack tests never read the spare
// cells: with every spare cell full of attack bits (as after a full
// evaluation), the perft counts of every suite position stay the same.
TEST(AttackWords, MovesIgnoreTheSpareCells) {
  const std::vector<std::string> positions = ReadAllSuitePositions();
  ASSERT_FALSE(positions.empty());
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  for (const std::string& sFen : positions) {
    POSITION pos = PositionFromFen(sFen);
    ReInitializeSearcherContext(&pos, ctx.get());
    PERFT_COUNTS clean{};
    PerftCount(ctx.get(), 2, &clean);
    for (COOR c = 0; c < 128; c++) {
      if (IsOnBoard(c)) {
        AttackWord(&pos, BLACK, c) = 0x700000F8;
        AttackWord(&pos, WHITE, c) = 0x700000F8;
      }
    }
    ReInitializeSearcherContext(&pos, ctx.get());
    PERFT_COUNTS marked{};
    PerftCount(ctx.get(), 2, &marked);
    EXPECT_EQ(marked.u64Leaves, clean.u64Leaves) << sFen;
    // The context is not set up again after this, so the third count runs on the words the
    // evaluation left.
    Eval(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE);
    PERFT_COUNTS evaluated{};
    PerftCount(ctx.get(), 2, &evaluated);
    EXPECT_EQ(evaluated.u64Leaves, clean.u64Leaves) << sFen;
  }
}

}  // namespace
