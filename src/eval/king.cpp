// King safety: the count of pieces aimed at a king's zone, and the full
// weighing of the zone, shelter, storm, escape squares and endgame terms.
#include "eval/attacks.h"
#include "eval/bitboard.h"
#include "eval/parameters.h"
#include "eval/terms.h"
#include "position/data.h"

namespace {

// The king zone: the eight neighbours, then the squares two files away on
// the king's rank.
constexpr int g_KingZoneSteps[10] = {-17, -16, -15, -1, 1, 15, 16, 17, -2, 2};
constexpr ULONG KING_NEIGHBOURS = 8;

// Danger from an unattacked zone square: those in front of the king.
constexpr INT g_KingZoneUnattacked[2][10] = {{0, 0, 0, 0, 0, 1, 1, 1, 0, 0},
                                             {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}};
// Danger from an attacked empty zone square, more in front of the king.
constexpr INT g_KingZoneAttackedEmpty[2][10] = {{1, 1, 1, 1, 1, 2, 2, 2, 1, 1},
                                                {2, 2, 2, 1, 1, 1, 1, 1, 1, 1}};
// ... holding an own piece, an enemy piece.
constexpr INT g_KingZoneAttackedPiece[2] = {1, 2};

constexpr INT KING_DANGER_LAST = 41;  // g_iKingDanger has 42 entries
// Counts beyond the table's last entry that still add to the danger.
constexpr INT KING_DANGER_BEYOND_COUNTS = 8;
// Above this piece material (1300 besides the king) the square's own
// exposure counts in full.
constexpr ULONG HEAVY_ATTACK_MATERIAL = VALUE_KING + 1300;
// Endgame king terms apply with at most this many pieces, kings included.
constexpr ULONG ENDGAME_PIECES = 7;

// Halves rounding down, also for negative values (the tables are tunable).
constexpr INT HalfDown(INT i) { return i >> 1; }

// The squares uColor's king marks as attacked: its neighbours, and the two
// squares two files away when the enemy has the material to attack it.
void MarkKingSquares(POSITION* pos, ULONG uColor) {
  const COOR k = pos->cNonPawns[uColor][0];
  const ULONG uSquares = pos->uNonPawnMaterial[uColor ^ 1] < KING_ATTACK_MATERIAL ? KING_NEIGHBOURS : 10;
  for (ULONG i = 0; i < uSquares; i++) {
    const COOR t = k + g_KingZoneSteps[i];
    if (IsOnBoard(t)) AttackWord(pos, uColor, t) |= ATTACK_KING;
  }
}

// Reads the kings' marks: both are on the board already.
INT DangerFromZone(const POSITION* pos, ULONG uColor, COOR k) {
  const ULONG uEnemy = uColor ^ 1;
  INT iDanger = 0;
  ATTACK_BITV bvTypes = 0;
  ULONG uEscapes = 0;
  for (ULONG i = 0; i < 10; i++) {
    const COOR t = k + g_KingZoneSteps[i];
    if (!IsOnBoard(t)) continue;
    const ATTACK_BITV bvOwn = AttackWord(pos, uColor, t);
    const ATTACK_BITV bvEnemy = AttackWord(pos, uEnemy, t);
    const ATTACK_BITV bvDirect = bvEnemy & 0xFF;
    const ATTACK_BITV bvXray = bvEnemy >> 24;
    const PIECE p = pos->rgSquare[t].pPiece;
    if (bvDirect == 0) {
      iDanger += g_KingZoneUnattacked[uColor][i] + (bvXray != 0);
      if (i < KING_NEIGHBOURS && p == EMPTY) uEscapes++;
      continue;
    }
    bvTypes |= bvDirect | bvXray;
    // The king alone does not hold a square attacked twice.
    ATTACK_BITV bvDefence = bvOwn & 0xFF;
    if (bvXray != 0 || (bvDirect & (bvDirect - 1)) != 0) bvDefence &= ~ATTACK_KING;
    iDanger += bvDefence == 0;
    if (p == EMPTY) {
      iDanger += g_KingZoneAttackedEmpty[uColor][i];
    } else {
      iDanger += g_KingZoneAttackedPiece[PieceColor(p) == uColor ? 0 : 1];
    }
  }
  const INT x = g_iKingAttackerKinds[bvTypes >> 3];
  iDanger += x;
  if (x > 1) iDanger += g_iKingEscapeSquares[uEscapes];
  return iDanger;
}

// Pawn shelter and storm on the king's file and the files beside it.
INT DangerFromPawns(ULONG uColor, COOR k, const PAWN_HASH_ENTRY* pPawns) {
  const ULONG uEnemy = uColor ^ 1;
  INT iDanger = 0;
  const ULONG uKingFile = FileOf(k);
  for (ULONG f = uKingFile == 0 ? 0 : uKingFile - 1; f <= uKingFile + 1 && f <= 7; f++) {
    const ULONG m = (pPawns->uFileCount[WHITE][f + 1] != 0) + (pPawns->uFileCount[BLACK][f + 1] != 0);
    iDanger += g_iKingFileOpenness[m];
    if (m < 2 && (f == 0 || f == 7)) iDanger += 1;
    const UINT64 u64Storm = pPawns->u64Pawns[uEnemy] & g_FileMask[f];
    if (u64Storm != 0) {
      const COOR q = uColor == WHITE ? HighestSquare(u64Storm) : LowestSquare(u64Storm);
      iDanger += g_iKingPawnStorm[Distance(q, k)];
    }
  }
  return iDanger;
}

INT EndgameKingTerms(const POSITION* pos, ULONG uColor, COOR k, const PAWN_HASH_ENTRY* pPawns) {
  INT iScore = g_iKingEndgamePsq[k];
  // Next to an own passed pawn, better still in front of it.
  const ULONG uFrontRow = uColor == WHITE ? RowOf(k) + 1 : RowOf(k) - 1;  // the pawn's row then
  for (UINT64 u = pPawns->u64Passers[uColor]; u != 0;) {
    const COOR p = PopLowestSquare(&u);
    if (Distance(p, k) != 1) continue;
    iScore += 2 + g_iSupportedPasser[uColor][RankOf(p)] + (RowOf(p) == uFrontRow ? 8 : 0);
  }
  // King and pawns only: the king nearer the pawns is better placed.
  if (uColor == WHITE && pos->uNonPawnCount[BLACK][0] + pos->uNonPawnCount[WHITE][0] == 2) {
    const COOR cBlackKing = pos->cNonPawns[BLACK][0];
    INT iSum = 0;
    for (ULONG c = BLACK; c <= WHITE; c++) {
      for (ULONG i = 0; i < pos->uPawnCount[c]; i++) {
        const COOR p = pos->cPawns[c][i];
        iSum += static_cast<INT>(Distance(p, cBlackKing)) - static_cast<INT>(Distance(p, k));
      }
    }
    iScore += 12 * iSum;
  }
  return iScore;
}

}  // namespace

