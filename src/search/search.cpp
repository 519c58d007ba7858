// The interior node: principal-variation search with the hash table, the
// null move, internal iterative deepening, extensions, the history
// reduction and futility pruning.  The numbered steps follow the order in
// which a node does its work.
#include "search/search.h"

#include "eval/eval.h"
#include "eval/terms.h"
#include "eval/threat.h"
#include "movegen/generate.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/move.h"
#include "search/extend.h"
#include "search/hash.h"
#include "search/hashmove.h"
#include "search/history.h"
#include "search/ordering.h"
#include "search/pickers.h"
#include "search/repetition.h"
#include "search/split.h"
#include "search/tables.h"

namespace {

// The index of g_fSplitDepthOK for a node of depth uDepth (at least one ply).
inline ULONG SplitDepthIndex(ULONG uDepth) {
  const ULONG uIndex = uDepth / ONE_PLY - 1;
  return uIndex < MAX_PLY_PER_SEARCH ? uIndex : MAX_PLY_PER_SEARCH - 1;
}

// An extension the whole node gets: a threat found by the null move or read
// from the hash table.
constexpr INT THREAT_EXTENSION = 3 * ONE_PLY / 4;
constexpr INT ZUGZWANG_EXTENSION = ONE_PLY;
constexpr INT CHECK_SHAPE_EXTENSION = ONE_PLY / 4;

// Non-pawn pieces, the king counted: a side with more than two may pass
// the turn (the null move), one with at most three is verified when it does.
constexpr ULONG NULL_MOVE_MIN_PIECES = 3;
constexpr ULONG NULL_MOVE_VERIFY_MAX_PIECES = 3;

// The cutoff on the evaluation near the leaves: up to six plies, with a
// margin of 90 a ply.
constexpr ULONG STATIC_CUTOFF_MAX_DEPTH = 6 * ONE_PLY;
constexpr ULONG STATIC_CUTOFF_MARGIN = 90;

// How many moves a null-window node of depth uDepth searches before it
// drops its late quiet moves: up to three plies, 3 + 2 d^2 of them.
constexpr ULONG LateMoveCount(ULONG uDepth) {
  if (uDepth > 3 * ONE_PLY) return ~0u;
  const ULONG d = uDepth / ONE_PLY;
  return 3 + 2 * d * d;
}

// Near the leaves a null-window node drops a capture that the exchange
// evaluator finds losing by more than this a ply (up to three plies).
constexpr ULONG LOSING_CAPTURE_MAX_DEPTH = 3 * ONE_PLY;
constexpr INT LOSING_CAPTURE_MARGIN = 100;

// The hash move as this node makes it: its stored identity, flagged as an
// escape when the node is in check, as the generator flags evasions.
inline MOVE HashMoveForNode(MOVE mv, FLAG fInCheck) {
  return MOVE{(mv.uMove & (MOVE_IDENTITY_MASK | MOVE_FLAG_SPECIAL)) | (fInCheck ? MOVE_FLAG_ESCAPE : 0)};
}

// Whether a hash hit may end the node whose hash move h leads to
// a draw by rule on the current line.  A score from another path may count
// on continuing where this line draws, so it is used only when it agrees
// with a draw.  Makes and takes back h; an illegal h ignores the hit.
bool HashHitAgreesWithLine(SEARCHER_THREAD_CONTEXT* ctx, MOVE mvHash, ULONG uBound, SCORE iScore, SCORE iAlpha,
                           SCORE iBeta, bool* pfIllegal) {
  if (!MakeMove(ctx, mvHash)) {
    *pfIllegal = true;
    return false;
  }
  const POSITION* pos = &ctx->sPosition;
  const bool fDraw = pos->uFifty >= 100 || (pos->uFifty > 3 && IsRepeatedPosition(ctx));
  UnmakeMove(ctx, mvHash);
  if (!fDraw) return true;
  return iScore == 0 || (uBound == HASHFLAG_LOWER_BOUND && iScore >= iBeta && iBeta <= 0) ||
         (uBound == HASHFLAG_UPPER_BOUND && iScore <= iAlpha && iAlpha >= 0);
}

// Whether the null move is worth trying at this estimate.
bool NullMoveMayFailHigh(const POSITION* pos, SCORE iEstimate, SCORE iAlpha, ULONG uNullDepth) {
  if (uNullDepth > 6 * ONE_PLY) return true;
  ULONG uIndex = uNullDepth / ONE_PLY;
  if (uIndex > NULL_MOVE_MARGIN_LAST) uIndex = NULL_MOVE_MARGIN_LAST;
  const INT m = g_iNullMoveMargin[uIndex];
  if (iEstimate + m <= iAlpha) return false;
  return iEstimate + m / 2 > iAlpha || ThreatenedValue(pos, 1) == 0;
}

// After the null move is taken back: a capture of a piece
// that refuted passing the turn marks that piece as hanging here; meeting
// the same kind of threat as two plies up extends the node.
void RecordNullMoveThreat(SEARCHER_THREAD_CONTEXT* ctx, MOVE mvThreat, INT* piNodeExtension) {
  if (mvThreat.IsNull() || !mvThreat.IsCapture() || IsPawn(mvThreat.pCaptured())) return;
  const ULONG uPly = ctx->uPly;
  RecordHangingPiece(&ctx->sPosition, mvThreat.cTo());
  const MOVE mvEarlier = uPly >= 2 ? ctx->mvNullThreat[uPly - 2] : MOVE{0};
  if (!mvEarlier.IsNull() && PieceType(mvEarlier.pMoved()) == PieceType(mvThreat.pMoved()) &&
      PieceType(mvEarlier.pCaptured()) == PieceType(mvThreat.pCaptured()) && mvEarlier.cTo() != mvThreat.cTo()) {
    *piNodeExtension += g_iBotvinnikBonus[PieceType(mvThreat.pCaptured())];
    ctx->sCounters.uExtBotvinnik++;
  }
  ctx->mvNullThreat[uPly] = mvThreat;
}

}  // namespace

