#include "search/root.h"

#include "base/options.h"
#include "base/trace.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/data.h"
#include "position/makemove.h"
#include "position/sig.h"
#include "search/hash.h"
#include "search/ordering.h"
#include "search/pickers.h"
#include "search/rootlines.h"
#include "search/rootfilter.h"
#include "search/search.h"
#include "search/tables.h"
#include "search/thinking.h"
#include "search/timer.h"

namespace {

ROOT_ITERATION_HOOK g_pIterationHook = nullptr;

// A root move that gives check is searched half a ply deeper.
constexpr ULONG ROOT_CHECK_EXTENSION = ONE_PLY / 2;

inline SCORE Distance(SCORE a, SCORE b) { return a > b ? a - b : b - a; }

// The deepest iteration SearchDepthLimit allows: a limit of 0 still
// searches one iteration, so that the engine has a move to play.
ULONG IterationLimit() {
  const ULONG uLimit = g_Options.SearchDepthLimit;
  if (uLimit < 1) return 1;
  return uLimit > MAX_ITERATION_DEPTH ? MAX_ITERATION_DEPTH : uLimit;
}

// The root move as the root plays it: with the checking flag the SAN needs.
MOVE AsRootMove(const SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  return MOVE{mv.uMove | (IsCheckingMove(ctx, mv) << 28)};
}

// The root's result without a search: mv is the move to play, with a
// one-move line.
void SetUnsearchedResult(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv, const char* szLine) {
  const ULONG uRoot = ctx->uPly;
  ctx->mvRootBest = mv;
  ctx->uRootDepth = 0;
  ctx->sPlyInfo[uRoot].PV[uRoot] = mv;
  ctx->sPlyInfo[uRoot].PV[uRoot + 1] = MOVE{0};
  CopyText(ctx->szLastPV, sizeof(ctx->szLastPV), szLine);
}

// The move to play when the search was stopped before any root move had a
// score: the hash table's move for the root when it is a legal root move
// (a move an earlier search of this position found best), else the legal
// root move the first iteration would have searched first.
void ChooseUnsearchedMove(SEARCHER_THREAD_CONTEXT* ctx) {
  const MOVE mvHash = GetMoveFromHash(&ctx->sPosition);
  MOVE mvChosen{0};
  INT iChosenValue = 0;
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    if (!mvHash.IsNull() && entry.mv.SameAs(mvHash)) {
      mvChosen = entry.mv;
      return false;
    }
    if (mvChosen.IsNull() || entry.iValue > iChosenValue) {
      mvChosen = entry.mv;
      iChosenValue = entry.iValue;
    }
    return true;
  });
  if (mvChosen.IsNull()) return;
  mvChosen = AsRootMove(ctx, mvChosen);
  ctx->iRootScore = g_iRootScore[ctx->sPosition.uToMove];
  SetUnsearchedResult(ctx, mvChosen, MoveToSanWithCheckMark(mvChosen, &ctx->sPosition).sz);
}

// Prints a stop decision of the root and sets TIMER_STOP, unless another
// stop came first (its line is the one printed).
void StopAtRoot(const char* szLine) {
  if (IsTimerFlagSet(TIMER_STOP)) return;
  Trace("%s", szLine);
  SetTimerFlag(TIMER_STOP);
}

FLAG g_fRootQuiet = FALSE;

// Tells the reporter of another protocol which root move comes next, once
// the search is a second old.
void ReportRootMove(MOVE mv, ULONG uNumber) {
  const ROOT_MOVE_REPORTER pReporter = GetRootMoveReporter();
  if (pReporter == nullptr) return;
  const double dSeconds = TimerTimeStamp() - g_MoveTimer.dStartTime;
  if (dSeconds >= 1.0) pReporter(mv, uNumber, dSeconds);
}

