// bench: the engine's benchmark.  Six positions, each searched to its fixed
// depth as a move of a new game, from cleared tables, with one thread and
// no time or node limit; then the total nodes and the nodes per second,
// and a new game from the standard position.  The total is the engine's
// signature: the same on every run with the same hash-table size, whatever
// the process did before, and changed only by a change of the search, the
// move order or the evaluation.
#pragma once

#include "chess.h"

void BenchCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// The benchmark with every depth uDepthReduction plies shallower (at least
// one ply); BenchCommand runs it with 0.  Returns the total nodes.
UINT64 RunBenchmark(ULONG uDepthReduction);
