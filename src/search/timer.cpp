#include "search/timer.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "base/options.h"
#include "base/platform.h"
#include "base/trace.h"
#include "search/timeplan.h"

MOVE_TIMER g_MoveTimer{};
FLAG g_fSuiteProblemActive = FALSE;

namespace {

TIMER_CLOCK g_pClock = nullptr;
SEARCH_INPUT_POLL g_pInputPoll = nullptr;
// The stamp the next thinking search (or the engine's clock after a ponder
// hit) starts from; 0 = none given.
double g_dNextStartStamp = 0;

double Now() { return g_pClock ? g_pClock() : SystemTimeStamp(); }

// Seconds after the start of the engine's clock: the soft limit, the hard
// limit (-1 both: no time limit) and the node-check mask.
struct TIMER_LIMITS {
  double dSoft;
  double dHard;
  ULONG uNodeCheckMask;
};

// The time plan of the engine's move uMoveNumber by the time control.
TIME_PLAN PlanFromOptions(ULONG uMoveNumber) {
  TIME_PLAN_INPUT in{};
  in.eClock = g_Options.eClock;
  in.u64TimeLeftMs = g_Options.ComputerTimeRemainingMs;
  in.u64IncrementMs = g_Options.eClock == CLOCK_INCREMENT ? g_Options.SearchTimeLimitMs : 0;
  in.uMovesToGo = MovesToGoInPeriod(g_Options.MovesPerTimePeriod, uMoveNumber);
  in.uMoveNumber = uMoveNumber;
  in.u64MoveTimeMs = g_Options.eClock == CLOCK_FIXED ? g_Options.SearchTimeLimitMs : 0;
  return PlanMoveTime(in);
}

// How often to look at the clock: the shorter the move's hard budget, the
// more often, so that the stop comes within about a millisecond of it.
ULONG NodeCheckMaskFor(const TIME_PLAN& plan) {
  if (g_fSuiteProblemActive) return NODE_CHECK_MASK_SUITE;
  if (g_Options.u64NodeLimit != 0) return NODE_CHECK_MASK_NODE_LIMIT;
  if (!plan.fTimed) return NODE_CHECK_MASK_NORMAL;
  if (plan.u64HardMs < SHORT_TIME_MS) return NODE_CHECK_MASK_SHORT_TIME;
  if (plan.u64HardMs < MEDIUM_TIME_MS) return NODE_CHECK_MASK_MEDIUM_TIME;
  return NODE_CHECK_MASK_NORMAL;
}

// The limits of a search whose engine clock started dPondered seconds after
// the search did (0 for a thinking search; the time already pondered when
// the predicted move arrived).  The move gets its budget from the moment
// its clock started, less what pondering spent beyond the budget: a ponder
// search that has run longer than the budget has already done that
// move's work.  The hard budget always counts from the clock's start.
TIMER_LIMITS ComputeTimerLimits(ULONG uMoveNumber, double dPondered) {
  const TIME_PLAN plan = PlanFromOptions(uMoveNumber);
  TIMER_LIMITS limits{-1, -1, NodeCheckMaskFor(plan)};
  if (!plan.fTimed) return limits;
  const double dSoft = static_cast<double>(plan.u64SoftMs) / 1000;
  const double dBeyond = std::max(0.0, dPondered - dSoft);
  limits.dSoft = std::max(0.0, dSoft - dBeyond);
  limits.dHard = static_cast<double>(plan.u64HardMs) / 1000;
  return limits;
}

// How much of the soft budget may pass before iterative deepening starts
// no new iteration, by the iterations the best move has stayed the same:
// the next iteration takes about twice as long as all before it, so one
// started late ends long after the budget; a best move that has stood
// for several iterations is played sooner, one that has just changed is
// given time to settle.
double IterationShare(ULONG uStableIterations) {
  if (uStableIterations >= STABLE_ITERATIONS) return ITERATION_SHARE_STABLE;
  if (uStableIterations <= 1) return ITERATION_SHARE_UNSETTLED;
  return ITERATION_SHARE_NORMAL;
}

// Sets TIMER_STOP; true when this call set it, so that only the first stop
// of a search prints its line.
bool StopNow() { return (g_MoveTimer.bvFlags.fetch_or(TIMER_STOP) & TIMER_STOP) == 0; }

}  // namespace

void SetMoveTimerStartStamp(double dStamp) { g_dNextStartStamp = dStamp; }

