// Opening a split point, working at one, and joining one as a helper.
#include "search/split.h"

#include <algorithm>

#include "base/panic.h"
#include "movegen/generate.h"
#include "position/makemove.h"
#include "search/extend.h"
#include "search/helpers.h"
#include "search/ordering.h"
#include "search/pickers.h"
#include "search/search.h"
#include "search/timer.h"

SPLIT_POINT g_SplitPoints[NUM_SPLIT_POINTS];
SPIN_LOCK g_SplitPoolLock{0};
std::atomic<ULONG> g_uFreeSplitPoints{NUM_SPLIT_POINTS};
std::atomic<ULONG> g_uIdleHelpers{0};

namespace {

// Passes of a waiting owner between its checks of the input and the clock
// (some tens of microseconds).
constexpr ULONG OWNER_CHECK_PASSES = 512;

// Passes of a waiting owner between its looks for work below its split
// point.
constexpr ULONG OWNER_HELP_PASSES = 4;

// The split points the pool offers (LimitSplitPoints).
ULONG g_uSplitPointLimit = NUM_SPLIT_POINTS;

// The plies around the node whose killers, and whose null-move threats,
// the split point carries (the owner's, as the node's earlier moves left
// them): killers of p - 2 .. p, threats of p - 1 .. p + 1.
constexpr ULONG KILLER_PLIES_ABOVE = 2;
constexpr ULONG THREAT_PLIES_ABOVE = 1;

// The ply that slot j of a window starting uAbove plies above uPly stands
// for, or -1 when it lies outside the search's plies.
INT WindowPly(ULONG uPly, ULONG j, ULONG uAbove) {
  const INT q = static_cast<INT>(uPly + j) - static_cast<INT>(uAbove);
  return q >= 0 && q < static_cast<INT>(MAX_PLY_PER_SEARCH) ? q : -1;
}

// Copies a line up to and including its first 0 or marker, at most uRoom
// moves.
void CopyLine(MOVE* pTo, const MOVE* pFrom, ULONG uRoom) {
  for (ULONG j = 0; j < uRoom; j++) {
    pTo[j] = pFrom[j];
    if (pFrom[j].IsNull() || IsPvMarker(pFrom[j])) return;
  }
}

// The per-ply memory of the owner that the node's subtree reads.
void CopyPlyMemory(SPLIT_POINT* s, const SEARCHER_THREAD_CONTEXT* ctx, ULONG uPly) {
  for (ULONG k = 0; k < uPly; k++) {
    s->mvPath[k] = ctx->sPlyInfo[k].mv;
    s->iPathExtension[k] = ctx->sPlyInfo[k].iExtension;
  }
  s->mvPath[uPly] = SPLIT_PATH_END;
  for (ULONG j = 0; j < SPLIT_KILLER_PLIES; j++) {
    const INT q = WindowPly(uPly, j, KILLER_PLIES_ABOVE);
    for (ULONG slot = 0; slot < 2; slot++) {
      s->mvKiller[j][slot] = q >= 0 ? ctx->mvKiller[q][slot] : MOVE{0};
      s->mvEvasionKiller[j][slot] = q >= 0 ? ctx->mvEvasionKiller[q][slot] : MOVE{0};
    }
  }
  for (ULONG j = 0; j < SPLIT_THREAT_PLIES; j++) {
    const INT q = WindowPly(uPly, j, THREAT_PLIES_ABOVE);
    s->mvNullThreat[j] = q >= 0 ? ctx->mvNullThreat[q] : MOVE{0};
  }
}

void InstallPlyMemory(SEARCHER_THREAD_CONTEXT* ctx, const SPLIT_POINT* s, ULONG uPly) {
  for (ULONG k = 0; k < uPly; k++) ctx->sPlyInfo[k].iExtension = s->iPathExtension[k];
  for (ULONG k = 1; k <= uPly; k++) ctx->sPlyInfo[k].fInCheck = ctx->sPlyInfo[k - 1].mv.IsChecking() ? TRUE : FALSE;
  for (ULONG j = 0; j < SPLIT_KILLER_PLIES; j++) {
    const INT q = WindowPly(uPly, j, KILLER_PLIES_ABOVE);
    if (q < 0) continue;
    for (ULONG slot = 0; slot < 2; slot++) {
      ctx->mvKiller[q][slot] = s->mvKiller[j][slot];
      ctx->mvEvasionKiller[q][slot] = s->mvEvasionKiller[j][slot];
    }
  }
  for (ULONG j = 0; j < SPLIT_THREAT_PLIES; j++) {
    const INT q = WindowPly(uPly, j, THREAT_PLIES_ABOVE);
    if (q >= 0) ctx->mvNullThreat[q] = s->mvNullThreat[j];
  }
}

// The first free split point the pool offers, or nullptr.  Pool lock held.
SPLIT_POINT* FindFreeSplitPoint() {
  for (ULONG i = 0; i < g_uSplitPointLimit; i++) {
    if (g_SplitPoints[i].uWorking.load(std::memory_order_relaxed) == 0) return &g_SplitPoints[i];
  }
  return nullptr;
}

// What a waiting owner's context holds for its own node, which working
// below it would change: the ply record of the node (the moves made from
// it), the extensions of the path, the killers and threats, the node's
// search state, the move lists above the node and the counts merged at the
// split point.
struct OWNER_STATE {
  PLY_INFO sNodePly;
  INT iExtension[MAX_PLY_PER_SEARCH + 1];
  MOVE mvKiller[MAX_PLY_PER_SEARCH][2];
  MOVE mvEvasionKiller[MAX_PLY_PER_SEARCH][2];
  MOVE mvNullThreat[MAX_PLY_PER_SEARCH];
  INT iPositionalMargin;
  FLAG fSkipNullMove;
  FLAG fVerifyNullMove;
  ULONG uQsearchDepth;
  ULONG uQsearchCheckPlies;
  FLAG fStoodPat[2];
  ULONG uNextBegin;
  UINT64 u64Nodes;
  UINT64 u64BetaCutoffs;
  UINT64 u64FirstMoveCutoffs;

