// Generation of every pseudo-legal move: the pieces, walking the piece
// list from its last slot down (the king last), then the pawns from slot 0
// up.  Each kind of piece has its own routine, chosen by a switch that the
// compiler turns into direct, inlined code.
#include "movegen/generate_all.h"

#include "base/panic.h"
#include "movegen/generate_internal.h"
#include "position/castle.h"
#include "position/data.h"

namespace {

// Knight and king steps: every target on the board that is empty or holds
// an enemy piece.
template <ULONG COLOR, const int* DIRS, size_t COUNT>
MOVE_SLOT* GenerateSteps(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom, PIECE pMoved) {
  for (size_t i = 0; i < COUNT; i++) {
    const COOR cTo = cFrom + DIRS[i];
    if (!IsOnBoard(cTo)) continue;
    const PIECE q = pos->rgSquare[cTo].pPiece;
    if (q == EMPTY || PieceColor(q) != COLOR) pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved, q));
  }
  return pOut;
}

// Slides, per step in the piece's order: the empty squares outward, nearest
// first, then the first occupied square when it holds an enemy piece.
template <ULONG COLOR, const int* DIRS, size_t COUNT>
MOVE_SLOT* GenerateSlides(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom, PIECE pMoved) {
  for (size_t i = 0; i < COUNT; i++) {
    const int iStep = DIRS[i];
    for (COOR cTo = cFrom + iStep; IsOnBoard(cTo); cTo += iStep) {
      const PIECE q = pos->rgSquare[cTo].pPiece;
      if (q == EMPTY) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved));
        continue;
      }
      if (PieceColor(q) != COLOR) pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved, q));
      break;
    }
  }
  return pOut;
}

// Castling is generated from the rights and empty squares alone; MakeMove
// refuses it when the king is in check or crosses or lands on an attacked
// square.
template <ULONG COLOR>
MOVE_SLOT* GenerateKing(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom, PIECE pMoved) {
  pOut = GenerateSteps<COLOR, g_iKingDirs, 8>(pOut, pos, cFrom, pMoved);
  for (const bool fLong : {false, true}) {
    const CASTLE_MOVE& castle = CastleMove(COLOR, fLong);
    if ((pos->bvCastleInfo & castle.bvRight) && CastlePathIsEmpty(pos, castle)) pOut = AddMove(pOut, castle.mv);
  }
  return pOut;
}

// Pawns of one colour, slot 0 up.  From the seventh rank: the four
// promotions of the push, then of each capture; otherwise the push, the
// double push from the home row, then each capture step with en passant.
template <ULONG COLOR>
MOVE_SLOT* GeneratePawns(MOVE_SLOT* pOut, const POSITION* pos) {
  typedef PAWN_GEOMETRY<COLOR> G;
  constexpr int kForward = G::FORWARD;
  constexpr PIECE kPawn = G::OWN_PAWN;
  const COOR cEp = pos->cEpSquare;

  for (ULONG i = 0; i < pos->uPawnCount[COLOR]; i++) {
    const COOR cFrom = pos->cPawns[COLOR][i];
    const COOR cPush = cFrom + kForward;
    if (RowOf(cFrom) == G::PROMOTION_ROW) {
      if (pos->rgSquare[cPush].pPiece == EMPTY) pOut = AddPromotions(pOut, cFrom, cPush, kPawn, EMPTY);
      for (const int iCapture : {G::CAPTURE_A, G::CAPTURE_B}) {
        const COOR cTo = cFrom + iCapture;
        if (!IsOnBoard(cTo)) continue;
        const PIECE q = pos->rgSquare[cTo].pPiece;
        if (q != EMPTY && PieceColor(q) != COLOR) pOut = AddPromotions(pOut, cFrom, cTo, kPawn, q);
      }
      continue;
    }
    if (pos->rgSquare[cPush].pPiece == EMPTY) {
      pOut = AddMove(pOut, MakeMoveValue(cFrom, cPush, kPawn));
      if (RowOf(cFrom) == G::HOME_ROW && pos->rgSquare[cPush + kForward].pPiece == EMPTY) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cPush + kForward, kPawn, EMPTY, EMPTY,
                                           MOVE_FLAG_SPECIAL));
      }
    }
    for (const int iCapture : {G::CAPTURE_A, G::CAPTURE_B}) {
      const COOR cTo = cFrom + iCapture;
      if (!IsOnBoard(cTo)) continue;
      if (cTo == cEp) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, kPawn, G::ENEMY_PAWN, EMPTY, MOVE_FLAG_SPECIAL));
        continue;
      }
      const PIECE q = pos->rgSquare[cTo].pPiece;
      if (q != EMPTY && PieceColor(q) != COLOR) pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, kPawn, q));
    }
  }
  return pOut;
}

template <ULONG COLOR>
MOVE_SLOT* GenerateAllOf(MOVE_SLOT* pOut, const POSITION* pos) {
  for (ULONG i = pos->uNonPawnCount[COLOR][0]; i-- > 0;) {
    const COOR c = pos->cNonPawns[COLOR][i];
    const PIECE p = pos->rgSquare[c].pPiece;
    switch (p) {
      case MakePiece(KNIGHT, COLOR): pOut = GenerateSteps<COLOR, g_iKnightDirs, 8>(pOut, pos, c, p); break;
      case MakePiece(BISHOP, COLOR): pOut = GenerateSlides<COLOR, g_iBishopDirs, 4>(pOut, pos, c, p); break;
      case MakePiece(ROOK, COLOR): pOut = GenerateSlides<COLOR, g_iRookDirs, 4>(pOut, pos, c, p); break;
      case MakePiece(QUEEN, COLOR): pOut = GenerateSlides<COLOR, g_iQueenDirs, 8>(pOut, pos, c, p); break;
      case MakePiece(KING, COLOR): pOut = GenerateKing<COLOR>(pOut, pos, c, p); break;
      default: PanicAt(SITE_GENERATOR_PIECE, pos, c, p, 0);
    }
  }
  return GeneratePawns<COLOR>(pOut, pos);
}

}  // namespace

void GenerateAllMoves(MOVE_STACK* ms, const POSITION* pos) {
  MOVE_SLOT* pOut = ListCursor(ms);
  pOut = pos->uToMove == WHITE ? GenerateAllOf<WHITE>(pOut, pos) : GenerateAllOf<BLACK>(pOut, pos);
  CloseList(ms, pOut);
}
