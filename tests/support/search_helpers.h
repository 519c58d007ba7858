// Fixed-depth searches for tests: the shared tables in a known state, the
// result as texts, and checks of the line found.
#pragma once

#include <string>
#include <vector>

#include "chess.h"
#include "context.h"

// What a fixed-depth search left.
struct SEARCH_OUTCOME {
  SCORE iScore;
  std::string sBest;            // coordinate text of the best move, "" for none
  std::vector<MOVE> line;       // the principal variation without its end marker
  MOVE mvEnd;                   // the marker that ended the line, or 0
  UINT64 u64Nodes;
};

// Engine tables built, a hash table of uHashEntries entries, every shared
// table cleared (hash table, history and cutoff statistics, threat table),
// no game before the root, an untimed timer without a node limit.
void ResetSearchTables(ULONG uHashEntries = 65536);

// Searches pos to uDepth plies in ctx (initialised from pos) and reads
// back the result; the tables are left as the search left them.
SEARCH_OUTCOME SearchPosition(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth);
// The same in a context of its own.
SEARCH_OUTCOME SearchPosition(const POSITION& pos, ULONG uDepth);
// As SearchPosition, but ctx keeps its evaluation and pawn hashes and its
// killers (as a helper thread's context does from one search to the next):
// much faster for many searches, and the node counts depend on what ctx
// searched before.
SEARCH_OUTCOME SearchPositionAgain(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth);

// A context holding szFen as a node at uPly, reached along a line of quiet
// moves that repeats nothing; mvInto is recorded as the move into the node
// (its checking flag tells the node whether it is in check).
SEARCHER_CONTEXT_PTR NodeContext(const char* szFen, ULONG uPly, MOVE mvInto);

// "" when every move of the line is a legal move of the position it is
// played in (starting from pos), else what went wrong.
std::string DescribeIllegalLine(const POSITION& pos, const std::vector<MOVE>& line);

// Whether mv (compared on its identity) is a legal move of pos.
bool IsLegalIn(const POSITION& pos, MOVE mv);