  // Copies the state between this record and ctx, which stands at the
  // node: into the record when kSave, back into ctx otherwise.
  template <bool kSave>
  void Transfer(SEARCHER_THREAD_CONTEXT* ctx) {
    const auto x = [](auto& rSaved, auto& rContext) {
      if constexpr (kSave) {
        rSaved = rContext;
      } else {
        rContext = rSaved;
      }
    };
    const ULONG uPly = ctx->uPly;
    x(sNodePly, ctx->sPlyInfo[uPly]);
    for (ULONG k = 0; k <= uPly; k++) x(iExtension[k], ctx->sPlyInfo[k].iExtension);
    for (ULONG q = 0; q < MAX_PLY_PER_SEARCH; q++) {
      for (ULONG slot = 0; slot < 2; slot++) {
        x(mvKiller[q][slot], ctx->mvKiller[q][slot]);
        x(mvEvasionKiller[q][slot], ctx->mvEvasionKiller[q][slot]);
      }
      x(mvNullThreat[q], ctx->mvNullThreat[q]);
    }
    x(iPositionalMargin, ctx->iPositionalMargin);
    x(fSkipNullMove, ctx->fSkipNullMove);
    x(fVerifyNullMove, ctx->fVerifyNullMove);
    x(uQsearchDepth, ctx->uQsearchDepth);
    x(uQsearchCheckPlies, ctx->uQsearchCheckPlies);
    x(fStoodPat[BLACK], ctx->fStoodPat[BLACK]);
    x(fStoodPat[WHITE], ctx->fStoodPat[WHITE]);
    x(uNextBegin, ctx->sMoveStack.uBegin[uPly + 1]);
    x(u64Nodes, ctx->sCounters.u64Nodes);
    x(u64BetaCutoffs, ctx->sCounters.u64BetaCutoffs);
    x(u64FirstMoveCutoffs, ctx->sCounters.u64FirstMoveCutoffs);
  }
};

// Whether some split point other than s is in use: a look without the
// lock, before the owner looks properly.
bool AnyOtherSplitPointBusy(const SPLIT_POINT* s) {
  for (ULONG i = 0; i < g_uSplitPointLimit; i++) {
    if (&g_SplitPoints[i] != s && g_SplitPoints[i].uWorking.load(std::memory_order_relaxed) >= 2) return true;
  }
  return false;
}

}  // namespace

