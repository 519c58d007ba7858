// Time to depth and nodes per second of the parallel search
// (make bench-smp): fixed-depth searches of a fixed set of middlegame
// positions with 1, 2, 4 and 8 searcher threads.
//
//     smpbench [--depth D] [--repeat R] [--hash MB] [THREADS ...]
//
// Every search starts from cleared tables (hash table, history and cutoff
// statistics, threat table) in a fresh context.  The parallel search is not
// deterministic and the machine may be busy, so each position is searched
// R times (default 3) at each thread count and the run of median time
// stands for it.  The speed-up at N threads is the one-thread time to
// depth over the N-thread time, per position, and their geometric mean
// over the positions; the nodes-per-second ratio is
// the total nodes per second at N threads over that at one.  The load
// average of the machine is printed before and after, since other work
// on the machine distorts the figures.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/options.h"
#include "base/platform.h"
#include "position/fen.h"
#include "search/hash.h"
#include "search/helpers.h"
#include "support/engine_tables.h"
#include "support/timed_search.h"

namespace {

// Middlegames: opening structures with all pieces on, sharp positions with
// attacks on both sides, and late middlegames.
const char* const g_rgszPositions[] = {
    "r1bqkb1r/pp1n1ppp/2p1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQkq - 0 6",
    "r2q1rk1/pp2bppp/2n1bn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 9",
    "r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 0 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 1",
    "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 1",
};
constexpr size_t NUM_POSITIONS = sizeof(g_rgszPositions) / sizeof(g_rgszPositions[0]);

struct RUN {
  double dSeconds;
  UINT64 u64Nodes;
};

void PrintLoad(const char* szWhen) {
  FILE* pFile = fopen("/proc/loadavg", "r");
  char szLine[128] = "unknown";
  if (pFile) {
    if (!fgets(szLine, sizeof(szLine), pFile)) strcpy(szLine, "unknown\n");
    fclose(pFile);
  }
  printf("Load average %s: %s", szWhen, szLine);
}

RUN SearchOne(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth) {
  const double dSeconds = TimedSearchFromClearedTables(ctx, pos, uDepth);
  return RUN{dSeconds, ctx->sCounters.u64Nodes};
}

}  // namespace

int main(int argc, char* argv[]) {
  ULONG uDepth = 12;
  ULONG uRepeat = 3;
  ULONG uHashMb = 64;
  std::vector<ULONG> rgThreads;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
      uDepth = static_cast<ULONG>(strtoul(argv[++i], nullptr, 10));
    } else if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      uRepeat = static_cast<ULONG>(strtoul(argv[++i], nullptr, 10));
    } else if (strcmp(argv[i], "--hash") == 0 && i + 1 < argc) {
      uHashMb = static_cast<ULONG>(strtoul(argv[++i], nullptr, 10));
    } else {
      const ULONG uThreads = static_cast<ULONG>(strtoul(argv[i], nullptr, 10));
      if (uThreads < 1 || uThreads > MAX_THREADS) {
        fprintf(stderr, "smpbench: thread counts are 1..%u: %s\n", MAX_THREADS, argv[i]);
        return 1;
      }
      rgThreads.push_back(uThreads);
    }
  }
  if (rgThreads.empty()) rgThreads = {1, 2, 4, 8};
  if (uRepeat < 1) uRepeat = 1;

  SystemDependentInitialization();
  EnsureEngineTables();
  SetDefaultOptions();
  g_Options.EGTBPath[0] = '\0';
  g_Options.uNumHashEntries = (uHashMb << 20) / 16;
  if (!InitializeHashSystem()) {
    fprintf(stderr, "smpbench: no hash table\n");
    return 1;
  }
  std::vector<POSITION> rgPositions(NUM_POSITIONS);
  for (size_t i = 0; i < NUM_POSITIONS; i++) {
    if (!FenToPosition(&rgPositions[i], g_rgszPositions[i])) {
      fprintf(stderr, "smpbench: bad FEN: %s\n", g_rgszPositions[i]);
      return 1;
    }
  }
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  printf("Parallel search: %zu middlegame positions to depth %u, %u MB hash, each search %u times\n",
         NUM_POSITIONS, uDepth, uHashMb, uRepeat);
  PrintLoad("before");

  // [thread count][position]: the median run.
  std::vector<std::vector<RUN>> rgResults;
  for (ULONG uThreads : rgThreads) {
    g_Options.uNumThreads = uThreads;
    InitializeParallelSearch();
    std::vector<RUN> rgRuns(NUM_POSITIONS);
    for (size_t i = 0; i < NUM_POSITIONS; i++) {
      std::vector<RUN> rgRepeats;
      for (ULONG r = 0; r < uRepeat; r++) rgRepeats.push_back(SearchOne(ctx.get(), rgPositions[i], uDepth));
      std::sort(rgRepeats.begin(), rgRepeats.end(),
                [](const RUN& a, const RUN& b) { return a.dSeconds < b.dSeconds; });
      rgRuns[i] = rgRepeats[rgRepeats.size() / 2];
      printf("  %2u thread%s  position %zu  %8.2f s  %12" PRIu64 " nodes  %9.0f nodes/sec\n", uThreads,
             uThreads == 1 ? " " : "s", i + 1, rgRuns[i].dSeconds, rgRuns[i].u64Nodes,
             static_cast<double>(rgRuns[i].u64Nodes) / rgRuns[i].dSeconds);
      fflush(stdout);
    }
    ShutdownParallelSearch();
    rgResults.push_back(rgRuns);
  }
  PrintLoad("after");

  printf("\nthreads  time to depth  speed-up (geometric mean, range)   nodes/sec   nps ratio  nodes ratio\n");
  const std::vector<RUN>& base = rgResults[0];
  double dBaseTime = 0, dBaseNodes = 0;
  for (const RUN& run : base) {
    dBaseTime += run.dSeconds;
    dBaseNodes += static_cast<double>(run.u64Nodes);
  }
  for (size_t t = 0; t < rgThreads.size(); t++) {
    double dTime = 0, dNodes = 0, dLogSum = 0, dLow = 1e9, dHigh = 0;
    for (size_t i = 0; i < NUM_POSITIONS; i++) {
      const RUN& run = rgResults[t][i];
      dTime += run.dSeconds;
      dNodes += static_cast<double>(run.u64Nodes);
      const double dSpeedUp = base[i].dSeconds / run.dSeconds;
      dLogSum += std::log(dSpeedUp);
      if (dSpeedUp < dLow) dLow = dSpeedUp;
      if (dSpeedUp > dHigh) dHigh = dSpeedUp;
    }
    const double dNps = dNodes / dTime;
    printf("%7u  %11.2f s  %6.2fx  (%4.2f .. %5.2f)            %10.0f  %9.2f  %11.2f\n", rgThreads[t], dTime,
           std::exp(dLogSum / NUM_POSITIONS), dLow, dHigh, dNps, dNps / (dBaseNodes / dBaseTime),
           dNodes / dBaseNodes);
  }
  printf("(speed-ups and ratios are against the first thread count, %u)\n", rgThreads[0]);
  return 0;
}
