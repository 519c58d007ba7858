// Pawn structure: placement, isolated, doubled, backward, passed and
// candidate pawns, and the bitboards and file counts the other terms read.
//
// Pawns stand on rows 1 to 6 only (positions with a pawn on the first or
// last rank are refused when they are set up), so a pawn's step forward or
// back, its stop square and every mask row below stay on the board.
#include <bit>

#include "eval/attacks.h"
#include "eval/bitboard.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/terms.h"

namespace {

// The rank counted from uColor's own side, 1..8.
constexpr ULONG RelativeRank(ULONG uColor, COOR c) { return uColor == WHITE ? RankOf(c) : 9 - RankOf(c); }

// Only pawn attacks are marked while the pawns are analysed.
inline bool Attacked(const POSITION* pos, ULONG uColor, COOR c) { return AttackWord(pos, uColor, c) != 0; }

inline bool HoldsPawn(const POSITION* pos, COOR c) { return IsPawn(pos->rgSquare[c].pPiece); }

inline bool HoldsOwnPawn(const POSITION* pos, COOR c, ULONG uColor) {
  return IsOnBoard(c) && pos->rgSquare[c].pPiece == MakePiece(PAWN, uColor);
}

struct PAWN_COUNTS {
  ULONG uIsolated[2];
  ULONG uDoubled[2];  // pawns on files holding two or more of the colour's pawns
  ULONG uSpace[2];    // ranks of the stop squares the colour's own pawns guard
};

// File counts, pawn sets, unmoved pawns, pawns with a pawn in front, rams
// and placement.
void CountPawns(const POSITION* pos, PAWN_HASH_ENTRY* pPawns, INT rgScore[2]) {
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG uInitialRow = c == BLACK ? 1 : 6;
    for (ULONG i = 0; i < pos->uPawnCount[c]; i++) {
      const COOR p = pos->cPawns[c][i];
      pPawns->uFileCount[c][FileOf(p) + 1]++;
      pPawns->u64Pawns[c] |= SquareBit(p);
      if (RowOf(p) == uInitialRow) pPawns->uUnmoved[c]++;
      const PIECE pAhead = pos->rgSquare[p + PawnForward(c)].pPiece;
      if (IsPawn(pAhead)) {
        pPawns->u64Weak[c] |= SquareBit(p);
        if (PieceColor(pAhead) != c) pPawns->uRams++;
      }
      rgScore[c] += g_iPawnPsq[p];
    }
  }
  // Each ram was seen from both of its pawns.
  pPawns->uRams /= 2;
}

// A neighbour file supports a pawn when the colour has pawns on it, and one
// of them is on the pawn's row or next to it, or no enemy pawn on that file
// stands level with or behind the pawn.
bool IsIsolated(const PAWN_HASH_ENTRY* pPawns, ULONG c, ULONG f, ULONG r) {
  const UINT64 u64Enemy = pPawns->u64Pawns[c ^ 1];
  for (const int g : {static_cast<int>(f) - 1, static_cast<int>(f) + 1}) {
    if (g < 0 || g > 7) continue;
    const UINT64 u64Own = pPawns->u64Pawns[c] & g_FileMask[g];
    if (u64Own == 0) continue;
    if ((u64Own & g_RowBand[r]) != 0 || (u64Enemy & g_FileMask[g] & g_LevelOrBehindMask[c][r]) == 0) {
      return false;
    }
  }
  return true;
}

