// Check evasions: king moves to squares the checkers cannot reach, and with
// a single checker its capture and interpositions by pieces that are not
// pinned and by pawns (en passant included, both as the capture of a
// checking pawn and as an interposition on the checking line).  MakeMove
// still tests the king fully for every move made in check, and the moves
// carry MOVE_FLAG_ESCAPE for the search.
#include "movegen/generate_escapes.h"

#include "base/panic.h"
#include "movegen/generate_internal.h"
#include "position/data.h"

namespace {

struct CHECK_INFO {
  COOR cKing;
  COOR cChecker;
  int iLine;  // step from the checker toward the king; 0 for a knight or pawn
};

// The squares strictly between the checker and the king.
inline bool IsBlockingSquare(const CHECK_INFO& ci, COOR c) {
  return ci.iLine != 0 && VectorDelta(ci.cChecker, c).iDelta == ci.iLine &&
         ((c < ci.cKing && ci.cChecker < ci.cKing) || (c > ci.cKing && ci.cChecker > ci.cKing));
}

inline bool IsTarget(const CHECK_INFO& ci, COOR c) { return c == ci.cChecker || IsBlockingSquare(ci, c); }

// A piece that shields its king from a slider may not move at all while in
// check: it can neither leave the line nor reach the checker along it.
inline bool IsPinned(const POSITION* pos, const CHECK_INFO& ci, COOR c) {
  const COOR cPinner = FindExposedAttacker(pos, c, ci.cKing);
  return cPinner != ILLEGAL_COORD && cPinner != ci.cChecker;
}

MOVE_SLOT* EscapeKnight(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom, const CHECK_INFO& ci) {
  if (IsPinned(pos, ci, cFrom)) return pOut;
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  for (int i = 0; i < 8; i++) {
    const COOR cTo = cFrom + g_iKnightDirs[i];
    if (IsOnBoard(cTo) && IsTarget(ci, cTo)) {
      pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved, pos->rgSquare[cTo].pPiece));
    }
  }
  return pOut;
}

template <const int* DIRS, size_t COUNT>
MOVE_SLOT* EscapeSlider(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom, const CHECK_INFO& ci) {
  if (IsPinned(pos, ci, cFrom)) return pOut;
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  for (size_t i = 0; i < COUNT; i++) {
    const int iStep = DIRS[i];
    for (COOR cTo = cFrom + iStep; IsOnBoard(cTo); cTo += iStep) {
      if (IsTarget(ci, cTo)) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved, pos->rgSquare[cTo].pPiece));
        break;
      }
      if (pos->rgSquare[cTo].pPiece != EMPTY) break;
    }
  }
  return pOut;
}

// The evasions of the piece on c (not the king), by its kind.
MOVE_SLOT* EscapePiece(MOVE_SLOT* pOut, const POSITION* pos, COOR c, const CHECK_INFO& ci) {
  const PIECE p = pos->rgSquare[c].pPiece;
  switch (PieceType(p)) {
    case KNIGHT: return EscapeKnight(pOut, pos, c, ci);
    case BISHOP: return EscapeSlider<g_iBishopDirs, 4>(pOut, pos, c, ci);
    case ROOK: return EscapeSlider<g_iRookDirs, 4>(pOut, pos, c, ci);
    case QUEEN: return EscapeSlider<g_iQueenDirs, 8>(pOut, pos, c, ci);
    default: PanicAt(SITE_EVASION_PIECE, pos, c, p, 0);
  }
}

