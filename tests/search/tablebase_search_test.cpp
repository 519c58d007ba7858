// Searches of positions the tablebases know, on Debian's 3-men tables:
// the score is the exact mate distance counted from the root, the line
// ends in the tables' marker, and without the tables the same search
// sees no mate.  Skipped when the library or the tables are missing.
#include <gtest/gtest.h>

#include <string>

#include "search/search.h"
#include "search/tablebase.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/tablebase_fixture.h"

namespace {

class TablebaseSearch : public DEBIAN_TABLEBASES_TEST {
 protected:
  SEARCH_OUTCOME Searched(const char* szFen, ULONG uDepth) {
    ResetSearchTables();
    return SearchPosition(m_ctx.get(), PositionFromFen(szFen), uDepth);
  }
};

TEST_F(TablebaseSearch, ScoresTheExactMateDistanceFromTheRoot) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iScore;
  } rgCases[] = {
      {"KRK, white mates in 19 plies", "8/8/8/8/8/4k3/8/4K2R w - - 0 1", 32767 - 19},
      {"KRK, black to move is mated in 28 plies", "8/8/8/8/8/4k3/8/4K2R b - - 0 1", 28 - 32767},
      {"KRK with the colours exchanged", "4k2r/8/4K3/8/8/8/8/8 b - - 0 1", 32767 - 19},
      {"KQK, white mates in 17 plies", "8/8/3k4/8/8/8/8/KQ6 w - - 0 1", 32767 - 17},
  };
  for (const CASE& c : rgCases) {
    for (ULONG uDepth : {2u, 5u}) {
      const SEARCH_OUTCOME outcome = Searched(c.szFen, uDepth);
      EXPECT_EQ(outcome.iScore, c.iScore) << c.szWhat << ", depth " << uDepth;
      EXPECT_EQ(outcome.mvEnd, RECOGNMOVE) << c.szWhat << ": the line ends in the tables' marker";
      EXPECT_EQ(DescribeIllegalLine(PositionFromFen(c.szFen), outcome.line), "") << c.szWhat;
      EXPECT_GT(m_ctx->sCounters.uTablebaseHits, 0u) << c.szWhat;
    }
  }
}

// The tables are asked only in the first half of an iteration's depth, so
// a one-ply search asks nothing; without the tables the searches above see
// no mate at these depths.
TEST_F(TablebaseSearch, WithoutTheTablesNoMateIsSeen) {
  const char* szKrk = "8/8/8/8/8/4k3/8/4K2R w - - 0 1";
  const SEARCH_OUTCOME shallow = Searched(szKrk, 1);
  EXPECT_EQ(m_ctx->sCounters.uTablebaseProbes, 0u);
  EXPECT_LT(shallow.iScore, NMATE);
  ASSERT_EQ(UseTablebasePath(""), 0);
  for (const char* szFen : {szKrk, "8/8/3k4/8/8/8/8/KQ6 w - - 0 1"}) {
    const SEARCH_OUTCOME outcome = Searched(szFen, 5);
    EXPECT_LT(outcome.iScore, NMATE) << szFen;
    EXPECT_GT(outcome.iScore, 0) << szFen;
    EXPECT_EQ(m_ctx->sCounters.uTablebaseProbes, 0u) << szFen;
  }
}

// A knight ahead is no win: the tables' draw reaches the root.
TEST_F(TablebaseSearch, ADrawnEndingScoresZero) {
  const SEARCH_OUTCOME outcome = Searched("8/8/8/4k3/8/8/8/2N1K3 w - - 0 1", 4);
  EXPECT_EQ(outcome.iScore, 0);
  ASSERT_EQ(UseTablebasePath(""), 0);
  EXPECT_GT(Searched("8/8/8/4k3/8/8/8/2N1K3 w - - 0 1", 4).iScore, 100) << "the evaluation alone counts the knight";
}

}  // namespace
