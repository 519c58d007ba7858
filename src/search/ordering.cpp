/*
 * Feeds a searched node's result back into how later moves are ordered and reduced.
 * UpdateDynamicMoveOrdering writes killers and statistics while the node is the current ply.
 * ShouldReduceMove reads them after a move is made, so it looks one ply up.
 */
#include "search/ordering.h"

#include <iterator>

#include "search/history.h"

ULONG g_uPickLimit[MAX_PLY_PER_SEARCH];

void InitializePickLimits() {
  static constexpr ULONG rgFirstPlies[] = {0, 17, 12, 9, 7, 6};
  for (ULONG uPly = 0; uPly < MAX_PLY_PER_SEARCH; uPly++) {
    g_uPickLimit[uPly] = uPly < std::size(rgFirstPlies) ? rgFirstPlies[uPly] : 5;
  }
}

namespace {

// Makes mv slot 0 of the two killers unless it is slot 0 already.
inline bool PushKiller(MOVE (&rgKiller)[2], MOVE mvStored, MOVE mv) {
  // Returning before the shift keeps one move from filling both slots; slot 0 keeps its stored
  // flags.
  if (mv.SameAs(rgKiller[0])) return false;
  rgKiller[1] = rgKiller[0];
  rgKiller[0] = mvStored;
  return true;
}

}  // namespace

void UpdateDynamicMoveOrdering(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, MOVE mv, SCORE iScore, ULONG uIndex) {
  const ULONG uPly = ctx->uPly;
  if (IsQuietMove(mv)) {
    if (mv.IsEscape()) {
      PushKiller(ctx->mvEvasionKiller[uPly], mv, mv);
    } else {
      MOVE mvKiller = mv;
      if (iScore > NMATE) mvKiller.uMove |= MOVE_FLAG_MATE_KILLER;
      // Slot 1 is null after a push only when slot 0 was null before it.
      if (PushKiller(ctx->mvKiller[uPly], mvKiller, mv) && ctx->mvKiller[uPly][1].IsNull()) {
        ctx->mvKiller[uPly][1] = ctx->mvNullThreat[uPly];
      }
    }
    RewardQuietMove(mv, uDepth);
  }
  if (uIndex == 0) return;
  const MOVE_STACK_MOVE_VALUE_FLAGS* mvf = ctx->sMoveStack.mvf;
  // With uBegin 10 and uIndex 13, mv is entry 12, and entries 10 and 11 are penalised if quiet.
  for (ULONG i = ctx->sMoveStack.uBegin[uPly]; i + 1 < uIndex; i++) {
    if (IsQuietMove(mvf[i].mv)) PenalizeQuietMove(mvf[i].mv, uDepth);
  }
}

bool ShouldReduceMove(SCORE iAlpha, SCORE iBeta, const SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth,
                      ULONG uMovesTaken, MOVE mv, INT iExtension) {
  constexpr ULONG NOT_REDUCIBLE = 0x0FF00000 | MOVE_FLAG_ESCAPE | MOVE_FLAG_CHECKING;
  if (uDepth < 2 * ONE_PLY || iBeta != iAlpha + 1 || uMovesTaken <= 5 || iExtension != 0 ||
      (mv.uMove & NOT_REDUCIBLE) != 0) {
    return false;
  }
  const ULONG uPly = ctx->uPly - 1;
  if (mv.SameAs(ctx->mvKiller[uPly][0]) || mv.SameAs(ctx->mvKiller[uPly][1])) return false;
  if (uPly >= 2 && (mv.SameAs(ctx->mvKiller[uPly - 2][0]) || mv.SameAs(ctx->mvKiller[uPly - 2][1]))) {
    return false;
  }
  const CUTOFF_STATS& s = CutoffStatsOf(mv);
  const ULONG uTries = s.uTries.load(std::memory_order_relaxed);
  // An untried move is reduced, and testing that first avoids a division by zero. The quotient
  // truncates: 21 cutoffs in 200 tries still reduce, 22 do not.
  return uTries == 0 || s.uCutoffs.load(std::memory_order_relaxed) * 100 / uTries <= 10;
}
