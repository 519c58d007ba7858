// A search of a position to a fixed depth: iterations of one, two, ...
// plies up to the depth asked for, each over every root move with the full
// window.  Tests, tools and benchmarks call it on any position.
#pragma once

#include "chess.h"
#include "context.h"
#include "search/root.h"

// Searches ctx's position (set up at ply 0, e.g. by
// InitializeSearcherContext) with iterations 1..uDepth plies (at most
// MAX_ITERATION_DEPTH).  Returns the score of the last iteration that
// finished, from the side to move's point of view, or INVALID_SCORE when
// the first was stopped.  Leaves the best move in mvRootBest (0 when the
// side to move has no legal move: the score is then -32767 when mated, 0
// when stalemated), its score in iRootScore, the iteration's root depth in
// uRootDepth, and the principal variation in sPlyInfo[0].PV (ended by a 0
// move or a marker, or at the last ply).  The caller sets the timer (a
// search with no time limit: SetUntimedSearchTimer) and chooses whether
// the shared tables start cleared (ClearSharedSearchTables); the search
// only reads the game record through the repetition lookup.
SCORE SearchFixedDepth(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth);

// Clears the tables searches share and learn in (the hash table, the
// history and cutoff statistics, the threat table), so that a fixed-depth
// search's node count does not depend on what was searched before.
void ClearSharedSearchTables();
