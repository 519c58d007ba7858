#include "search/rootlines.h"

#include <algorithm>
#include <cstring>

#include "search/root.h"
#include "search/search.h"
#include "search/thinking.h"
#include "search/timer.h"

ULONG g_uRootLines = 1;

namespace {

struct ROOT_LINE_RECORD {
  MOVE mv;
  SCORE iScore;
  MOVE rgmvLine[MAX_PLY_PER_SEARCH + 1];
};

// The lines of the iteration in progress (main thread only: the root runs
// there).
ROOT_LINE_RECORD g_rgLines[MAX_ROOT_LINES];

MOVE_STACK_MOVE_VALUE_FLAGS* FindRootEntry(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv) {
  MOVE_STACK* ms = &ctx->sMoveStack;
  for (ULONG k = ms->uBegin[ctx->uPly]; k < ms->uEnd[ctx->uPly]; k++) {
    if (ms->mvf[k].mv.SameAs(mv)) return &ms->mvf[k];
  }
  return nullptr;
}

// Copies the root ply's principal variation, from the root move on.
void CopyRootLine(const SEARCHER_THREAD_CONTEXT* ctx, ROOT_LINE_RECORD* pRecord) {
  const ULONG uRoot = ctx->uPly;
  const MOVE* pPV = &ctx->sPlyInfo[uRoot].PV[uRoot];
  ULONG i = 0;
  for (; uRoot + i < MAX_PLY_PER_SEARCH && !pPV[i].IsNull(); i++) pRecord->rgmvLine[i] = pPV[i];
  pRecord->rgmvLine[i] = MOVE{0};
}

// Makes record the root's result: its move, score and line at depth uDepth.
void SetRootResult(SEARCHER_THREAD_CONTEXT* ctx, const ROOT_LINE_RECORD& record, ULONG uDepth) {
  const ULONG uRoot = ctx->uPly;
  ctx->mvRootBest = record.mv;
  ctx->iRootScore = record.iScore;
  ctx->uRootDepth = uDepth;
  MOVE* pPV = &ctx->sPlyInfo[uRoot].PV[uRoot];
  ULONG i = 0;
  for (; uRoot + i + 1 < MAX_PLY_PER_SEARCH && !record.rgmvLine[i].IsNull(); i++) pPV[i] = record.rgmvLine[i];
  pPV[i] = MOVE{0};
}

}  // namespace

ULONG RootLinesWanted(ULONG uLegal) {
  const ULONG uLines = std::clamp<ULONG>(g_uRootLines, 1, MAX_ROOT_LINES);
  return std::min(uLines, uLegal);
}

SCORE SearchRootLines(SEARCHER_THREAD_CONTEXT* ctx, ULONG uIteration, ULONG uLines) {
  const ULONG uRoot = ctx->uPly;
  const ULONG uDepth = uIteration * ONE_PLY + ONE_PLY / 2;
  PLY_INFO* pi = &ctx->sPlyInfo[uRoot];
  ULONG uFound = 0;
  bool fStopped = false;
  SetRootSearchQuiet(TRUE);
  for (ULONG uPass = 0; uPass < uLines; uPass++) {
    ClearRootMarks(ctx);
    for (ULONG j = 0; j < uFound; j++) {
      if (MOVE_STACK_MOVE_VALUE_FLAGS* pEntry = FindRootEntry(ctx, g_rgLines[j].mv)) pEntry->bvFlags |= ROOT_SEARCHED;
    }
    const SCORE iScore = RootSearch(ctx, -INFINITY_SCORE, INFINITY_SCORE, uDepth);
    fStopped = IsTimerFlagSet(TIMER_STOP) || iScore == INVALID_SCORE;
    if (!fStopped && !pi->mvBest.IsNull()) {
      ROOT_LINE_RECORD* pRecord = &g_rgLines[uFound++];
      pRecord->mv = pi->mvBest;
      pRecord->iScore = iScore;
      CopyRootLine(ctx, pRecord);
    }
    // A pass after the first must not leave its move as the root's.
    if (uFound > 0) SetRootResult(ctx, g_rgLines[0], uDepth);
    if (fStopped || pi->mvBest.IsNull()) break;
  }
  SetRootSearchQuiet(FALSE);
  if (fStopped) return INVALID_SCORE;

  // Passes of a search that is not quite stable can find a later line
  // better than an earlier one: the lines are shown best first.
  std::stable_sort(g_rgLines, g_rgLines + uFound,
                   [](const ROOT_LINE_RECORD& a, const ROOT_LINE_RECORD& b) { return a.iScore > b.iScore; });
  SetRootResult(ctx, g_rgLines[0], uDepth);
  const double dSeconds = TimerTimeStamp() - g_MoveTimer.dStartTime;
  for (ULONG j = 0; j < uFound; j++) {
    if (MOVE_STACK_MOVE_VALUE_FLAGS* pEntry = FindRootEntry(ctx, g_rgLines[j].mv)) {
      pEntry->iValue = ROOT_BEST - static_cast<INT>(j);
    }
    PrintRootLine(ctx, ROOT_LINE_REPORT{THINKING_NEW_BEST, uIteration, j + 1, g_rgLines[j].iScore, dSeconds,
                                        g_rgLines[j].rgmvLine});
  }
  return g_rgLines[0].iScore;
}
