// Perft counts against the published counts of the suite, at every depth
// whose count is within the run's node limit.
#include <gtest/gtest.h>

#include "movegen/perft.h"
#include "position/fen.h"
#include "support/engine_tables.h"
#include "support/perft_suite.h"
#include "support/position_helpers.h"
#include "support/positions.h"

namespace {

class PerftSuite : public ::testing::TestWithParam<PERFT_LINE> {
 protected:
  void SetUp() override { EnsureEngineTables(); }
};

TEST_P(PerftSuite, CountsMatchPublishedValues) {
  const PERFT_LINE& line = GetParam();
  POSITION pos;
  ASSERT_EQ(FenToPosition(&pos, line.sFen.c_str()), TRUE) << line.sFen;
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  const UINT64 u64Limit = PerftNodeLimit();
  ULONG uRun = 0;
  for (ULONG uDepth = 1; uDepth < line.rgCount.size(); uDepth++) {
    const UINT64 u64Expected = line.rgCount[uDepth];
    if (u64Expected == 0 || (u64Limit != 0 && u64Expected > u64Limit)) continue;
    InitializeLightweightSearcherContext(&pos, ctx.get());
    PERFT_COUNTS counts{};
    PerftCount(ctx.get(), uDepth, &counts);
    EXPECT_EQ(counts.u64Leaves, u64Expected) << "line " << line.iLine << " depth " << uDepth << ": " << line.sFen;
    EXPECT_EQ(ctx->uPly, 0u);
    uRun++;
  }
  ASSERT_GT(line.rgCount.size(), 1u) << "line " << line.iLine << " has no count";
  if (uRun == 0) GTEST_SKIP() << "every count of line " << line.iLine << " is above the node limit";
}

}  // namespace

void PrintTo(const PERFT_LINE& line, std::ostream* pOut) { *pOut << "line " << line.iLine << ": " << line.sFen; }

namespace {

std::string LineName(const ::testing::TestParamInfo<PERFT_LINE>& info) {
  return "line" + std::to_string(info.param.iLine);
}

INSTANTIATE_TEST_SUITE_P(Suite, PerftSuite, ::testing::ValuesIn(LoadPerftSuite(PerftSuitePath())), LineName);

// En passant as the answer to a check (onto the checking line, toward
// either side, with the capturer pinned in the last one) and the colour
// mirror of each: counts confirmed with an independent engine.
TEST(PerftEnPassantEvasions, CountsOfPositionsAndTheirMirrors) {
  EnsureEngineTables();
  const struct {
    const char* szFen;
    UINT64 rgCount[5];  // depths 1..4, [0] unused
  } cases[] = {
      {"8/8/7k/8/3pP3/8/8/K1B5 b - e3 0 1", {0, 5, 51, 301, 3390}},
      {"8/8/1k6/8/4Pp2/8/8/K5B1 b - e3 0 1", {0, 7, 72, 465, 5618}},
      {"8/8/8/8/3pP3/k6R/8/K7 b - e3 0 1", {0, 4, 60, 289, 4593}},
      {"8/8/5B2/8/3pP3/2k4R/8/K7 b - e3 0 1", {0, 4, 102, 560, 13183}},
  };
  for (const auto& c : cases) {
    POSITION pos;
    ASSERT_EQ(FenToPosition(&pos, c.szFen), TRUE) << c.szFen;
    for (const POSITION& p : {pos, MirrorPosition(pos)}) {
      SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
      for (ULONG uDepth = 1; uDepth <= 4; uDepth++) {
        InitializeLightweightSearcherContext(&p, ctx.get());
        PERFT_COUNTS counts{};
        PerftCount(ctx.get(), uDepth, &counts);
        EXPECT_EQ(counts.u64Leaves, c.rgCount[uDepth]) << PositionToFenString(&p) << " depth " << uDepth;
      }
    }
  }
}

// A count asks the installed poll every PERFT_POLL_INTERVAL generations and
// stops at once when it answers TRUE, leaving the context where it began.
FLAG g_fStopAtPoll = FALSE;
ULONG g_uPolls = 0;
FLAG CountingPerftPoll() {
  g_uPolls++;
  return g_fStopAtPoll;
}

TEST(PerftPoll, AskedAtItsIntervalAndStopsTheCount) {
  EnsureEngineTables();
  POSITION pos;
  ASSERT_EQ(FenToPosition(&pos, "4k3/8/8/8/8/8/8/4K2R w K - 0 1"), TRUE);
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  SetPerftInputPoll(CountingPerftPoll);
  g_uPolls = 0;
  g_fStopAtPoll = FALSE;
  InitializeLightweightSearcherContext(&pos, ctx.get());
  PERFT_COUNTS full{};
  PerftCount(ctx.get(), 6, &full);
  EXPECT_EQ(full.u64Leaves, 764643u) << "a poll that lets it go on changes nothing";
  EXPECT_EQ(full.fStopped, FALSE);
  EXPECT_EQ(g_uPolls, full.u64Generates / PERFT_POLL_INTERVAL);

  g_uPolls = 0;
  g_fStopAtPoll = TRUE;
  InitializeLightweightSearcherContext(&pos, ctx.get());
  PERFT_COUNTS stopped{};
  PerftCount(ctx.get(), 6, &stopped);
  SetPerftInputPoll(nullptr);
  EXPECT_EQ(stopped.fStopped, TRUE);
  EXPECT_EQ(g_uPolls, 1u);
  EXPECT_EQ(stopped.u64Generates, PERFT_POLL_INTERVAL);
  EXPECT_LT(stopped.u64Leaves, full.u64Leaves);
  EXPECT_EQ(ctx->uPly, 0u);
  // Back as it was (the piece lists may be in another order).
  EXPECT_EQ(PositionToFenString(&ctx->sPosition), PositionToFenString(&pos));
  EXPECT_EQ(ctx->sPosition.u64NonPawnSig, pos.u64NonPawnSig);
  EXPECT_EQ(DescribeInconsistency(ctx->sPosition), "");
}

TEST(PerftSuiteFile, HasEveryLine) {
  // The copy in tests/data holds 163 positions; another suite given by
  // BRENVIK_PERFT_SUITE only has to be non-empty.
  const auto lines = LoadPerftSuite(PerftSuitePath());
  if (getenv("BRENVIK_PERFT_SUITE") == nullptr) {
    EXPECT_EQ(lines.size(), 163u);
  } else {
    EXPECT_FALSE(lines.empty());
  }
}

}  // namespace
