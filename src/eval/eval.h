// The static evaluation.
//
// Eval scores the position of a searcher context for its side to move, in
// centipawns, never a mate score.  It works only on the context (position,
// pawn hash, evaluation hash, positional margin, counters and the ply record
// of the current ply, and iLastEval, the latest full evaluation), plus one
// write that leaves it: the shared threat table.  It allocates nothing.
#pragma once

#include "chess.h"
#include "context.h"

// With alpha = -32767 and beta = +32767 the result is always the full
// evaluation.  With a narrower window it may return early ("lazily") with
// the material-level score when that score, widened by the positional
// margin and rough king-danger and passer bounds, cannot reach the window;
// such a result is only a bound outside the window and is not cached.
SCORE Eval(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta);

// The search's look at the evaluation hash: when it holds a score for the
// context's position, restores the positional margin stored with it, sets
// *piScore and returns 1; otherwise returns 0 and changes nothing.
FLAG ProbeEvalHash(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);

// Asks the processor to fetch what the evaluation of the context's
// position reads first from memory far away: its evaluation-hash entry and
// its threat-table slot (a hint only; a node calls it on entry, so that the
// fetches overlap each other and the node's first checks).
void PrefetchEvalTables(const SEARCHER_THREAD_CONTEXT* ctx);

// The eval command: prints "Static eval: %s" with the full evaluation of
// the game position, in a fresh context of its own.
void EvalCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// The same with the context taken from pfnNewContext; when that gives none
// it prints "Out of memory." and does nothing else.
void EvalCommandWith(const POSITION* pos, SEARCHER_CONTEXT_PTR (*pfnNewContext)());
