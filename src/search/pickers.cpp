/*
 * Orders moves lazily: one call scans the current ply's list from the given index and swaps the
 * winner there, so a caller stepping the index upward gets the best remaining move each time.
 */
#include "search/pickers.h"

#include <utility>

#include "search/history.h"
#include "search/ordering.h"

namespace {

inline void SwapEntries(MOVE_STACK_MOVE_VALUE_FLAGS* mvf, ULONG a, ULONG b) {
  if (a != b) std::swap(mvf[a], mvf[b]);
}

// The history term is at most 2^24 plus one reward and every quiet class
// lies below 0x70000000, so the sum stays within a signed 32-bit value.
inline INT ValueWithHistory(const MOVE_STACK_MOVE_VALUE_FLAGS& e) {
  // Added at pick time, so counters changed by searching earlier siblings already affect later
  // picks.
  return IsQuietMove(e.mv) ? e.iValue + static_cast<INT>(HistoryValue(e.mv)) : e.iValue;
}

}  // namespace

void SelectBestMove(SEARCHER_THREAD_CONTEXT* ctx, ULONG uFirst) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uEnd = ms->uEnd[ctx->uPly];
  ULONG uBest = uFirst;
  for (ULONG i = uFirst + 1; i < uEnd; i++) {
    if (ms->mvf[i].iValue > ms->mvf[uBest].iValue) uBest = i;
  }
  SwapEntries(ms->mvf, uFirst, uBest);
}

void SelectMoveAfterFirst(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIndex) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uEnd = ms->uEnd[ctx->uPly];
  // Needed because the entry at uIndex is read before the loop tests the end.
  if (uIndex >= uEnd) return;
  ULONG uBest = uIndex;
  INT iBest = ValueWithHistory(ms->mvf[uIndex]);
  for (ULONG i = uIndex + 1; i < uEnd; i++) {
    const INT iValue = ValueWithHistory(ms->mvf[i]);
    if (iValue > iBest) {
      iBest = iValue;
      uBest = i;
    }
  }
  SwapEntries(ms->mvf, uIndex, uBest);
}

// The caller's index does not move: with entries 4 and 5 marked, a call for 4 fills place 6, and
// RootSearch skips 4 and 5 by their marks.
void SelectRootMove(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIndex) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uEnd = ms->uEnd[ctx->uPly];
  while (uIndex < uEnd && (ms->mvf[uIndex].bvFlags & 1)) uIndex++;
  if (uIndex >= uEnd) return;
  ULONG uBest = uIndex;
  for (ULONG i = uIndex + 1; i < uEnd; i++) {
    if (!(ms->mvf[i].bvFlags & 1) && ms->mvf[i].iValue > ms->mvf[uBest].iValue) uBest = i;
  }
  SwapEntries(ms->mvf, uIndex, uBest);
}