ULONG CountKingZoneAttackers(POSITION* pos, ULONG uColor) {
  const ULONG uEnemy = uColor ^ 1;
  if (pos->uNonPawnMaterial[uEnemy] < KING_ATTACK_MATERIAL) return 0;
  const COOR k = pos->cNonPawns[uColor][0];
  // A king on an edge file is counted as if one file nearer the centre, so
  // that the three target squares stay on the board.
  const COOR kc = FileOf(k) == 0 ? k + 1 : FileOf(k) == 7 ? k - 1 : k;
  INT n = HalfDown(g_iKingExposure[uColor][k]);
  for (ULONG i = 1; i < pos->uNonPawnCount[uEnemy][0]; i++) {
    const COOR q = pos->cNonPawns[uEnemy][i];
    const ULONG bvType = 1u << PieceType(pos->rgSquare[q].pPiece);
    const ULONG bvAims = VectorDelta(q, kc - 1).iVector[uEnemy] | VectorDelta(q, kc).iVector[uEnemy] |
                         VectorDelta(q, kc + 1).iVector[uEnemy];
    n += (bvAims & bvType) != 0 || q == kc - 1 || q == kc + 1;
  }
  // Tuned exposures may be negative; a count never is.
  const INT iStored = n - HalfDown(g_iKingExposure[uColor][kc]);
  pos->uKingZoneAttackers[uColor] = iStored > 0 ? static_cast<ULONG>(iStored) : 0;
  return n > 0 ? static_cast<ULONG>(n) : 0;
}

void EvalKing(POSITION* pos, COOR k, const PAWN_HASH_ENTRY* pPawns) {
  const ULONG uColor = PieceColor(pos->rgSquare[k].pPiece);
  const ULONG uEnemy = uColor ^ 1;
  // Both kings mark their squares before either king is weighed, so that
  // each sees the squares the other king covers whichever comes first.  The
  // zone squares two files away are marked too: the exchange outcomes read
  // later see them as defended by the king.
  MarkKingSquares(pos, uColor);
  MarkKingSquares(pos, uEnemy);
  INT iSafety = 0;
  if (pos->uNonPawnMaterial[uEnemy] >= KING_ATTACK_MATERIAL) {
    INT iDanger = static_cast<INT>(pos->uKingZoneAttackers[uColor] / 2);
    if (pos->uNonPawnMaterial[uEnemy] > HEAVY_ATTACK_MATERIAL) iDanger += g_iKingExposure[uColor][k];
    iDanger += DangerFromZone(pos, uColor, k) + DangerFromPawns(uColor, k, pPawns);
    // Tuned tables may push the count off either end of the danger table;
    // beyond its end a few more counts each add the same again.
    if (iDanger < 0) iDanger = 0;
    INT iTable = 0;
    if (iDanger > KING_DANGER_LAST) {
      const INT iBeyond = iDanger - KING_DANGER_LAST;
      iTable = (iBeyond < KING_DANGER_BEYOND_COUNTS ? iBeyond : KING_DANGER_BEYOND_COUNTS) * g_iKingDangerBeyondTable[0];
      iDanger = KING_DANGER_LAST;
    }
    iTable += g_iKingDanger[iDanger];
    iSafety = iTable * g_iMiddlegameScale[pos->uNonPawnMatInPawns[uEnemy]] / 8;

    // A king that has not castled, with pieces still on: its minor pieces
    // should come out, and each castling right given up costs.
    if (!pos->fCastled[uColor] && pos->uNonPawnCount[uColor][0] > 4) {
      pos->iScore[uColor] += g_iUndevelopedMinors[pos->uUndevelopedMinors[uColor]];
      const BITV bvShort = uColor == WHITE ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
      const BITV bvLong = uColor == WHITE ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
      if ((pos->bvCastleInfo & bvShort) == 0) iSafety += g_iLostCastlingRight;
      if ((pos->bvCastleInfo & bvLong) == 0) iSafety += g_iLostCastlingRight;
    }
  }
  if (pos->uNonPawnCount[BLACK][0] + pos->uNonPawnCount[WHITE][0] <= ENDGAME_PIECES) {
    iSafety += EndgameKingTerms(pos, uColor, k, pPawns);
  }
  pos->iScore[uColor] += iSafety;
  pos->iLastKingSafety = iSafety;
}
