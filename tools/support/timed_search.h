// A fixed-depth search for the benchmark tools, timed: from cleared tables
// (hash table, history and cutoff statistics, threat table) in a context
// freshly initialised from the position, with no time limit.
#pragma once

#include "chess.h"
#include "context.h"

// Searches pos to uDepth plies in ctx; returns the seconds it took, and
// the score in *piScore when given.  The result (best move, line,
// counters) stays in ctx.
double TimedSearchFromClearedTables(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth,
                                    SCORE* piScore = nullptr);
