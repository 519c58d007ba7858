#include "search/timer.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "base/options.h"
#include "base/platform.h"
#include "base/trace.h"

MOVE_TIMER g_MoveTimer{};
FLAG g_fSuiteProblemActive = FALSE;

namespace {

TIMER_CLOCK g_pClock = nullptr;
SEARCH_INPUT_POLL g_pInputPoll = nullptr;
// The stamp the next thinking search starts from; 0 = none given.
double g_dNextStartStamp = 0;

double Now() { return g_pClock ? g_pClock() : SystemTimeStamp(); }

// Seconds after the start: the soft limit, the hard limit (-1 both: no
// time limit) and the node-check mask.
struct TIMER_LIMITS {
  double dSoft;
  double dHard;
  ULONG uNodeCheckMask;
};

double TimeLimitSeconds() { return g_Options.SearchTimeLimit + g_Options.uSearchTimeFractionMs / 1000.0; }

// The budget of the move by the time control.  Under a clock the whole
// seconds left are shared out; every truncation is toward zero.
TIMER_LIMITS ComputeTimerLimits(ULONG uMoveNumber) {
  const double dSecs = g_Options.ComputerTimeRemainingSec;
  // With a fixed time per move the clock may be stale: the time to spend
  // on this move is what decides how often to look at the clock.
  const double dTimeToSpend = g_Options.eClock == CLOCK_FIXED ? TimeLimitSeconds() : dSecs;
  TIMER_LIMITS limits{-1, -1, NODE_CHECK_MASK_NORMAL};
  if (g_fSuiteProblemActive) {
    limits.uNodeCheckMask = NODE_CHECK_MASK_SUITE;
  } else if (g_Options.u64NodeLimit != 0) {
    limits.uNodeCheckMask = NODE_CHECK_MASK_NODE_LIMIT;
  } else if (dTimeToSpend < 10) {
    limits.uNodeCheckMask = NODE_CHECK_MASK_SHORT_TIME;
  }

  double s = 0;  // soft time
  double h = 0;  // extra for the hard limit, whole seconds
  switch (g_Options.eClock) {
    case CLOCK_NORMAL:
      if (g_Options.MovesPerTimePeriod != 0) {
        const ULONG uPeriod = g_Options.MovesPerTimePeriod;
        const ULONG uMovesLeft = uPeriod - ((uMoveNumber - 1) % uPeriod);
        s = dSecs / uMovesLeft * 0.95;
        h = std::trunc(s * 2.2);
        if (uMovesLeft <= 5) {
          s *= 0.75;
          h = std::trunc(h / 2);
        }
      } else {
        s = dSecs * 0.016666666666666666;
        h = std::trunc(s * 2.2);
      }
      break;
    case CLOCK_FIXED: {
      // Both limits are the time per move less a margin: the stop comes at
      // the first check after the limit, and the move must still reach the
      // interface in time.
      const double dTime = TimeLimitSeconds();
      limits.dSoft = limits.dHard = std::max(dTime - FIXED_TIME_MARGIN_SEC, dTime / 2);
      return limits;
    }
    case CLOCK_INCREMENT:
      if (dSecs < 20) {
        s = dSecs * 0.02;  // the increment is not added
      } else {
        s = TimeLimitSeconds() + dSecs * 0.02;
        h = std::trunc(s * 2.2);
      }
      break;
    default:  // CLOCK_NONE
      return limits;
  }
  if (s + h >= dSecs * CLOCK_MAX_SHARE) h = 0;
  // Neither limit may pass the share of the clock a move may use, nor eat
  // into the reserve: the increment alone can be more than the clock holds.
  const double dMax = std::min(dSecs * CLOCK_MAX_SHARE, std::max(dSecs - CLOCK_RESERVE_SEC, dSecs / 2));
  limits.dSoft = std::min(s, dMax);
  limits.dHard = std::min(s + h, dMax);
  return limits;
}

// Sets TIMER_STOP; true when this call set it, so that only the first stop
// of a search prints its line.
bool StopNow() { return (g_MoveTimer.bvFlags.fetch_or(TIMER_STOP) & TIMER_STOP) == 0; }

}  // namespace

void SetMoveTimerStartStamp(double dStamp) { g_dNextStartStamp = dStamp; }

void SetMoveTimer(FLAG fAlreadySearching, ULONG uMoveNumber) {
  const double dNow = Now();
  if (!fAlreadySearching) {
    const double dStamp = g_dNextStartStamp;
    g_dNextStartStamp = 0;
    g_MoveTimer.dStartTime = (dStamp > 0 && dStamp <= dNow) ? dStamp : dNow;
    g_MoveTimer.bvFlags = 0;
  }
  const double dStart = g_MoveTimer.dStartTime;
  const TIMER_LIMITS limits = ComputeTimerLimits(uMoveNumber);
  g_MoveTimer.uNodeCheckMask = limits.uNodeCheckMask;
  // Helpers read the soft limit first and skip the time checks when it is
  // -1: storing the hard limit first means a helper never meets a new soft
  // limit with an old hard one.
  if (limits.dSoft < 0) {
    g_MoveTimer.dSoftTimeLimit = -1;
    g_MoveTimer.dHardTimeLimit = -1;
    return;
  }
  g_MoveTimer.dHardTimeLimit = dStart + limits.dHard;
  g_MoveTimer.dSoftTimeLimit = dStart + limits.dSoft;
  if (g_Options.PostLines) {
    Trace("SetMoveTimer: Soft time limit %s seconds.\n", TimeToText(limits.dSoft).sz);
    Trace("SetMoveTimer: Hard time limit %s seconds.\n", TimeToText(limits.dHard).sz);
    if (fAlreadySearching) Trace("SetMoveTimer: Already searched %s seconds.\n", TimeToText(dNow - dStart).sz);
  }
}

void SetUntimedSearchTimer(ULONG uNodeCheckMask) {
  g_MoveTimer.dStartTime = Now();
  g_MoveTimer.dSoftTimeLimit = -1;
  g_MoveTimer.dHardTimeLimit = -1;
  g_MoveTimer.uNodeCheckMask = uNodeCheckMask;
  g_MoveTimer.bvFlags = 0;
}

void SetPonderTimer() { SetUntimedSearchTimer(NODE_CHECK_MASK_PONDER); }

FLAG CheckSearchLimits(SEARCHER_THREAD_CONTEXT* ctx) {
  // A stopping search reads no more input: the next line (a "ping" after
  // "?", a move) must wait until the move has been played.
  if (IsTimerFlagSet(TIMER_STOP) || IsSplitAbandoned(ctx)) return TRUE;
  if (ctx->uThreadNumber == 0 && g_pInputPoll) {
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
