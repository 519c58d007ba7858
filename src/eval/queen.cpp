// Queen terms: early development, distance to the enemy king, safe
// mobility and pressure on the king zone.
#include "eval/parameters.h"
#include "eval/piece_moves.h"
#include "eval/terms.h"

void EvalQueen(POSITION* pos, COOR c) {
  const ULONG uColor = PieceColor(pos->rgSquare[c].pPiece);
  const COOR cEnemyKing = pos->cNonPawns[uColor ^ 1][0];
  pos->cCurrentPiece = c;

  // Before castling and with minor pieces at home the queen should stay
  // back; otherwise it is drawn toward the enemy king.
  INT iScore = 0;
  if (!pos->fCastled[uColor] && pos->uUndevelopedMinors[uColor] > 1) {
    if (RankOf(c) != 1 && RankOf(c) != 8) iScore += g_iQueenEarlyDevelopment[pos->uUndevelopedMinors[uColor]];
  } else {
    iScore += g_iQueenKingDist[Distance(c, cEnemyKing)];
  }

  ULONG uNearKing = 0;
  const SLIDER_MOVES moves = TraceSlider(pos, uColor, c, g_iQueenDirs, g_QueenRules, ATTACK_QUEEN, ATTACK_XRAY_QUEEN,
                                         [&](COOR t) { uNearKing += Distance(t, cEnemyKing) <= 1; });
  iScore += g_iQueenMobility[moves.uTotal] * g_iMobilityWeight[3] / 8 + static_cast<INT>(uNearKing) * g_iQueenKingZone;
  pos->iScore[uColor] += iScore;
  NotePieceMobility(pos, uColor, c, moves.uTotal, moves.uTotal);
}