// The root moves the interface left out are taken off the list.  An
// analysis with every move left out has nothing to search; the engine's
// own move is searched among all of them then, since it must play one.
void LeaveOutExcludedRootMoves(SEARCHER_THREAD_CONTEXT* ctx) {
  const UINT64 u64Sig = PositionSig(&ctx->sPosition);
  if (!HasRootMoveFilter(u64Sig)) return;
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uRoot = ctx->uPly;
  ULONG uKept = ms->uBegin[uRoot];
  for (ULONG k = ms->uBegin[uRoot]; k < ms->uEnd[uRoot]; k++) {
    if (!IsRootMoveExcluded(u64Sig, ms->mvf[k].mv)) ms->mvf[uKept++] = ms->mvf[k];
  }
  // Nothing was written over when every move was left out.
  if (uKept == ms->uBegin[uRoot] && !IsAnalysing()) return;
  ms->uEnd[uRoot] = uKept;
}

void FinishSearch(const SEARCHER_THREAD_CONTEXT* ctx) {
  g_Options.u64LastSearchNodes = ctx->sCounters.u64Nodes;
  g_Options.LastEval = ctx->iLastEval;
  g_MoveTimer.dEndTime = TimerTimeStamp();
}

}  // namespace

void SetRootSearchQuiet(FLAG fQuiet) { g_fRootQuiet = fQuiet; }
void SetRootIterationHook(ROOT_ITERATION_HOOK pHook) { g_pIterationHook = pHook; }

void ClearRootMarks(SEARCHER_THREAD_CONTEXT* ctx) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uRoot = ctx->uPly;
  for (ULONG k = ms->uBegin[uRoot]; k < ms->uEnd[uRoot]; k++) ms->mvf[k].bvFlags &= ~ROOT_SEARCHED;
}

FLAG PrepareRootMoves(SEARCHER_THREAD_CONTEXT* ctx) {
  POSITION* pos = &ctx->sPosition;
  const ULONG uRoot = ctx->uPly;
  PLY_INFO* pi = &ctx->sPlyInfo[uRoot];
  const ULONG uStm = pos->uToMove;
  ctx->mvRootBest = MOVE{0};
  ctx->iRootScore = 0;
  ctx->uRootDepth = 0;
  pi->PV[uRoot] = MOVE{0};
  pi->iExtension = 0;

  const FLAG fInCheck = InCheck(pos, uStm);
  SetRootScores(uStm, StaticEstimate(ctx, -INFINITY_SCORE, INFINITY_SCORE, TRUE));
  pi->fInCheck = fInCheck;
  GenerateMoves(ctx, MOVE{0}, fInCheck ? GENERATE_ESCAPES : GENERATE_ALL_MOVES);
  LeaveOutExcludedRootMoves(ctx);
  ClearRootMarks(ctx);
  return fInCheck;
}