FLAG TryNullMove(SEARCHER_THREAD_CONTEXT* ctx, FLAG* pfThreat, SCORE iAlpha, SCORE iBeta, ULONG uNullDepth,
                 INT* piNodeExtension, SCORE* piScore) {
  const ULONG uPly = ctx->uPly;
  POSITION* pos = &ctx->sPosition;

  // 1, 2.
  MakeMove(ctx, NULLMOVE);
  ctx->sCounters.u64NullMoves++;
  ctx->fSkipNullMove = TRUE;
  const SCORE v = -Search(ctx, -iBeta, -iBeta + 1, uNullDepth);
  ctx->fSkipNullMove = FALSE;
  if (IsSearchStopping(ctx)) {
    UnmakeMove(ctx, NULLMOVE);
    *piScore = INVALID_SCORE;
    return TRUE;
  }
  *piScore = v;

  // 3. Passing the turn still fails high.
  if (v >= iBeta) {
    UnmakeMove(ctx, NULLMOVE);
    // With little material the side to move may be in zugzwang: verify with
    // a shallower search of the node itself (never nested).
    if (pos->uNonPawnCount[pos->uToMove][0] <= NULL_MOVE_VERIFY_MAX_PIECES && ctx->fVerifyNullMove) {
      ctx->fVerifyNullMove = FALSE;
      const SCORE w = Search(ctx, iAlpha, iBeta, uNullDepth > ONE_PLY ? uNullDepth - ONE_PLY : 0);
      ctx->fVerifyNullMove = TRUE;
      if (IsSearchStopping(ctx)) {
        *piScore = INVALID_SCORE;
        return TRUE;
      }
      if (w < iBeta) {
        *piNodeExtension += ZUGZWANG_EXTENSION;
        ctx->sCounters.uExtZugzwang++;
        return FALSE;
      }
    }
    ctx->sCounters.u64NullCutoffs++;
    // The null move proves a bound, never a mate.
    if (*piScore > HASH_MATE_BOUND) *piScore = HASH_MATE_BOUND;
    return TRUE;
  }

  // 4. The move that refuted passing the turn (the null move still made).
  const MOVE mvThreat = ctx->sPlyInfo[uPly + 1].mvBest;
  const PLY_INFO* piParent = &ctx->sPlyInfo[uPly - 1];
  if (!mvThreat.IsNull() && mvThreat.cFrom() == piParent->mv.cTo() && piParent->iExtension < 0) {
    // The opponent's reduced last move created this threat: the parent
    // sees a fail high and searches that move again at full depth.
    UnmakeMove(ctx, NULLMOVE);
    RecordNullMoveThreat(ctx, mvThreat, piNodeExtension);
    *piScore = iAlpha - 1;
    return TRUE;
  }
  if (v < -NMATE) {
    // The opponent mates if allowed to move twice: a threat for the node.
    if (!mvThreat.IsNull() && IsQuietMove(mvThreat)) {
      UpdateDynamicMoveOrdering(ctx, uNullDepth + 2 * ONE_PLY, mvThreat, v, 0);
    }
    *pfThreat = TRUE;
  }
  UnmakeMove(ctx, NULLMOVE);
  RecordNullMoveThreat(ctx, mvThreat, piNodeExtension);
  return FALSE;
}

