// The geometric plausibility test for moves that did not come from the
// generator for this very position (hash moves, killers, moves read from
// text).  It does not look at checks or pins.
#include "position/data.h"
#include "position/move.h"

namespace {

bool IsPlausiblePawnMove(const POSITION* pos, MOVE mv, ULONG uSide) {
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  const int iForward = PawnForward(uSide);
  const ULONG uSecondRow = uSide == WHITE ? 6 : 1;
  const ULONG uSeventhRow = uSide == WHITE ? 1 : 6;
  const ULONG uEighthRow = uSide == WHITE ? 0 : 7;

  if (mv.pPromoted() != EMPTY) {
    const PIECE pPromoted = mv.pPromoted();
    if (RowOf(cFrom) != uSeventhRow && RowOf(cTo) != uEighthRow) return false;
    if (PieceColor(pPromoted) != uSide || PieceType(pPromoted) < KNIGHT ||
        PieceType(pPromoted) > QUEEN) {
      return false;
    }
  }
  const int iStep = static_cast<int>(cTo) - static_cast<int>(cFrom);
  if (!mv.IsCapture()) {
    if (iStep == iForward) return true;
    return iStep == 2 * iForward && RowOf(cFrom) == uSecondRow &&
           pos->rgSquare[cFrom + iForward].pPiece == EMPTY;
  }
  if (iStep != iForward - 1 && iStep != iForward + 1) return false;
  if (mv.IsEnPassant()) {
    // The destination is the empty en-passant square and the claimed pawn
    // stands behind it, where make will take it from.
    const COOR cBehind = EnPassantVictim(cTo, uSide);
    return cTo == pos->cEpSquare && pos->rgSquare[cTo].pPiece == EMPTY &&
           pos->rgSquare[cBehind].pPiece == mv.pCaptured() && IsPawn(mv.pCaptured()) &&
           PieceColor(mv.pCaptured()) != uSide;
  }
  return true;
}

}  // namespace

FLAG IsMovePlausible(const POSITION* pos, MOVE mv) {
  if (mv.IsNull()) return FALSE;
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  // Squares come from an 8-bit field: anything off the board (or beyond
  // the array) is refused before the board is looked at.
  if (cFrom == cTo || !IsOnBoard(cFrom) || !IsOnBoard(cTo)) return FALSE;
  const ULONG uSide = pos->uToMove;
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  if (pMoved == EMPTY || PieceColor(pMoved) != uSide || pMoved != mv.pMoved()) return FALSE;

  const PIECE pTarget = pos->rgSquare[cTo].pPiece;
  const PIECE pCaptured = mv.pCaptured();
  if (pCaptured == EMPTY) {
    if (pTarget != EMPTY) return FALSE;
  } else if (!mv.IsEnPassant()) {
    // Every capture but en passant takes exactly the claimed enemy piece
    // from the destination (promotions with capture included).
    if (pTarget != pCaptured || PieceColor(pTarget) == uSide) return FALSE;
  }

  if (IsPawn(pMoved)) return IsPlausiblePawnMove(pos, mv, uSide) ? TRUE : FALSE;
  // Only pawns promote; a special move of a piece other than a pawn is
  // castling, accepted without further tests.
  if (mv.pPromoted() != EMPTY) return FALSE;
  if (mv.IsSpecial()) return IsKing(pMoved) ? TRUE : FALSE;

  const VECTOR_DELTA& vd = VectorDelta(cFrom, cTo);
  if (!HasTypeBit(vd, pMoved)) return FALSE;
  if (IsKnightOrKing(pMoved)) return TRUE;
  return PathIsClear(pos, cFrom, cTo, vd.iDelta) ? TRUE : FALSE;
}
