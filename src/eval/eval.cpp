// The evaluation frame: material, the two caches, the lazy return, the
// drawish-material corrections, the threat records and the self-adjusting
// positional margin, around the pawn, piece, king and passer terms.
#include "eval/eval.h"

#include <bit>

#include "eval/attacks.h"
#include "eval/exchange.h"
#include "eval/parameters.h"
#include "eval/pawn_hash.h"
#include "eval/terms.h"
#include "eval/threat.h"
#include "base/options.h"
#include "base/panic.h"
#include "position/sig.h"

namespace {

// The lazy estimate's bound on king danger, by the king-zone count.  Counts
// above 14 (more than twelve enemy pieces aimed at one king, or a large
// tuned exposure of its square) keep the last value.
constexpr INT g_KingDangerByCount[15] = {33, 50, 88, 146, 215, 245, 280, 430,
                                         550, 630, 646, 646, 646, 646, 646};
constexpr ULONG KING_DANGER_COUNTS = 15;

inline INT Max0(INT i) { return i > 0 ? i : 0; }

inline ULONG MaterialInPawns(ULONG uNonPawnMaterial) {
  const ULONG u = (uNonPawnMaterial - VALUE_KING) / 100;
  return u < 31 ? u : 31;
}

// Step 7: the side ahead in piece material is scored by the size of its lead
// (class 0 for at most about a pawn and a quarter, 1 up to about two
// pawns and three quarters, 2 beyond) and by the pawns and pieces left.
// The arithmetic is unsigned: when the side ahead has fewer pieces (a queen
// against three minor pieces) the intermediate wraps to a huge value and
// counts as class 2.
void ScoreImbalance(POSITION* pos) {
  if (pos->uNonPawnMaterial[WHITE] == pos->uNonPawnMaterial[BLACK]) return;
  const ULONG a = pos->uNonPawnMaterial[WHITE] > pos->uNonPawnMaterial[BLACK] ? WHITE : BLACK;
  const ULONG b = a ^ 1;
  const ULONG x = ((pos->uNonPawnCount[a][0] - pos->uNonPawnCount[b][0]) * 128u +
                   pos->uNonPawnMaterial[a] - pos->uNonPawnMaterial[b]) >> 7;
  const ULONG t = x <= 1 ? 0 : x == 2 ? 1 : 2;
  pos->iScore[a] += g_iKeepPawnsBonus[t][pos->uPawnCount[a]];
  if (pos->uPawnCount[a] >= 1) pos->iScore[a] += g_iTradeDownBonus[t][pos->uNonPawnCount[b][0]];
}

// Bishops of c on both colours of squares.
bool HasBishopPair(const POSITION* pos, ULONG c) {
  const ULONG uBishops = pos->uNonPawnCount[c][BISHOP];
  const ULONG uLight = pos->uWhiteSqBishopCount[c];
  return uLight != 0 && uBishops > 1 && uBishops != uLight;
}

// The material mix: each side's men scored by pairs of kinds, its own and
// the other side's (a knight gains with pawns on, a rook loses, two rooks
// are worth less than twice one...).
void ScoreMaterialMix(POSITION* pos) {
  ULONG n[2][MATERIAL_MIX_KINDS];
  for (ULONG c = BLACK; c <= WHITE; c++) {
    n[c][0] = HasBishopPair(pos, c);
    n[c][1] = pos->uPawnCount[c];
    n[c][2] = pos->uNonPawnCount[c][KNIGHT];
    n[c][3] = pos->uNonPawnCount[c][BISHOP];
    n[c][4] = pos->uNonPawnCount[c][ROOK];
    n[c][5] = pos->uNonPawnCount[c][QUEEN];
  }
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG* own = n[c];
    const ULONG* their = n[c ^ 1];
    INT iSum = 0;
    for (ULONG i = 0; i < MATERIAL_MIX_KINDS; i++) {
      if (own[i] == 0) continue;
      const INT* pOwn = &g_iMaterialMixOwn[i * (i + 1) / 2];
      const INT* pTheirs = &g_iMaterialMixTheirs[i * (i - 1) / 2];
      INT iKind = pOwn[i] * static_cast<INT>(own[i]);
      for (ULONG j = 0; j < i; j++) {
        iKind += pOwn[j] * static_cast<INT>(own[j]) + pTheirs[j] * static_cast<INT>(their[j]);
      }
      iSum += iKind * static_cast<INT>(own[i]);
    }
    pos->iScore[c] += iSum / 4;
  }
}

