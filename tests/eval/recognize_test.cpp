// The interior-node recognizers: scores and bounds of every recognizer,
// the dispatch by material, their colour symmetry, key squares and corner
// distances.
#include "eval/recognize.h"

#include <gtest/gtest.h>

#include "eval/eval.h"

#include <string>

#include "support/engine_tables.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

// One probe's result, with the score seen from the side to move. Recognize sets iScore to 0 when
// the kind is RECOGN_NONE, so two declining answers compare equal field by field.
struct ANSWER {
  ULONG uKind;
  SCORE iScore;  // read only when uKind is not RECOGN_NONE
};

// The context is allocated on the first call and lives until the program ends. Every caller gets
// the same object, so whoever uses it must initialize it for their own position first, as
// Recognize does.
SEARCHER_THREAD_CONTEXT* SharedContext() {
  static SEARCHER_CONTEXT_PTR s_ctx = NewSearcherContext();
  return s_ctx.get();
}

// The answer for the position in a fresh context; after a full
// evaluation of it when fEvaluated, so that its pawn analysis is at hand.
ANSWER Recognize(const std::string& sFen, bool fEvaluated = false) {
  SEARCHER_THREAD_CONTEXT* ctx = SharedContext();
  const POSITION pos = PositionFromFen(sFen);
  InitializeSearcherContext(&pos, ctx);
  // The returned score is dropped; the call is made for the pawn analysis it leaves in the
  // context. It has to come after the context is set to this position and before the probe. The
  // rows on pawn races depend on it.
  if (fEvaluated) Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  // A marker that no row of g_Cases expects as a score. If it is still there after RECOGN_NONE,
  // the recognizer left the caller's variable alone.
  SCORE iScore = 12345;
  const ULONG uKind = ProbeRecognizers(ctx, &iScore);
  if (uKind == RECOGN_NONE) {
    EXPECT_EQ(iScore, 12345) << "a declining recognizer wrote a score: " << sFen;
    // Replaces the marker with the 0 that the RECOGN_NONE rows hold. The colour symmetry test
    // compares scores without looking at the kind, so both of its answers need the same neutral
    // value here.
    iScore = 0;
  }
  return {uKind, iScore};
}

// Turns a kind into text so that a failed comparison prints "upper" against "lower" rather than
// two bare numbers. A value outside the four kinds comes out as "?".
const char* KindName(ULONG uKind) {
  switch (uKind) {
    case RECOGN_NONE:
      return "none";
    case RECOGN_EXACT:
      return "exact";
    case RECOGN_UPPER:
      return "upper";
    case RECOGN_LOWER:
      return "lower";
  }
  return "?";
}

// One row of g_Cases, which both table tests walk. iScore is for the side to move, so changing
// only the side turns a bound round: Kd6 Pe5 against Kf7 is RECOGN_LOWER 1179 with White to move
// and RECOGN_UPPER -1179 with Black to move.
struct CASE {
  const char* szWhat;
  const char* szFen;
  ULONG uKind;
  SCORE iScore;
  // Rows that leave this out are probed without a prior Eval. Kd6 Pe5 against Kf7 stands in the
  // table both ways and must give 1179 each time, once from the key square and once with the pawn
  // analysis present.
  bool fEvaluated = false;  // the pawn analysis of the position is at hand
};