SCORE RootSearch(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, ULONG uDepth) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uRoot = ctx->uPly;
  PLY_INFO* pi = &ctx->sPlyInfo[uRoot];
  COUNTERS* pCounters = &ctx->sCounters;
  pCounters->u64Nodes++;
  pi->PV[uRoot] = MOVE{0};
  pi->mvBest = MOVE{0};
  SetTimerFlag(TIMER_FIRST_ROOT_MOVE);
  const SCORE iAlphaAtStart = iAlpha;
  SCORE iBest = -INFINITY_SCORE;
  ULONG uLegal = 0;
  MOVE mvLast{0};

  for (ULONG k = ms->uBegin[uRoot]; k < ms->uEnd[uRoot]; k++) {
    SelectRootMove(ctx, k);
    MOVE_STACK_MOVE_VALUE_FLAGS* pEntry = &ms->mvf[k];
    // Searched already in this pass: a re-search after a fail high goes on
    // with the moves after the one that failed high.
    if (pEntry->bvFlags & ROOT_SEARCHED) continue;
    pEntry->bvFlags |= ROOT_SEARCHED;
    pEntry->mv = AsRootMove(ctx, pEntry->mv);
    const MOVE mv = pEntry->mv;
    if (!MakeMove(ctx, mv)) continue;
    mvLast = mv;
    ReportRootMove(mv, uLegal + 1);

    const UINT64 u64NodesBefore = pCounters->u64Nodes;
    const ULONG uExtension = mv.IsChecking() ? ROOT_CHECK_EXTENSION : 0;
    pi->iExtension = static_cast<INT>(uExtension);
    const ULONG uChildDepth = uDepth - ONE_PLY + uExtension;
    ctx->fVerifyNullMove = TRUE;
    ctx->uQsearchDepth = 0;
    SCORE iScore = INVALID_SCORE;
    if (uLegal == 0) {
      iScore = -Search(ctx, -iBeta, -iAlpha, uChildDepth);
    } else {
      iScore = -Search(ctx, -iAlpha - 1, -iAlpha, uChildDepth);
      if (iAlpha < iScore && iScore < iBeta && !IsSearchStopping(ctx)) {
        iScore = -Search(ctx, -iBeta, -iAlpha, uChildDepth);
      }
    }
    uLegal++;
    ctx->fVerifyNullMove = FALSE;
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) return INVALID_SCORE;

    const UINT64 u64Spent = pCounters->u64Nodes - u64NodesBefore;
    pEntry->iValue = iScore + static_cast<INT>((u64Spent >> 9) & 0x1FFFFFFF);
    if (iScore > iBest) {
      iBest = iScore;
      pi->mvBest = mv;
      if (iScore > iAlpha) {
        ctx->mvRootBest = mv;
        ctx->iRootScore = iScore;
        ctx->uRootDepth = uDepth;
        for (ULONG j = ms->uBegin[uRoot]; j < ms->uEnd[uRoot]; j++) {
          if (ms->mvf[j].iValue == ROOT_BEST) ms->mvf[j].iValue = ROOT_FORMER_BEST;
        }
        pEntry->iValue = ROOT_BEST;
        UpdatePrincipalVariation(ctx, mv);
        if (!g_fRootQuiet) PrintThinkingLine(ctx, iAlpha, iBeta, iScore, mv);
        if (iScore >= iBeta) {
          UpdateDynamicMoveOrdering(ctx, uDepth, mv, iScore, k + 1);
          pCounters->u64BetaCutoffs++;
          if (uLegal == 1) pCounters->u64FirstMoveCutoffs++;
          pEntry->bvFlags &= ~ROOT_SEARCHED;
          return iScore;
        }
        iAlpha = iScore;
      }
    }
    ClearTimerFlag(TIMER_FIRST_ROOT_MOVE);
  }
  if (iAlpha == iAlphaAtStart && !g_fRootQuiet) PrintThinkingLine(ctx, iAlpha, iBeta, iBest, mvLast);
  return iBest;
}