// Step 8.
void ScoreBishopPair(POSITION* pos) {
  const ULONG uPawns = pos->uPawnCount[BLACK] + pos->uPawnCount[WHITE];
  for (ULONG c = BLACK; c <= WHITE; c++) pos->iScore[c] += g_iBishopPair[HasBishopPair(pos, c) ? 1 : 0][uPawns];
}

// Step 10: whether the score is so far outside the window that the pieces
// cannot bring it back, judged with a bound on each side's king danger and
// passed-pawn potential.  Counts the king zones as it goes (*pfCounted).
bool LazyExitPossible(POSITION* pos, const PAWN_HASH_ENTRY* pPawns, ULONG uStm, INT s, INT iMargin,
                      SCORE iAlpha, SCORE iBeta, bool* pfCounted) {
  INT rgDanger[2];
  INT rgPassers[2];
  for (ULONG c = BLACK; c <= WHITE; c++) {
    const ULONG e = c ^ 1;
    if (pos->uNonPawnMaterial[e] < KING_ATTACK_MATERIAL) {
      rgDanger[c] = g_KingDangerByCount[0];
    } else {
      ULONG n = CountKingZoneAttackers(pos, c);
      if (n >= KING_DANGER_COUNTS) n = KING_DANGER_COUNTS - 1;
      rgDanger[c] = g_KingDangerByCount[n];
    }
    rgPassers[c] = std::popcount(pPawns->u64Passers[c]) *
                   g_iPasserByEnemyMaterial[MaterialInPawns(pos->uNonPawnMaterial[e])];
  }
  *pfCounted = true;
  const ULONG uOpp = uStm ^ 1;
  if (s + iMargin + Max0(rgDanger[uOpp] - rgDanger[uStm] / 2) +
          Max0(rgPassers[uStm] - rgPassers[uOpp] / 2) <=
      iAlpha) {
    return true;
  }
  return s - (iMargin + Max0(rgDanger[uStm] - rgDanger[uOpp] / 2) +
              Max0(rgPassers[uOpp] - rgPassers[uStm] / 2)) >=
         iBeta;
}

// Step 12: all minor pieces of both colours, side to move first, then all
// rooks, then all queens.
void ScorePieces(POSITION* pos, const PAWN_HASH_ENTRY* pPawns, ULONG uStm) {
  COOR rgRooks[2][16];
  COOR rgQueens[2][16];
  ULONG rgRookCount[2] = {0, 0};
  ULONG rgQueenCount[2] = {0, 0};
  for (ULONG c : {uStm, uStm ^ 1}) {
    for (ULONG i = 1; i < pos->uNonPawnCount[c][0]; i++) {
      const COOR s = pos->cNonPawns[c][i];
      switch (PieceType(pos->rgSquare[s].pPiece)) {
        case KNIGHT:
          EvalKnight(pos, s, pPawns);
          break;
        case BISHOP:
          EvalBishop(pos, s, pPawns);
          break;
        case ROOK:
          rgRooks[c][rgRookCount[c]++] = s;
          break;
        case QUEEN:
          rgQueens[c][rgQueenCount[c]++] = s;
          break;
        default:
          PanicWith(PANIC_IMPOSSIBLE_STATE, nullptr, 0, 0, 0, "eval", 2370);
      }
    }
  }
  for (ULONG c : {uStm, uStm ^ 1}) {
    for (ULONG i = 0; i < rgRookCount[c]; i++) EvalRook(pos, rgRooks[c][i], pPawns);
  }
  for (ULONG c : {uStm, uStm ^ 1}) {
    for (ULONG i = 0; i < rgQueenCount[c]; i++) EvalQueen(pos, rgQueens[c][i]);
  }
}

// Step 16: the side to move's pieces that the other side wins on their
// square are hanging; a trapped piece that can be won is a trapped threat
// when it belongs to the side to move, a hanging piece when it belongs to
// the side that just moved.
void RecordThreats(const POSITION* pos, ULONG uStm) {
  for (ULONG i = 1; i < pos->uNonPawnCount[uStm][0]; i++) {
    const COOR s = pos->cNonPawns[uStm][i];
    const INT t = ExchangeOutcome(pos, s);
    if (uStm == BLACK ? t > 0 : t < 0) RecordHangingPiece(pos, s);
  }
  const COOR cBlack = pos->cTrapped[BLACK];
  if (IsOnBoard(cBlack) && ExchangeOutcome(pos, cBlack) > 0) {
    if (uStm == BLACK) {
      RecordTrappedPiece(pos, cBlack);
    } else {
      RecordHangingPiece(pos, cBlack);
    }
  }
  const COOR cWhite = pos->cTrapped[WHITE];
  if (IsOnBoard(cWhite) && ExchangeOutcome(pos, cWhite) < 0) {
    if (uStm == WHITE) {
      RecordTrappedPiece(pos, cWhite);
    } else {
      RecordHangingPiece(pos, cWhite);
    }
  }
}

