/*
 * Deepens from the root one ply at a time, keeping the score of each finished iteration so that a
 * stopped one cannot replace it.
 */
#include "search/fixed.h"

#include "eval/threat.h"
#include "search/hash.h"
#include "search/history.h"
#include "search/search.h"
#include "search/tables.h"

SCORE SearchFixedDepth(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth) {
  const ULONG uStm = ctx->sPosition.uToMove;
  if (uDepth > MAX_ITERATION_DEPTH) uDepth = MAX_ITERATION_DEPTH;
  if (uDepth < 1) uDepth = 1;
  ctx->uPly = 0;
  const FLAG fInCheck = PrepareRootMoves(ctx);

  SCORE iScore = INVALID_SCORE;
  for (ULONG i = 1; i <= uDepth; i++) {
    ClearRootMarks(ctx);
    SetIterationTables(i);
    // Half a ply is added to the nominal depth: iteration 3 searches 3 * 64 + 32 = 224 units.
    const SCORE iIteration = RootSearch(ctx, -INFINITY_SCORE, INFINITY_SCORE, i * ONE_PLY + ONE_PLY / 2);
    // Tested before iIteration is used, since an interrupted search's score is incomplete.
    if (IsSearchStopping(ctx)) break;
    if (iIteration == -INFINITY_SCORE) {
      // No legal move: mated or stalemated.
      iScore = fInCheck ? MatedScore(0) : 0;
      ctx->iRootScore = iScore;
      break;
    }
    iScore = iIteration;
    SetRootScores(uStm, iScore);
  }
  return iScore;
}

void ClearSharedSearchTables() {
  ClearHashTable();
  ClearDynamicMoveOrdering();
  ClearThreatTable();
}
