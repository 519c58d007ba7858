// The engine's signature: the node counts of fixed-depth searches with one
// thread from cleared tables.  They change whenever the search, the move
// ordering, the generator's move order or the evaluation changes; such a
// change is meant to be deliberate, and then the counts here are pinned
// anew (and quoted in the commit that changes them).
#include <gtest/gtest.h>

#include "search/fixed.h"
#include "search/helpers.h"
#include "support/parallel_helpers.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

struct SIGNATURE_CASE {
  const char* szFen;
  ULONG uDepth;
  UINT64 u64Nodes;
  const char* szBest;
};
const SIGNATURE_CASE g_Signature[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7, 76691, "g1f3"},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 0", 5, 9436, "e5e6"},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 0", 7, 32534, "f4f5"},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 0", 6, 23552, "d7f5"},
    // King, rook and knight against king and rook: null moves verified.
    {"7r/5k2/8/3R4/8/2N5/8/4K3 w - - 0 1", 5, 21710, "e1d2"},
};

TEST(SearchSignature, NodeCountsOfFixedDepthSearches) {
  for (const SIGNATURE_CASE& c : g_Signature) {
    SCOPED_TRACE(c.szFen);
    const POSITION pos = PositionFromFen(c.szFen);
    ResetSearchTables();
    const SEARCH_OUTCOME first = SearchPosition(pos, c.uDepth);
    EXPECT_EQ(first.u64Nodes, c.u64Nodes);
    EXPECT_EQ(first.sBest, c.szBest);
    // The same again after the tables are cleared, in a context that has
    // searched before.
    ResetSearchTables();
    SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
    SearchPosition(ctx.get(), PositionFromFen("8/8/8/2k5/8/8/8/3QK3 w - - 0 1"), 4);
    ResetSearchTables();
    const SEARCH_OUTCOME again = SearchPosition(ctx.get(), pos, c.uDepth);
    EXPECT_EQ(again.u64Nodes, first.u64Nodes);
    EXPECT_EQ(again.iScore, first.iScore);
    EXPECT_EQ(again.line, first.line);
  }
}

// The parallel search with one thread is the serial search: no helper, no
// split.  With four threads and every split declined (no split point to
// be had) it is the serial search too: a declined split changes nothing.
TEST(SearchSignature, TheParallelSearchWithoutSplitsIsTheSerialSearch) {
  ForEachSerialSetting([] {
    ResetHelperStatistics();
    for (const SIGNATURE_CASE& c : g_Signature) {
      SCOPED_TRACE(c.szFen);
      ResetSearchTables();
      SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
      const SEARCH_OUTCOME outcome = SearchPosition(ctx.get(), PositionFromFen(c.szFen), c.uDepth);
      EXPECT_EQ(outcome.u64Nodes, c.u64Nodes);
      EXPECT_EQ(outcome.sBest, c.szBest);
      EXPECT_EQ(ctx->sCounters.uSplits, 0u);
    }
    for (ULONG i = 0; i < HelperThreadCount(); i++) EXPECT_EQ(HelperBusyPercent(i), 0.0) << "helper " << i;
  });
}

}  // namespace
