// Console tools that check the move generator, make/unmake and the
// exchange evaluator against known answers.  They work on a private
// searcher context copied from the given position and never change it.
#pragma once

#include "chess.h"
#include "context.h"

struct PERFT_COUNTS {
  UINT64 u64Calls;      // every PerftCount call, leaves included
  UINT64 u64Leaves;     // calls at depth 0
  UINT64 u64Generates;  // generations
  FLAG fStopped;        // the input poll stopped the count: the counts are partial
};

// Counts the move paths of depth uDepth from ctx's position.  The context
// holds MAX_PERFT_DEPTH plies at most.  A count stopped by the input poll
// returns at once with fStopped set and ctx back at the ply it started.
constexpr ULONG MAX_PERFT_DEPTH = MAX_PLY_PER_SEARCH - 1;
void PerftCount(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, PERFT_COUNTS* pCounts);

// A count can run for hours, so it serves the input that arrives meanwhile,
// as the search does: every PERFT_POLL_INTERVAL generations (some 10 ms) it
// calls the installed poll, which answers TRUE when the count must stop (a
// "quit" or a "?" came).  The input system stands above the generator, so
// start-up installs the poll; with none (nullptr) a count runs to its end.
// Main thread only.
constexpr UINT64 PERFT_POLL_INTERVAL = 1u << 14;
typedef FLAG (*PERFT_INPUT_POLL)();
void SetPerftInputPoll(PERFT_INPUT_POLL pPoll);

// Command handlers: "perft <depth>", "test generate", "test see <move>".
void Perft(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void TestGenerate(POSITION* pos);
void TestSee(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
