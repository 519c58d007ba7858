// Passed pawns: the terms that depend on the pieces and kings, and the
// race of unstoppable passers against a bare king.
#include "eval/bitboard.h"
#include "eval/exchange.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/terms.h"
#include "position/data.h"

namespace {

constexpr INT FileDistance(COOR a, COOR b) {
  const INT d = static_cast<INT>(FileOf(a)) - static_cast<INT>(FileOf(b));
  return d < 0 ? -d : d;
}

// No passer needs this many moves.
constexpr INT NO_RACE = 99;

// The passers of c that the bare enemy king cannot stop: the fewest moves
// one of them needs to promote (NO_RACE when none).  The pawn's side may
// move first; a pawn on its initial rank with the way clear saves a move
// by its double step; a king beside both the pawn and its promotion square
// escorts it in (one move more when it stands on the pawn's file, where it
// is in the way, and not at all for a rook's pawn it blocks).  Every passer
// looked at is counterplay against the other side's race (*pfCounterplay).
INT RaceAgainstBareKing(const POSITION* pos, const PAWN_HASH_ENTRY* pPawns, ULONG c, FLAG* pfCounterplay) {
  const ULONG e = c ^ 1;
  const COOR cOwnKing = pos->cNonPawns[c][0];
  const COOR cEnemyKing = pos->cNonPawns[e][0];
  const bool fEnemyToMove = pos->uToMove == e;
  const ULONG uInitialRow = c == BLACK ? 1 : 6;
  const ULONG uPromotionRow = c == BLACK ? 7 : 0;
  INT iRace = NO_RACE;
  for (UINT64 u64 = pPawns->u64Passers[c]; u64 != 0;) {
    const COOR p = PopLowestSquare(&u64);
    // A passer beside the king that is to move may simply be taken.
    if (fEnemyToMove && Distance(cEnemyKing, p) == 1) continue;
    const COOR q = MakeSquare(uPromotionRow, FileOf(p));
    INT m = c == BLACK ? static_cast<INT>(uPromotionRow - RowOf(p)) : static_cast<INT>(RowOf(p));
    if (RowOf(p) == uInitialRow && pos->rgSquare[p + PawnForward(c)].pPiece == EMPTY &&
        pos->rgSquare[p + 2 * PawnForward(c)].pPiece == EMPTY) {
      m--;
    }
    // The rule of the square.
    const INT kd = static_cast<INT>(Distance(cEnemyKing, q));
    if (kd != 0 && m < kd - (fEnemyToMove ? 1 : 0) && m < iRace) iRace = m;
    if (Distance(cOwnKing, q) <= 1 && Distance(cOwnKing, p) <= 1) {
      if (FileOf(cOwnKing) != FileOf(p)) {
        if (m < iRace) iRace = m;
      } else if (FileOf(cOwnKing) != 0 && FileOf(cOwnKing) != 7) {
        if (m + 1 < iRace) iRace = m + 1;
      }
    }
    *pfCounterplay = TRUE;
  }
  return iRace;
}

}  // namespace

FLAG EvalUnstoppablePassers(POSITION* pos, const PAWN_HASH_ENTRY* pPawns) {
  INT rgRace[2] = {NO_RACE, NO_RACE};
  // A king deep in the enemy camp with pawns of its own has play of its own.
  FLAG rgCounterplay[2] = {
      RankOf(pos->cNonPawns[BLACK][0]) <= 3 && pos->uPawnCount[BLACK] != 0,
      RankOf(pos->cNonPawns[WHITE][0]) >= 6 && pos->uPawnCount[WHITE] != 0,
  };
  if ((pPawns->u64Passers[BLACK] | pPawns->u64Passers[WHITE]) == 0) return FALSE;
  for (ULONG c = BLACK; c <= WHITE; c++) {
    if (HasBareKing(pos, c ^ 1)) rgRace[c] = RaceAgainstBareKing(pos, pPawns, c, &rgCounterplay[c]);
  }
  if (rgRace[WHITE] < rgRace[BLACK] && !rgCounterplay[BLACK]) {
    pos->iScore[WHITE] += g_iUnstoppablePasser - 4 * rgRace[WHITE];
    return TRUE;
  }
  if (rgRace[BLACK] < rgRace[WHITE] && !rgCounterplay[WHITE]) {
    pos->iScore[BLACK] += g_iUnstoppablePasser - 4 * rgRace[BLACK];
    return TRUE;
  }
  return FALSE;
}

void EvalPassers(POSITION* pos, const PAWN_HASH_ENTRY* pPawns) {
  INT rgPassers[2] = {0, 0};
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG e = c ^ 1;
    const COOR cOwnKing = pos->cNonPawns[c][0];
    const COOR cEnemyKing = pos->cNonPawns[e][0];
    const INT iKingScale = g_iPassedKingDistScale[pos->uNonPawnMatInPawns[e]];
    const bool fMorePieces = pos->uNonPawnCount[c][0] > pos->uNonPawnCount[e][0];
    for (UINT64 u64 = pPawns->u64Passers[c]; u64 != 0;) {
      const COOR p = PopLowestSquare(&u64);
      rgPassers[c]++;
      const INT b = g_iPassedPawn[c][RankOf(p)];

      // Who controls the square in front of it.
      const COOR cStop = p + PawnForward(c);
      const INT t = ExchangeOutcome(pos, cStop);
      const PIECE pOn = pos->rgSquare[cStop].pPiece;
      ULONG uStop = pOn == EMPTY ? 0 : PieceColor(pOn) == c ? 1 : 2;
      if (t == 0) {
        if (uStop == 2) pos->iScore[c] -= b / 4;
      } else if (c == BLACK ? t > 0 : t < 0) {
        pos->iScore[c] -= b / 4 + b / 16;
        uStop = 3;
      }
      const ULONG uRank = c == WHITE ? RankOf(p) : 9 - RankOf(p);
      pos->iScore[c] += g_iPasserStop[uStop][uRank - 1];

      // Its own king near it, the enemy king behind it or off to the side.
      INT iTerm = 8 - static_cast<INT>(Distance(p, cOwnKing));
      const bool fEnemyKingBehind = c == WHITE ? RowOf(cEnemyKing) > RowOf(p) : RowOf(cEnemyKing) < RowOf(p);
      if (fEnemyKingBehind) {
        iTerm += 10 + 4 * static_cast<INT>(Distance(p, cEnemyKing));
      } else {
        iTerm += 4 * FileDistance(cEnemyKing, p);
      }
      pos->iScore[c] += iTerm * iKingScale / 8;

      if (fMorePieces) pos->iScore[c] += b / 2;
    }
  }
  pos->iScore[WHITE] += g_iPasserByEnemyMaterial[pos->uNonPawnMatInPawns[BLACK]] * rgPassers[WHITE];
  pos->iScore[BLACK] += g_iPasserByEnemyMaterial[pos->uNonPawnMatInPawns[WHITE]] * rgPassers[BLACK];
}
