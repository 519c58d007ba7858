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
};

// Counts the move paths of depth uDepth from ctx's position.  The context
// holds MAX_PERFT_DEPTH plies at most.
constexpr ULONG MAX_PERFT_DEPTH = MAX_PLY_PER_SEARCH - 1;
void PerftCount(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, PERFT_COUNTS* pCounts);

// Command handlers: "perft <depth>", "test generate", "test see <move>".
void Perft(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void TestGenerate(POSITION* pos);
void TestSee(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
