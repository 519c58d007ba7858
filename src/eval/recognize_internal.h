// Helpers the recognizers share.
#pragma once

#include "chess.h"
#include "eval/recognize.h"

// A king is on an edge on rank 1 or 8 or on file a or h.
constexpr bool OnEdge(COOR c) { return RowOf(c) == 0 || RowOf(c) == 7 || FileOf(c) == 0 || FileOf(c) == 7; }

// A score for uColor known to be a lower bound, in the side to move's
// terms: the score itself as a lower bound when uColor is to move, else
// its negation as an upper bound.
inline ULONG LowerBoundFor(const POSITION* pos, ULONG uColor, SCORE iScore, SCORE* piScore) {
  if (pos->uToMove == uColor) {
    *piScore = iScore;
    return RECOGN_LOWER;
  }
  *piScore = -iScore;
  return RECOGN_UPPER;
}

// The same for an upper bound of uColor's score.
inline ULONG UpperBoundFor(const POSITION* pos, ULONG uColor, SCORE iScore, SCORE* piScore) {
  return LowerBoundFor(pos, uColor ^ 1, -iScore, piScore);
}

inline ULONG ExactZero(SCORE* piScore) {
  *piScore = 0;
  return RECOGN_EXACT;
}

inline COOR KingSquare(const POSITION* pos, ULONG uColor) { return pos->cNonPawns[uColor][0]; }

// One minor piece each: a draw, unless a king in a corner can be mated
// with its own piece blocking the way out.
inline ULONG OneMinorEach(const POSITION* pos, SCORE* piScore) {
  if (CornerDistance(KingSquare(pos, WHITE)) == 0 || CornerDistance(KingSquare(pos, BLACK)) == 0) {
    return RECOGN_NONE;
  }
  return ExactZero(piScore);
}
