// Bishop terms: pawns on the bishop's colour, openness, outposts and safe
// mobility.
#include "eval/parameters.h"
#include "eval/piece_moves.h"
#include "eval/terms.h"

void EvalBishop(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns) {
  const ULONG uColor = PieceColor(pos->rgSquare[c].pPiece);
  const ULONG uEnemy = uColor ^ 1;

  if (uColor == WHITE ? (c == C1 || c == F1) : (c == C8 || c == F8)) pos->uUndevelopedMinors[uColor]++;

  // Pawns on the bishop's colour hem it in: its own blocked and backward
  // ones most, then its other own pawns, then enemy pawns that pawns defend.
  const UINT64 u64Colour = SquaresOfColourOf(c);
  INT iScore = 16;
  for (UINT64 u = pPawns->u64Weak[uColor] & u64Colour; u != 0;) iScore += g_iBishopOwnWeakPawn[PopLowestSquare(&u)];
  const UINT64 u64Mask = u64Colour & ~(pPawns->u64Weak[BLACK] | pPawns->u64Weak[WHITE]);
  for (UINT64 u = pPawns->u64Pawns[uColor] & u64Mask; u != 0;) iScore += g_iBishopPawnOnColour[PopLowestSquare(&u)];
  for (UINT64 u = pPawns->u64Pawns[uEnemy] & u64Mask; u != 0;) {
    const COOR p = PopLowestSquare(&u);
    if ((AttackWord(pos, uEnemy, p) & ATTACK_PAWN) != 0) iScore += g_iBishopPawnOnColour[p] / 2;
  }
  iScore += g_iBishopOpenness[pos->uClosedness];

  // Own pawns on the mask are free to move out of the way and count as moves.
  pos->u64BishopPawnMask = u64Mask;
  const SLIDER_MOVES moves =
      TraceSlider(pos, uColor, c, g_iBishopDirs, g_BishopRules, ATTACK_MINOR, ATTACK_XRAY_MINOR, [](COOR) {});
  iScore += g_iBishopMobility[moves.uTotal] * g_iMobilityWeight[1] / 8 + g_iBishopLongestRay[moves.uLongestRay];
  pos->iScore[uColor] += iScore;

  if (IsOutpost(uColor, c, pPawns->u64Pawns[uEnemy] & ~pPawns->u64Weak[uEnemy]) &&
      (AttackWord(pos, uColor, c) & ATTACK_PAWN) != 0) {
    pos->iTropism[uColor] += g_iBishopOutpostKingDist[Distance(c, pos->cNonPawns[uEnemy][0])];
  }
  NotePieceMobility(pos, uColor, c, moves.uTotal, moves.uTotal / 2);
}