SPLIT_POINT* ClaimSplitPointBelow(const SPLIT_POINT* s) {
  SPLIT_POINT* pFound = nullptr;
  AcquireSpinLock(&g_SplitPoolLock);
  for (ULONG i = 0; i < g_uSplitPointLimit && pFound == nullptr; i++) {
    SPLIT_POINT* t = &g_SplitPoints[i];
    // In use, with its workers still at it (a count of 1 means its owner
    // is about to free it).  The set-up of a split point in use, its
    // parent and its ply among it, is written under the pool lock.
    if (t == s || t->uWorking.load(std::memory_order_relaxed) < 2 || t->uPly <= s->uPly) continue;
    // Below s, and not in a subtree being abandoned.
    const SPLIT_POINT* a = t->pParent;
    bool fAbandoned = t->fTerminate.load(std::memory_order_relaxed);
    for (; a != nullptr && a != s; a = a->pParent) fAbandoned = fAbandoned || a->fTerminate.load(std::memory_order_relaxed);
    if (a == nullptr || fAbandoned) continue;
    AcquireSpinLock(&t->uLock);
    if (!t->fTerminate.load(std::memory_order_relaxed) && t->uRemaining > 0 &&
        t->uWorking.load(std::memory_order_relaxed) >= 2) {
      t->uWorking.fetch_add(1, std::memory_order_relaxed);
      pFound = t;
    }
    ReleaseSpinLock(&t->uLock);
  }
  ReleaseSpinLock(&g_SplitPoolLock);
  return pFound;
}

void HelpBelowSplitPoint(SEARCHER_THREAD_CONTEXT* ctx, SPLIT_POINT* t) {
  const ULONG uPly = ctx->uPly;
  const ULONG uTargetPly = t->uPly;
  // The path to t runs through this node: the same moves up to it.
  bool fOnPath = uTargetPly > uPly && uTargetPly < LAST_SEARCH_PLY && ctx->uSplitStackDepth < SPLIT_STACK_SIZE;
  for (ULONG k = 0; fOnPath && k < uPly; k++) fOnPath = t->mvPath[k].SameAs(ctx->sPlyInfo[k].mv);
  for (ULONG k = uPly; fOnPath && k < uTargetPly; k++) fOnPath = !t->mvPath[k].SameAs(SPLIT_PATH_END);
  if (!fOnPath) {
    t->uWorking.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }

  OWNER_STATE saved;
  saved.Transfer<true>(ctx);
  ctx->sCounters.u64Nodes = ctx->sCounters.u64BetaCutoffs = ctx->sCounters.u64FirstMoveCutoffs = 0;

  // Down the path from this node to t's; the lists of the plies between
  // stay empty, t's moves follow this node's.
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uBase = ms->uEnd[uPly];
  ULONG uMade = 0;
  for (ULONG k = uPly; k < uTargetPly; k++) {
    ms->uBegin[k + 1] = ms->uEnd[k + 1] = uBase;
    if (!MakeMove(ctx, t->mvPath[k])) break;
    uMade++;
  }
  if (uMade == uTargetPly - uPly) {
    InstallPlyMemory(ctx, t, uTargetPly);
    ctx->iPositionalMargin = t->iPositionalMargin;
    std::copy(t->mvf, t->mvf + t->uTotal, ms->mvf + uBase);
    ms->uBegin[uTargetPly] = uBase;
    ms->uEnd[uTargetPly] = ms->uBegin[uTargetPly + 1] = uBase + t->uTotal;
    ctx->pSplitStack[ctx->uSplitStackDepth++] = t;
    SplitWorker(ctx, t);  // counts this thread out of t
    ctx->pSplitStack[--ctx->uSplitStackDepth] = nullptr;
  } else {
    t->uWorking.fetch_sub(1, std::memory_order_acq_rel);
  }
  // Back up by the moves this context made, as its own ply records hold
  // them: once counted out of t this thread reads nothing of t, whose owner
  // may free it at once and the pool hand it to another node with another
  // path.
  while (ctx->uPly > uPly) UnmakeMove(ctx, ctx->sPlyInfo[ctx->uPly - 1].mv);
  saved.Transfer<false>(ctx);
}

void InitializeSplitPoints() {
  for (SPLIT_POINT& s : g_SplitPoints) {
    s.fTerminate.store(FALSE);
    s.uWorking.store(0);
    s.uLock.store(0);
  }
  g_SplitPoolLock.store(0);
  g_uFreeSplitPoints.store(NUM_SPLIT_POINTS);
  g_uSplitPointLimit = NUM_SPLIT_POINTS;
}

