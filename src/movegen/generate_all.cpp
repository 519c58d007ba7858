// Generation of every pseudo-legal move: pieces through a table of routines
// indexed by piece code, walking the piece list from its last slot down
// (the king last), then the pawns from slot 0 up.
#include "base/panic.h"
#include "movegen/generate.h"
#include "movegen/generate_internal.h"
#include "position/castle.h"
#include "position/data.h"

namespace {

inline bool IsEnemyOrEmpty(PIECE q, ULONG uColor) { return q == EMPTY || PieceColor(q) != uColor; }

MOVE_SLOT* GenerateNoPiece(MOVE_SLOT*, const POSITION* pos, COOR c) {
  PanicAt(SITE_GENERATOR_PIECE, pos, c, pos->rgSquare[c].pPiece, 0);
}

template <const int* DIRS, size_t COUNT>
MOVE_SLOT* GenerateSteps(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom) {
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  const ULONG uColor = PieceColor(pMoved);
  for (size_t i = 0; i < COUNT; i++) {
    const COOR cTo = cFrom + DIRS[i];
    if (!IsOnBoard(cTo)) continue;
    const PIECE q = pos->rgSquare[cTo].pPiece;
    if (IsEnemyOrEmpty(q, uColor)) pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved, q));
  }
  return pOut;
}

template <const int* DIRS, size_t COUNT>
MOVE_SLOT* GenerateSlides(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom) {
  const PIECE pMoved = pos->rgSquare[cFrom].pPiece;
  const ULONG uColor = PieceColor(pMoved);
  for (size_t i = 0; i < COUNT; i++) {
    const int iStep = DIRS[i];
    for (COOR cTo = cFrom + iStep; IsOnBoard(cTo); cTo += iStep) {
      const PIECE q = pos->rgSquare[cTo].pPiece;
      if (q == EMPTY) {
        pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved));
        continue;
      }
      if (PieceColor(q) != uColor) pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pMoved, q));
      break;
    }
  }
  return pOut;
}

// Castling is generated from the rights and empty squares alone; MakeMove
// refuses it when the king crosses or lands on an attacked square.  The
// two king routines differ only in the castling squares.
template <ULONG COLOR>
MOVE_SLOT* GenerateKing(MOVE_SLOT* pOut, const POSITION* pos, COOR cFrom) {
  pOut = GenerateSteps<g_iQueenDirs, 8>(pOut, pos, cFrom);
  for (const bool fLong : {false, true}) {
    const CASTLE_MOVE& castle = CastleMove(COLOR, fLong);
    if ((pos->bvCastleInfo & castle.bvRight) && CastlePathIsEmpty(pos, castle)) pOut = AddMove(pOut, castle.mv);
  }
  return pOut;
}

typedef MOVE_SLOT* (*PIECE_GENERATOR)(MOVE_SLOT*, const POSITION*, COOR);

constexpr PIECE_GENERATOR g_pGenerators[16] = {
    GenerateNoPiece,                        GenerateNoPiece,
    GenerateNoPiece,                        GenerateNoPiece,
    GenerateSteps<g_iKnightDirs, 8>,        GenerateSteps<g_iKnightDirs, 8>,
    GenerateSlides<g_iBishopDirs, 4>,       GenerateSlides<g_iBishopDirs, 4>,
    GenerateSlides<g_iRookDirs, 4>,         GenerateSlides<g_iRookDirs, 4>,
    GenerateSlides<g_iQueenDirs, 8>,        GenerateSlides<g_iQueenDirs, 8>,
    GenerateKing<BLACK>,                    GenerateKing<WHITE>,
    GenerateNoPiece,                        GenerateNoPiece,
};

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

}  // namespace

void GenerateAllMoves(MOVE_STACK* ms, const POSITION* pos) {
  const ULONG uColor = pos->uToMove;
  MOVE_SLOT* pOut = ListCursor(ms);
  for (INT i = static_cast<INT>(pos->uNonPawnCount[uColor][0]) - 1; i >= 0; i--) {
    const COOR c = pos->cNonPawns[uColor][i];
    pOut = g_pGenerators[pos->rgSquare[c].pPiece](pOut, pos, c);
  }
  pOut = uColor == WHITE ? GeneratePawns<WHITE>(pOut, pos) : GeneratePawns<BLACK>(pOut, pos);
  CloseList(ms, pOut);
}