// Step 17: with at most one piece a side, opposite-coloured bishops halve
// both scores; otherwise a lone bishop against a knight or nothing is worth
// more with pawns on both wings.
void ScoreDrawishMaterial(POSITION* pos) {
  if (pos->uNonPawnCount[BLACK][0] > 2 || pos->uNonPawnCount[WHITE][0] > 2) return;
  const ULONG uBlackBishops = pos->uNonPawnCount[BLACK][BISHOP];
  const ULONG uWhiteBishops = pos->uNonPawnCount[WHITE][BISHOP];
  if (uBlackBishops != 0 && uWhiteBishops != 0 &&
      pos->uWhiteSqBishopCount[BLACK] + pos->uWhiteSqBishopCount[WHITE] == 1) {
    pos->iScore[BLACK] /= 2;
    pos->iScore[WHITE] /= 2;
    return;
  }
  if ((uBlackBishops != 0) == (uWhiteBishops != 0)) return;
  bool fQueenSide = false;
  bool fKingSide = false;
  for (ULONG c = BLACK; c <= WHITE; c++) {
    for (ULONG i = 0; i < pos->uPawnCount[c]; i++) {
      const ULONG f = FileOf(pos->cPawns[c][i]);
      fQueenSide |= f <= 2;
      fKingSide |= f >= 5;
    }
  }
  if (!fQueenSide || !fKingSide) return;
  const ULONG c = uWhiteBishops != 0 ? WHITE : BLACK;
  pos->iScore[c] += static_cast<INT>(pos->uNonPawnCount[c][BISHOP]) * g_iBishopPawnsBothWings;
}

// Step 19: the margin follows the distance between the full score and the
// material balance: up at once, down by a quarter of the gap, never below
// 100.
INT AdjustedMargin(INT iMargin, INT iDistance) {
  if (iDistance > iMargin) return iDistance;
  iMargin -= (iMargin - iDistance) / 4;
  return iMargin < 100 ? 100 : iMargin;
}

}  // namespace

