/*
 * Vets a stored move in two stages: tests of the move against the board come first, and the
 * generator's list is built and searched just for a move that passes them.
 */
#include "search/hashmove.h"

#include "movegen/generate.h"
#include "position/castle.h"
#include "position/data.h"
#include "position/move.h"

bool IsHashMoveSound(const POSITION* pos, MOVE mv, FLAG fInCheck) {
  if (!IsMovePlausible(pos, mv)) return false;
  if (mv.IsCastle()) {
    const CASTLE_MOVE& castle = CastleByKingTarget(mv.cTo());
    return !fInCheck && mv.SameAs(castle.mv) && castle.uColor == pos->uToMove &&
           (pos->bvCastleInfo & castle.bvRight) != 0 &&
           pos->rgSquare[castle.cRookFrom].pPiece == MakePiece(ROOK, pos->uToMove) && CastlePathIsEmpty(pos, castle);
  }
  if (IsPawn(mv.pMoved()) && !mv.IsPromotion()) {
    // Row 0 is the eighth rank, so a white pawn move to 0x00 (a8) without a promotion is refused.
    const ULONG uLastRow = pos->uToMove == WHITE ? 0 : 7;
    if (RowOf(mv.cTo()) == uLastRow) return false;
  }
  return true;
}

MOVE MakeStoredMove(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  const POSITION* pos = &ctx->sPosition;
  if (!IsHashMoveSound(pos, mv, InCheck(pos, pos->uToMove))) return MOVE{0};
  return MakeGeneratedMove(ctx, mv);
}
