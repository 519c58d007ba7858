// The quiescence search: below the last full-width ply only captures,
// promotions and, for a few plies, checks are searched, so that the
// evaluation is trusted only in quiet positions.  There is no hash probe;
// a move that raises alpha is stored as an exact score of depth 0.
#include "eval/eval.h"
#include "eval/terms.h"
#include "eval/threat.h"
#include "movegen/generate.h"
#include "movegen/see.h"
#include "position/makemove.h"
#include "search/extend.h"
#include "search/hash.h"
#include "search/pickers.h"
#include "search/search.h"
#include "search/tables.h"

namespace {

// The margin below alpha within which a capture is still worth trying.
constexpr INT FUTILITY_BASE = 50;
// Non-pawn material of a king and one minor piece: a side with no more
// cannot mate by checks, so it generates none.
constexpr ULONG KING_AND_MINOR = VALUE_KING + VALUE_BISHOP;

inline ULONG SeventhRow(ULONG uColor) { return uColor == WHITE ? 1 : 6; }

// How far a capture must lift the score to reach alpha from the estimate.
inline INT DeltaMargin(const SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iEstimate) {
  if (iAlpha > NMATE) return 0;
  const INT d = iAlpha - ctx->iPositionalMargin - iEstimate - FUTILITY_BASE;
  return d > 0 ? d : 0;
}

// The filter of the quiescence loop: whether the picked move, of
// ordering value iValue, is worth searching with delta margin D.
bool IsWorthSearching(const SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, INT iValue, INT D, bool fChecks) {
  const POSITION* pos = &ctx->sPosition;
  const bool fCheckRescue = fChecks && mv.IsChecking() && D <= 499;
  if (!mv.IsCaptureOrPromotion()) {
    // A checking move.
    return D <= 299 || SEE(pos, mv) >= 0;
  }
  if (mv.IsPromotion()) {
    const PIECE uType = PieceType(mv.pPromoted());
    if (uType == KNIGHT) {
      if (!(fChecks && mv.IsChecking())) return false;
    } else if (uType != QUEEN) {
      return false;
    }
  }
  if (iValue < ORDER_CAPTURE) return fCheckRescue;

  const ULONG uOpp = FlipColor(pos->uToMove);
  const PIECE pCaptured = mv.pCaptured();
  if (IsPawn(pCaptured) && pos->uPawnCount[uOpp] == 1) return true;
  if (pCaptured != EMPTY && !IsPawn(pCaptured) && pos->uNonPawnCount[uOpp][0] == 2) return true;
  if (IsPawn(mv.pMoved()) && pCaptured != EMPTY && RowOf(mv.cTo()) == SeventhRow(pos->uToMove)) return true;

  INT g = ExpectedGain(iValue);
  const INT iCaptured = static_cast<INT>(PieceValue(pCaptured));
  if (iCaptured > g) g = iCaptured;
  const MOVE mvPrevious = ctx->sPlyInfo[ctx->uPly - 1].mv;
  if (PieceValue(pCaptured) == PieceValue(mvPrevious.pCaptured())) {
    if (D <= g + 199) return true;
  } else if (g > D) {
    return true;
  }
  return fCheckRescue;
}

// The score s of the uSearched-th move searched at a quiescence node:
// raises the best score and alpha (a principal variation and an exact
// entry of depth 0 in the hash table).  Returns true on a fail high.
bool TakeScore(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, SCORE s, ULONG uSearched, SCORE* piBest, SCORE* piAlpha,
               SCORE iBeta) {
  if (s <= *piBest) return false;
  *piBest = s;
  ctx->sPlyInfo[ctx->uPly].mvBest = mv;
  if (s <= *piAlpha) return false;
  if (s >= iBeta) {
    ctx->sCounters.u64BetaCutoffs++;
    if (uSearched == 1) ctx->sCounters.u64FirstMoveCutoffs++;
    return true;
  }
  UpdatePrincipalVariation(ctx, mv);
  HashStoreExact(mv, &ctx->sPosition, s, 0, FALSE, ctx->uPly);
  *piAlpha = s;
  return false;
}

// The move loop of QSearch and QSearchUnderThreat over the generated list,
// starting from the score iBest; iEstimate is the node's estimate for the
// delta margin.  With fChecks the list holds checking moves too.
SCORE SearchCaptures(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, SCORE iBest, SCORE iEstimate,
                     bool fChecks) {
  const ULONG uPly = ctx->uPly;
  MOVE_STACK* ms = &ctx->sMoveStack;
  INT D = DeltaMargin(ctx, iAlpha, iEstimate);
  ULONG uSearched = 0;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    SelectBestMove(ctx, i);
    MOVE mv = ms->mvf[i].mv;
    // A side that may still be mated searches everything it has.
    if (iAlpha > -INFINITY_SCORE) {
      const INT iValue = ms->mvf[i].iValue;
      if (iValue <= 0) break;
      if (!IsWorthSearching(ctx, mv, iValue, D, fChecks)) continue;
    }
    if (!fChecks) mv = FlagCheckingMove(ctx, i);
    if (!MakeMove(ctx, mv)) continue;
    ctx->uQsearchDepth++;
    const SCORE s = -QSearch(ctx, -iBeta, -iAlpha);
    ctx->uQsearchDepth--;
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) return INVALID_SCORE;
    const SCORE iAlphaBefore = iAlpha;
    if (TakeScore(ctx, mv, s, ++uSearched, &iBest, &iAlpha, iBeta)) return s;
    if (iAlpha != iAlphaBefore && s <= NMATE) D = DeltaMargin(ctx, iAlpha, iEstimate);
  }
  return iBest;
}

