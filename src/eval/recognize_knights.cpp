// Knights alone, and knights against pawns.
#include "eval/recognize_internal.h"

// A knight each is a draw, unless a king in a corner can be mated with its
// own knight blocking the way out.  Knights against a bare king are left
// to the search.
ULONG RecognizeKN(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;
  if (pos->uNonPawnCount[WHITE][0] != 2 || pos->uNonPawnCount[BLACK][0] != 2) return RECOGN_NONE;
  return OneMinorEach(pos, piScore);
}

// Knights against pawns: the knight side cannot win unless the pawn side's
// king, on an edge, is smothered by its own pawns.
ULONG RecognizeKNKP(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;
  const ULONG uKnights = pos->uNonPawnCount[WHITE][KNIGHT] != 0 ? WHITE : BLACK;
  if (OnEdge(KingSquare(pos, uKnights ^ 1))) return RECOGN_NONE;
  return UpperBoundFor(pos, uKnights, 0, piScore);
}
