// The four primitives that put pieces on a position and take them off while
// keeping the piece lists, counts, material sums, the material balance and
// the light-square bishop counts exact.  None checks its arguments: the
// square is on the board, an add goes to an empty square, list capacities
// are respected, and kings are never added or removed this way (only the
// FEN reader places kings, straight into slot 0).
//
// Removal moves the former last list entry into the freed slot, and an add
// appends; so a capture and its take-back change the order of a list, and
// the move generator (which walks the lists) sees that order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "chess.h"
#include "position/sig.h"

// 1 for the light squares (on-board squares with row + file even), else 0.
// Filled by the main thread at start-up, before any other thread runs;
// read-only afterwards.
extern uint8_t g_IsWhiteSquare[128];
void InitializeWhiteSquareTable();

// "e4" style text of a square, "-" for an index with 0x88 bits set.
typedef FIXED_TEXT<4> SQUARE_TEXT;
SQUARE_TEXT SquareText(COOR c);

// Writes a whole board cell with one 64-bit store, where two 32-bit stores
// would otherwise be packed through a vector register: make and unmake
// write a cell on every move.
static_assert(offsetof(SQUARE, pPiece) == 0 && offsetof(SQUARE, uIndex) == 4 && sizeof(SQUARE) == 8);
static_assert(std::endian::native == std::endian::little);
inline void SetSquare(SQUARE* pCell, PIECE p, ULONG uIndex) {
  const uint64_t u64Cell = p | (uint64_t{uIndex} << 32);
  memcpy(pCell, &u64Cell, sizeof(u64Cell));
}

inline void AddPiece(POSITION* pos, COOR c, PIECE p) {
  const ULONG uColor = PieceColor(p);
  const ULONG uValue = PieceValue(p);
  pos->iMaterialBalance[uColor] += static_cast<INT>(uValue);
  pos->iMaterialBalance[uColor ^ 1] -= static_cast<INT>(uValue);
  ULONG uSlot;
  if (IsPawn(p)) {
    pos->uPawnMaterial[uColor] += uValue;
    uSlot = pos->uPawnCount[uColor]++;
    pos->cPawns[uColor][uSlot] = c;
  } else {
    pos->uNonPawnMaterial[uColor] += uValue;
    uSlot = pos->uNonPawnCount[uColor][0]++;
    pos->cNonPawns[uColor][uSlot] = c;
    pos->uNonPawnCount[uColor][PieceType(p)]++;
    if (IsBishop(p)) pos->uWhiteSqBishopCount[uColor] += g_IsWhiteSquare[c];
  }
  SetSquare(&pos->rgSquare[c], p, uSlot);
}

// Empties slot uSlot of a piece list of *puCount entries: the last entry
// moves into it.
inline void VacateListSlot(POSITION* pos, COOR* pList, ULONG* puCount, ULONG uSlot) {
  const COOR cLast = pList[--*puCount];
  pos->rgSquare[cLast].uIndex = uSlot;
  pList[uSlot] = cLast;
}

// Takes piece p, which stands on c, off the board.
inline void RemoveKnownPiece(POSITION* pos, COOR c, PIECE p) {
  const ULONG uSlot = pos->rgSquare[c].uIndex;
  pos->rgSquare[c].pPiece = EMPTY;
  const ULONG uColor = PieceColor(p);
  const ULONG uValue = PieceValue(p);
  pos->iMaterialBalance[uColor] -= static_cast<INT>(uValue);
  pos->iMaterialBalance[uColor ^ 1] += static_cast<INT>(uValue);
  if (IsPawn(p)) {
    pos->uPawnMaterial[uColor] -= uValue;
    VacateListSlot(pos, pos->cPawns[uColor], &pos->uPawnCount[uColor], uSlot);
  } else {
    pos->uNonPawnMaterial[uColor] -= uValue;
    VacateListSlot(pos, pos->cNonPawns[uColor], &pos->uNonPawnCount[uColor][0], uSlot);
    pos->uNonPawnCount[uColor][PieceType(p)]--;
    if (IsBishop(p)) pos->uWhiteSqBishopCount[uColor] -= g_IsWhiteSquare[c];
  }
}

inline void RemovePiece(POSITION* pos, COOR c) {
  const PIECE p = pos->rgSquare[c].pPiece;
  if (p != EMPTY) RemoveKnownPiece(pos, c, p);
}

inline void AddPieceWithSig(POSITION* pos, COOR c, PIECE p) {
  AddPiece(pos, c, p);
  if (IsPawn(p)) {
    pos->u64PawnSig ^= g_PawnKey[c][PieceColor(p)];
  } else {
    pos->u64NonPawnSig ^= g_PieceKey[c][p];
  }
}

inline void RemoveKnownPieceWithSig(POSITION* pos, COOR c, PIECE p) {
  RemoveKnownPiece(pos, c, p);
  if (IsPawn(p)) {
    pos->u64PawnSig ^= g_PawnKey[c][PieceColor(p)];
  } else {
    pos->u64NonPawnSig ^= g_PieceKey[c][p];
  }
}

inline PIECE RemovePieceWithSig(POSITION* pos, COOR c) {
  const PIECE p = pos->rgSquare[c].pPiece;
  if (p != EMPTY) RemoveKnownPieceWithSig(pos, c, p);
  return p;
}

// Make saves the position's state block before a move; unmake puts it back.
inline void SavePositionState(const POSITION* pos, POSITION_STATE* pState) {
  memcpy(pState, reinterpret_cast<const char*>(pos) + offsetof(POSITION, u64NonPawnSig), sizeof(*pState));
}
inline void RestorePositionState(POSITION* pos, const POSITION_STATE* pState) {
  memcpy(reinterpret_cast<char*>(pos) + offsetof(POSITION, u64NonPawnSig), pState, sizeof(*pState));
}

// Moves piece p, which stands on cFrom, to the empty square cTo, keeping
// its list slot.  Signatures are the caller's business.
inline void MoveKnownPieceKeepSlot(POSITION* pos, COOR cFrom, COOR cTo, PIECE p) {
  const ULONG uIndex = pos->rgSquare[cFrom].uIndex;
  SetSquare(&pos->rgSquare[cTo], p, uIndex);
  pos->rgSquare[cFrom].pPiece = EMPTY;
  if (IsPawn(p)) {
    pos->cPawns[PieceColor(p)][uIndex] = cTo;
  } else {
    pos->cNonPawns[PieceColor(p)][uIndex] = cTo;
  }
}

inline void MovePieceKeepSlot(POSITION* pos, COOR cFrom, COOR cTo) {
  MoveKnownPieceKeepSlot(pos, cFrom, cTo, pos->rgSquare[cFrom].pPiece);
}
