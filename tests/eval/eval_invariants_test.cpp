// Invariants every evaluation term must keep, checked over every position
// of the suites in tests/data: colour symmetry, and a score that depends on
// the position alone, whatever was evaluated before in the context.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "eval/dna.h"
#include "eval/eval.h"
#include "base/platform.h"
#include "support/epd.h"
#include "support/eval_checks.h"
#include "support/positions.h"

namespace {

const std::vector<std::string>& Suite() {
  static const std::vector<std::string> s_positions = ReadAllSuitePositions();
  return s_positions;
}

TEST(EvalInvariants, SuitesAreThere) {
  EXPECT_GT(Suite().size(), 700u);
}

TEST(EvalInvariants, MirroredFenSwapsTheColours) {
  EXPECT_EQ(MirroredFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQk - 0 1"),
            "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b Kkq - 0 1");
  EXPECT_EQ(MirroredFen("8/8/8/8/4Pp2/8/8/4K2k b - e3"), "4k2K/8/8/4pP2/8/8/8/8 w - e6");
}

TEST(EvalInvariants, ColourSymmetry) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  for (const std::string& sFen : Suite()) EXPECT_TRUE(EvalIsColourSymmetric(ctx.get(), sFen));
}

// Whether every position of the suite evaluates like its colour mirror
// with the current values.
bool SuiteIsColourSymmetric() {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  for (const std::string& sFen : Suite()) {
    if (!EvalIsColourSymmetric(ctx.get(), sFen)) return false;
  }
  return true;
}

// The values in use when the test began come back when it ends.
struct DNA_RESTORE {
  const DNA_VALUES saved = CurrentDnaValues();
  ~DNA_RESTORE() { SetDnaValues(saved); }
};

// Any values at all, so long as each value equals its mirror partner,
// score a position and its mirror alike: the pairs are the only ties the
// evaluation needs (a tuner may move everything else freely).
TEST(EvalInvariants, ColourSymmetryHoldsForAnyValuesThatKeepTheMirrorPairs) {
  const DNA_RESTORE restore;
  std::mt19937 random(2027);
  for (int iRound = 0; iRound < 2; iRound++) {
    DNA_VALUES values = restore.saved;
    std::uniform_int_distribution<INT> noise(-12, 12);
    for (ULONG i = 0; i < DNA_VALUE_COUNT; i++) {
      const ULONG j = DnaMirrorIndex(i);
      if (j >= i) values[i] += noise(random);
      if (j < i) values[i] = values[j];
    }
    SetDnaValues(values);
    EXPECT_TRUE(SuiteIsColourSymmetric()) << "round " << iRound;
  }
}

// And each kind of pair is real: one value apart from its partner makes
// some position of the suite score otherwise than its mirror.
TEST(EvalInvariants, AValueApartFromItsMirrorPartnerBreaksTheSymmetry) {
  const struct {
    const char* szTable;
    ULONG uOffset;
  } cases[] = {
      {"g_iKnightPsq", 0x55},            // a knight on f3 (not f6)
      {"g_iPawnPsq", 0x44},              // a pawn on e4 (not e5)
      {"g_iPassedPawn", 9 + 5},          // a white passer on rank 5 (not a black one on rank 4)
      {"g_iKingExposure", 128 + 0x76},   // a white king on g1 (not a black one on g8)
  };
  const DNA_RESTORE restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.szTable);
    ULONG uFirst = 0;
    const DNA_DESCRIPTOR* pTable = nullptr;
    for (const DNA_DESCRIPTOR& d : g_DnaDescriptors) {
      if (std::string(d.szName) == c.szTable) {
        pTable = &d;
        break;
      }
      uFirst += d.uCount;
    }
    ASSERT_NE(pTable, nullptr);
    const ULONG uIndex = uFirst + c.uOffset;
    ASSERT_NE(DnaMirrorIndex(uIndex), uIndex);
    DNA_VALUES values = restore.saved;
    values[uIndex] += 40;
    SetDnaValues(values);
    EXPECT_FALSE(SuiteIsColourSymmetric());
    values[DnaMirrorIndex(uIndex)] += 40;
    SetDnaValues(values);
    EXPECT_TRUE(SuiteIsColourSymmetric()) << "with its partner moved too";
  }
}

// Full-window scores of the suite, evaluated in the given order in ctx.
std::vector<SCORE> ScoresInOrder(SEARCHER_THREAD_CONTEXT* ctx, const std::vector<size_t>& order) {
  std::vector<SCORE> scores(Suite().size());
  for (size_t i : order) {
    const POSITION pos = PositionFromFen(Suite()[i]);
    ReInitializeSearcherContext(&pos, ctx);
    scores[i] = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  }
  return scores;
}

TEST(EvalInvariants, ScoresDoNotDependOnWhatWasEvaluatedBefore) {
  std::vector<size_t> order(Suite().size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;

  SEARCHER_CONTEXT_PTR fresh = NewSearcherContext();
  InitializeSearcherContext(nullptr, fresh.get());
  const std::vector<SCORE> reference = ScoresInOrder(fresh.get(), order);

  // Reversed, in another fresh context.
  std::vector<size_t> reversed(order.rbegin(), order.rend());
  SEARCHER_CONTEXT_PTR other = NewSearcherContext();
  InitializeSearcherContext(nullptr, other.get());
  EXPECT_EQ(ScoresInOrder(other.get(), reversed), reference);

  // Shuffled, in the used context, after narrow-window evaluations of
  // other positions (lazy returns, shifted margins) and with the
  // evaluation hash emptied, so that the pawn hash alone carries over.
  std::mt19937 random(12345);
  std::shuffle(order.begin(), order.end(), random);
  for (size_t k = 0; k < order.size(); k++) {
    const POSITION disturb = PositionFromFen(Suite()[order[(k + 7) % order.size()]]);
    ReInitializeSearcherContext(&disturb, other.get());
    Eval(other.get(), 5000, 5001);
    Eval(other.get(), -3, -2);
  }
  SystemZeroMemory(other->rgEvalHash, sizeof(other->rgEvalHash));
  EXPECT_EQ(ScoresInOrder(other.get(), order), reference);

  // And once more with every entry warm: the hash hits give the same.
  EXPECT_EQ(ScoresInOrder(other.get(), order), reference);
  EXPECT_EQ(other->sCounters.u64EvalHashHits, 1u) << "the last one came from the hash";
}

}  // namespace