SCORE InternalIterativeDeepening(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, SCORE iAlpha, SCORE iBeta) {
  constexpr ULONG IID_STEP = 224;
  const ULONG uShallow = uDepth - IID_STEP;
  if (uShallow >= IID_STEP) {
    InternalIterativeDeepening(ctx, uShallow, iAlpha, iBeta);
    if (IsSearchStopping(ctx)) return INVALID_SCORE;
  }
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  const ULONG uBegin = ms->uBegin[uPly];
  const ULONG uEnd = ms->uEnd[uPly];
  SCORE iBest = -INFINITY_SCORE;
  ULONG uBest = uEnd;
  ULONG uLast = uEnd;  // the last entry searched
  bool fFirst = true;
  for (ULONG i = uBegin; i < uEnd; i++) {
    SelectBestMove(ctx, i);
    const MOVE mv = FlagCheckingMove(ctx, i);
    if (!MakeMove(ctx, mv)) continue;
    SCORE iScore;
    if (fFirst) {
      iScore = -Search(ctx, -iBeta, -iAlpha, uShallow);
    } else {
      iScore = -Search(ctx, -iAlpha - 1, -iAlpha, uShallow);
      if (iScore > iAlpha && !IsSearchStopping(ctx)) iScore = -Search(ctx, -iBeta, -iAlpha, uShallow);
    }
    fFirst = false;
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) return INVALID_SCORE;
    ms->mvf[i].iValue = iScore;
    uLast = i;
    if (iScore > iBest) {
      iBest = iScore;
      uBest = i;
    }
    if (iScore >= iBeta) break;
  }
  if (uLast != uEnd) {
    for (ULONG i = uLast + 1; i < uEnd; i++) ms->mvf[i].iValue = -INFINITY_SCORE;
  }
  if (uBest != uEnd) ms->mvf[uBest].iValue |= ORDER_CAPTURE;
  return iBest;
}

