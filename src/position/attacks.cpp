// Attack queries on a position.  IsAttacked runs on every check test and
// every king move of the search: it visits only the attacker's piece list,
// rejects most pieces with one table lookup and walks only the squares
// between attacker and target.  Nothing here allocates.
#include <initializer_list>

#include "position/data.h"

namespace {

constexpr PIECE g_PawnOfColor[2] = {BLACK_PAWN, WHITE_PAWN};

// A pawn of colour c could attack t from this square.  The result may lie
// off the board (even "below" a8); callers test it with IsOnBoard first.
inline COOR PawnOrigin(COOR cTarget, ULONG uColor) {
  return cTarget + static_cast<COOR>(g_iPawnAttackOrigin[uColor]);
}

// The walk shared by both exposure queries: from t along the line through
// the vacated square, skipping squares treated as empty, stopping at a
// blocker; returns the first piece's square if it attacks t.
COOR ExposedAlong(const POSITION* pos, COOR cVacated, COOR cTarget, COOR cAlsoEmpty,
                  COOR cBlocked) {
  if (!OnSameLine(cTarget, cVacated)) return ILLEGAL_COORD;
  const int iStep = VectorDelta(cTarget, cVacated).iDelta;
  const ULONG uTargetColor = PieceColor(pos->rgSquare[cTarget].pPiece);
  for (COOR x = cTarget + iStep; IsOnBoard(x); x += iStep) {
    if (x == cBlocked) return ILLEGAL_COORD;
    if (x == cVacated || x == cAlsoEmpty) continue;
    const PIECE q = pos->rgSquare[x].pPiece;
    if (q == EMPTY) continue;
    if (PieceColor(q) != uTargetColor && CouldAttack(q, x, cTarget)) {
      return x;
    }
    return ILLEGAL_COORD;
  }
  return ILLEGAL_COORD;
}

}  // namespace

FLAG IsAttacked(COOR cTarget, const POSITION* pos, ULONG uSide) {
  for (ULONG u = pos->uNonPawnCount[uSide][0]; u-- > 0;) {
    const COOR s = pos->cNonPawns[uSide][u];
    const PIECE p = pos->rgSquare[s].pPiece;
    const VECTOR_DELTA& vd = VectorDelta(s, cTarget);
    if (!HasTypeBit(vd, p)) continue;
    if (IsKnightOrKing(p)) return TRUE;
    if (PathIsClear(pos, cTarget, s, vd.iNegDelta)) return TRUE;
  }
  const PIECE pPawn = g_PawnOfColor[uSide];
  const COOR x = PawnOrigin(cTarget, uSide);
  if (IsOnBoard(x) && pos->rgSquare[x].pPiece == pPawn) return TRUE;
  const COOR y = x + 2;
  return IsOnBoard(y) && pos->rgSquare[y].pPiece == pPawn;
}

void FindChecksAndPins(const POSITION* pos, FLAG* pfInCheck, UINT64* pbvPinned) {
  const ULONG uSide = pos->uToMove;
  const ULONG uOther = FlipColor(uSide);
  const COOR cKing = pos->cNonPawns[uSide][0];
  FLAG fInCheck = FALSE;
  UINT64 bvPinned = 0;
  for (ULONG u = pos->uNonPawnCount[uOther][0]; u-- > 0;) {
    const COOR s = pos->cNonPawns[uOther][u];
    const PIECE p = pos->rgSquare[s].pPiece;
    const VECTOR_DELTA& vd = VectorDelta(s, cKing);
    if (!HasTypeBit(vd, p)) continue;
    if (IsKnightOrKing(p)) {
      fInCheck = TRUE;
      continue;
    }
    // A slider on a line with the king: nothing between is a check, one
    // piece of the king's side between is a pin.
    const COOR x = FirstPieceAlong(pos, cKing, vd.iNegDelta);
    if (x == s) {
      fInCheck = TRUE;
    } else if (PieceColor(pos->rgSquare[x].pPiece) == uSide && FirstPieceAlong(pos, x, vd.iNegDelta) == s) {
      bvPinned |= SquareBit(x);
    }
  }
  const PIECE pPawn = g_PawnOfColor[uOther];
  const COOR x = PawnOrigin(cKing, uOther);
  if ((IsOnBoard(x) && pos->rgSquare[x].pPiece == pPawn) || (IsOnBoard(x + 2) && pos->rgSquare[x + 2].pPiece == pPawn)) {
    fInCheck = TRUE;
  }
  *pfInCheck = fInCheck;
  *pbvPinned = bvPinned;
}

FLAG InCheck(const POSITION* pos, ULONG uSide) {
  return IsAttacked(pos->cNonPawns[uSide][0], pos, FlipColor(uSide));
}

void GetAttacks(SEE_LIST* pList, const POSITION* pos, COOR cTarget, ULONG uSide) {
  ULONG uCount = 0;
  const PIECE pPawn = g_PawnOfColor[uSide];
  const COOR x = PawnOrigin(cTarget, uSide);
  for (const COOR cOrigin : {x, x + 2}) {
    if (IsOnBoard(cOrigin) && pos->rgSquare[cOrigin].pPiece == pPawn) {
      pList->rgEntry[uCount++] = {pPawn, cOrigin, static_cast<INT>(VALUE_PAWN)};
    }
  }
  for (ULONG u = pos->uNonPawnCount[uSide][0]; u-- > 0;) {
    const COOR s = pos->cNonPawns[uSide][u];
    const PIECE p = pos->rgSquare[s].pPiece;
    const VECTOR_DELTA& vd = VectorDelta(s, cTarget);
    if (!HasTypeBit(vd, p)) continue;
    if (!IsKnightOrKing(p) && !PathIsClear(pos, cTarget, s, vd.iNegDelta)) continue;
    pList->rgEntry[uCount++] = {p, s, static_cast<INT>(PieceValue(p))};
  }
  pList->uCount = uCount;
}

COOR FindExposedAttacker(const POSITION* pos, COOR cVacated, COOR cTarget) {
  return ExposedAlong(pos, cVacated, cTarget, cVacated, ILLEGAL_COORD);
}

COOR FindExposedAttackerEp(const POSITION* pos, COOR cVacatedU, COOR cVacatedW, COOR cBlocked,
                           COOR cTarget) {
  return ExposedAlong(pos, cVacatedU, cTarget, cVacatedW, cBlocked);
}
