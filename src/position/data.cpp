// The square-relation tables, built once at start-up and read-only after.
#include <cstdlib>
#include <cstring>

#include "position/data.h"

#include "base/panic.h"

VECTOR_DELTA g_VectorDelta[256];
ULONG g_Distance[256];

namespace {

struct PIECE_STEPS {
  PIECE uType;
  const int* piSteps;  // ended by 0
  bool fSlides;
};

constexpr PIECE_STEPS g_PieceSteps[] = {
    {KNIGHT, g_iKnightDirs, false}, {BISHOP, g_iBishopDirs, true}, {ROOK, g_iRookDirs, true},
    {QUEEN, g_iQueenDirs, true},    {KING, g_iKingDirs, false},
};

// The step from 'from' toward 'to' when they share a rank, file or diagonal,
// 0 for a knight's difference.
int LineStep(int iFrom, int iTo, PIECE uType) {
  const int iSign = iTo > iFrom ? 1 : -1;
  const int iDiff = iTo - iFrom;
  if ((iFrom & 0xF) == (iTo & 0xF)) return 16 * iSign;
  if ((iFrom >> 4) == (iTo >> 4)) return iSign;
  if (iDiff % 15 == 0) return 15 * iSign;
  if (iDiff % 17 == 0) return 17 * iSign;
  // Only a knight's jump shares no line; any other piece here means the
  // step lists are wrong.
  if (uType != KNIGHT) PanicAt(SITE_TABLE_BUILD, nullptr, iFrom, iTo, uType);
  return 0;
}

}  // namespace

ULONG InitializeVectorDeltaTable() {
  memset(g_VectorDelta, 0, sizeof(g_VectorDelta));
  // A white pawn attacks the squares diagonally in front of it, which have
  // lower indices (rank 8 is row 0): differences +15 and +17.
  g_VectorDelta[15 + 128].iVector[WHITE] |= 1 << PAWN;
  g_VectorDelta[17 + 128].iVector[WHITE] |= 1 << PAWN;
  g_VectorDelta[-15 + 128].iVector[BLACK] |= 1 << PAWN;
  g_VectorDelta[-17 + 128].iVector[BLACK] |= 1 << PAWN;

  for (int iFrom = 0; iFrom < 128; iFrom++) {
    if (!IsOnBoard(static_cast<COOR>(iFrom))) continue;
    for (const PIECE_STEPS& steps : g_PieceSteps) {
      for (const int* piStep = steps.piSteps; *piStep != 0; piStep++) {
        for (int iTo = iFrom + *piStep; iTo >= 0 && IsOnBoard(static_cast<COOR>(iTo));
             iTo += *piStep) {
          VECTOR_DELTA& vd = g_VectorDelta[iFrom - iTo + 128];
          vd.iVector[BLACK] |= static_cast<uint8_t>(1 << steps.uType);
          vd.iVector[WHITE] |= static_cast<uint8_t>(1 << steps.uType);
          const int iStep = LineStep(iFrom, iTo, steps.uType);
          vd.iDelta = static_cast<int8_t>(iStep);
          vd.iNegDelta = static_cast<int8_t>(-iStep);
          if (!steps.fSlides) break;
        }
      }
    }
  }

  // Every entry contributes, weighted by its index, so a misplaced bit or
  // step changes the sum.
  long lSum = 0;
  for (int k = 0; k < 256; k++) {
    lSum += k * (g_VectorDelta[k].iVector[0] + g_VectorDelta[k].iVector[1] +
                 static_cast<int>(g_VectorDelta[k].iDelta));
  }
  const ULONG uSum = static_cast<ULONG>(lSum);
  if (uSum != VECTOR_DELTA_SELF_CHECK) {
    PanicAt(SITE_VECTOR_DELTA, nullptr, "vector/delta", uSum, VECTOR_DELTA_SELF_CHECK);
  }
  return uSum;
}

void InitializeDistanceTable() {
  memset(g_Distance, 0, sizeof(g_Distance));
  for (int iA = 0; iA < 128; iA++) {
    if (!IsOnBoard(static_cast<COOR>(iA))) continue;
    for (int iB = 0; iB < 128; iB++) {
      if (!IsOnBoard(static_cast<COOR>(iB))) continue;
      const int iFiles = abs((iA & 0xF) - (iB & 0xF));
      const int iRows = abs((iA >> 4) - (iB >> 4));
      g_Distance[iA - iB + 128] = static_cast<ULONG>(iFiles > iRows ? iFiles : iRows);
    }
  }
}