void LimitSplitPoints(ULONG uCount) { g_uSplitPointLimit = std::min(uCount, NUM_SPLIT_POINTS); }

bool AreAllSplitPointsFree() {
  for (const SPLIT_POINT& s : g_SplitPoints) {
    if (s.uWorking.load(std::memory_order_acquire) != 0) return false;
  }
  return g_uFreeSplitPoints.load() == NUM_SPLIT_POINTS;
}

FLAG Split(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piAlpha, SCORE iBeta, SCORE* piBest, MOVE* pmvBest, ULONG uListIndex,
           INT iNodeExtension, ULONG uDepth, SCORE* piResult) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  const ULONG uPly = ctx->uPly;
  const ULONG uEnd = ms->uEnd[uPly];
  // A split point holds as many moves as a position has legal moves; a
  // longer pseudo-legal list stays with its owner.  A last move is left to
  // the owner too: no helper would get one.
  const ULONG uLeft = uEnd - uListIndex;
  if (uLeft > MAX_MOVES_PER_PLY || uLeft < 2 || ctx->uSplitStackDepth >= SPLIT_STACK_SIZE) return FALSE;

  // 1, 2.
  AcquireSpinLock(&g_SplitPoolLock);
  SPLIT_POINT* s = FindFreeSplitPoint();
  if (s == nullptr || g_uIdleHelpers.load(std::memory_order_relaxed) == 0) {
    ReleaseSpinLock(&g_SplitPoolLock);
    return FALSE;
  }
  // 4. A stopping search hands nothing out (nothing is claimed yet).
  if (IsSearchStopping(ctx)) {
    ReleaseSpinLock(&g_SplitPoolLock);
    *piResult = INVALID_SCORE;
    return TRUE;
  }
  s->uWorking.store(2, std::memory_order_relaxed);
  g_uFreeSplitPoints.fetch_sub(1, std::memory_order_relaxed);

  // 3, 5.
  const SCORE iAlphaBefore = *piAlpha;
  CopyPlyMemory(s, ctx, uPly);
  s->sRootPosition = ctx->sRootPosition;
  s->pParent = ctx->uSplitStackDepth != 0 ? ctx->pSplitStack[ctx->uSplitStackDepth - 1] : nullptr;
  s->fTerminate.store(FALSE, std::memory_order_relaxed);
  s->uLock.store(0, std::memory_order_relaxed);
  s->uPly = uPly;
  s->uDepth = uDepth;
  s->iNodeExtension = iNodeExtension;
  s->iBeta = iBeta;
  s->iPositionalMargin = ctx->iPositionalMargin;
  s->iAlpha = iAlphaBefore;
  s->fVerifyNullMove = ctx->fVerifyNullMove;
  s->uQsearchDepth = ctx->uQsearchDepth;
  s->uQsearchCheckPlies = ctx->uQsearchCheckPlies;
  s->fStoodPat[BLACK] = ctx->fStoodPat[BLACK];
  s->fStoodPat[WHITE] = ctx->fStoodPat[WHITE];
  s->mvBest = *pmvBest;
  s->iBest = *piBest;
  s->PV[0] = MOVE{0};
  s->u64Nodes = s->u64BetaCutoffs = s->u64FirstMoveCutoffs = 0;
  s->uMovesBefore = uListIndex - ms->uBegin[uPly] + 1;
  // The moves handed out are at list positions k + uListIndex of the
  // owner's list, as they are at k + 0 in the helpers' copies.
  const ULONG uListStart = ms->uBegin[uPly];
  ms->uBegin[uPly] = uListIndex;

  // 6. Fully sorted by ordering value plus history, with their checks.
  ULONG uTotal = 0;
  for (ULONG k = uListIndex; k < uEnd; k++) {
    SelectMoveAfterFirst(ctx, k);
    FlagCheckingMove(ctx, k);
    s->mvf[uTotal++] = ms->mvf[k];
  }
  s->uTotal = s->uRemaining = uTotal;
  s->uNext = 0;

  // 7, 8.  The owner takes the first move itself: helpers beyond one for
  // each further move would join, find nothing to do and leave.
  AssignIdleHelpers(s, static_cast<ULONG>(s - g_SplitPoints), uTotal - 1);
  ReleaseSpinLock(&g_SplitPoolLock);
  ctx->pSplitStack[ctx->uSplitStackDepth++] = s;
  ctx->sCounters.uSplits++;

  // 9, 10. The owner works like a helper, then waits for the others to leave;
  // helpers that have not joined yet have nothing left to do and are taken
  // back (on a busy machine a woken helper may wait long for a processor).
  // The wait may be long (a helper's last move can be a deep one): the main
  // thread goes on serving input and watching the clock meanwhile, as at
  // its nodes, so that "?", a move while pondering or the time limit ends
  // it.
  SplitWorker(ctx, s);
  if (s->uWorking.load(std::memory_order_acquire) != 1) ReclaimUnjoinedHelpers(s, static_cast<ULONG>(s - g_SplitPoints));
  // Meanwhile a helper thread that owns s helps where s's work is: at the
  // split points the workers opened below it.  The main thread does not:
  // it serves input from inside its search and may wait there for every
  // helper to go idle (a move played while pondering), so no helper may
  // ever wait for it.
  SPIN_WAIT wait;
  const bool fMayHelp = ctx->uThreadNumber != 0;
  for (;;) {
    for (ULONG uPasses = 1; s->uWorking.load(std::memory_order_acquire) != 1; uPasses++) {
      if (ctx->uThreadNumber == 0 && uPasses % OWNER_CHECK_PASSES == 0) CheckSearchLimits(ctx);
      if (fMayHelp && uPasses % OWNER_HELP_PASSES == 0 && !IsSearchStopping(ctx) && AnyOtherSplitPointBusy(s)) {
        if (SPLIT_POINT* t = ClaimSplitPointBelow(s)) {
          HelpBelowSplitPoint(ctx, t);
          continue;
        }
      }
      wait.Pause();
    }
    // Workers leaving a stopping search leave moves behind, and a helper
    // thread waiting at a split point above may claim s for them (under
    // the pool lock) after the last worker left: s is freed only with the
    // pool lock held and its owner alone at it.
    AcquireSpinLock(&g_SplitPoolLock);
    if (s->uWorking.load(std::memory_order_acquire) == 1) break;
    ReleaseSpinLock(&g_SplitPoolLock);
  }

  // 11, 12.  The pool lock is held.
  COUNTERS* pCounters = &ctx->sCounters;
  if (s->fTerminate.load(std::memory_order_relaxed)) pCounters->uSplitsTerminated++;
  pCounters->u64BetaCutoffs = s->u64BetaCutoffs;
  pCounters->u64FirstMoveCutoffs = s->u64FirstMoveCutoffs;
  ctx->pSplitStack[--ctx->uSplitStackDepth] = nullptr;
  pCounters->u64Nodes = s->u64Nodes;
  *piBest = s->iBest;
  *pmvBest = s->mvBest;
  if (iAlphaBefore < s->iBest && s->iBest < iBeta) {
    CopyLine(&ctx->sPlyInfo[uPly].PV[uPly], s->PV, MAX_PLY_PER_SEARCH - uPly);
  }
  *piAlpha = s->iAlpha;
  *piResult = s->iBest;
  g_uFreeSplitPoints.fetch_add(1, std::memory_order_relaxed);
  s->uWorking.store(0, std::memory_order_release);
  ReleaseSpinLock(&g_SplitPoolLock);

  // 13.
  ms->uBegin[uPly] = uListStart;
  return TRUE;
}