// Whether the pawn p can be helped past its sentries: for each neighbour
// file, walking back from two rows behind the nearest sentry over squares
// the enemy pawns do not control (or the own pawns also do), an own pawn
// must come before an enemy one.
ULONG CountSupporters(const POSITION* pos, const PAWN_HASH_ENTRY* pPawns, ULONG c, COOR p,
                      UINT64 u64Sentries) {
  const ULONG e = c ^ 1;
  // The nearest sentry: for WHITE the one on the highest row (highest bit).
  const int iSentryRow =
      c == WHITE ? (63 - std::countl_zero(u64Sentries)) >> 3 : std::countr_zero(u64Sentries) >> 3;
  const int iStartRow = c == WHITE ? iSentryRow + 2 : iSentryRow - 2;
  if (iStartRow < 0 || iStartRow > 7) return 0;
  auto Passable = [pos, c, e](COOR q) { return !Attacked(pos, e, q) || Attacked(pos, c, q); };
  const PIECE pOwn = MakePiece(PAWN, c);
  const PIECE pEnemy = MakePiece(PAWN, e);

  ULONG uSupporters = 0;
  const int f = static_cast<int>(FileOf(p));
  for (const int g : {f + 1, f - 1}) {
    if (g < 0 || g > 7 || pPawns->uFileCount[c][g + 1] == 0) continue;
    COOR q = MakeSquare(static_cast<ULONG>(iStartRow), static_cast<ULONG>(g));
    if (!Passable(q)) continue;
    if (pos->rgSquare[q].pPiece == pOwn) {
      uSupporters++;
      continue;
    }
    for (q -= PawnForward(c); IsOnBoard(q) && Passable(q); q -= PawnForward(c)) {
      const PIECE pOn = pos->rgSquare[q].pPiece;
      if (pOn == pOwn) {
        uSupporters++;
        break;
      }
      if (pOn == pEnemy) break;
    }
  }
  return uSupporters;
}

// Isolated, doubled, space, backward, passed and candidate pawns.
void ScoreEachPawn(const POSITION* pos, PAWN_HASH_ENTRY* pPawns, INT rgScore[2], PAWN_COUNTS* pCounts) {
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG e = c ^ 1;
    const UINT64 u64Enemy = pPawns->u64Pawns[e];
    for (ULONG i = 0; i < pos->uPawnCount[c]; i++) {
      const COOR p = pos->cPawns[c][i];
      const ULONG f = FileOf(p);
      const ULONG r = RowOf(p);
      const bool fEnemyOnFile = (u64Enemy & g_FileMask[f]) != 0;
      const bool fDoubled = pPawns->uFileCount[c][f + 1] >= 2;

      if (IsIsolated(pPawns, c, f, r)) {
        rgScore[c] += g_iIsolatedPawn[f + 1];
        if (!fEnemyOnFile) rgScore[c] += g_iIsolatedPawnOpenFile;
        if (fDoubled) rgScore[c] += g_iIsolatedDoubledPawn;
        pCounts->uIsolated[c]++;
      }
      if (fDoubled) pCounts->uDoubled[c]++;

      // The stop square: guarded by an own pawn it counts as space; held
      // by the enemy pawns while the pawns beside have gone ahead, the pawn
      // is backward.
      const COOR cStop = p + PawnForward(c);
      if (Attacked(pos, c, cStop)) {
        pCounts->uSpace[c] += RelativeRank(c, cStop);
      } else if (Attacked(pos, e, cStop) && !HoldsPawn(pos, cStop) &&
                 (RelativeRank(c, p) == 2 || RelativeRank(c, p) == 3) &&
                 (HoldsOwnPawn(pos, cStop - 1, c) || HoldsOwnPawn(pos, cStop + 1, c))) {
        pPawns->u64Weak[c] |= SquareBit(p);
        rgScore[c] += fEnemyOnFile ? g_iBackwardPawn[p] : g_iBackwardPawnOpenFile[p];
      }

      const UINT64 u64Front = g_FrontMask[c][r];
      if ((u64Enemy & g_FileMask[f] & u64Front) != 0) continue;
      const UINT64 u64Sentries = u64Enemy & g_NeighbourFileMask[f] & u64Front;
      if (u64Sentries == 0) {
        pPawns->u64Passers[c] |= SquareBit(p);
        const INT b = g_iPassedPawn[c][RankOf(p)];
        rgScore[c] += b;
        // A pawn right behind it takes away half.
        if (HoldsPawn(pos, p - PawnForward(c))) rgScore[c] -= b / 2;
        continue;
      }
      const ULONG uSentries = static_cast<ULONG>(std::popcount(u64Sentries));
      const ULONG uOwnBeside = pPawns->uFileCount[c][f] + pPawns->uFileCount[c][f + 2];
      const ULONG uRelative = RelativeRank(c, p);
      if (uSentries <= CountSupporters(pos, pPawns, c, p, u64Sentries) ||
          (uOwnBeside != 0 && (uRelative == 6 || uRelative == 7))) {
        const INT g = g_iCandidatePawn[c][RankOf(p)];
        rgScore[c] += HasBareKing(pos, e) ? 2 * g : g;
      }
    }
  }
}

