#include "movegen/see.h"

#include "position/data.h"

namespace {

// The attacker lists are min-heaps on iValue in array form.  The exact
// sift rules fix which of several equal-valued pieces is used first.
void SiftDown(SEE_LIST* pList, ULONG i) {
  for (;;) {
    const ULONG uLeft = 2 * i + 1;
    if (uLeft >= pList->uCount) return;
    ULONG m = pList->rgEntry[i].iValue <= pList->rgEntry[uLeft].iValue ? i : uLeft;
    const ULONG uRight = uLeft + 1;
    if (uRight < pList->uCount && pList->rgEntry[uRight].iValue < pList->rgEntry[m].iValue) {
      m = uRight;
    }
    if (m == i) return;
    const SEE_ENTRY swap = pList->rgEntry[i];
    pList->rgEntry[i] = pList->rgEntry[m];
    pList->rgEntry[m] = swap;
    i = m;
  }
}

void SiftUp(SEE_LIST* pList, ULONG i) {
  while (i > 0) {
    const ULONG uParent = (i - 1) / 2;
    if (!(pList->rgEntry[i].iValue < pList->rgEntry[uParent].iValue)) return;
    const SEE_ENTRY swap = pList->rgEntry[i];
    pList->rgEntry[i] = pList->rgEntry[uParent];
    pList->rgEntry[uParent] = swap;
    i = uParent;
  }
}

void BuildHeap(SEE_LIST* pList) {
  for (INT i = static_cast<INT>(pList->uCount / 2) - 1; i >= 0; i--) SiftDown(pList, i);
}

void AddToHeap(SEE_LIST* pList, PIECE p, COOR c) {
  if (pList->uCount >= 16) return;  // a colour never has more than 16 pieces
  pList->rgEntry[pList->uCount] = {p, c, static_cast<INT>(PieceValue(p))};
  pList->uCount++;
  SiftUp(pList, pList->uCount - 1);
}

void RemoveFromHeap(SEE_LIST* pList, ULONG i) {
  pList->uCount--;
  if (i == pList->uCount) return;
  pList->rgEntry[i] = pList->rgEntry[pList->uCount];
  if (i > 0 && pList->rgEntry[i].iValue < pList->rgEntry[(i - 1) / 2].iValue) {
    SiftUp(pList, i);
  } else {
    SiftDown(pList, i);
  }
}

// The square of the piece that stands behind cFrom on the line to cTo and
// attacks cTo once the piece on cFrom has captured, or ILLEGAL_COORD.
COOR XrayAttackerBehind(const POSITION* pos, COOR cFrom, COOR cTo) {
  if (!OnSameLine(cTo, cFrom)) return ILLEGAL_COORD;
  const COOR c = FirstPieceAlong(pos, cFrom, VectorDelta(cTo, cFrom).iDelta);
  if (c == ILLEGAL_COORD || !CouldAttack(pos->rgSquare[c].pPiece, c, cTo)) return ILLEGAL_COORD;
  return c;
}

// That piece joins the exchange.
void AddXrayAttacker(const POSITION* pos, SEE_LIST rgList[2], COOR cFrom, COOR cTo) {
  const COOR c = XrayAttackerBehind(pos, cFrom, cTo);
  if (c == ILLEGAL_COORD) return;
  const PIECE p = pos->rgSquare[c].pPiece;
  AddToHeap(&rgList[PieceColor(p)], p, c);
}

// A piece is kept out of the exchange when it shields its king from a
// slider.  The board is read as it stood before the move; a pinner standing
// on the square the latest capture came from has left it.  Only the squares
// beyond the piece are looked at: this is an estimate for move ordering, and
// a piece that is shielded by a second one closer to the king also counts as
// pinned.
bool IsPinnedForExchange(const POSITION* pos, COOR cPiece, ULONG uColor, COOR cLatestOrigin) {
  const COOR cKing = pos->cNonPawns[uColor][0];
  if (!OnSameLine(cKing, cPiece)) return false;
  const COOR c = FirstPieceAlong(pos, cPiece, VectorDelta(cKing, cPiece).iDelta);
  if (c == ILLEGAL_COORD) return false;
  const PIECE p = pos->rgSquare[c].pPiece;
  return PieceColor(p) != uColor && CouldAttack(p, c, cKing) && c != cLatestOrigin;
}

}  // namespace