SCORE QSearchNode(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta) {
  POSITION* pos = &ctx->sPosition;
  const ULONG uPly = ctx->uPly;
  const ULONG uStm = pos->uToMove;

  // 2.
  PrefetchEvalTables(ctx);
  SCORE iScore;
  if (CommonNodeChecks(ctx, &iAlpha, &iBeta, &iScore)) return iScore;

  // 3. Recognizers (no tablebases below the main search).
  if (pos->uNonPawnCount[BLACK][0] <= 3 && pos->uNonPawnCount[WHITE][0] <= 3) {
    if (ProbeDecidesNode(ctx, iAlpha, iBeta, FALSE, &iScore)) return iScore;
  }

  // 4, 5.
  if (ctx->sPlyInfo[uPly].fInCheck) return QSearchEvasions(ctx, iAlpha, iBeta);
  THREAT_ENTRY sThreat;
  if (ReadThreatEntry(pos, &sThreat) && (IsOnBoard(sThreat.cTrappedSq[uStm]) || sThreat.uHangingCount[uStm] >= 2)) {
    return QSearchUnderThreat(ctx, iAlpha, iBeta);
  }

  // 6, 7. Stand pat.
  const SCORE iEstimate = Eval(ctx, iAlpha, iBeta);
  if (iEstimate > iAlpha) {
    if (iEstimate >= iBeta) return iEstimate;
    iAlpha = iEstimate;
  }
  ctx->fStoodPat[uStm] = TRUE;

  // 8, 9. Checks in the first quiescence plies, unless the opponent stood
  // pat on this line or the side to move has too little to mate with.
  const bool fChecks = ctx->uQsearchDepth < ctx->uQsearchCheckPlies && !ctx->fStoodPat[FlipColor(uStm)] &&
                       pos->uNonPawnMaterial[uStm] > KING_AND_MINOR;
  GenerateMoves(ctx, MOVE{0}, fChecks ? GENERATE_CAPTURES_AND_CHECKS : GENERATE_CAPTURES);
  return SearchCaptures(ctx, iAlpha, iBeta, iEstimate, iEstimate, fChecks);
}

}  // namespace

SCORE QSearch(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta) {
  // 1.
  const ULONG uStm = ctx->sPosition.uToMove;
  const FLAG fStoodPat = ctx->fStoodPat[uStm];
  ctx->sCounters.u64QNodes++;
  ctx->sPlyInfo[ctx->uPly].iExtension = 0;
  const SCORE iScore = QSearchNode(ctx, iAlpha, iBeta);
  ctx->fStoodPat[uStm] = fStoodPat;
  return iScore;
}

SCORE QSearchUnderThreat(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta) {
  // 1. The estimate, for the delta margin only: no standing pat while
  // material hangs.
  const SCORE iEstimate = StaticEstimate(ctx, iAlpha, iBeta, TRUE);
  // 3.
  const bool fChecks = ctx->uQsearchDepth < g_uIterationDepth / 3;
  GenerateMoves(ctx, MOVE{0}, fChecks ? GENERATE_CAPTURES_AND_CHECKS : GENERATE_CAPTURES);
  // 4-6.
  const SCORE iBest = SearchCaptures(ctx, iAlpha, iBeta, iAlpha, iEstimate, fChecks);
  return iBest == -INFINITY_SCORE ? iEstimate - static_cast<SCORE>(VALUE_QUEEN) : iBest;
}

SCORE QSearchEvasions(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta) {
  const ULONG uPly = ctx->uPly;
  POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  PLY_INFO* pi = &ctx->sPlyInfo[uPly];
  COUNTERS* pCounters = &ctx->sCounters;
  const ULONG uStm = pos->uToMove;

  // 1.
  GenerateMoves(ctx, MOVE{0}, GENERATE_ESCAPES);
  SCORE iBest = MatedScore(uPly);

  // 2. Forced evasions with the king in danger generate checks further
  // down this line.
  const ULONG uEvasions = ms->uEnd[uPly] - ms->uBegin[uPly];
  ULONG q = 0;
  if (uEvasions >= 1 && !ctx->fStoodPat[uStm] && ctx->uQsearchDepth < g_uIterationDepth / 2 &&
      CountKingZoneAttackers(pos, uStm) > 1) {
    const ULONG uInfo = ms->uGenInfo[uPly];
    const ULONG uKingMoves = (uInfo >> 8) & 0xFF;
    const ULONG uCheckers = (uInfo >> 16) & 0xFF;
    if (uEvasions == 1) {
      q = 2;
    } else if (uEvasions == 2 || uKingMoves == 0 || uCheckers >= 2) {
      q = 1;
    }
    if (q > 0) pCounters->uExtQsearchCheck++;
  }
  pi->iExtension = static_cast<INT>(q);

  // 3. Every evasion, best first.
  ULONG uSearched = 0;
  for (ULONG i = ms->uBegin[uPly]; i < ms->uEnd[uPly]; i++) {
    SelectBestMove(ctx, i);
    const MOVE mv = FlagCheckingMove(ctx, i);
    if (!MakeMove(ctx, mv)) continue;
    ctx->uQsearchCheckPlies += q;
    ctx->uQsearchDepth++;
    const SCORE s = -QSearch(ctx, -iBeta, -iAlpha);
    ctx->uQsearchCheckPlies -= q;
    ctx->uQsearchDepth--;
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) return INVALID_SCORE;
    if (TakeScore(ctx, mv, s, ++uSearched, &iBest, &iAlpha, iBeta)) return s;
  }
  return iBest;
}
