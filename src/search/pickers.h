// The move pickers: selection steps over the current ply's list of a
// searcher context, not sorts, since most nodes end after one or two moves.
// Each brings the chosen entry (value, move and flags together) to the
// given index by a swap; the first of several equal values wins.
#pragma once

#include "chess.h"
#include "context.h"
#include "movegen/generate.h"

// The entry with the highest ordering value from uFirst to the list's end.
void SelectBestMove(SEARCHER_THREAD_CONTEXT* ctx, ULONG uFirst);

// The same with a quiet move's value taken as its ordering value plus its
// history counter (read without the lock); the stored values are unchanged.
void SelectMoveAfterFirst(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIndex);

// At the root: skips the entries from uIndex on that are marked searched in
// this iteration (bit 0 of their flags) and brings the highest value among
// the unmarked entries after them into the first unmarked place.  Nothing
// when every entry from uIndex on is marked.
void SelectRootMove(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIndex);

// The move of entry uIndex of the current ply's list with its checking
// flag set when it gives check (the generator leaves the flag to the
// search), stored back into the entry.  Valid while IsCheckingMove is.
inline MOVE FlagCheckingMove(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIndex) {
  MOVE& mv = ctx->sMoveStack.mvf[uIndex].mv;
  mv.uMove |= IsCheckingMove(ctx, mv) << 28;
  return mv;
}