SCORE SEE(const POSITION* pos, MOVE mv) {
  const COOR cFrom = mv.cFrom();
  const COOR cTo = mv.cTo();
  const ULONG uColor = PieceColor(mv.pMoved());
  SEE_LIST rgList[2];
  // gain[k]: the mover's balance after k further captures.  Two lists of at
  // most 16 pieces give at most 32 captures after the move.
  INT rgGain[34];

  const INT iPromoted = mv.pPromoted() ? static_cast<INT>(PieceValue(mv.pPromoted())) : 0;
  rgGain[0] = static_cast<INT>(PieceValue(mv.pCaptured())) + iPromoted;

  // When nothing of the other side attacks the square, not even through
  // the square the mover leaves, the exchange ends with the move.
  GetAttacks(&rgList[uColor ^ 1], pos, cTo, uColor ^ 1);
  if (rgList[uColor ^ 1].uCount == 0) {
    const COOR cXray = XrayAttackerBehind(pos, cFrom, cTo);
    if (cXray == ILLEGAL_COORD || PieceColor(pos->rgSquare[cXray].pPiece) == uColor) return rgGain[0];
  }
  GetAttacks(&rgList[uColor], pos, cTo, uColor);
  BuildHeap(&rgList[uColor ^ 1]);
  BuildHeap(&rgList[uColor]);

  // For a promotion the pawn counts as at risk together with the new piece.
  INT iOnSquare = static_cast<INT>(PieceValue(mv.pMoved())) + iPromoted;

  for (ULONG i = 0; i < rgList[uColor].uCount; i++) {
    if (rgList[uColor].rgEntry[i].cLoc == cFrom) {
      RemoveFromHeap(&rgList[uColor], i);
      break;
    }
  }
  AddXrayAttacker(pos, rgList, cFrom, cTo);

  const bool fLastRank = RowOf(cTo) == 0 || RowOf(cTo) == 7;
  ULONG uSide = uColor ^ 1;
  ULONG n = 1;
  INT iSign = 1;
  COOR cLatestOrigin = cFrom;
  while (n < 33) {
    SEE_LIST* pList = &rgList[uSide];
    if (pList->uCount == 0) break;
    ULONG uUse = pList->uCount;
    for (ULONG i = 0; i < pList->uCount; i++) {
      const SEE_ENTRY& e = pList->rgEntry[i];
      if (IsKing(e.pPiece)) {
        // The king never captures on a defended square.
        if (rgList[uSide ^ 1].uCount == 0) {
          uUse = i;
          break;
        }
      } else if (!IsPinnedForExchange(pos, e.cLoc, uSide, cLatestOrigin)) {
        uUse = i;
        break;
      }
    }
    if (uUse == pList->uCount) break;
    const SEE_ENTRY capturer = pList->rgEntry[uUse];
    if (IsKing(capturer.pPiece)) {
      pList->uCount = 0;
    } else {
      RemoveFromHeap(pList, uUse);
    }
    iSign = -iSign;
    // A pawn recapturing on the last rank promotes to a queen.
    const INT iBonus = (IsPawn(capturer.pPiece) && fLastRank) ? static_cast<INT>(VALUE_QUEEN) : 0;
    rgGain[n] = rgGain[n - 1] + iSign * (iOnSquare + iBonus);
    iOnSquare = capturer.iValue + iBonus;
    n++;
    cLatestOrigin = capturer.cLoc;
    AddXrayAttacker(pos, rgList, capturer.cLoc, cTo);
    uSide ^= 1;
  }

  // Each side may decline to go on: resolve the swap list from the end.
  for (ULONG k = n - 1; k >= 1; k--) {
    if (k & 1) {
      if (rgGain[k] < rgGain[k - 1]) rgGain[k - 1] = rgGain[k];
    } else {
      if (rgGain[k] > rgGain[k - 1]) rgGain[k - 1] = rgGain[k];
    }
  }
  return rgGain[0];
}