// Does file f hold enemy pawns of which none is passed?  Such a file stops
// a passer beyond it from counting as an outside passer.
inline bool FileBlocks(const PAWN_HASH_ENTRY* pPawns, ULONG e, ULONG f) {
  const UINT64 u64OnFile = pPawns->u64Pawns[e] & g_FileMask[f];
  return u64OnFile != 0 && (u64OnFile & pPawns->u64Passers[e]) == 0;
}

// Passers beside other passers or beside and diagonally behind own pawns,
// and the leftmost and rightmost passers far from the enemy pawns.
void ScorePasserGroups(const POSITION* pos, const PAWN_HASH_ENTRY* pPawns, ULONG c, INT* piScore) {
  const ULONG e = c ^ 1;
  const int w = c == BLACK ? -1 : 1;
  // Beside it, and the two squares diagonally behind it.
  const int rgNeighbour[4] = {-w, w, 17 * w, 15 * w};
  ULONG uLeftFile = 7;
  ULONG uRightFile = 0;
  for (UINT64 u64 = pPawns->u64Passers[c]; u64 != 0;) {
    const COOR p = PopLowestSquare(&u64);
    const ULONG uRank = RankOf(p);
    for (const int iStep : rgNeighbour) {
      const COOR n = p + iStep;
      if (!IsOnBoard(n)) continue;
      if ((pPawns->u64Passers[c] & SquareBit(n)) != 0) {
        *piScore += g_iConnectedPassers[c][uRank];
      } else if (pos->rgSquare[n].pPiece == MakePiece(PAWN, c)) {
        *piScore += g_iSupportedPasser[c][uRank];
      }
    }
    if (FileOf(p) < uLeftFile) uLeftFile = FileOf(p);
    if (FileOf(p) > uRightFile) uRightFile = FileOf(p);
  }

  // The first blocking file from the a-file on (the e-file when none of a..d
  // blocks) and from the h-file on (the d-file when none of e..h does); a
  // passer beyond it counts by its distance.  When the edge file itself
  // blocks, no passer can be beyond it.
  ULONG L = 0;
  while (L < 4 && !FileBlocks(pPawns, e, L)) L++;
  if (uLeftFile < L) *piScore += g_iOutsidePasser[L - uLeftFile];
  ULONG R = 7;
  while (R > 3 && !FileBlocks(pPawns, e, R)) R--;
  if (uRightFile > R) *piScore += g_iOutsidePasser[uRightFile - R];
}

}  // namespace

void EvalPawns(const POSITION* pos, PAWN_HASH_ENTRY* pPawns) {
  INT rgScore[2] = {0, 0};
  PAWN_COUNTS counts{};
  CountPawns(pos, pPawns, rgScore);
  ScoreEachPawn(pos, pPawns, rgScore, &counts);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    rgScore[c] += static_cast<INT>(counts.uSpace[c] / 2) + g_iIsolatedPawnCount[counts.uIsolated[c]] +
                  g_iDoubledPawns[DoubledPawnClass(pos, c)][counts.uDoubled[c]];
  }
  for (ULONG c = BLACK; c <= WHITE; c++) {
    if (pPawns->u64Passers[c] != 0) ScorePasserGroups(pos, pPawns, c, &rgScore[c]);
  }
  pPawns->iPawnScore[BLACK] = static_cast<int16_t>(rgScore[BLACK]);
  pPawns->iPawnScore[WHITE] = static_cast<int16_t>(rgScore[WHITE]);
}
