// The geometry of castling, in one table: for each of the four castling
// moves the right it needs, the king's and the rook's squares, the squares
// that must be empty and the letter FEN gives the right.  Everything that
// generates, reads, writes, makes or tests castling takes its squares from
// here.
#pragma once

#include <array>

#include "chess.h"

struct CASTLE_MOVE {
  ULONG uColor;
  BITV bvRight;
  MOVE mv;
  COOR cKingFrom;
  COOR cKingTo;
  COOR cRookFrom;
  COOR cRookTo;       // also the square the king passes over
  COOR rgEmpty[3];    // between king and rook, nearest the king first
  ULONG uEmpty;
  char chFen;         // the right's letter in FEN
};

// In the order of the right bits (and of the letters in FEN): white short,
// white long, black short, black long.
inline constexpr CASTLE_MOVE g_CastleMoves[4] = {
    {WHITE, CASTLE_WHITE_SHORT, MOVE_WHITE_OO, E1, G1, H1, F1, {F1, G1}, 2, 'K'},
    {WHITE, CASTLE_WHITE_LONG, MOVE_WHITE_OOO, E1, C1, A1, D1, {D1, C1, B1}, 3, 'Q'},
    {BLACK, CASTLE_BLACK_SHORT, MOVE_BLACK_OO, E8, G8, H8, F8, {F8, G8}, 2, 'k'},
    {BLACK, CASTLE_BLACK_LONG, MOVE_BLACK_OOO, E8, C8, A8, D8, {D8, C8, B8}, 3, 'q'},
};

inline constexpr const CASTLE_MOVE& CastleMove(ULONG uColor, bool fLong) {
  return g_CastleMoves[(uColor == WHITE ? 0 : 2) + (fLong ? 1 : 0)];
}

// The castling move whose king lands on cKingTo, one of c1, g1, c8, g8 (any
// other square is taken for g1).
inline constexpr const CASTLE_MOVE& CastleByKingTarget(COOR cKingTo) {
  switch (cKingTo) {
    case C1: return g_CastleMoves[1];
    case G8: return g_CastleMoves[2];
    case C8: return g_CastleMoves[3];
    default: return g_CastleMoves[0];
  }
}

// The squares between king and rook are empty.
inline bool CastlePathIsEmpty(const POSITION* pos, const CASTLE_MOVE& castle) {
  for (ULONG i = 0; i < castle.uEmpty; i++) {
    if (pos->rgSquare[castle.rgEmpty[i]].pPiece != EMPTY) return false;
  }
  return true;
}

inline constexpr bool IsLongCastle(COOR cKingTo) { return FileOf(cKingTo) == FileOf(C1); }

// Both rights of a colour.
inline constexpr BITV CastleRightsOf(ULONG uColor) { return uColor == WHITE ? CASTLE_WHITE_ANY : CASTLE_BLACK_ANY; }

// A king or rook leaving its home square, or anything arriving on a rook's
// home square, removes the matching rights: after an ordinary move the
// rights are ANDed with the masks of its origin and destination.
constexpr std::array<ULONG, 128> MakeCastleMask() {
  std::array<ULONG, 128> mask{};
  for (ULONG& u : mask) u = 15;
  for (const CASTLE_MOVE& castle : g_CastleMoves) {
    mask[castle.cKingFrom] &= ~castle.bvRight;
    mask[castle.cRookFrom] &= ~castle.bvRight;
  }
  return mask;
}
inline constexpr std::array<ULONG, 128> g_CastleMask = MakeCastleMask();