void SplitWorker(SEARCHER_THREAD_CONTEXT* ctx, SPLIT_POINT* s) {
  // 1.
  const INT iNodeExtension = s->iNodeExtension;
  const SCORE iBeta = s->iBeta;
  const ULONG uDepth = s->uDepth;
  ctx->fSkipNullMove = FALSE;  // the node has passed its null-move decision
  ctx->fVerifyNullMove = s->fVerifyNullMove;
  ctx->uQsearchDepth = s->uQsearchDepth;
  ctx->uQsearchCheckPlies = s->uQsearchCheckPlies;
  ctx->fStoodPat[BLACK] = s->fStoodPat[BLACK];
  ctx->fStoodPat[WHITE] = s->fStoodPat[WHITE];
  const ULONG uPly = ctx->uPly;
  PLY_INFO* pi = &ctx->sPlyInfo[uPly];
  const ULONG uListStart = ctx->sMoveStack.uBegin[uPly];

  // 2.  Every test of the stop also sees s's termination (s is on ctx's
  // split stack) and that of the split points s was opened under.
  while (!IsSearchStopping(ctx)) {
    // 2.1, 2.2.
    AcquireSpinLock(&s->uLock);
    if (s->fTerminate.load(std::memory_order_relaxed) || s->uRemaining == 0) {
      ReleaseSpinLock(&s->uLock);
      break;
    }
    const ULONG k = s->uNext++;
    s->uRemaining--;
    const MOVE mv = s->mvf[k].mv;
    const SCORE a = s->iAlpha;
    const SCORE g = s->iBest;
    ReleaseSpinLock(&s->uLock);

    // 2.3, 2.4.
    const SCORE iEstimate = StaticEstimate(ctx, a, iBeta, TRUE);
    if (!MakeMove(ctx, mv)) continue;

    // 2.5, 2.6.
    const INT x = ComputeMoveExtension(ctx, a, iBeta, static_cast<INT>(k + uListStart), iEstimate, uDepth,
                                       iNodeExtension, FALSE);
    const ULONG uReduction = LateMoveReduction(a, iBeta, ctx, uDepth, k + s->uMovesBefore + 1, mv, x);

    // 2.7 - 2.9.
    SCORE iScore = SearchMadeMove(ctx, a, iBeta, uDepth, x, uReduction, false);

    // 2.10.  A score found while stopping means nothing: it is not published.
    UnmakeMove(ctx, mv);
    if (IsSearchStopping(ctx)) break;

    // 2.11.
    if (iScore > g) {
      AcquireSpinLock(&s->uLock);
      if (!s->fTerminate.load(std::memory_order_relaxed) && iScore > s->iBest) {
        s->iBest = iScore;
        s->mvBest = mv;
        if (iScore > s->iAlpha) {
          if (iScore < iBeta) {
            s->iAlpha = iScore;
            UpdatePrincipalVariation(ctx, mv);
            CopyLine(s->PV, &pi->PV[uPly], MAX_PLY_PER_SEARCH - uPly);
          } else {
            s->PV[0] = MOVE{0};
            s->fTerminate.store(TRUE, std::memory_order_release);
          }
        }
      }
      ReleaseSpinLock(&s->uLock);
    }
  }

  // 3.  The lock is released before the worker counts itself out: once the
  // count falls to 1 the owner may free s, and a late release could free a
  // lock that the split point's next user holds.
  const COUNTERS* pCounters = &ctx->sCounters;
  AcquireSpinLock(&s->uLock);
  s->u64Nodes += pCounters->u64Nodes;
  s->u64BetaCutoffs += pCounters->u64BetaCutoffs;
  s->u64FirstMoveCutoffs += pCounters->u64FirstMoveCutoffs;
  ReleaseSpinLock(&s->uLock);
  s->uWorking.fetch_sub(1, std::memory_order_acq_rel);
}

