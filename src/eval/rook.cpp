// Rook terms: open files, passed pawns on the rook's file, the seventh
// rank, pawn count, safe mobility and a rook shut in by its own king.
#include "eval/parameters.h"
#include "eval/piece_moves.h"
#include "eval/terms.h"

void EvalRook(POSITION* pos, COOR c, const PAWN_HASH_ENTRY* pPawns) {
  const ULONG uColor = PieceColor(pos->rgSquare[c].pPiece);
  const ULONG uEnemy = uColor ^ 1;
  const COOR cEnemyKing = pos->cNonPawns[uEnemy][0];
  pos->cCurrentPiece = c;

  const ULONG uFile = FileOf(c);
  const ULONG uFileDistance = uFile > FileOf(cEnemyKing) ? uFile - FileOf(cEnemyKing) : FileOf(cEnemyKing) - uFile;
  const UINT64 u64File = g_FileMask[uFile];
  INT iScore = 0;
  if (pPawns->uFileCount[uColor][uFile + 1] == 0) {
    if (pPawns->uFileCount[uEnemy][uFile + 1] == 0) {
      iScore += g_iRookOpenFile[uFileDistance];
    } else {
      iScore += g_iRookHalfOpenFile[uFileDistance];
      // Pressure on an enemy passer; of two on the file, the more advanced.
      const UINT64 u64Passers = pPawns->u64Passers[uEnemy] & u64File;
      if (u64Passers != 0) {
        const COOR q = uEnemy == WHITE ? LowestSquare(u64Passers) : HighestSquare(u64Passers);
        iScore += g_iPassedPawn[uEnemy][RankOf(q)] / 4;
      }
    }
  } else if (pPawns->uFileCount[uEnemy][uFile + 1] == 0) {
    iScore += g_iRookOwnPawnsFile[uFileDistance];
    for (UINT64 u = pPawns->u64Passers[uColor] & u64File; u != 0;) {
      const COOR q = PopLowestSquare(&u);
      const bool fBehind = uColor == WHITE ? q < c : q > c;
      iScore += fBehind ? g_iRookBehindPasser[uColor][RankOf(q)] : g_iRookInFrontOfPasser[uColor][RankOf(q)];
    }
  }

  if (uColor == WHITE ? RankOf(c) >= 7 && RankOf(cEnemyKing) >= 7 : RankOf(c) <= 2 && RankOf(cEnemyKing) <= 2) {
    iScore += g_iRookOnSeventh;
  }
  iScore += g_iRookByPawnCount[pos->uPawnCount[BLACK] + pos->uPawnCount[WHITE]];

  // Rook mobility counts for more as the enemy's pieces come off.
  const SLIDER_MOVES moves =
      TraceSlider(pos, uColor, c, g_iRookDirs, g_RookRules, ATTACK_ROOK, ATTACK_XRAY_ROOK, [](COOR) {});
  iScore += (g_iEndgameScale[pos->uNonPawnMatInPawns[uEnemy]] + 1) * g_iRookMobility[moves.uTotal] *
                g_iMobilityWeight[2] / 64 +
            g_iRookLongestRay[moves.uLongestRay];

  // A rook in the corner behind a king that moved toward it instead of
  // castling.
  const COOR cKing = pos->cNonPawns[uColor][0];
  const ULONG uBackRow = uColor == WHITE ? 7 : 0;
  if (moves.uTotal <= 2 && RowOf(c) == uBackRow && RowOf(cKing) == uBackRow &&
      ((FileOf(cKing) >= 5 && uFile > FileOf(cKing)) || (FileOf(cKing) <= 2 && uFile < FileOf(cKing)))) {
    iScore += g_iRookTrappedByKing;
  }
  pos->iScore[uColor] += iScore;
  NotePieceMobility(pos, uColor, c, moves.uTotal, moves.uTotal);
}
