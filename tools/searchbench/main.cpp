// Nodes per second of fixed-depth searches on the benchmark's six
// positions (make bench-search), the ones bench searches as moves of a game.
//
//     searchbench              each position at its benchmark depth
//     searchbench N            each position at depth N instead
//     searchbench N FEN        one position at depth N
//     searchbench N FEN PATH   the same with the tablebases of PATH ("-" for none)
//
// The engine's default settings (the hash table's size and the tablebase
// path among them); every
// position is searched from cleared tables (hash table, history and cutoff
// statistics, threat table, a fresh context), with one thread and no time
// limit, so the node counts are the same on every run.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "frame/bench.h"
#include "position/fen.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "support/engine_tables.h"
#include "support/timed_search.h"

namespace {

// The one-position form also prints the principal variation.
bool g_fPrintLine = false;

// Searches one position; returns its nodes and adds its seconds.
UINT64 SearchOne(SEARCHER_THREAD_CONTEXT* ctx, const char* szFen, ULONG uDepth, double* pdSeconds) {
  POSITION pos;
  if (!FenToPosition(&pos, szFen)) {
    fprintf(stderr, "searchbench: bad FEN: %s\n", szFen);
    exit(1);
  }
  SCORE iScore;
  const double dSeconds = TimedSearchFromClearedTables(ctx, pos, uDepth, &iScore);
  *pdSeconds += dSeconds;
  const UINT64 u64Nodes = ctx->sCounters.u64Nodes;
  const MOVE_TEXT sMove = MoveToCoordinate(ctx->mvRootBest);
  printf("  depth %2u  %-6s %6d  %12" PRIu64 " nodes  %7.2f s  %10.0f nodes/sec\n", uDepth,
         sMove.sz[0] ? sMove.sz : "-", iScore, u64Nodes, dSeconds, static_cast<double>(u64Nodes) / dSeconds);
  if (g_fPrintLine) {
    printf("   ");
    const MOVE* pPV = ctx->sPlyInfo[0].PV;
    for (ULONG i = 0; i < MAX_PLY_PER_SEARCH && !pPV[i].IsNull(); i++) {
      const MOVE_TEXT sText = MoveToCoordinate(pPV[i]);
      const char* sz = IsPvMarker(pPV[i]) ? (pPV[i] == HASHMOVE ? "<TT>" : pPV[i] == DRAWMOVE ? "<=>" : "<REC>")
                                          : sText.sz;
      printf(" %s", sz[0] ? sz : "?");
      if (IsPvMarker(pPV[i])) break;
    }
    printf("\n");
  }
  return u64Nodes;
}

}  // namespace

int main(int argc, char* argv[]) {
  SystemDependentInitialization();
  EnsureEngineTables();
  SetDefaultOptions();
  if (argc >= 4) CopyText(g_Options.EGTBPath, sizeof(g_Options.EGTBPath), strcmp(argv[3], "-") == 0 ? "" : argv[3]);
  InitializeTablebases();
  if (!InitializeHashSystem()) {
    fprintf(stderr, "searchbench: no hash table\n");
    return 1;
  }
  const ULONG uDepthOverride = argc >= 2 ? static_cast<ULONG>(strtoul(argv[1], nullptr, 10)) : 0;
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();

  UINT64 u64Nodes = 0;
  double dSeconds = 0;
  if (argc >= 3) {
    g_fPrintLine = true;
    u64Nodes = SearchOne(ctx.get(), argv[2], uDepthOverride, &dSeconds);
  } else {
    printf("Fixed-depth searches of the benchmark positions, one thread, %u hash entries:\n",
           g_Options.uNumHashEntries);
    for (const BENCH_POSITION& b : g_BenchPositions) {
      u64Nodes += SearchOne(ctx.get(), b.szFen, uDepthOverride != 0 ? uDepthOverride : b.uDepth, &dSeconds);
    }
  }
  printf("Searched %" PRIu64 " nodes in %.1f sec: %.0f nodes/sec\n", u64Nodes, dSeconds,
         static_cast<double>(u64Nodes) / dSeconds);
  return 0;
}
