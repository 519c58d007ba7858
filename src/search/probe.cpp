// The search's probe: recognizers, then tablebases.
#include "search/probe.h"

#include "search/tablebase.h"

ULONG ProbeRecognizersAndTablebases(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore, FLAG fTablebasesAllowed) {
  // 1.
  const ULONG uResult = ProbeRecognizers(ctx, piScore);
  if (uResult != RECOGN_NONE) return uResult;

  // 2. Mate distances from the tables count from the probed node; the
  // search counts them from the root.
  const POSITION* pos = &ctx->sPosition;
  if (!fTablebasesAllowed) return RECOGN_NONE;
  if (pos->uPawnCount[WHITE] + pos->uPawnCount[BLACK] + pos->uNonPawnCount[WHITE][0] +
          pos->uNonPawnCount[BLACK][0] >
      5) {
    return RECOGN_NONE;
  }
  SCORE iScore;
  if (!ProbeTablebase(ctx, &iScore)) return RECOGN_NONE;
  const SCORE iPly = static_cast<SCORE>(ctx->uPly);
  if (iScore > NMATE) {
    iScore -= iPly;
  } else if (iScore < -NMATE) {
    iScore += iPly;
  }
  *piScore = iScore;
  return RECOGN_EXACT;
}