SCORE Eval(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta) {
  POSITION* pos = &ctx->sPosition;
  COUNTERS* pCounters = &ctx->sCounters;
  const ULONG uStm = pos->uToMove;
  const ULONG uOpp = uStm ^ 1;

  // 1.
  pos->cTrapped[BLACK] = pos->cTrapped[WHITE] = ILLEGAL_COORD;
  pos->uMinMobility[BLACK] = pos->uMinMobility[WHITE] = 100;

  // 2. The evaluation hash.  An entry without a score still carries the
  // margin and trapped pieces of its position.
  const UINT64 u64Key = PositionSig(pos);
  EVAL_HASH_ENTRY* pEntry = &ctx->rgEvalHash[u64Key & (EVAL_HASH_ENTRIES - 1)];
  if (pEntry->u64Key == u64Key) {
    ctx->iPositionalMargin = pEntry->iPositionalMargin;
    pos->cTrapped[BLACK] = pEntry->cTrapped[BLACK];
    pos->cTrapped[WHITE] = pEntry->cTrapped[WHITE];
    if (pEntry->iScore != INVALID_SCORE) {
      pCounters->u64EvalHashHits++;
      return pEntry->iScore;
    }
  }

  // 3. Material; the kings' values cancel in the difference.  The side to
  // move has the tempo.
  for (ULONG c = BLACK; c <= WHITE; c++) {
    pos->iScore[c] = static_cast<INT>(pos->uPawnMaterial[c] + pos->uNonPawnMaterial[c]);
  }
  pos->iScore[uStm] += g_iSideToMove[0];
  pCounters->u64PawnProbes++;

  // 4. The pawn hash: the pawn analysis runs only for new pawn structures
  // (with the few piece facts it reads), right after the pawns' attacks
  // are marked.
  const UINT64 u64PawnKey = PawnHashKey(pos);
  PAWN_HASH_ENTRY* pPawns = PawnHashEntry(ctx, u64PawnKey);
  const bool fPawnHit = pPawns->u64Key == u64PawnKey;
  if (fPawnHit) {
    pCounters->u64PawnHits++;
  } else {
    *pPawns = PAWN_HASH_ENTRY{};
    pPawns->u64Key = u64PawnKey;
    InitializeAttackWords(pos);
    EvalPawns(pos, pPawns);
  }

  // 5.
  pos->iScore[BLACK] += pPawns->iPawnScore[BLACK];
  pos->iScore[WHITE] += pPawns->iPawnScore[WHITE];

  // 6. Against a bare king a passer may simply run.
  if (pos->uNonPawnCount[BLACK][0] == 1 || pos->uNonPawnCount[WHITE][0] == 1) {
    EvalUnstoppablePassers(pos, pPawns);
  }

  // 7, 8.
  ScoreImbalance(pos);
  ScoreBishopPair(pos);
  ScoreMaterialMix(pos);

  // 9, 10. The lazy return.
  const INT s = pos->iScore[uStm] - pos->iScore[uOpp];
  const INT iMargin = ctx->iPositionalMargin + 50;
  bool fKingZonesCounted = false;
  if ((s + iMargin < iAlpha || s - iMargin > iBeta) &&
      LazyExitPossible(pos, pPawns, uStm, s, iMargin, iAlpha, iBeta, &fKingZonesCounted)) {
    if (ctx->iPositionalMargin > 200) ctx->iPositionalMargin = 200;
    pCounters->u64LazyEvals++;
    return s;
  }

  // 11. The full evaluation.
  if (fPawnHit) InitializeAttackWords(pos);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    pos->uNonPawnMatInPawns[c] = MaterialInPawns(pos->uNonPawnMaterial[c]);
    pos->iTropism[c] = 0;
    pos->uUndevelopedMinors[c] = 0;
  }
  pos->uClosedness = pos->uPawnCount[BLACK] + pos->uPawnCount[WHITE] + pPawns->uRams -
                     pPawns->uUnmoved[BLACK] - pPawns->uUnmoved[WHITE];

  // 12.
  ScorePieces(pos, pPawns, uStm);

  // 13. The kings weigh the king-zone counts of this position: when the lazy
  // test did not count them, they are counted here.
  if (!fKingZonesCounted) {
    CountKingZoneAttackers(pos, BLACK);
    CountKingZoneAttackers(pos, WHITE);
  }
  PLY_INFO* pPly = &ctx->sPlyInfo[ctx->uPly];
  EvalKing(pos, pos->cNonPawns[BLACK][0], pPawns);
  pPly->iKingSafety[BLACK] = pos->iLastKingSafety;
  EvalKing(pos, pos->cNonPawns[WHITE][0], pPawns);
  pPly->iKingSafety[WHITE] = pos->iLastKingSafety;

  // 14.
  if ((pPawns->u64Passers[BLACK] | pPawns->u64Passers[WHITE]) != 0) EvalPassers(pos, pPawns);

  // 15.
  pPly->uMinMobility[BLACK] = pos->uMinMobility[BLACK];
  pPly->uMinMobility[WHITE] = pos->uMinMobility[WHITE];

  // 16.
  RecordThreats(pos, uStm);

  // 17, 18.
  ScoreDrawishMaterial(pos);
  for (ULONG c = BLACK; c <= WHITE; c++) {
    pos->iScore[c] += pos->iTropism[c] * g_iMiddlegameScale[pos->uNonPawnMatInPawns[c]] / 8;
  }

  // 19.
  const INT iResult = pos->iScore[uStm] - pos->iScore[uOpp];
  const INT iDistance = pos->iMaterialBalance[uStm] - iResult;
  ctx->iPositionalMargin = AdjustedMargin(ctx->iPositionalMargin, iDistance < 0 ? -iDistance : iDistance);

  // 20.
  pCounters->u64FullEvals++;
  ctx->iLastEval = iResult;
  pEntry->u64Key = u64Key;
  pEntry->iScore = iResult;
  pEntry->iPositionalMargin = ctx->iPositionalMargin;
  pEntry->cTrapped[BLACK] = pos->cTrapped[BLACK];
  pEntry->cTrapped[WHITE] = pos->cTrapped[WHITE];
  return iResult;
}

void PrefetchEvalTables(const SEARCHER_THREAD_CONTEXT* ctx) {
  const UINT64 u64Key = PositionSig(&ctx->sPosition);
  __builtin_prefetch(&ctx->rgEvalHash[u64Key & (EVAL_HASH_ENTRIES - 1)]);
  PrefetchThreatEntry(&ctx->sPosition);
}

FLAG ProbeEvalHash(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore) {
  const UINT64 u64Key = PositionSig(&ctx->sPosition);
  const EVAL_HASH_ENTRY* pEntry = &ctx->rgEvalHash[u64Key & (EVAL_HASH_ENTRIES - 1)];
  if (pEntry->u64Key != u64Key || pEntry->iScore == INVALID_SCORE) return FALSE;
  ctx->iPositionalMargin = pEntry->iPositionalMargin;
  *piScore = pEntry->iScore;
  return TRUE;
}
