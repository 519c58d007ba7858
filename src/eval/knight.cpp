// Knight terms: placement, outposts, king tropism and safe mobility.
#include "eval/parameters.h"
#include "eval/piece_moves.h"
#include "eval/terms.h"

namespace {

bool OwnPawnOn(const POSITION* pos, ULONG uColor, COOR c) {
  return IsOnBoard(c) && pos->rgSquare[c].pPiece == MakePiece(PAWN, uColor);
}

}  // namespace

void EvalKnight(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns) {
  const ULONG uColor = PieceColor(pos->rgSquare[c].pPiece);
  const ULONG uEnemy = uColor ^ 1;
  const COOR cEnemyKing = pos->cNonPawns[uEnemy][0];

  if (uColor == WHITE ? (c == B1 || c == G1) : (c == B8 || c == G8)) pos->uUndevelopedMinors[uColor]++;
  pos->iScore[uColor] += g_iKnightPsq[c] + g_iKnightClosedness[pos->uClosedness];

  // An outpost is worth more near the enemy king and with pawns defending
  // it; without two of them an enemy bishop of the square's colour can
  // still trade it off.  Squares off the board hold no pawn.
  const ULONG uKingDistance = Distance(c, cEnemyKing);
  if (IsOutpost(uColor, c, pPawns->u64Pawns[uEnemy] & ~pPawns->u64Weak[uEnemy])) {
    const COOR cBehind = c - PawnForward(uColor);
    const ULONG uSupport = OwnPawnOn(pos, uColor, cBehind - 1) + OwnPawnOn(pos, uColor, cBehind + 1);
    const INT b = g_iKnightOutpostSupport[uSupport] + g_iKnightOutpostKingDist[uKingDistance];
    pos->iTropism[uColor] += b;
    if (uSupport < 2) {
      const ULONG uLight = pos->uWhiteSqBishopCount[uEnemy];
      if (IsLightSquare(c) ? uLight != 0 : pos->uNonPawnCount[uEnemy][BISHOP] > uLight) {
        pos->iScore[uColor] -= b / 2;
      }
    }
  } else {
    pos->iTropism[uColor] += g_iKnightKingDist[uKingDistance];
  }

  // An advanced knight: in front of a weak enemy pawn, and on a file free of
  // own pawns.
  const COOR cFront = c + PawnForward(uColor);
  const INT iAdvance = g_iKnightAdvance[uColor][RankOf(c)];
  if (IsOnBoard(cFront) && (pPawns->u64Weak[uEnemy] & SquareBit(cFront)) != 0) pos->iScore[uColor] += iAdvance;
  if (pPawns->uFileCount[uColor][FileOf(c) + 1] == 0) pos->iScore[uColor] += iAdvance;

  ULONG uMoves = 0;
  for (const int* piStep = g_iKnightDirs; *piStep != 0; piStep++) {
    const COOR t = c + *piStep;
    if (!IsOnBoard(t)) continue;
    AttackWord(pos, uColor, t) |= ATTACK_MINOR;
    TRACE_RULE rule = g_KnightRules.rg[uColor][pos->rgSquare[t].pPiece];
    if (rule >> TRACE_SPECIAL_SHIFT != TRACE_PLAIN) rule = SpecialTraceRule(pos, uColor, t, rule);
    uMoves += ((AttackWord(pos, uEnemy, t) | COUNT_NEVER) & rule) == 0;
  }
  pos->iScore[uColor] += g_iKnightMobility[uMoves] * g_iMobilityWeight[0] / 8;
  NotePieceMobility(pos, uColor, c, uMoves, uMoves);
}
