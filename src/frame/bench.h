// bench: the engine's benchmark.  Six positions, each searched to its fixed
// depth as a move of a new game, from cleared tables, with one thread and
// no time or node limit; then the total nodes and the nodes per second,
// and a new game from the standard position.  The total is the engine's
// signature: the same on every run with the same hash-table size, whatever
// the process did before, and changed only by a change of the search, the
// move order or the evaluation.
#pragma once

#include "chess.h"

// The benchmark's positions and their depths (tools/searchbench searches
// the same ones).
struct BENCH_POSITION {
  const char* szFen;
  ULONG uDepth;
};
inline constexpr BENCH_POSITION g_BenchPositions[6] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 0", 11},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 0", 11},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 0", 13},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 0", 11},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - - 0 0", 11},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq - 0 0", 11},
};

void BenchCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// The benchmark with every depth uDepthReduction plies shallower (at least
// one ply); BenchCommand runs it with 0.  Returns the total nodes.
UINT64 RunBenchmark(ULONG uDepthReduction);
