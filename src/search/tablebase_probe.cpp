// The tablebase probe: the position described to the component, its value
// read under the lock and turned into a score.
#include "search/tablebase.h"

namespace {

// a1 = 0 .. h8 = 63 from a 0x88 square (row 0 is rank 8).
constexpr ULONG TbSquare(COOR c) { return (c & 7) + 8 * (7 - (c >> 4)); }

// The stored value as a score for the side to move, counted from the
// probed position.
constexpr SCORE ScoreOfValue(INT v) {
  if (v > 0) return 2 * v - 32766;
  if (v < 0) return 2 * v + 32765;
  return 0;
}

}  // namespace

FLAG ProbeTablebase(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const POSITION* pos = &ctx->sPosition;

  // 1. Men per side and in all; the count may be lowered at any moment by
  // a change of EGTBPath, and a stale read only costs a refused probe.
  const ULONG uWhiteMen = pos->uPawnCount[WHITE] + pos->uNonPawnCount[WHITE][0];
  const ULONG uBlackMen = pos->uPawnCount[BLACK] + pos->uNonPawnCount[BLACK][0];
  const INT iMaxMen = g_iTablebaseMaxMen.load(std::memory_order_relaxed);
  if (static_cast<INT>(uWhiteMen + uBlackMen) > iMaxMen || uWhiteMen > 3 || uBlackMen > 3) return FALSE;
  // The tables know no castling.
  if (pos->bvCastleInfo != 0) return FALSE;

  // 2.
  ctx->sCounters.uTablebaseProbes++;

  // 3. The description, built before the lock is taken.
  ULONG rgCounts[TB_COUNTS] = {};
  ULONG rgSquares[2][TB_SQUARES] = {};
  for (ULONG c = BLACK; c <= WHITE; c++) {
    ULONG* pCounts = &rgCounts[c == WHITE ? 0 : 5];
    for (ULONG i = 0; i < pos->uPawnCount[c]; i++) {
      rgSquares[c][pCounts[0]++] = TbSquare(pos->cPawns[c][i]);
    }
    for (ULONG i = 1; i < pos->uNonPawnCount[c][0]; i++) {
      const COOR s = pos->cNonPawns[c][i];
      const ULONG t = PieceType(pos->rgSquare[s].pPiece) - PAWN;  // 1 knight .. 4 queen
      rgSquares[c][3 * t + pCounts[t]++] = TbSquare(s);
    }
  }

  // 4., 5.
  AcquireSpinLock(&g_TablebaseLock);
  TABLEBASE_COMPONENT* pComponent = g_pTablebaseComponent;
  INT iTable = pComponent->TbFindTable(rgCounts);
  if (iTable == 0) {
    ReleaseSpinLock(&g_TablebaseLock);
    return FALSE;
  }

  // 6., 7. The colour the table stores first goes first.
  rgSquares[WHITE][TB_KING_SLOT] = TbSquare(pos->cNonPawns[WHITE][0]);
  rgSquares[BLACK][TB_KING_SLOT] = TbSquare(pos->cNonPawns[BLACK][0]);
  const ULONG* pFirst = rgSquares[WHITE];
  const ULONG* pSecond = rgSquares[BLACK];
  FLAG fExchanged = FALSE;
  ULONG uSide = pos->uToMove == BLACK ? 1 : 0;
  if (iTable < 0) {
    iTable = -iTable;
    pFirst = rgSquares[BLACK];
    pSecond = rgSquares[WHITE];
    fExchanged = TRUE;
    uSide = pos->uToMove == WHITE ? 1 : 0;
  }

  // 8.
  if (!pComponent->TbIsAvailable(iTable, uSide)) {
    ReleaseSpinLock(&g_TablebaseLock);
    return FALSE;
  }

  // 9., 10.
  const ULONG uEp = pos->cEpSquare == ILLEGAL_COORD ? TB_NO_EN_PASSANT : TbSquare(pos->cEpSquare);
  const UINT64 u64Index = pComponent->TbIndexFunction(iTable, uSide)(pFirst, pSecond, uEp, fExchanged);
  const INT v = pComponent->TbValue(iTable, uSide, u64Index);
  ReleaseSpinLock(&g_TablebaseLock);

  // 11.
  if (v == TB_NO_INFORMATION) return FALSE;
  *piScore = ScoreOfValue(v);
  ctx->sCounters.uTablebaseHits++;
  return TRUE;
}