void IterativeDeepening(SEARCHER_THREAD_CONTEXT* ctx) {
  const ULONG uRoot = ctx->uPly;
  const ULONG uStm = ctx->sPosition.uToMove;
  PrepareRootMoves(ctx);

  // The legal moves are counted as far as the search needs to know: is
  // there one, or only one, and are there as many as the lines asked for.
  const ULONG uEnough = g_uRootLines > 2 ? g_uRootLines : 2;
  ULONG uLegal = 0;
  MOVE mvOnly{0};
  VisitLegalMoves(ctx, [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
    mvOnly = entry.mv;
    return ++uLegal < uEnough;
  });
  if (uLegal == 0) {
    // Mate or stalemate: nothing to play.  The caller has judged the game.
    FinishSearch(ctx);
    return;
  }
  if (uLegal == 1) {
    ctx->iRootScore = 0;
    SetUnsearchedResult(ctx, AsRootMove(ctx, mvOnly), "only");
    if (g_Options.PonderingNow) {
      Trace("ONLY PONDER --> move immediately if prediction correct.\n");
    } else {
      StopAtRoot("ONLY MOVE --> stop searching now\n");
    }
    FinishSearch(ctx);
    return;
  }

  SCORE iAlpha = -INFINITY_SCORE;
  SCORE iBeta = INFINITY_SCORE;
  ULONG r = 0;  // how far the window has been widened
  ULONG uFailLows = 0;
  // The best move of the last finished iteration, and for how many
  // finished iterations in a row it has been best.
  MOVE mvSettled{0};
  ULONG uStable = 0;
  const ULONG uLines = RootLinesWanted(uLegal);
  for (ULONG i = 1; i <= IterationLimit(); i++) {
    ClearRootMarks(ctx);
    SetIterationTables(i);
    SCORE iScore = INVALID_SCORE;
    if (uLines > 1) {
      iScore = SearchRootLines(ctx, i, uLines);
      if (!IsTimerFlagSet(TIMER_STOP)) {
        SetRootScores(uStm, iScore);
        if (g_pIterationHook) g_pIterationHook(ctx->mvRootBest, iScore, i);
      }
    }
    while (uLines == 1) {
      if (iBeta > INFINITY_SCORE) iBeta = INFINITY_SCORE;
      if (iAlpha < -INFINITY_SCORE) iAlpha = -INFINITY_SCORE;
      if (iAlpha >= iBeta) iAlpha = iBeta - 1;
      iScore = RootSearch(ctx, iAlpha, iBeta, i * ONE_PLY + ONE_PLY / 2);
      if (IsTimerFlagSet(TIMER_STOP)) break;
      if (iAlpha < iScore && iScore < iBeta) {
        iAlpha = iScore - ASPIRATION_HALF_WINDOW;
        iBeta = iScore + ASPIRATION_HALF_WINDOW;
        SetRootScores(uStm, iScore);
        ClearTimerFlag(TIMER_ROOT_FAIL_HIGH | TIMER_ROOT_FAIL_LOW);
        if (g_pIterationHook) g_pIterationHook(ctx->mvRootBest, iScore, i);
        r = 0;
        break;
      }
      const bool fJump = Distance(g_iRootScore[uStm], iScore) > ASPIRATION_JUMP;
      if (iScore >= iBeta) {
        SetTimerFlag(TIMER_ROOT_FAIL_HIGH);
        if (fJump) {
          iBeta = INFINITY_SCORE;
          r = 2;
        } else if (r == 2) {
          iBeta = INFINITY_SCORE;
        } else {
          iBeta = iScore + g_iAspirationStep[r++];
        }
      } else {
        uFailLows++;
        SetTimerFlag(TIMER_ROOT_FAIL_LOW);
        if (uFailLows > 3) SetTimerFlag(TIMER_MANY_FAIL_LOWS);
        if (fJump) {
          iAlpha = -INFINITY_SCORE;
          r = 2;
        } else if (r == 2) {
          iAlpha = -INFINITY_SCORE;
        } else {
          iAlpha = iScore - g_iAspirationStep[r++];
        }
        ClearRootMarks(ctx);
      }
    }
    const SCORE iMateDistance = INFINITY_SCORE - static_cast<SCORE>(i);
    // An analysis goes on after a mate is found, until the interface moves
    // on: a deeper search may find a shorter one, and the lines stay shown.
    if (!IsAnalysing() && iScore >= -INFINITY_SCORE && iScore <= INFINITY_SCORE &&
        Distance(iScore, 0) >= iMateDistance) {
      StopAtRoot("FORCED MATE --> stop searching now\n");
    }
    if (i >= IterationLimit()) StopAtRoot("DEPTH LIMIT --> stop searching now\n");
    if (IsTimerFlagSet(TIMER_STOP)) break;
    if (ctx->mvRootBest.SameAs(mvSettled)) {
      uStable++;
    } else {
      mvSettled = ctx->mvRootBest;
      uStable = 1;
    }
    if (StopBetweenIterations(uStable)) break;
  }

  if (ctx->mvRootBest.IsNull()) ChooseUnsearchedMove(ctx);
  FinishSearch(ctx);
  // Stopped while a fail low was being resolved: the line of the move that
  // fell is no longer the one to show.
  if (IsTimerFlagSet(TIMER_ROOT_FAIL_LOW)) {
    ctx->sPlyInfo[uRoot].PV[uRoot] = ctx->mvRootBest;
    ctx->sPlyInfo[uRoot].PV[uRoot + 1] = MOVE{0};
  }
}
