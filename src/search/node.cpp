// What every interior and quiescence node does first, the static estimate
// and the principal-variation update.
#include "eval/eval.h"
#include "movegen/generate.h"
#include "position/makemove.h"
#include "search/probe.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/tables.h"

namespace {

// A draw by rule: counted, and marked as the end of the line when the
// window holds the draw score.
inline FLAG DrawScore(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, SCORE* piScore) {
  ctx->sCounters.u64Draws++;
  if (iAlpha < 0 && 0 < iBeta) ctx->sPlyInfo[ctx->uPly].PV[ctx->uPly] = DRAWMOVE;
  *piScore = 0;
  return TRUE;
}

// Whether the side to move, in check, has a legal evasion.  Generates the
// evasions into the node's own list, which the node would build anew.
bool HasLegalEvasion(SEARCHER_THREAD_CONTEXT* ctx) {
  GenerateMoves(ctx, MOVE{0}, GENERATE_ESCAPES);
  const MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    const MOVE mv = ms->mvf[i].mv;
    if (MakeMove(ctx, mv)) {
      UnmakeMove(ctx, mv);
      return true;
    }
  }
  return false;
}

}  // namespace

FLAG CommonNodeChecks(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piAlpha, SCORE* piBeta, SCORE* piScore) {
  const ULONG uPly = ctx->uPly;
  PLY_INFO* pi = &ctx->sPlyInfo[uPly];
  // Cleared before anything can return, so that a parent never reads a
  // best move or a line left by an earlier node of this ply.
  pi->mvBest = MOVE{0};
  pi->PV[uPly] = MOVE{0};

  // 1, 2. Count the node; every few thousand nodes the timer looks at the
  // clock, the node limit and the input.
  if (CountNodeAndCheckLimits(ctx)) {
    *piScore = INVALID_SCORE;
    return TRUE;
  }

  // 3. The last ply of the context (nothing can be made from there) and
  // the quiescence depth limit: the node is worth its evaluation.  (Not
  // beta: a window in the mate range would turn beta into a mate that does
  // not exist.)
  if (uPly >= LAST_SEARCH_PLY || ctx->uQsearchDepth >= g_uMaxPly) {
    *piScore = Eval(ctx, *piAlpha, *piBeta);
    return TRUE;
  }

  // 4, 5.
  if (uPly + 2 <= LAST_SEARCH_PLY) {
    ctx->mvKiller[uPly + 2][0] = MOVE{0};
    ctx->mvKiller[uPly + 2][1] = MOVE{0};
  }
  pi->fInCheck = ctx->sPlyInfo[uPly - 1].mv.IsChecking() ? TRUE : FALSE;
  pi->iExtension = 0;

  // 6, 7. Draws by rule.  A mate given with the hundredth half-move stands.
  const POSITION* pos = &ctx->sPosition;
  if (pos->uFifty >= 100) {
    if (pi->fInCheck && !HasLegalEvasion(ctx)) {
      *piScore = MatedScore(uPly);
      return TRUE;
    }
    return DrawScore(ctx, *piAlpha, *piBeta, piScore);
  }
  if (pos->uFifty > 3 && IsRepeatedPosition(ctx)) return DrawScore(ctx, *piAlpha, *piBeta, piScore);

  // 8. Mate-distance bounds: a side not in check cannot be mated before the
  // next ply of its own, and no side can mate before its next move.
  const SCORE iLower = pi->fInCheck ? MatedScore(uPly) : MatedScore(uPly + 2);
  if (*piAlpha < iLower) {
    *piAlpha = iLower;
    if (iLower >= *piBeta) {
      *piScore = iLower;
      return TRUE;
    }
  }
  const SCORE iUpper = -MatedScore(uPly + 1);
  if (iUpper < *piBeta) {
    *piBeta = iUpper;
    if (iUpper <= *piAlpha) {
      *piScore = iUpper;
      return TRUE;
    }
  }
  return FALSE;
}

SCORE StaticEstimate(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, FLAG fForceHash) {
  const ULONG uPly = ctx->uPly;
  if (uPly <= 4) return Eval(ctx, iAlpha, iBeta);
  if (fForceHash || uPly <= g_uIterationDepth / 2) {
    SCORE iScore;
    if (ProbeEvalHash(ctx, &iScore)) return iScore;
  }
  // Optimistic: the positional terms at their recent largest.
  return ctx->sPosition.iMaterialBalance[ctx->sPosition.uToMove] + ctx->iPositionalMargin;
}

FLAG ProbeDecidesNode(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, FLAG fTablebases, SCORE* piScore) {
  switch (ProbeRecognizersAndTablebases(ctx, piScore, fTablebases)) {
    case PROBE_EXACT:
    case PROBE_EXACT_TABLEBASE:
      if (iAlpha < *piScore && *piScore < iBeta) ctx->sPlyInfo[ctx->uPly].PV[ctx->uPly] = RECOGNMOVE;
      return TRUE;
    case PROBE_UPPER_BOUND:
      return *piScore <= iAlpha ? TRUE : FALSE;
    case PROBE_LOWER_BOUND:
      return *piScore >= iBeta ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

void UpdatePrincipalVariation(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  const ULONG uPly = ctx->uPly;
  MOVE* pPV = ctx->sPlyInfo[uPly].PV;
  const MOVE* pChild = ctx->sPlyInfo[uPly + 1].PV;
  pPV[uPly] = mv;
  for (ULONG j = uPly + 1; j < MAX_PLY_PER_SEARCH; j++) {
    const MOVE m = pChild[j];
    pPV[j] = m;
    if (m.IsNull() || IsPvMarker(m)) break;
  }
}
