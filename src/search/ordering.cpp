#include "search/ordering.h"

#include <cmath>
#include <iterator>

#include "search/history.h"

ULONG g_uPickLimit[MAX_PLY_PER_SEARCH];

namespace {

// The late-move reduction by depth (whole plies) and move number, in 1/64
// ply: grows with the logarithms of both, a quarter ply at a time.
constexpr ULONG LMR_DEPTHS = 64;
constexpr ULONG LMR_MOVES = 64;
ULONG g_uLateMoveReduction[LMR_DEPTHS][LMR_MOVES];

void InitializeLateMoveReductions() {
  for (ULONG d = 0; d < LMR_DEPTHS; d++) {
    for (ULONG m = 0; m < LMR_MOVES; m++) {
      const double dPlies = d < 2 || m < 2 ? 0.0 : 0.5 + std::log(d) * std::log(m) / 2.25;
      g_uLateMoveReduction[d][m] = static_cast<ULONG>(dPlies * 4) * (ONE_PLY / 4);
    }
  }
}

}  // namespace

void InitializePickLimits() {
  static constexpr ULONG rgFirstPlies[] = {0, 17, 12, 9, 7, 6};
  for (ULONG uPly = 0; uPly < MAX_PLY_PER_SEARCH; uPly++) {
    g_uPickLimit[uPly] = uPly < std::size(rgFirstPlies) ? rgFirstPlies[uPly] : 5;
  }
  InitializeLateMoveReductions();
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

ULONG LateMoveReduction(SCORE iAlpha, SCORE iBeta, const SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth,
                        ULONG uMovesTaken, MOVE mv, INT iExtension) {
  constexpr ULONG NOT_REDUCIBLE = 0x0FF00000 | MOVE_FLAG_ESCAPE | MOVE_FLAG_CHECKING;
  if (uDepth < 2 * ONE_PLY || uMovesTaken <= 3 || iExtension != 0 || (mv.uMove & NOT_REDUCIBLE) != 0) return 0;
  const ULONG uPly = ctx->uPly - 1;
  if (mv.SameAs(ctx->mvKiller[uPly][0]) || mv.SameAs(ctx->mvKiller[uPly][1])) return 0;
  const ULONG d = uDepth / ONE_PLY < LMR_DEPTHS ? uDepth / ONE_PLY : LMR_DEPTHS - 1;
  const ULONG m = uMovesTaken < LMR_MOVES ? uMovesTaken : LMR_MOVES - 1;
  ULONG uReduction = g_uLateMoveReduction[d][m];
  // A principal-variation node, a killer of two plies up and a move that
  // often refutes are reduced a ply less.
  if (iBeta != iAlpha + 1) uReduction = uReduction > ONE_PLY ? uReduction - ONE_PLY : 0;
  if (uPly >= 2 && (mv.SameAs(ctx->mvKiller[uPly - 2][0]) || mv.SameAs(ctx->mvKiller[uPly - 2][1]))) {
    uReduction = uReduction > ONE_PLY ? uReduction - ONE_PLY : 0;
  }
  const CUTOFF_STATS& s = CutoffStatsOf(mv);
  const ULONG uTries = s.uTries.load(std::memory_order_relaxed);
  if (uTries != 0 && s.uCutoffs.load(std::memory_order_relaxed) * 100 / uTries > 10) {
    uReduction = uReduction > ONE_PLY ? uReduction - ONE_PLY : 0;
  }
  // The reduced search keeps at least one ply.
  if (uReduction + 2 * ONE_PLY > uDepth) uReduction = uDepth > 2 * ONE_PLY ? uDepth - 2 * ONE_PLY : 0;
  return uReduction;
}