void SetMoveTimer(FLAG fAlreadySearching, ULONG uMoveNumber) {
  const double dNow = Now();
  const double dStamp = g_dNextStartStamp;
  g_dNextStartStamp = 0;
  const double dFrom = (dStamp > 0 && dStamp <= dNow) ? dStamp : dNow;
  if (!fAlreadySearching) {
    g_MoveTimer.dStartTime = dFrom;
    g_MoveTimer.bvFlags = 0;
  }
  const double dStart = g_MoveTimer.dStartTime;
  // A ponder search turned into a thinking search: the engine's clock runs
  // from the moment the predicted move arrived, not from the ponder start.
  const double dClockStart = std::max(dFrom, dStart);
  g_MoveTimer.dClockStart = dClockStart;
  const TIMER_LIMITS limits = ComputeTimerLimits(uMoveNumber, dClockStart - dStart);
  g_MoveTimer.uNodeCheckMask = limits.uNodeCheckMask;
  g_MoveTimer.fStopBetweenIterations = limits.dSoft >= 0 && g_Options.eClock != CLOCK_FIXED;
  // Helpers read the soft limit first and skip the time checks when it is
  // -1: storing the hard limit first means a helper never meets a new soft
  // limit with an old hard one.
  if (limits.dSoft < 0) {
    g_MoveTimer.dSoftTimeLimit = -1;
    g_MoveTimer.dHardTimeLimit = -1;
    return;
  }
  g_MoveTimer.dHardTimeLimit = dClockStart + limits.dHard;
  g_MoveTimer.dSoftTimeLimit = dClockStart + limits.dSoft;
  if (g_Options.PostLines) {
    Trace("SetMoveTimer: Soft time limit %s seconds.\n", TimeToText(limits.dSoft).sz);
    Trace("SetMoveTimer: Hard time limit %s seconds.\n", TimeToText(limits.dHard).sz);
    if (fAlreadySearching) Trace("SetMoveTimer: Already searched %s seconds.\n", TimeToText(dNow - dStart).sz);
  }
}

FLAG StopBetweenIterations(ULONG uStableIterations) {
  if (!g_MoveTimer.fStopBetweenIterations || IsTimerFlagSet(TIMER_STOP)) return FALSE;
  const double dSoft = g_MoveTimer.dSoftTimeLimit;
  if (dSoft < 0) return FALSE;
  const double dClockStart = g_MoveTimer.dClockStart;
  const double dNow = Now();
  if (dNow - dClockStart < (dSoft - dClockStart) * IterationShare(uStableIterations)) return FALSE;
  if (StopNow()) {
    Trace("%s (%3.1f sec) --> stop searching now\n",
          uStableIterations >= STABLE_ITERATIONS ? "STABLE MOVE" : "NO TIME FOR ANOTHER ITERATION",
          dNow - g_MoveTimer.dStartTime);
  }
  return TRUE;
}

void SetUntimedSearchTimer(ULONG uNodeCheckMask) {
  g_MoveTimer.dStartTime = Now();
  g_MoveTimer.dClockStart = g_MoveTimer.dStartTime;
  g_MoveTimer.dSoftTimeLimit = -1;
  g_MoveTimer.dHardTimeLimit = -1;
  g_MoveTimer.uNodeCheckMask = uNodeCheckMask;
  g_MoveTimer.fStopBetweenIterations = FALSE;
  g_MoveTimer.bvFlags = 0;
}

void SetPonderTimer() { SetUntimedSearchTimer(NODE_CHECK_MASK_PONDER); }

FLAG CheckSearchLimits(SEARCHER_THREAD_CONTEXT* ctx) {
  // A stopping search reads no more input: the next line (a "ping" after
  // "?", a move) must wait until the move has been played.
  if (IsTimerFlagSet(TIMER_STOP) || IsSplitAbandoned(ctx)) return TRUE;
  if (ctx->uThreadNumber == 0 && g_pInputPoll && !WorksForAnotherThread(ctx)) {
    g_pInputPoll();
    if (IsTimerFlagSet(TIMER_STOP) || IsSplitAbandoned(ctx)) return TRUE;
  }

  const double dSoft = g_MoveTimer.dSoftTimeLimit;
  if (dSoft >= 0) {
    const double dNow = Now();
    const double dUsed = dNow - g_MoveTimer.dStartTime;
    const ULONG bvFlags = g_MoveTimer.bvFlags;
    constexpr ULONG ROOT_UNSETTLED = TIMER_ROOT_FAIL_LOW | TIMER_ROOT_FAIL_HIGH | TIMER_MANY_FAIL_LOWS;
    if (dNow > dSoft && (bvFlags & TIMER_FIRST_ROOT_MOVE) && !(bvFlags & ROOT_UNSETTLED)) {
      if (StopNow()) Trace("SOFT TIMER (%3.1f sec) --> stop searching now\n", dUsed);
      return TRUE;
    }
    // A hard limit of -1 here was cleared after the soft limit was read.
    const double dHard = g_MoveTimer.dHardTimeLimit;
    if (dHard >= 0 && dNow > dHard) {
      if (StopNow()) Trace("HARD TIMER (%3.1f sec) --> stop searching now\n", dUsed);
      return TRUE;
    }
  }

  const UINT64 u64Limit = g_Options.u64NodeLimit;
  if (u64Limit != 0 && ctx->sCounters.u64Nodes > u64Limit) {
    if (StopNow()) {
      Trace("NODE COUNT LIMIT (limit %" PRIu64 ", searched %" PRIu64 ") --> stop searching now\n", u64Limit,
            ctx->sCounters.u64Nodes);
    }
    return TRUE;
  }
  return FALSE;
}

void SetSearchInputPoll(SEARCH_INPUT_POLL pPoll) { g_pInputPoll = pPoll; }

void SetTimerClock(TIMER_CLOCK pClock) { g_pClock = pClock; }

double TimerTimeStamp() { return Now(); }
