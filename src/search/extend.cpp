#include "search/extend.h"

#include "eval/terms.h"
#include "position/data.h"
#include "search/tables.h"

namespace {

// Non-pawn material of a king and one minor piece: checks by a side with
// no more than this are extended only a quarter ply.
constexpr ULONG KING_AND_MINOR = VALUE_KING + VALUE_BISHOP;

inline ULONG SeventhRow(ULONG uColor) { return uColor == WHITE ? 1 : 6; }

inline bool CapturesPiece(MOVE mv) { return mv.IsCapture() && !IsPawn(mv.pCaptured()); }

}  // namespace

INT ComputeMoveExtension(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE /*iBeta*/, INT iListIndex,
                         SCORE iEstimate, ULONG uDepth, INT iNodeExtension, FLAG fOnlyReply) {
  const ULONG uChildPly = ctx->uPly;
  const ULONG uPly = uChildPly - 1;
  POSITION* pos = &ctx->sPosition;
  COUNTERS* pCounters = &ctx->sCounters;
  PLY_INFO* pi = &ctx->sPlyInfo[uPly];
  const MOVE mv = pi->mv;
  const ULONG uMover = FlipColor(pos->uToMove);
  INT x = iNodeExtension;

  INT g;
  if (iListIndex >= 0) {
    g = ExpectedGain(ctx->sMoveStack.mvf[iListIndex].iValue);
  } else {
    g = static_cast<INT>(PieceValue(mv.pCaptured()) + PieceValue(mv.pPromoted()));
  }

  do {
    // 1. Check.
    if (mv.IsChecking()) {
      pCounters->uExtCheck++;
      if (pos->uNonPawnMaterial[uMover] > KING_AND_MINOR) {
        x += ONE_PLY;
        break;
      }
      x += ONE_PLY / 4;
    }

    // 2. A pawn reaching the seventh rank, more when its king is near.
    if (IsPawn(mv.pMoved()) && RowOf(mv.cTo()) == SeventhRow(uMover)) {
      x += Distance(pos->cNonPawns[uMover][0], mv.cTo()) <= 2 ? ONE_PLY : 3 * ONE_PLY / 4;
      pCounters->uExtPawn++;
      break;
    }

    // 3. Replies to a check.
    if (pi->fInCheck) {
      if (fOnlyReply && CountKingZoneAttackers(pos, uMover) > 1) {
        x += iEstimate + g + 299 < iAlpha ? ONE_PLY / 4 : 3 * ONE_PLY / 4;
        pCounters->uExtOneLegalMove++;
      }
      if (mv.IsCapture() && iEstimate + 225 < iAlpha && iAlpha <= iEstimate + g + 74) {
        x += ONE_PLY;
        pCounters->uExtSingular++;
        break;
      }
    }

    // 4. The rest only near the root score (never in the first two plies).
    const INT m = ExtensionWindow(uChildPly);
    const INT o = g_iRootScore[uMover];
    if (iEstimate < o - 2 * m || iEstimate > o + 2 * m) break;

    // 5. The last pieces come off: a pawn ending begins.
    const MOVE mvPrevious = ctx->sPlyInfo[uPly - 1].mv;
    if (ctx->sPlyInfo[1].uTotalNonPawns > 2 && pos->uNonPawnCount[BLACK][0] + pos->uNonPawnCount[WHITE][0] == 2) {
      if (CapturesPiece(mv) || CapturesPiece(mvPrevious)) {
        x += ONE_PLY / 2;
        pCounters->uExtEndgame++;
      }
    }

    // 6, 7. A recapture near the leaves.
    if (iEstimate < o - m || iEstimate > o + m || uDepth > 3 * ONE_PLY) break;
    if (CapturesPiece(mv) &&
        (PieceValue(mv.pCaptured()) == PieceValue(mvPrevious.pCaptured()) ||
         (mvPrevious.IsPromotion() && mv.cTo() == mvPrevious.cTo())) &&
        (iListIndex < 0 || ctx->sMoveStack.mvf[iListIndex].iValue >= 0)) {
      x += ONE_PLY / 2;
      pCounters->uExtRecapture++;
    }
  } while (false);

  // 8.
  if (x > static_cast<INT>(ONE_PLY)) x = ONE_PLY;
  x -= static_cast<INT>(g_uExtensionReduction[uPly]);
  if (x < 0) x = 0;
  pi->iExtension = x;
  return x;
}
