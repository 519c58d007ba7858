// The fixed-depth search over every position of the suites in tests/data,
// and the deepest lines the search can make: every result is a legal move
// with a line that replays legally, and the sanitizers see no access
// outside the context on long check sequences and king-and-queen endings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/fixed.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/search.h"
#include "search/tables.h"
#include "support/epd.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

TEST(SearchSuites, BestMoveIsLegalAndTheLineReplays) {
  const std::vector<std::string> fens = ReadAllSuitePositions();
  ASSERT_GT(fens.size(), 700u);
  // Under the sanitizers every fourth position.
  const size_t uStep = getenv("BRENVIK_SANITIZED") ? 4 : 1;
  SEARCHER_CONTEXT_PTR ctx = ContextFor(PositionFromFen(fens[0]));
  ResetSearchTables();
  for (size_t i = 0; i < fens.size(); i += uStep) {
    SCOPED_TRACE(fens[i]);
    const POSITION pos = PositionFromFen(fens[i]);
    const SEARCH_OUTCOME outcome = SearchPositionAgain(ctx.get(), pos, 3);
    ASSERT_FALSE(outcome.line.empty());
    EXPECT_TRUE(IsLegalIn(pos, outcome.line[0]));
    EXPECT_EQ(outcome.sBest, MoveToCoordinate(outcome.line[0]).sz);
    EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
    EXPECT_GE(outcome.iScore, -INFINITY_SCORE);
    EXPECT_LE(outcome.iScore, INFINITY_SCORE);
  }
}

// Lines that reach far beyond the nominal depth: checks are extended, and
// in these endings nearly every move of the stronger side checks or
// threatens mate; with queens on both sides the quiescence search runs
// into its depth limit.
TEST(SearchSuites, DeepLinesReplayLegally) {
  struct CASE {
    const char* szFen;
    ULONG uDepth;
  } cases[] = {
      {"8/8/8/3k4/8/8/8/4K2Q w - - 0 1", 8},        // king and queen against king
      {"8/8/8/4k3/8/8/1Q6/1Q2K3 w - - 0 1", 9},     // two queens against a king
      {"8/8/2k5/8/4q3/8/3Q4/3K4 w - - 0 1", 7},     // queen against queen
      {"8/p5pq/8/p2N3p/k2P3P/8/KP3PB1/8 w - - 0 1", 7},  // a perpetual check
  };
  const bool fSanitized = getenv("BRENVIK_SANITIZED") != nullptr;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFen);
    const POSITION pos = PositionFromFen(c.szFen);
    ResetSearchTables();
    const SEARCH_OUTCOME outcome = SearchPosition(pos, fSanitized ? c.uDepth - 2 : c.uDepth);
    ASSERT_FALSE(outcome.line.empty());
    EXPECT_EQ(DescribeIllegalLine(pos, outcome.line), "");
  }
}

// A search started a few plies above the last ply of the context: its
// lines of captures and checks run into the last ply, where a node answers
// with its evaluation, and nothing past the last ply record is touched.
TEST(SearchSuites, NodesAtTheLastPlyAnswerWithTheirEvaluation) {
  ResetSearchTables();
  const POSITION pos = PositionFromFen("r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1");
  SEARCHER_CONTEXT_PTR ctx = ContextFor(pos);
  // The line above is made of quiet moves that repeat nothing.
  constexpr ULONG START_PLY = LAST_SEARCH_PLY - 5;
  ctx->uPly = START_PLY;
  for (ULONG p = 0; p < START_PLY; p++) ctx->sPlyInfo[p].u64Sig = p + 1;
  ctx->sMoveStack.uBegin[START_PLY] = 0;
  SetIterationTables(16);
  ctx->fVerifyNullMove = TRUE;

  constexpr MOVE SENTINEL{0x0BADC0DE};
  ctx->sPlyInfo[LAST_SEARCH_PLY].mvBest = SENTINEL;
  PLY_INFO sBeyond;
  memset(static_cast<void*>(&sBeyond), 0xA5, sizeof(sBeyond));
  ctx->sPlyInfo[MAX_PLY_PER_SEARCH] = sBeyond;

  const SCORE iScore = Search(ctx.get(), -INFINITY_SCORE, INFINITY_SCORE, 5 * ONE_PLY);
  EXPECT_GT(iScore, -INFINITY_SCORE);
  EXPECT_LT(iScore, INFINITY_SCORE);
  EXPECT_EQ(ctx->uPly, START_PLY);
  EXPECT_EQ(PositionSig(&ctx->sPosition), PositionSig(&pos));
  EXPECT_NE(ctx->sPlyInfo[LAST_SEARCH_PLY].mvBest, SENTINEL) << "no node reached the last ply";
  EXPECT_EQ(memcmp(&ctx->sPlyInfo[MAX_PLY_PER_SEARCH], &sBeyond, sizeof(sBeyond)), 0);
}

}  // namespace
