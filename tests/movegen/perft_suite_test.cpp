// Perft counts against the published counts of the suite, at every depth
// whose count is within the run's node limit.
#include <gtest/gtest.h>

#include "movegen/perft.h"
#include "position/fen.h"
#include "support/engine_tables.h"
#include "support/perft_suite.h"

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
