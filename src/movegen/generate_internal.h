// Helpers shared by the generator's files.  Routines write at a cursor
// into the move stack and return the advanced cursor.
#pragma once

#include <initializer_list>

#include "chess.h"
#include "context.h"

typedef MOVE_STACK_MOVE_VALUE_FLAGS MOVE_SLOT;

inline MOVE_SLOT* AddMove(MOVE_SLOT* pOut, MOVE mv) {
  pOut->mv = mv;
  return pOut + 1;
}

// The four promotions of a pawn, queen first.
inline MOVE_SLOT* AddPromotions(MOVE_SLOT* pOut, COOR cFrom, COOR cTo, PIECE pPawn,
                                PIECE pCaptured) {
  const ULONG uColor = PieceColor(pPawn);
  pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pPawn, pCaptured, MakePiece(QUEEN, uColor),
                                     MOVE_FLAG_SPECIAL));
  pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pPawn, pCaptured, MakePiece(ROOK, uColor),
                                     MOVE_FLAG_SPECIAL));
  pOut = AddMove(pOut, MakeMoveValue(cFrom, cTo, pPawn, pCaptured, MakePiece(BISHOP, uColor),
                                     MOVE_FLAG_SPECIAL));
  return AddMove(pOut, MakeMoveValue(cFrom, cTo, pPawn, pCaptured, MakePiece(KNIGHT, uColor),
                                     MOVE_FLAG_SPECIAL));
}

// Pawn steps and rows of one colour: the push, the two capture steps in
// generation order, the row a pawn promotes from and its home row.
template <ULONG COLOR>
struct PAWN_GEOMETRY {
  static constexpr int FORWARD = PawnForward(COLOR);
  static constexpr int CAPTURE_A = COLOR == WHITE ? -15 : 15;
  static constexpr int CAPTURE_B = COLOR == WHITE ? -17 : 17;
  static constexpr ULONG PROMOTION_ROW = COLOR == WHITE ? 1 : 6;
  static constexpr ULONG HOME_ROW = COLOR == WHITE ? 6 : 1;
  static constexpr PIECE OWN_PAWN = MakePiece(PAWN, COLOR);
  static constexpr PIECE ENEMY_PAWN = MakePiece(PAWN, COLOR ^ 1);
};

inline MOVE_SLOT* ListCursor(MOVE_STACK* ms) { return &ms->mvf[ms->uEnd[ms->uGenPly]]; }
inline void CloseList(MOVE_STACK* ms, const MOVE_SLOT* pOut) {
  ms->uEnd[ms->uGenPly] = static_cast<ULONG>(pOut - ms->mvf);
}