template <ULONG COLOR>
MOVE_SLOT* EscapePawns(MOVE_SLOT* pOut, const POSITION* pos, const CHECK_INFO& ci) {
  typedef PAWN_GEOMETRY<COLOR> G;
  constexpr int kForward = G::FORWARD;
  constexpr PIECE kPawn = G::OWN_PAWN;
  const COOR cEp = pos->cEpSquare;
  const PIECE pChecker = pos->rgSquare[ci.cChecker].pPiece;

  for (ULONG i = 0; i < pos->uPawnCount[COLOR]; i++) {
    const COOR cFrom = pos->cPawns[COLOR][i];
    const COOR cPush = cFrom + kForward;
    const COOR cExposed = FindExposedAttacker(pos, cFrom, ci.cKing);
    const bool fFree = cExposed == ILLEGAL_COORD;
    const bool fMayCapture = fFree || cExposed == ci.cChecker;
    if (RowOf(cFrom) == G::PROMOTION_ROW) {
      if (pos->rgSquare[cPush].pPiece == EMPTY && IsBlockingSquare(ci, cPush)) {
        pOut = AddPromotions(pOut, cFrom, cPush, kPawn, EMPTY);
      }
      if (fMayCapture) {
        for (const int iCapture : {G::CAPTURE_A, G::CAPTURE_B}) {
          if (cFrom + iCapture == ci.cChecker) {
            pOut = AddPromotions(pOut, cFrom, ci.cChecker, kPawn, pChecker);
          }
        }
      }
      continue;
    }
    if (fFree && pos->rgSquare[cPush].pPiece == EMPTY) {
      if (IsBlockingSquare(ci, cPush)) pOut = AddMove(pOut, MakeMoveValue(cFrom, cPush, kPawn));
      const COOR cDouble = cPush + kForward;
      if (RowOf(cFrom) == G::HOME_ROW && pos->rgSquare[cDouble].pPiece == EMPTY &&
          IsBlockingSquare(ci, cDouble)) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cDouble, kPawn, EMPTY, EMPTY, MOVE_FLAG_SPECIAL));
      }
    }
    for (const int iCapture : {G::CAPTURE_A, G::CAPTURE_B}) {
      const COOR cTo = cFrom + iCapture;
      if (!IsOnBoard(cTo)) continue;
      if (cTo == ci.cChecker && fMayCapture) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, kPawn, pChecker));
      }
      // En passant removes a pawn that checks from beside the capturer, or
      // lands on the line of a checking slider.  (Make tests the king fully
      // for every evasion, so a capturer pinned against it is refused there.)
      if (cTo == cEp && (ci.cChecker == EnPassantVictim(cTo, COLOR) || IsBlockingSquare(ci, cTo))) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, kPawn, G::ENEMY_PAWN, EMPTY, MOVE_FLAG_SPECIAL));
      }
    }
  }
  return pOut;
}

}  // namespace

ULONG GenerateEscapes(MOVE_STACK* ms, const POSITION* pos) {
  const ULONG uColor = pos->uToMove;
  const ULONG uOther = FlipColor(uColor);
  const COOR cKing = pos->cNonPawns[uColor][0];
  const PIECE pKing = pos->rgSquare[cKing].pPiece;
  MOVE_SLOT* pOut = ListCursor(ms);

  SEE_LIST checkers;
  GetAttacks(&checkers, pos, cKing, uOther);

  ULONG uKingMoves = 0;
  for (int i = 0; i < 8; i++) {
    const COOR cTo = cKing + g_iQueenDirs[i];
    if (!IsOnBoard(cTo)) continue;
    const PIECE q = pos->rgSquare[cTo].pPiece;
    if (q != EMPTY && PieceColor(q) == uColor) continue;
    if (IsAttacked(cTo, pos, uOther)) continue;
    // The king still stands on its square and hides the squares behind it
    // from the sliders that check it.
    bool fOnCheckLine = false;
    for (ULONG k = 0; k < checkers.uCount; k++) {
      const SEE_ENTRY& e = checkers.rgEntry[k];
      if (IsPawn(e.pPiece) || IsKnight(e.pPiece)) continue;
      if (VectorDelta(e.cLoc, cTo).iDelta == VectorDelta(e.cLoc, cKing).iDelta) {
        fOnCheckLine = true;
        break;
      }
    }
    if (fOnCheckLine) continue;
    pOut = AddMove(pOut, MakeMoveValue(cKing, cTo, pKing, q));
    uKingMoves++;
  }

  if (checkers.uCount == 1) {
    CHECK_INFO ci;
    ci.cKing = cKing;
    ci.cChecker = checkers.rgEntry[0].cLoc;
    ci.iLine = VectorDelta(ci.cChecker, cKing).iDelta;
    for (ULONG i = 1; i < pos->uNonPawnCount[uColor][0]; i++) {
      const COOR c = pos->cNonPawns[uColor][i];
      pOut = EscapePiece(pOut, pos, c, ci);
    }
    pOut = uColor == WHITE ? EscapePawns<WHITE>(pOut, pos, ci) : EscapePawns<BLACK>(pOut, pos, ci);
  }
  CloseList(ms, pOut);
  return (uKingMoves << 16) + checkers.uCount;
}
