// Invariants every evaluation term must keep, checked over every position
// of the suites in tests/data: colour symmetry, and a score that depends on
// the position alone, whatever was evaluated before in the context.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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
