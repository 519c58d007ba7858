#include "search/fixed.h"

#include "movegen/generate.h"
#include "position/data.h"
#include "position/makemove.h"
#include "search/ordering.h"
#include "search/pickers.h"
#include "search/search.h"
#include "search/tables.h"

namespace {

// Root ordering values for the next iteration: the best move on top, the
// move that was best before it next, the others by score plus effort.
constexpr INT ROOT_BEST = 0x7FFFFFFF;
constexpr INT ROOT_FORMER_BEST = 0x3FFFFFFF;
constexpr ULONG ROOT_SEARCHED = 1;

// A root move that gives check is searched half a ply deeper.
constexpr ULONG ROOT_CHECK_EXTENSION = ONE_PLY / 2;

inline void SetRootScores(ULONG uStm, SCORE iScore) {
  g_iRootScore[uStm] = iScore;
  g_iRootScore[FlipColor(uStm)] = -iScore;
}

}  // namespace

SCORE SearchRootMoves(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, ULONG uDepth) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  PLY_INFO* pi = &ctx->sPlyInfo[0];
  COUNTERS* pCounters = &ctx->sCounters;
  pCounters->u64Nodes++;
  pi->PV[0] = MOVE{0};
  pi->mvBest = MOVE{0};
  SCORE iBest = -INFINITY_SCORE;
  ULONG uLegal = 0;

  for (ULONG k = ms->uBegin[0]; k < ms->uEnd[0]; k++) {
    SelectRootMove(ctx, k);
    MOVE_STACK_MOVE_VALUE_FLAGS* pEntry = &ms->mvf[k];
    if (pEntry->bvFlags & ROOT_SEARCHED) break;
    pEntry->bvFlags |= ROOT_SEARCHED;
    pEntry->mv.uMove |= IsCheckingMove(ctx, pEntry->mv) << 28;
    const MOVE mv = pEntry->mv;
    if (!MakeMove(ctx, mv)) continue;

    const UINT64 u64NodesBefore = pCounters->u64Nodes;
    const ULONG uExtension = mv.IsChecking() ? ROOT_CHECK_EXTENSION : 0;
    pi->iExtension = static_cast<INT>(uExtension);
    const ULONG uChildDepth = uDepth - ONE_PLY + uExtension;
    ctx->fVerifyNullMove = TRUE;
    ctx->uQsearchDepth = 0;
    SCORE iScore;
    if (uLegal == 0) {
      iScore = -Search(ctx, -iBeta, -iAlpha, uChildDepth);
    } else {
      iScore = -Search(ctx, -iAlpha - 1, -iAlpha, uChildDepth);
      if (iAlpha < iScore && iScore < iBeta && !IsSearchStopping(ctx)) {
        iScore = -Search(ctx, -iBeta, -iAlpha, uChildDepth);
      }
    }
    uLegal++;
    ctx->fVerifyNullMove = FALSE;
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) return INVALID_SCORE;

    const UINT64 u64Spent = pCounters->u64Nodes - u64NodesBefore;
    pEntry->iValue = iScore + static_cast<INT>((u64Spent >> 9) & 0x1FFFFFFF);
    if (iScore > iBest) {
      iBest = iScore;
      pi->mvBest = mv;
      if (iScore > iAlpha) {
        ctx->mvRootBest = mv;
        ctx->iRootScore = iScore;
        ctx->uRootDepth = uDepth;
        for (ULONG j = ms->uBegin[0]; j < ms->uEnd[0]; j++) {
          if (ms->mvf[j].iValue == ROOT_BEST) ms->mvf[j].iValue = ROOT_FORMER_BEST;
        }
        pEntry->iValue = ROOT_BEST;
        UpdatePrincipalVariation(ctx, mv);
        if (iScore >= iBeta) {
          UpdateDynamicMoveOrdering(ctx, uDepth, mv, iScore, k + 1);
          pCounters->u64BetaCutoffs++;
          if (uLegal == 1) pCounters->u64FirstMoveCutoffs++;
          pEntry->bvFlags &= ~ROOT_SEARCHED;
          return iScore;
        }
        iAlpha = iScore;
      }
    }
  }
  return iBest;
}

SCORE SearchFixedDepth(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth) {
  POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  PLY_INFO* pi = &ctx->sPlyInfo[0];
  const ULONG uStm = pos->uToMove;
  if (uDepth > MAX_ITERATION_DEPTH) uDepth = MAX_ITERATION_DEPTH;
  if (uDepth < 1) uDepth = 1;

  ctx->uPly = 0;
  ctx->mvRootBest = MOVE{0};
  ctx->iRootScore = 0;
  ctx->uRootDepth = 0;
  pi->PV[0] = MOVE{0};
  pi->iExtension = 0;

  // The root's estimate stands for the root score until an iteration ends.
  const FLAG fInCheck = InCheck(pos, uStm);
  SetRootScores(uStm, StaticEstimate(ctx, -INFINITY_SCORE, INFINITY_SCORE, TRUE));
  pi->fInCheck = fInCheck;
  GenerateMoves(ctx, MOVE{0}, fInCheck ? GENERATE_ESCAPES : GENERATE_ALL_MOVES);
  for (ULONG k = ms->uBegin[0]; k < ms->uEnd[0]; k++) ms->mvf[k].bvFlags = 0;

  SCORE iScore = INVALID_SCORE;
  for (ULONG i = 1; i <= uDepth; i++) {
    for (ULONG k = ms->uBegin[0]; k < ms->uEnd[0]; k++) ms->mvf[k].bvFlags &= ~ROOT_SEARCHED;
    SetIterationTables(i);
    const SCORE iIteration = SearchRootMoves(ctx, -INFINITY_SCORE, INFINITY_SCORE, i * ONE_PLY + ONE_PLY / 2);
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
