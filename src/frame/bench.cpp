#include "frame/bench.h"

#include <cinttypes>
#include <string>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "eval/threat.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/think.h"
#include "game/gamelist.h"

namespace {

// What the benchmark changes for its searches and gives back afterwards:
// the depth limit, the time control with both clocks, the node limit, and
// the book (a book move would take the place of a search).
struct SAVED_SETTINGS {
  ULONG uSearchDepthLimit;
  ULONG eClock;
  UINT64 u64SearchTimeLimitMs;
  ULONG uMovesPerTimePeriod;
  UINT64 u64ComputerTimeMs;
  UINT64 u64OpponentTimeMs;
  UINT64 u64NodeLimit;
  std::string sBookFileName;
};

SAVED_SETTINGS SaveSettings() {
  return SAVED_SETTINGS{g_Options.SearchDepthLimit,        g_Options.eClock,
                        g_Options.SearchTimeLimitMs,       g_Options.MovesPerTimePeriod,
                        g_Options.ComputerTimeRemainingMs, g_Options.OpponentTimeRemainingMs,
                        g_Options.u64NodeLimit,            g_Options.BookFileName};
}

void RestoreSettings(const SAVED_SETTINGS& saved) {
  g_Options.SearchDepthLimit = saved.uSearchDepthLimit;
  g_Options.eClock = saved.eClock;
  g_Options.SearchTimeLimitMs = saved.u64SearchTimeLimitMs;
  g_Options.MovesPerTimePeriod = saved.uMovesPerTimePeriod;
  g_Options.ComputerTimeRemainingMs = saved.u64ComputerTimeMs;
  g_Options.OpponentTimeRemainingMs = saved.u64OpponentTimeMs;
  g_Options.u64NodeLimit = saved.u64NodeLimit;
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), saved.sBookFileName);
}

}  // namespace

UINT64 RunBenchmark(ULONG uDepthReduction) {
  const SAVED_SETTINGS saved = SaveSettings();
  g_Options.eClock = CLOCK_NONE;
  g_Options.u64NodeLimit = 0;
  g_Options.BookFileName[0] = '\0';
  const double dStart = SystemTimeStamp();
  UINT64 u64Nodes = 0;
  // Its fixed depths bound the searches, also when input has ended.
  g_fToolSearchRunning = TRUE;
  for (const BENCH_POSITION& bench : g_BenchPositions) {
    if (g_fExitProgram) break;
    // A new game of the position clears the hash table and the history;
    // the search's context (killers and counters) starts cleared with every
    // search, and the threat table and the context's evaluation and pawn
    // hashes (which searches keep) are cleared here, so nothing searched
    // before changes the count.
    GameListSetPosition(bench.szFen);
    GameListNewGame(FALSE);
    ClearThreatTable();
    ClearSearcherCaches(g_MainSearcherContext.get());
    g_Options.SearchDepthLimit = bench.uDepth > uDepthReduction ? bench.uDepth - uDepthReduction : 1;
    g_Options.u64LastSearchNodes = 0;
    const POSITION copy = *GetRootPosition();
    Think(&copy);
    u64Nodes += g_Options.u64LastSearchNodes;
  }
  g_fToolSearchRunning = FALSE;
  const double dSeconds = SystemTimeStamp() - dStart;
  Trace("Searched %" PRIu64 " nodes in %4.1f sec.\n", u64Nodes, dSeconds);
  Trace("BENCHMARK>> %8.1f nodes/sec\n", dSeconds > 0 ? static_cast<double>(u64Nodes) / dSeconds : 0.0);
  GameListNewGame(TRUE);
  RestoreSettings(saved);
  return u64Nodes;
}

void BenchCommand(const char*, ULONG, char*[], POSITION*) { RunBenchmark(0); }
