// Check detection from per-ply rays around the opponent's king.
//
// After a generation at ply p, a cell of sRays[p] is valid when its key is
// the ply's current key; a valid square sees the opponent's king along an
// open line (or is itself the first blocker), and its iStep leads there.
#include "movegen/generate.h"
#include "position/castle.h"
#include "position/data.h"

void BuildCheckRays(SEARCHER_THREAD_CONTEXT* ctx) {
  const POSITION* pos = &ctx->sPosition;
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  const ULONG uKey = ++ms->uRayKey[uPly];
  CHECK_RAY_CELL* rgRays = ms->sRays[uPly];
  const COOR cKing = pos->cNonPawns[FlipColor(pos->uToMove)][0];
  for (int i = 0; i < 8; i++) {
    const int iStep = g_iQueenDirs[i];
    for (COOR c = cKing + iStep; IsOnBoard(c); c += iStep) {
      rgRays[c].iStep = -iStep;
      rgRays[c].uKey = uKey;
      if (ctx->sPosition.rgSquare[c].pPiece != EMPTY) break;
    }
  }
}

ULONG TestCheckingMove(const SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  const POSITION* pos = &ctx->sPosition;
  const ULONG uPly = ctx->uPly;
  const ULONG uKey = ctx->sMoveStack.uRayKey[uPly];
  const CHECK_RAY_CELL* R = ctx->sMoveStack.sRays[uPly];
  const COOR cKing = pos->cNonPawns[FlipColor(pos->uToMove)][0];
  auto Valid = [&](COOR c) { return R[c].uKey == uKey; };

  const COOR cFrom = mv.cFrom();
  COOR cTo = mv.cTo();
  PIECE pPiece = mv.pMoved();

  // A king move other than castling can only uncover a check.
  if (!IsKing(pPiece) || mv.IsSpecial()) {
    if (IsKing(pPiece)) {
      // Castling: the rook may see the king through the square the king
      // left, looking from its new square across the king's home.
      const CASTLE_MOVE& castle = CastleByKingTarget(cTo);
      const COOR cHome = castle.cKingFrom;
      if (Valid(cHome) && R[cHome].iStep == static_cast<int>(cHome) - static_cast<int>(castle.cRookTo)) return 8;
      cTo = castle.cRookTo;
      pPiece = MakePiece(ROOK, PieceColor(pPiece));
    } else if (mv.IsPromotion()) {
      pPiece = mv.pPromoted();
    }

    // Direct check by the piece on its destination.
    if (CouldAttack(pPiece, cTo, cKing)) {
      if (IsKnight(pPiece)) return 8;
      if (Valid(cTo)) return 8;
      // A promoted piece may look back through its own origin square.
      if (mv.IsPromotion() && Valid(cFrom) &&
          R[cFrom].iStep == static_cast<int>(cFrom) - static_cast<int>(cTo)) {
        return 8;
      }
    }
  }

  if (Valid(cFrom) && VectorDelta(cTo, cKing).iDelta != R[cFrom].iStep) {
    const COOR c = FirstPieceAlong(pos, cFrom, VectorDelta(cKing, cFrom).iDelta);
    if (c != ILLEGAL_COORD) {
      const PIECE p = pos->rgSquare[c].pPiece;
      if (PieceColor(p) == pos->uToMove && CouldAttack(p, c, cKing)) return 8;
    }
  }

  if (mv.IsEnPassant()) {
    const COOR cCaptured = EnPassantVictim(mv.cTo(), pos->uToMove);
    if ((Valid(mv.cFrom()) || Valid(cCaptured)) &&
        FindExposedAttackerEp(pos, cCaptured, mv.cFrom(), mv.cTo(), cKing) != ILLEGAL_COORD) {
      return 8;
    }
  }
  return 0;
}
