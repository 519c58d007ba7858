// Square relations and attack queries.
//
// Every relation between two 0x88 squares is a function of their
// difference, so one table of 256 entries indexed by (a - t + 128) answers
// "which pieces on a attack t, blockers ignored", "which way is t from a"
// and "how far apart are they".  The queries trust their arguments: squares
// on the board, and the colour's king present.
#pragma once

#include "chess.h"

// Both tables are built by the main thread at start-up, before any other
// thread runs, and read-only afterwards.
extern VECTOR_DELTA g_VectorDelta[256];
extern ULONG g_Distance[256];

// Entry for an attacking square a and a target t.
inline const VECTOR_DELTA& VectorDelta(COOR a, COOR t) { return g_VectorDelta[(a - t + 128) & 0xFF]; }
inline ULONG Distance(COOR a, COOR b) { return g_Distance[(a - b + 128) & 0xFF]; }
// The queen's bit in the BLACK byte: a and t share a rank, file or diagonal.
inline bool OnSameLine(COOR a, COOR t) { return (VectorDelta(a, t).iVector[BLACK] & 0x20) != 0; }

// Piece p, standing on the attacking square of the entry vd, attacks the
// target along their difference when nothing stands between: its type bit
// is set in its colour's byte.
inline bool HasTypeBit(const VECTOR_DELTA& vd, PIECE p) {
  return (vd.iVector[PieceColor(p)] & (1u << PieceType(p))) != 0;
}
inline bool CouldAttack(PIECE p, COOR a, COOR t) { return HasTypeBit(VectorDelta(a, t), p); }

// The walk along a line: the first square after c, stepping by iStep, that
// holds a piece, or ILLEGAL_COORD when the walk leaves the board first.
inline COOR FirstPieceAlong(const POSITION* pos, COOR c, int iStep) {
  for (c += iStep; IsOnBoard(c); c += iStep) {
    if (pos->rgSquare[c].pPiece != EMPTY) return c;
  }
  return ILLEGAL_COORD;
}

// Every square strictly between a and b, walking from a by iStep, is empty
// (b lies on that walk).
inline bool PathIsClear(const POSITION* pos, COOR a, COOR b, int iStep) {
  for (COOR c = a + iStep; c != b; c += iStep) {
    if (pos->rgSquare[c].pPiece != EMPTY) return false;
  }
  return true;
}

// Direction lists, each ended by 0, in the order the generators walk them.
inline constexpr int g_iKnightDirs[9] = {-33, -31, -18, -14, 14, 18, 31, 33, 0};
inline constexpr int g_iBishopDirs[5] = {-17, -15, 15, 17, 0};
inline constexpr int g_iRookDirs[5] = {-1, 1, 16, -16, 0};
inline constexpr int g_iQueenDirs[9] = {-17, -16, -15, -1, 1, 17, 15, 16, 0};
inline constexpr const int* g_iKingDirs = g_iQueenDirs;

// A pawn of colour c attacks t from t + g_iPawnAttackOrigin[c] and from
// that square + 2.
inline constexpr int g_iPawnAttackOrigin[2] = {-17, +15};

constexpr ULONG VECTOR_DELTA_SELF_CHECK = 727896;

// Builds g_VectorDelta and checks its sum (a mismatch is a panic, kind 7).
// Returns the computed sum (for tests).
ULONG InitializeVectorDeltaTable();
void InitializeDistanceTable();

FLAG IsAttacked(COOR cTarget, const POSITION* pos, ULONG uSide);
FLAG InCheck(const POSITION* pos, ULONG uSide);

// For the side to move: *pfInCheck as InCheck gives it, and in *pbvPinned
// the SquareBit of every piece of its that stands alone between its king
// and an enemy bishop, rook or queen on their line.  Such a piece is the
// only one whose move (the king's aside) can uncover an attack on the king.
void FindChecksAndPins(const POSITION* pos, FLAG* pfInCheck, UINT64* pbvPinned);

// Every piece of uSide attacking cTarget: pawns first (the origin at
// t + g_iPawnAttackOrigin[c] before the other), then the non-pawn pieces
// from the last list slot down, the king last.  Sixteen entries always
// suffice: each attacker is either the first piece on one of the eight
// lines through the target or on one of its eight knight squares.
void GetAttacks(SEE_LIST* pList, const POSITION* pos, COOR cTarget, ULONG uSide);

// The square of the piece that would attack the occupied square t through
// v if v were empty, or ILLEGAL_COORD.
COOR FindExposedAttacker(const POSITION* pos, COOR cVacated, COOR cTarget);

// As FindExposedAttacker with u and w treated as empty and b as occupied by
// a piece that does not attack (the en-passant case of check detection).
COOR FindExposedAttackerEp(const POSITION* pos, COOR cVacatedU, COOR cVacatedW, COOR cBlocked,
                           COOR cTarget);