void JoinSplitPoint(SEARCHER_THREAD_CONTEXT* ctx, SPLIT_POINT* s) {
  // 3.1, 3.2.
  ReInitializeSearcherContext(&s->sRootPosition, ctx);
  ctx->pSplitStack[0] = s;
  ctx->uSplitStackDepth = 1;
  ctx->sPlyInfo[0].fInQsearch = FALSE;

  // 3.3. The path from the root, so that the repetition tests see it.
  for (ULONG k = 0; k < MAX_PLY_PER_SEARCH && !s->mvPath[k].SameAs(SPLIT_PATH_END); k++) {
    const MOVE mv = s->mvPath[k];
    if (!MakeMove(ctx, mv)) PanicAt(SITE_PARALLEL_SEARCH, &ctx->sPosition, mv.uMove, s, k);
  }
  const ULONG uPly = ctx->uPly;
  InstallPlyMemory(ctx, s, uPly);
  ctx->iPositionalMargin = s->iPositionalMargin;

  // 3.4. The node's moves as its list.
  MOVE_STACK* ms = &ctx->sMoveStack;
  std::copy(s->mvf, s->mvf + s->uTotal, ms->mvf);
  ms->uBegin[uPly] = 0;
  ms->uEnd[uPly] = ms->uBegin[uPly + 1] = s->uTotal;
}
