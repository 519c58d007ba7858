// A stopped search leaves no trace: stopped at any node, the hash table,
// the history and cutoff statistics and the searcher's killers are exactly
// what they were when that node was entered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "search/fixed.h"
#include "search/hash.h"
#include "search/history.h"
#include "search/search.h"
#include "search/timer.h"
#include "support/positions.h"
#include "support/search_helpers.h"

namespace {

// Digests of the tables a search may write.
struct TABLE_DIGESTS {
  UINT64 u64Hash;
  UINT64 u64History;
  UINT64 u64Killers;
  bool operator==(const TABLE_DIGESTS&) const = default;
};

UINT64 Digest(const void* pData, size_t uBytes, UINT64 u64 = 14695981039346656037ull) {
  const unsigned char* p = static_cast<const unsigned char*>(pData);
  for (size_t i = 0; i < uBytes; i++) u64 = (u64 ^ p[i]) * 1099511628211ull;
  return u64;
}

TABLE_DIGESTS TakeDigests(const SEARCHER_THREAD_CONTEXT* ctx) {
  TABLE_DIGESTS d{};
  d.u64Hash = Digest(g_pHashTable, static_cast<size_t>(g_uHashTableBytes));
  d.u64History = 14695981039346656037ull;
  for (const auto& rgRow : g_HistoryTable) {
    for (const auto& uCell : rgRow) {
      const ULONG u = uCell.load();
      d.u64History = Digest(&u, sizeof(u), d.u64History);
    }
  }
  for (const auto& rgHalf : g_CutoffStats) {
    for (const CUTOFF_STATS& s : rgHalf) {
      const uint16_t u[2] = {s.uCutoffs.load(), s.uTries.load()};
      d.u64History = Digest(u, sizeof(u), d.u64History);
    }
  }
  d.u64Killers = Digest(ctx->mvKiller, sizeof(ctx->mvKiller));
  d.u64Killers = Digest(ctx->mvEvasionKiller, sizeof(ctx->mvEvasionKiller), d.u64Killers);
  d.u64Killers = Digest(ctx->mvNullThreat, sizeof(ctx->mvNullThreat), d.u64Killers);
  return d;
}

// Where a stop is most likely to be mishandled: the first node of a
// null-move search, of a null-move verification and of an internal
// iterative deepening search, whose callers use the value they get back.
enum NODE_KIND { ORDINARY_NODE, AFTER_NULL_MOVE, IN_VERIFICATION, IN_IID, NODE_KINDS };

NODE_KIND KindOf(const SEARCHER_THREAD_CONTEXT* ctx) {
  if (ctx->sPlyInfo[ctx->uPly - 1].mv.IsNull()) return AFTER_NULL_MOVE;
  if (!ctx->fVerifyNullMove) return IN_VERIFICATION;
  if (ctx->fSkipNullMove) return IN_IID;
  return ORDINARY_NODE;
}

// The timer's input poll runs at every node (check mask 0): it counts the
// nodes and their kinds and, at chosen nodes, takes digests or stops the
// search, as a "?" from the interface would.
struct POLL_STATE {
  const SEARCHER_THREAD_CONTEXT* pCtx = nullptr;
  ULONG uPolls = 0;
  std::vector<ULONG> rgKinds[NODE_KINDS];     // the nodes of each kind
  ULONG uStopAt = 0;                          // 0: never
  std::map<ULONG, TABLE_DIGESTS>* pDigests = nullptr;  // taken at these nodes
};
POLL_STATE g_Poll;

void CountingPoll() {
  const ULONG u = ++g_Poll.uPolls;
  g_Poll.rgKinds[KindOf(g_Poll.pCtx)].push_back(u);
  if (g_Poll.pDigests) {
    auto it = g_Poll.pDigests->find(u);
    if (it != g_Poll.pDigests->end()) it->second = TakeDigests(g_Poll.pCtx);
  }
  if (u == g_Poll.uStopAt) SetTimerFlag(TIMER_STOP);
}

// Searches pos from cleared tables with the poll installed.
void RunSearch(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth) {
  ResetSearchTables(4096);
  SetUntimedSearchTimer(0);
  SetSearchInputPoll(CountingPoll);
  g_Poll.pCtx = ctx;
  g_Poll.uPolls = 0;
  SearchPosition(ctx, pos, uDepth);
  SetSearchInputPoll(nullptr);
}

TEST(StoppedSearch, LeavesTheTablesAsTheyWereWhenTheStopCame) {
  struct CASE {
    const char* szFen;
    ULONG uDepth;
  } cases[] = {
      // Middlegame with threats against both kings.
      {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1", 4},
      // Mate threats found by the null move.
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 3},
      // King, rook and knight against king and rook: null moves verified.
      {"7r/5k2/8/3R4/8/2N5/8/4K3 w - - 0 1", 4},
  };
  // Stop points per kind of node (fewer under the sanitizers).
  const size_t uPerKind = getenv("BRENVIK_SANITIZED") ? 6 : 12;
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFen);
    const POSITION pos = PositionFromFen(c.szFen);

    // The whole search once to find the nodes of each kind, then again
    // taking digests at the chosen ones.
    g_Poll = POLL_STATE{};
    RunSearch(ctx.get(), pos, c.uDepth);
    const ULONG uTotal = g_Poll.uPolls;
    ASSERT_GT(uTotal, 1000u);
    std::map<ULONG, TABLE_DIGESTS> digests;
    for (const std::vector<ULONG>& nodes : g_Poll.rgKinds) {
      const size_t uStride = nodes.size() / uPerKind + 1;
      for (size_t i = 0; i < nodes.size(); i += uStride) digests[nodes[i]] = TABLE_DIGESTS{};
    }
    g_Poll = POLL_STATE{};
    g_Poll.pDigests = &digests;
    RunSearch(ctx.get(), pos, c.uDepth);
    ASSERT_EQ(g_Poll.uPolls, uTotal) << "the search is not repeatable";

    // Stopped at each of those nodes, the search changes nothing more.
    for (const auto& [uStopAt, expected] : digests) {
      g_Poll = POLL_STATE{};
      g_Poll.uStopAt = uStopAt;
      RunSearch(ctx.get(), pos, c.uDepth);
      const TABLE_DIGESTS after = TakeDigests(ctx.get());
      EXPECT_EQ(after.u64Hash, expected.u64Hash) << "hash table, stopped at node " << uStopAt;
      EXPECT_EQ(after.u64History, expected.u64History) << "history, stopped at node " << uStopAt;
      EXPECT_EQ(after.u64Killers, expected.u64Killers) << "killers, stopped at node " << uStopAt;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