SCORE SearchMadeMove(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, ULONG uDepth, INT iExtension,
                     ULONG uReduction, bool fFirst) {
  const INT iChild = static_cast<INT>(uDepth) - static_cast<INT>(ONE_PLY) + iExtension;
  const ULONG uChildDepth = iChild > 0 ? static_cast<ULONG>(iChild) : 0;
  if (fFirst) return -Search(ctx, -iBeta, -iAlpha, uChildDepth);
  PLY_INFO* pi = &ctx->sPlyInfo[ctx->uPly - 1];
  SCORE s;
  if (uReduction != 0 && uReduction < uChildDepth) {
    pi->iExtension = -static_cast<INT>(uReduction);
    s = -Search(ctx, -iAlpha - 1, -iAlpha, uChildDepth - uReduction);
    pi->iExtension = iExtension;
    if (s <= iAlpha || IsSearchStopping(ctx)) return s;
  }
  s = -Search(ctx, -iAlpha - 1, -iAlpha, uChildDepth);
  if (iAlpha < s && s < iBeta && !IsSearchStopping(ctx)) s = -Search(ctx, -iBeta, -iAlpha, uChildDepth);
  return s;
}

SCORE Search(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, ULONG uDepth) {
  const ULONG uPly = ctx->uPly;
  POSITION* pos = &ctx->sPosition;
  PLY_INFO* pi = &ctx->sPlyInfo[uPly];
  MOVE_STACK* ms = &ctx->sMoveStack;
  COUNTERS* pCounters = &ctx->sCounters;

  // The three tables of the node far away in memory, fetched at once.
  PrefetchEvalTables(ctx);
  if (uDepth >= ONE_PLY) PrefetchHashBucket(pos);

  // 1. Quiescence below one ply.
  if (uDepth < ONE_PLY) {
    ctx->uQsearchDepth = 0;
    ctx->uQsearchCheckPlies = 1;
    ctx->fStoodPat[BLACK] = ctx->fStoodPat[WHITE] = FALSE;
    pi->fInQsearch = TRUE;
    return QSearch(ctx, iAlpha, iBeta);
  }

  // 2.
  pi->fInQsearch = FALSE;
  SCORE iScore;
  if (CommonNodeChecks(ctx, &iAlpha, &iBeta, &iScore)) return iScore;
  const SCORE iAlphaAtStart = iAlpha;
  const ULONG uStm = pos->uToMove;
  const FLAG fInCheck = pi->fInCheck;

  // 3. Null-move reduction: three plies when deep, or fairly deep with
  // pieces on the board; otherwise two; and a quarter of the depth beyond
  // six plies more.
  const bool fPieces = pos->uNonPawnCount[BLACK][0] > 2 || pos->uNonPawnCount[WHITE][0] > 2;
  const ULONG uNullReduction = ((uDepth > 8 * ONE_PLY || (uDepth > 6 * ONE_PLY && fPieces)) ? 3 * ONE_PLY : 2 * ONE_PLY) +
                           (uDepth > 6 * ONE_PLY ? (uDepth - 6 * ONE_PLY) / 4 : 0);
  const ULONG uNullDepth = uDepth > ONE_PLY + uNullReduction ? uDepth - ONE_PLY - uNullReduction : 0;

  // 4, 5. The hash table.
  FLAG fThreat, fAvoidNull;
  MOVE mvHash{0};
  const HASH_ENTRY sHit = HashProbe(ctx, uDepth, uNullDepth, iAlpha, iBeta, &fThreat, &fAvoidNull, &mvHash, &iScore);
  if (!mvHash.IsNull()) {
    mvHash = IsHashMoveSound(pos, mvHash, fInCheck) ? HashMoveForNode(mvHash, fInCheck) : MOVE{0};
  }
  const ULONG uBound = HashEntryBound(sHit);
  if (uBound != 0) {
    bool fAccept;
    if (mvHash.IsNull()) {
      fAccept = uBound == HASHFLAG_UPPER_BOUND || !ctx->fSkipNullMove;
    } else {
      bool fIllegal = false;
      fAccept = HashHitAgreesWithLine(ctx, mvHash, uBound, iScore, iAlpha, iBeta, &fIllegal);
      if (fIllegal) mvHash = MOVE{0};
    }
    if (fAccept) {
      if (iAlpha < iScore && iScore < iBeta) pi->PV[uPly] = HASHMOVE;
      return iScore;
    }
  }

  // 6. Recognizers and tablebases.
  if (ProbeDecidesNode(ctx, iAlpha, iBeta, uPly <= g_uIterationDepth / 2, &iScore)) return iScore;

  // 7.
  const SCORE iEstimate = StaticEstimate(ctx, iAlpha, iBeta, FALSE);

  // 7.1. Near the leaves, a null-window node whose evaluation, less a margin
  // per ply and what the side to move has hanging, still reaches beta fails
  // high without a search (not in check, no mate about, pieces on, its
  // king's zone not under attack).
  if (uDepth <= STATIC_CUTOFF_MAX_DEPTH && iBeta == iAlpha + 1 && !fInCheck && !fThreat && iBeta < NMATE &&
      iBeta > -NMATE && pos->uNonPawnCount[uStm][0] >= NULL_MOVE_MIN_PIECES &&
      CountKingZoneAttackers(pos, uStm) <= 1) {
    const SCORE iMargin = static_cast<SCORE>(STATIC_CUTOFF_MARGIN * uDepth / ONE_PLY);
    const SCORE iEval = Eval(ctx, iBeta + iMargin - 1, iBeta + iMargin);
    const SCORE iBound = iEval - iMargin - static_cast<SCORE>(ThreatenedValue(pos, 1));
    if (iBound >= iBeta) return iBound;
  }

  // 8. Searches started before the moves are generated (null move, hash
  // move, verification) build their lists above a one-entry reservation.
  ms->uEnd[uPly] = ms->uBegin[uPly + 1] = ms->uBegin[uPly] + 1;

  // 9. Null move and threats.
  INT iNodeExtension = 0;
  if (fAvoidNull || fThreat) {
    if (fThreat) {
      iNodeExtension += THREAT_EXTENSION;
      pCounters->uExtThreat++;
    }
  } else if (!ctx->fSkipNullMove && pos->uNonPawnCount[uStm][0] >= NULL_MOVE_MIN_PIECES && !fInCheck &&
             iBeta != INFINITY_SCORE && iBeta == iAlpha + 1 &&
             NullMoveMayFailHigh(pos, iEstimate, iAlpha, uNullDepth)) {
    SCORE iNullScore;
    if (TryNullMove(ctx, &fThreat, iAlpha, iBeta, uNullDepth, &iNodeExtension, &iNullScore)) {
      if (IsSearchStopping(ctx)) return INVALID_SCORE;
      if (iNullScore > iBeta) HashStoreLowerBound(mvHash, pos, iNullScore, uDepth, FALSE);
      return iNullScore;
    }
    if (fThreat) {
      iNodeExtension += THREAT_EXTENSION;
      pCounters->uExtThreat++;
    }
  }

  // 10.
  ctx->fSkipNullMove = FALSE;
  SCORE iBest = -INFINITY_SCORE;
  MOVE mvBest{0};
  ULONG uMovesTaken = 0;
  INT iFutility = 0;

  // 13. One move of the node, made (the caller made it).  Returns 0 to go
  // on with the next move, 1 when the node failed high on it, 2 when the
  // search is stopping.  iListIndex is its list entry, -1 for the hash move.
  auto searchMove = [&](MOVE mv, INT iListIndex, FLAG fOnlyReply) -> int {
    // 4, 5. Extension, or the history reduction of a late quiet move.
    uMovesTaken++;
    const INT x = ComputeMoveExtension(ctx, iAlpha, iBeta, iListIndex, iEstimate, uDepth, iNodeExtension, fOnlyReply);
    const ULONG uReduction = LateMoveReduction(iAlpha, iBeta, ctx, uDepth, uMovesTaken, mv, x);

    // 6. Late quiet moves near the leaves of a null-window node are not
    // searched once a move that escapes mate is known.
    if (uMovesTaken > LateMoveCount(uDepth) && iBeta == iAlpha + 1 && !fInCheck && iBest > -NMATE &&
        iListIndex >= 0 && x <= 0 && IsQuietMove(mv) && !mv.IsChecking() && !mv.IsEscape() &&
        !IsPawn(mv.pMoved())) {
      UnmakeMove(ctx, mv);
      return 0;
    }
    // Losing captures near the leaves of a null-window node, once a move
    // that escapes mate is known.
    if (uDepth <= LOSING_CAPTURE_MAX_DEPTH && iBeta == iAlpha + 1 && !fInCheck && iBest > -NMATE &&
        iListIndex >= 0 && x <= 0 && mv.IsCapture() && !mv.IsPromotion() && !mv.IsChecking() &&
        ms->mvf[iListIndex].iValue < -LOSING_CAPTURE_MARGIN * static_cast<INT>(uDepth / ONE_PLY)) {
      UnmakeMove(ctx, mv);
      return 0;
    }
    // Futility: near the leaves, far below alpha, a move that cannot
    // gain enough is not searched (it stays counted).
    if (iFutility != 0 && iListIndex >= 0 && uMovesTaken > 1) {
      const INT g = ExpectedGain(ms->mvf[iListIndex].iValue);
      if (static_cast<ULONG>(iFutility) > static_cast<ULONG>(g) && x <= 0 && !mv.IsEscape()) {
        UnmakeMove(ctx, mv);
        return 0;
      }
    }

    // 7-9.
    const SCORE s = SearchMadeMove(ctx, iAlpha, iBeta, uDepth, x, uReduction, iBest == -INFINITY_SCORE);

    // 10, 11.
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) return 2;

    // 12.
    if (s > iBest) {
      iBest = s;
      mvBest = mv;
      pi->mvBest = mv;
      if (s > iAlpha) {
        if (s >= iBeta) {
          UpdateDynamicMoveOrdering(ctx, uDepth, mv, s, iListIndex >= 0 ? static_cast<ULONG>(iListIndex) + 1 : 0);
          HashStoreLowerBound(mv, pos, s, uDepth, fThreat);
          pCounters->u64BetaCutoffs++;
          if (uMovesTaken == 1) pCounters->u64FirstMoveCutoffs++;
          return 1;
        }
        iAlpha = s;
        UpdatePrincipalVariation(ctx, mv);
      }
    }
    return 0;
  };

  // 11. The hash move first, before anything is generated.  Its checking
  // flag is what the move does here, not what the table says.
  bool fHashMoveSearched = false;
  if (!mvHash.IsNull() && MakeMove(ctx, mvHash)) {
    if (InCheck(pos, pos->uToMove)) {
      mvHash.uMove |= MOVE_FLAG_CHECKING;
    } else {
      mvHash.uMove &= ~MOVE_FLAG_CHECKING;
    }
    pi->mv = mvHash;
    fHashMoveSearched = true;
    const int iResult = searchMove(mvHash, -1, FALSE);
    if (iResult == 1) return iBest;
    if (iResult == 2) return INVALID_SCORE;
  }

  // 11.1, 11.2. Generation; the shape of a check extends every reply.
  if (fInCheck) {
    GenerateMoves(ctx, mvHash, GENERATE_ESCAPES);
    if (ms->uEnd[uPly] > ms->uBegin[uPly]) {
      const ULONG uInfo = ms->uGenInfo[uPly];
      if (((uInfo >> 16) & 0xFF) >= 2) {
        iNodeExtension += CHECK_SHAPE_EXTENSION;
        pCounters->uExtMultiCheck++;
      } else if (((uInfo >> 8) & 0xFF) == 0) {
        iNodeExtension += CHECK_SHAPE_EXTENSION;
        pCounters->uExtNoKingMoves++;
      }
    }
  } else {
    GenerateMoves(ctx, mvHash, GENERATE_ALL_MOVES);
  }
  const ULONG uBegin = ms->uBegin[uPly];

  // 12. Futility pruning applies far below alpha, near the leaves, when
  // nothing was extended and the side to move has material in danger.
  if (iEstimate + 499 < iAlpha && uDepth <= 2 * ONE_PLY && uPly > 1 && iNodeExtension == 0 &&
      ctx->sPlyInfo[uPly - 2].iExtension <= 0 && ThreatenedValue(pos, 2) != 0) {
    iFutility = (iAlpha - iEstimate) / 2;
  }

  // 11.3. The first list move; internal iterative deepening at a
  // principal-variation node without a hash move, unless that move is a
  // winning capture or a mate killer.
  if (ms->uEnd[uPly] > uBegin) {
    SelectBestMove(ctx, uBegin);
    if (iBeta != iAlpha + 1 && mvHash.IsNull() && ms->mvf[uBegin].iValue < ORDER_CAPTURE && uDepth > 255) {
      ctx->fSkipNullMove = TRUE;
      InternalIterativeDeepening(ctx, uDepth, iAlpha, iBeta);
      ctx->fSkipNullMove = FALSE;
      if (IsSearchStopping(ctx)) return INVALID_SCORE;
      SelectBestMove(ctx, uBegin);
    }
  }

  // 13. The list moves: picked while few moves have been taken, then in
  // list order.
  const FLAG fOnlyReply = fInCheck && !fHashMoveSearched && ms->uEnd[uPly] - uBegin == 1;
  for (ULONG i = uBegin; i < ms->uEnd[uPly]; i++) {
    if (i > uBegin) SelectMoveAfterFirst(ctx, i);
    // 13.1.
    const MOVE mv = FlagCheckingMove(ctx, i);
    // 13.2. The split point: once two moves have been taken (a cutoff node
    // has usually failed high by then), with no futility pruning, enough
    // depth, more than three moves in the list and an idle helper thread,
    // the rest of the node is shared with the helpers.  When Split
    // declines, the node searches on by itself.
    if (uMovesTaken >= 2 && iFutility == 0 && g_uIdleHelpers.load(std::memory_order_relaxed) != 0 &&
        g_fSplitDepthOK[SplitDepthIndex(uDepth)] && ms->uEnd[uPly] - uBegin > 3) {
      ms->mvf[i].bvFlags &= ~1u;
      SCORE iResult;
      if (Split(ctx, &iAlpha, iBeta, &iBest, &mvBest, i, iNodeExtension, uDepth, &iResult)) {
        if (iResult < -INFINITY_SCORE || iResult > INFINITY_SCORE || IsSearchStopping(ctx)) return iResult;
        pi->mvBest = mvBest;
        if (iResult >= iBeta) {
          if (IsQuietMove(mvBest)) UpdateDynamicMoveOrdering(ctx, uDepth, mvBest, iResult, 0);
          HashStoreLowerBound(mvBest, pos, iResult, uDepth, fThreat);
          pCounters->u64BetaCutoffs++;
          return iResult;
        }
        // Every remaining move was searched at the split point.
        break;
      }
    }
    // 13.3.
    if (!MakeMove(ctx, mv)) continue;
    const int iResult = searchMove(mv, static_cast<INT>(i), fOnlyReply);
    if (iResult == 1) return iBest;
    if (iResult == 2) return INVALID_SCORE;
  }

  // 15, 16. No legal move: mate or stalemate.
  if (uMovesTaken == 0) {
    if (fInCheck) return MatedScore(uPly);
    if (iAlpha < 0 && 0 < iBeta) pi->PV[uPly] = DRAWMOVE;
    return 0;
  }

  // 17.
  if (iAlpha == iAlphaAtStart) {
    HashStoreUpperBound(pos, iBest, uDepth, fThreat);
    return iBest;
  }
  if (IsQuietMove(mvBest)) UpdateDynamicMoveOrdering(ctx, uDepth, mvBest, iBest, 0);
  HashStoreExact(mvBest, pos, iBest, uDepth, fThreat, uPly);
  return iBest;
}