// Balance is iMaterialBalance of the stronger side: 600 for two minor
// pieces, 100 for a pawn.
constexpr CASE g_Cases[] = {
    {"bare kings", "8/8/3k4/8/8/4K3/8/8 w - - 0 1", RECOGN_EXACT, 0},

    {"KBK", "8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", RECOGN_EXACT, 0},
    {"KBK, bare king in the corner", "k7/8/8/8/8/8/8/2B1K3 b - - 0 1", RECOGN_EXACT, 0},
    {"two light bishops", "8/8/8/4k3/2B5/8/4B3/4K3 w - - 0 1", RECOGN_EXACT, 0},
    {"bishop pair, king h8, kings 2 apart: 975 + 600 - 32", "7k/8/5K2/8/8/8/8/2B2B2 w - - 0 1", RECOGN_LOWER,
     1543},
    {"the same, the bare king to move at the edge", "7k/8/5K2/8/8/8/8/2B2B2 b - - 0 1", RECOGN_NONE, 0},
    {"bishop pair, kings 3 apart, bare king to move: 975 + 600 - 48", "7k/8/4K3/8/8/8/8/2B2B2 b - - 0 1",
     RECOGN_UPPER, -1527},
    {"a bishop next to the bare king, its side to move", "6Bk/8/5K2/8/8/8/8/2B5 w - - 0 1", RECOGN_LOWER, 1543},
    {"a bishop next to the bare king, the king to move", "6Bk/8/5K2/8/8/8/8/2B5 b - - 0 1", RECOGN_NONE, 0},
    {"bishop pair, bare king in the centre: 975 + 600 - 96 - 32", "8/8/8/4k3/8/4K3/8/2B2B2 w - - 0 1",
     RECOGN_LOWER, 1447},

    {"h-pawn and light bishop, king g8", "6k1/8/8/7P/8/8/8/4KB2 w - - 0 1", RECOGN_EXACT, 0},
    {"h-pawn and dark bishop, king g8", "6k1/8/8/7P/8/8/8/2B1K3 w - - 0 1", RECOGN_NONE, 0},
    {"a-pawn and dark bishop, king b8", "1k6/8/8/P7/8/8/8/2B1K3 b - - 0 1", RECOGN_EXACT, 0},
    {"a-pawn and dark bishop, king far away", "8/8/8/P3k3/8/8/8/2B1K3 w - - 0 1", RECOGN_NONE, 0},
    {"bishop against a pawn, bishop side to move", "8/8/8/3k4/8/2p5/8/2B1K3 w - - 0 1", RECOGN_UPPER, 0},
    {"bishop against a pawn, pawn side to move", "8/8/8/3k4/8/2p5/8/2B1K3 b - - 0 1", RECOGN_LOWER, 0},
    {"bishop against a pawn, pawn side's king in a corner", "k7/8/8/8/8/2p5/8/2B1K3 w - - 0 1", RECOGN_NONE, 0},
    {"wrong bishop and a-pawn against a pawn, defender to move", "k7/8/8/P7/7p/8/8/2B1K3 b - - 0 1",
     RECOGN_LOWER, 0},
    {"the same, attacker to move", "k7/8/8/P7/7p/8/8/2B1K3 w - - 0 1", RECOGN_NONE, 0},

    {"Kd6 Pe5 against Kf7: key square d6 at once, 1175 + 100 - 96", "8/5k2/3K4/4P3/8/8/8/8 w - - 0 1",
     RECOGN_LOWER, 1179},
    {"the same, black to move", "8/5k2/3K4/4P3/8/8/8/8 b - - 0 1", RECOGN_UPPER, -1179},
    {"the bare king nearer the pawn", "8/8/8/8/8/2k5/4P3/7K w - - 0 1", RECOGN_LOWER, 0},
    {"the same, black to move", "8/8/8/8/8/2k5/4P3/7K b - - 0 1", RECOGN_UPPER, 0},
    {"a-pawn, king next to b7: 1175 + 100 - 128", "8/8/1K6/8/P7/8/8/6k1 w - - 0 1", RECOGN_LOWER, 1147},
    {"two pawns against the king", "8/8/8/4k3/8/8/3PP3/4K3 w - - 0 1", RECOGN_LOWER, 0},
    {"pawns on both sides, no race known", "8/8/4k3/4p3/4P3/4K3/8/8 w - - 0 1", RECOGN_NONE, 0},
    {"a2 outruns the king on h5: 100 + 200 + 800 - 4 * 5", "8/8/8/7k/8/8/P7/K7 w - - 0 1", RECOGN_LOWER, 1080,
     true},
    {"the same, the king to move", "8/8/8/7k/8/8/P7/K7 b - - 0 1", RECOGN_UPPER, -1080, true},
    {"the same, the king one step nearer: no race, key squares far", "8/8/8/6k1/8/8/P7/K7 b - - 0 1",
     RECOGN_UPPER, 0, true},
    {"Kd6 Pe5 against Kf7 with the pawn analysis: the king guards e8", "8/5k2/3K4/4P3/8/8/8/8 w - - 0 1",
     RECOGN_LOWER, 1179, true},
    {"passers on both sides race each other: nothing known", "8/p7/8/8/7k/8/7P/K7 w - - 0 1", RECOGN_NONE, 0,
     true},

    {"a knight each", "8/8/3k4/8/2n5/8/4N3/4K3 w - - 0 1", RECOGN_EXACT, 0},
    {"a knight each, a king in the corner", "k7/8/8/8/2n5/8/4N3/4K3 w - - 0 1", RECOGN_NONE, 0},
    {"knight against the bare king", "8/8/3k4/8/8/8/4N3/4K3 w - - 0 1", RECOGN_NONE, 0},
    {"two knights against the bare king", "8/8/3k4/8/8/8/4NN2/4K3 w - - 0 1", RECOGN_NONE, 0},
    {"knight against a pawn, king e4, knight side to move", "8/8/8/8/4k3/1p6/8/N3K3 w - - 0 1", RECOGN_UPPER, 0},
    {"the same, pawn side to move", "8/8/8/8/4k3/1p6/8/N3K3 b - - 0 1", RECOGN_LOWER, 0},
    {"knight against a pawn, the pawn side's king on the edge", "8/8/8/8/7k/1p6/8/N3K3 w - - 0 1", RECOGN_NONE,
     0},

    {"a bishop each", "8/8/3k4/8/2b5/8/4B3/4K3 w - - 0 1", RECOGN_EXACT, 0},
    {"a bishop each, a king in the corner", "7k/8/8/8/2b5/8/4B3/4K3 w - - 0 1", RECOGN_NONE, 0},
    {"bishop against knight, kings off the edges", "8/8/3k4/8/2n5/4K3/4B3/8 w - - 0 1", RECOGN_EXACT, 0},
    {"bishop against two knights", "8/8/3k4/8/2nn4/4K3/4B3/8 w - - 0 1", RECOGN_NONE, 0},
    {"bishop against knight, a king on the edge", "3k4/8/8/8/2n5/4K3/4B3/8 w - - 0 1", RECOGN_NONE, 0},
    {"KBNK, last piece next to the king: 700 + 600 - 48 - 128", "8/8/8/3k4/N2B4/8/8/4K3 w - - 0 1", RECOGN_LOWER,
     1124},
    {"KBNK, both pieces next to the king, the own king guards one", "8/8/8/3k4/2NB4/4K3/8/8 w - - 0 1",
     RECOGN_LOWER, 1124},
    {"KBNK, both pieces next to the king and unguarded: one is lost", "8/8/8/3k4/2NB4/8/8/4K3 w - - 0 1",
     RECOGN_NONE, 0},
    {"KBNK, the bare king forks both from c3", "8/8/5K2/8/3N4/2kB4/8/8 w - - 0 1", RECOGN_NONE, 0},
    {"KBNK, bare king to move", "8/8/8/3k4/N2B4/8/8/4K3 b - - 0 1", RECOGN_NONE, 0},
    {"KBNK, knight in the corner next to the king", "NB6/1k6/8/8/8/8/8/4K3 w - - 0 1", RECOGN_NONE, 0},
    {"KBNK, last piece away from the king", "8/8/8/3k4/2N4B/8/8/4K3 w - - 0 1", RECOGN_NONE, 0},

    {"rook against the bare king", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1", RECOGN_NONE, 0},
    {"bishop and pawn against bishop", "8/8/8/3kb3/8/8/1P6/2B1K3 w - - 0 1", RECOGN_NONE, 0},
    {"three bishops are three pieces too many", "8/8/8/4k3/8/8/8/1BBBK3 w - - 0 1", RECOGN_NONE, 0},
};

class Recognizers : public ::testing::Test {
 protected:
  // Runs before each TEST_F of this fixture, so each can be run alone. The RecognizerGeometry
  // tests are plain TESTs and do not go through it.
  void SetUp() override { EnsureEngineTables(); }
};

TEST_F(Recognizers, ScoresAndBoundsByMaterial) {
  for (const CASE& c : g_Cases) {
    const ANSWER a = Recognize(c.szFen, c.fEvaluated);
    EXPECT_STREQ(KindName(a.uKind), KindName(c.uKind)) << c.szWhat << ": " << c.szFen;
    // A declined position has no score to check; the 0 in such a row only fills the field.
    if (c.uKind != RECOGN_NONE) {
      EXPECT_EQ(a.iScore, c.iScore) << c.szWhat << ": " << c.szFen;
    }
  }
}

// The same position with the colours exchanged gets the same answer for
// its side to move.
TEST_F(Recognizers, EveryAnswerIsColourSymmetric) {
  for (const CASE& c : g_Cases) {
    const std::string sMirror = MirroredFen(c.szFen);
    const ANSWER a = Recognize(c.szFen, c.fEvaluated);
    const ANSWER m = Recognize(sMirror, c.fEvaluated);
    EXPECT_EQ(m.uKind, a.uKind) << c.szWhat << ": " << sMirror;
    // The sign is not flipped for the mirror: exchanging the colours also exchanges the side to
    // move, and the score belongs to that side.
    EXPECT_EQ(m.iScore, a.iScore) << c.szWhat << ": " << sMirror;
  }
}

// A class is served for white mask W and black mask B exactly when it is
// served for B and W, and only through a recognizer that exists.
TEST_F(Recognizers, TheMasksAreSymmetricAndPointAtRecognizers) {
  // Goes through all ordered pairs, so each pair of different masks is met from both sides.
  for (ULONG w = 0; w < MATERIAL_MASKS; w++) {
    for (ULONG b = 0; b < MATERIAL_MASKS; b++) {
      // The row is one side's mask and the bit number the other's. For w = 1 and b = 2 this reads
      // bit 2 of row 1, and the next check compares it with bit 1 of row 2.
      const bool fServed = (g_RecognizerMask[w] >> b) & 1;
      EXPECT_EQ(fServed, ((g_RecognizerMask[b] >> w) & 1) != 0) << w << " " << b;
      // A set bit promises a recognizer, so its table slot must be filled. A clear bit asks
      // nothing of the slot.
      if (fServed) {
        EXPECT_NE(g_RecognizerTable[MaterialClass(w, b)], nullptr) << w << " " << b;
      }
    }
  }
}

// In the rows, the key square of a white pawn on e2 or e4 lies two ranks ahead, and on e5 or e7
// one rank ahead; Black's rows mirror this. For a rook pawn it is b7 or g7 (b2 or g2 for Black),
// whatever rank the pawn is on. A pawn on its own first rank, where none can stand, gives
// ILLEGAL_COORD.
TEST(RecognizerGeometry, KeySquares) {
  struct KEY_CASE {
    ULONG uColor;
    COOR cPawn, cKey;
  } rgCases[] = {
      {WHITE, E2, E4}, {WHITE, E4, E6}, {WHITE, E5, E6}, {WHITE, E7, E8}, {WHITE, A3, B7},
      {WHITE, H6, G7}, {BLACK, E7, E5}, {BLACK, E5, E3}, {BLACK, E4, E3}, {BLACK, E2, E1},
      {BLACK, A6, B2}, {BLACK, H7, G2}, {WHITE, E1, ILLEGAL_COORD}, {BLACK, E8, ILLEGAL_COORD},
  };
  for (const KEY_CASE& c : rgCases) {
    EXPECT_EQ(KeySquare(c.uColor, c.cPawn), c.cKey) << c.uColor << " " << c.cPawn;
  }
}

// The expected values are king steps to the nearest corner: the larger of the distances to the
// nearest side edge and to the nearest end rank. So c7, two files and one rank away from a8, gives
// 2, not 3.
TEST(RecognizerGeometry, CornerDistance) {
  EXPECT_EQ(CornerDistance(A1), 0u);
  EXPECT_EQ(CornerDistance(H8), 0u);
  EXPECT_EQ(CornerDistance(A8), 0u);
  EXPECT_EQ(CornerDistance(H1), 0u);
  EXPECT_EQ(CornerDistance(B2), 1u);
  // On the edge but still 3 from a1: being at the edge does not by itself make the distance small.
  EXPECT_EQ(CornerDistance(A4), 3u);
  EXPECT_EQ(CornerDistance(C7), 2u);
  EXPECT_EQ(CornerDistance(E4), 3u);
}

}  // namespace
