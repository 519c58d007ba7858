#include "search/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "base/options.h"
#include "base/platform.h"
#include "support/fake_clock.h"
#include "support/trace_capture.h"

namespace {

constexpr double START = 1000;

class MoveTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SystemDependentInitialization(), TRUE);
    SetDefaultOptions();
    g_Options.PostLines = FALSE;
    g_fSuiteProblemActive = FALSE;
    SetSearchInputPoll(nullptr);
    // Drops a stamp left by an earlier test; the tests that set none expect the search to start at
    // the clock's time.
    SetMoveTimerStartStamp(0);
    g_MoveTimer.bvFlags = 0;
    ctx = NewSearcherContext();
    InitializeSearcherContext(nullptr, ctx.get());
  }
  void TearDown() override {
    SetSearchInputPoll(nullptr);
    g_fSuiteProblemActive = FALSE;
    g_MoveTimer.bvFlags = 0;
    SetDefaultOptions();
  }

  static void SetClock(ULONG eClock, ULONG uMovesPerPeriod, UINT64 u64ClockMs, UINT64 u64TimeMs = 0) {
    g_Options.eClock = eClock;
    g_Options.MovesPerTimePeriod = uMovesPerPeriod;
    g_Options.ComputerTimeRemainingMs = u64ClockMs;
    g_Options.SearchTimeLimitMs = u64TimeMs;
  }

  // The limits of the last SetMoveTimer, in seconds after its start.
  static double Soft() { return g_MoveTimer.dSoftTimeLimit < 0 ? -1 : g_MoveTimer.dSoftTimeLimit - g_MoveTimer.dStartTime; }
  // A negative limit means no limit and is returned as a plain -1, not moved by the start time,
  // which would give -1001 for a start at 1000. A hard limit stored as 1022.125 gives 22.125.
  static double Hard() { return g_MoveTimer.dHardTimeLimit < 0 ? -1 : g_MoveTimer.dHardTimeLimit - g_MoveTimer.dStartTime; }

  FAKE_TIMER_CLOCK clock{START};
  SEARCHER_CONTEXT_PTR ctx;
};

// The settings reach the time plan: the period from the moves per period
// and the move number, the increment only under an increment clock, the
// time per move only under a fixed one; the clock is checked more often
// the shorter the move's hard budget.
TEST_F(MoveTimer, LimitsByTimeControl) {
  struct Case {
    const char* szName;
    ULONG eClock, uMovesPerPeriod;
    UINT64 u64ClockMs, u64TimeMs;
    ULONG uMoveNumber;
    double dSoft, dHard;
    ULONG uMask;
  };
  const Case cases[] = {
      {"40/5, first move", CLOCK_NORMAL, 40, 300000, 0, 1, 7.101, 28.405, 0x7FFF},
      {"40/5, move 38, 20 s left", CLOCK_NORMAL, 40, 20000, 0, 38, 4.619, 9.238, 0xFFF},
      {"40/5, move 40, 10 s left", CLOCK_NORMAL, 40, 10000, 0, 40, 6.911, 8.730, 0xFFF},
      {"40/5, move 41 starts a period", CLOCK_NORMAL, 40, 300000, 0, 41, 7.101, 28.405, 0x7FFF},
      {"game in 300 s", CLOCK_NORMAL, 0, 300000, 0, 1, 6.644, 26.577, 0x7FFF},
      {"game in 300 s, a time per move left over", CLOCK_NORMAL, 0, 300000, 5000, 1, 6.644, 26.577, 0x7FFF},
      {"inc 12, 100 s left", CLOCK_INCREMENT, 0, 100000, 12000, 1, 13, 52, 0x7FFF},
      {"10 s + 0.1 s, first move", CLOCK_INCREMENT, 0, 10000, 100, 1, 0.305, 1.222, 0xFFF},
      {"10 s + 0.1 s, 1 s left", CLOCK_INCREMENT, 0, 1000, 100, 50, 0.126, 0.505, 0x3FF},
      {"10 s + 0.1 s, clock in its reserve", CLOCK_INCREMENT, 0, 40, 100, 60, 0, 0, 0x3FF},
      {"st 5", CLOCK_FIXED, 0, 600000, 5000, 1, 4.95, 4.95, 0xFFF},
      {"st 0.2 with an empty clock", CLOCK_FIXED, 0, 0, 200, 1, 0.18, 0.18, 0x3FF},
      {"st 30", CLOCK_FIXED, 0, 600000, 30000, 1, 29.95, 29.95, 0x7FFF},
      {"no clock", CLOCK_NONE, 0, 600000, 5000, 1, -1, -1, 0x7FFF},
  };
  for (const Case& c : cases) {
    SetClock(c.eClock, c.uMovesPerPeriod, c.u64ClockMs, c.u64TimeMs);
    SetMoveTimer(FALSE, c.uMoveNumber);
    EXPECT_EQ(g_MoveTimer.dStartTime, START) << c.szName;
    EXPECT_EQ(g_MoveTimer.dClockStart, START) << c.szName;
    EXPECT_NEAR(Soft(), c.dSoft, 1e-6) << c.szName;
    EXPECT_NEAR(Hard(), c.dHard, 1e-6) << c.szName;
    EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), c.uMask) << c.szName;
    EXPECT_EQ(g_MoveTimer.fStopBetweenIterations, c.eClock == CLOCK_NORMAL || c.eClock == CLOCK_INCREMENT)
        << c.szName;
  }
}

TEST_F(MoveTimer, NodeLimitAndSuiteProblemsCheckAtTheirOwnIntervals) {
  SetClock(CLOCK_NORMAL, 40, 5000);
  g_Options.u64NodeLimit = 1000;
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), 0xFFFu) << "the node limit comes before a short clock";
  g_fSuiteProblemActive = TRUE;
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), 0x1FFFFu) << "a suite problem comes before everything";
}

TEST_F(MoveTimer, NewSearchClearsFlagsAndStartsAtTheStampOfItsLine) {
  SetClock(CLOCK_NORMAL, 40, 300000);
  g_MoveTimer.bvFlags = TIMER_STOP | TIMER_MANY_FAIL_LOWS;
  SetMoveTimerStartStamp(START - 2.5);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.bvFlags.load(), 0u);
  EXPECT_EQ(g_MoveTimer.dStartTime, START - 2.5) << "the time since the line was read counts";
  EXPECT_NEAR(g_MoveTimer.dSoftTimeLimit, START - 2.5 + 7.101, 1e-9);

  clock.Set(START + 60);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START + 60) << "a stamp starts one search only";

  SetMoveTimerStartStamp(START + 70);  // later than the clock: never a start in the future
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START + 60);
}

// A ponder search turned into a thinking search keeps its start and flags;
// the move's clock runs from the moment the predicted move was read, and
// its soft budget loses only what pondering spent beyond it.
TEST_F(MoveTimer, PonderSearchTurnedIntoASearchKeepsItsStartAndFlags) {
  struct Case {
    const char* szName;
    double dHitRead;  // when the predicted move was read, after the ponder start; 0: not given
    double dHitServed;
    double dSoft, dHard;  // after the hit
  };
  // 40/5 at the first move: soft budget 7.101 s, hard 28.405 s.
  const Case cases[] = {
      {"hit after 4 s", 4, 4, 7.101, 28.405},
      {"hit read at 4 s, served at 4.5 s", 4, 4.5, 7.101, 28.405},
      {"hit with no stamp", 0, 4.5, 7.101, 28.405},
      {"hit after 10 s: 2.899 s beyond the budget", 10, 10, 7.101 - 2.899, 28.405},
      {"hit after 20 s: move at once", 20, 20, 0, 28.405},
  };
  for (const Case& c : cases) {
    clock.Set(START);
    SetPonderTimer();
    EXPECT_EQ(g_MoveTimer.dStartTime, START);
    EXPECT_EQ(g_MoveTimer.dSoftTimeLimit, -1);
    EXPECT_EQ(g_MoveTimer.dHardTimeLimit, -1);
    EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), 0x1FFu);
    EXPECT_FALSE(g_MoveTimer.fStopBetweenIterations);
    SetTimerFlag(TIMER_ROOT_FAIL_LOW);

    SetClock(CLOCK_NORMAL, 40, 300000);
    clock.Set(START + c.dHitServed);
    if (c.dHitRead > 0) SetMoveTimerStartStamp(START + c.dHitRead);
    SetMoveTimer(TRUE, 1);
    const double dClockStart = START + (c.dHitRead > 0 ? c.dHitRead : c.dHitServed);
    EXPECT_EQ(g_MoveTimer.dStartTime, START) << c.szName;
    EXPECT_EQ(g_MoveTimer.dClockStart, dClockStart) << c.szName;
    EXPECT_NEAR(g_MoveTimer.dSoftTimeLimit - dClockStart, c.dSoft, 1e-9) << c.szName;
    EXPECT_NEAR(g_MoveTimer.dHardTimeLimit - dClockStart, c.dHard, 1e-9) << c.szName;
    EXPECT_TRUE(IsTimerFlagSet(TIMER_ROOT_FAIL_LOW)) << "a fail low being resolved still holds off the soft limit";
    EXPECT_TRUE(g_MoveTimer.fStopBetweenIterations);
  }

  clock.Set(START);
  SetPonderTimer();
  g_Options.PostLines = TRUE;
  clock.Set(START + 4);
  TRACE_CAPTURE capture;
  SetMoveTimer(TRUE, 1);
  EXPECT_EQ(capture.Out(),
            "SetMoveTimer: Soft time limit 00:07.101 seconds.\n"
            "SetMoveTimer: Hard time limit 00:28.405 seconds.\n"
            "SetMoveTimer: Already searched 00:04.000 seconds.\n");
}

// Between iterations the search under a clock ends once the share of the
// soft budget its best move's stability allows has passed; a fixed time per
// move and a search without a limit run on.
TEST_F(MoveTimer, StopBetweenIterationsByTheBestMovesStability) {
  struct Case {
    const char* szName;
    ULONG eClock;
    UINT64 u64TimeMs;
    double dElapsed;  // of the 7.101 s soft budget (40/5, first move)
    ULONG uStable;
    const char* szStop;
  };
  const Case cases[] = {
      {"just changed, early", CLOCK_NORMAL, 0, 5.3, 1, nullptr},
      {"just changed, late", CLOCK_NORMAL, 0, 5.4, 1, "NO TIME FOR ANOTHER ITERATION (5.4 sec) --> stop searching now\n"},
      {"settling, early", CLOCK_NORMAL, 0, 3.9, 3, nullptr},
      {"settling, late", CLOCK_NORMAL, 0, 4.0, 3, "NO TIME FOR ANOTHER ITERATION (4.0 sec) --> stop searching now\n"},
      {"stable, early", CLOCK_NORMAL, 0, 2.1, 4, nullptr},
      {"stable, late", CLOCK_NORMAL, 0, 2.2, 9, "STABLE MOVE (2.2 sec) --> stop searching now\n"},
      {"fixed time", CLOCK_FIXED, 7000, 6.5, 9, nullptr},
      {"no clock", CLOCK_NONE, 0, 1000, 9, nullptr},
  };
  for (const Case& c : cases) {
    clock.Set(START);
    SetClock(c.eClock, 40, 300000, c.u64TimeMs);
    SetMoveTimer(FALSE, 1);
    clock.Set(START + c.dElapsed);
    TRACE_CAPTURE capture;
    EXPECT_EQ(StopBetweenIterations(c.uStable), c.szStop ? TRUE : FALSE) << c.szName;
    EXPECT_EQ(IsTimerFlagSet(TIMER_STOP), c.szStop != nullptr) << c.szName;
    EXPECT_EQ(capture.Out(), c.szStop ? c.szStop : "") << c.szName;
  }
  // An earlier stop keeps its own line.
  SetClock(CLOCK_NORMAL, 40, 300000);
  clock.Set(START);
  SetMoveTimer(FALSE, 1);
  SetTimerFlag(TIMER_STOP);
  clock.Set(START + 7);
  TRACE_CAPTURE capture;
  EXPECT_EQ(StopBetweenIterations(1), FALSE);
  EXPECT_EQ(capture.Out(), "");
}

TEST_F(MoveTimer, NoLimitLinesWithoutAClockOrWithoutPosting) {
  g_Options.PostLines = TRUE;
  TRACE_CAPTURE capture;
  SetClock(CLOCK_NONE, 0, 600000);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(capture.Out(), "");
  g_Options.PostLines = FALSE;
  SetClock(CLOCK_NORMAL, 40, 300000);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(capture.Out(), "");
}

TEST_F(MoveTimer, StopConditions) {
  struct Case {
    const char* szName;
    double dNow;
    ULONG bvFlags;
    ULONG uThread;
    UINT64 u64Nodes;
    UINT64 u64NodeLimit;
    const char* szStop;  // the line printed, nullptr: the search goes on
  };
  // 40/5 at the first move: soft limit 7.101 s, hard limit 28.405 s.
  const Case cases[] = {
      {"before the soft limit", START + 7, TIMER_FIRST_ROOT_MOVE, 0, 0, 0, nullptr},
      {"at the soft limit", START + 7.101, TIMER_FIRST_ROOT_MOVE, 0, 0, 0, nullptr},
      {"soft limit, first root move", START + 8, TIMER_FIRST_ROOT_MOVE, 0, 0, 0,
       "SOFT TIMER (8.0 sec) --> stop searching now\n"},
      {"soft limit, helper", START + 8, TIMER_FIRST_ROOT_MOVE, 3, 0, 0, "SOFT TIMER (8.0 sec) --> stop searching now\n"},
      {"soft limit, a later root move", START + 8, 0, 0, 0, 0, nullptr},
      {"soft limit, fail low", START + 8, TIMER_FIRST_ROOT_MOVE | TIMER_ROOT_FAIL_LOW, 0, 0, 0, nullptr},
      {"soft limit, fail high", START + 8, TIMER_FIRST_ROOT_MOVE | TIMER_ROOT_FAIL_HIGH, 0, 0, 0, nullptr},
      {"soft limit, many fail lows", START + 8, TIMER_FIRST_ROOT_MOVE | TIMER_MANY_FAIL_LOWS, 0, 0, 0, nullptr},
      {"before the hard limit", START + 28.4, 0, 0, 0, 0, nullptr},
      {"hard limit", START + 28.5, 0, 0, 0, 0, "HARD TIMER (28.5 sec) --> stop searching now\n"},
      {"hard limit, many fail lows", START + 29, TIMER_MANY_FAIL_LOWS | TIMER_ROOT_FAIL_LOW, 0, 0, 0,
       "HARD TIMER (29.0 sec) --> stop searching now\n"},
      {"hard limit, helper", START + 29, TIMER_ROOT_FAIL_HIGH, 1, 0, 0, "HARD TIMER (29.0 sec) --> stop searching now\n"},
      {"node limit reached", START, 0, 0, 1000, 1000, nullptr},
      {"node limit passed", START, 0, 0, 1001, 1000,
       "NODE COUNT LIMIT (limit 1000, searched 1001) --> stop searching now\n"},
      {"node limit passed, helper", START, 0, 2, 5000, 1000,
       "NODE COUNT LIMIT (limit 1000, searched 5000) --> stop searching now\n"},
      {"no node limit", START, 0, 0, UINT64_MAX, 0, nullptr},
      {"time comes before nodes", START + 30, 0, 0, 5000, 1000, "HARD TIMER (30.0 sec) --> stop searching now\n"},
  };
  SetClock(CLOCK_NORMAL, 40, 300000);
  for (const Case& c : cases) {
    clock.Set(START);
    g_Options.u64NodeLimit = 0;
    SetMoveTimer(FALSE, 1);
    g_Options.u64NodeLimit = c.u64NodeLimit;
    g_MoveTimer.bvFlags = c.bvFlags;
    ctx->uThreadNumber = c.uThread;
    ctx->sCounters.u64Nodes = c.u64Nodes;
    clock.Set(c.dNow);
    TRACE_CAPTURE capture;
    const FLAG fStop = CheckSearchLimits(ctx.get());
    EXPECT_EQ(fStop, c.szStop ? TRUE : FALSE) << c.szName;
    EXPECT_EQ(IsTimerFlagSet(TIMER_STOP), c.szStop != nullptr) << c.szName;
    EXPECT_EQ(capture.Out(), c.szStop ? c.szStop : "") << c.szName;
  }
}

TEST_F(MoveTimer, WithoutATimeLimitOnlyNodesStopTheSearch) {
  SetClock(CLOCK_NONE, 0, 0);
  SetMoveTimer(FALSE, 1);
  g_MoveTimer.bvFlags = TIMER_FIRST_ROOT_MOVE;
  clock.Set(START + 1e9);
  // Taken after SetMoveTimer and clock.Set, so only reads made by the check itself are counted.
  const unsigned long uReadsBefore = clock.Reads();
  EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  EXPECT_EQ(clock.Reads(), uReadsBefore) << "no clock is read without a time limit";
}

// Counts the polls and stops the search at the one given.
std::atomic<int> g_iPolls{0};
// Polls are counted from 1, so 2 stops at the second poll and -1 is never matched.
int g_iStopAtPoll = 0;
void CountingPoll() {
  if (++g_iPolls == g_iStopAtPoll) SetTimerFlag(TIMER_STOP);
}

TEST_F(MoveTimer, OnlyTheMainSearcherPollsInputAndNeverOnceStopping) {
  g_iPolls = 0;
  g_iStopAtPoll = 2;
  SetSearchInputPoll(CountingPoll);
  SetClock(CLOCK_NORMAL, 40, 300000);
  SetMoveTimer(FALSE, 1);
  clock.Set(START + 100);  // past both limits: only input may decide first

  ctx->uThreadNumber = 1;
  g_MoveTimer.bvFlags = TIMER_STOP;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  g_MoveTimer.bvFlags = 0;
  clock.Set(START);
  EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  EXPECT_EQ(g_iPolls.load(), 0) << "helpers never read input";

  ctx->uThreadNumber = 0;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  EXPECT_EQ(g_iPolls.load(), 1);
  clock.Set(START + 100);
  TRACE_CAPTURE capture;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE) << "the poll stopped the search";
  EXPECT_EQ(g_iPolls.load(), 2);
  EXPECT_EQ(capture.Out(), "") << "a stop by input prints no timer line";
  for (int i = 0; i < 3; i++) EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  EXPECT_EQ(g_iPolls.load(), 2) << "once stopping, the search reads no more input";
}

TEST_F(MoveTimer, AStopIsAnnouncedOnce) {
  SetClock(CLOCK_NORMAL, 40, 300000);
  SetMoveTimer(FALSE, 1);
  clock.Set(START + 30);
  TRACE_CAPTURE capture;
  ctx->uThreadNumber = 0;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  ctx->uThreadNumber = 1;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  EXPECT_EQ(capture.Out(), "HARD TIMER (30.0 sec) --> stop searching now\n");
}

TEST_F(MoveTimer, NodeCountsCheckTheLimitsAtTheirInterval) {
  // sn 1000: the first check comes at the thread's 4096th node.
  g_Options.u64NodeLimit = 1000;
  SetMoveTimer(FALSE, 1);
  TRACE_CAPTURE capture;
  UINT64 u64Counted = 0;
  while (!CountNodeAndCheckLimits(ctx.get()) && u64Counted < 100000) u64Counted++;
  EXPECT_EQ(ctx->sCounters.u64Nodes, 4096u);
  EXPECT_EQ(capture.Out(), "NODE COUNT LIMIT (limit 1000, searched 4096) --> stop searching now\n");
  EXPECT_EQ(CountNodeAndCheckLimits(ctx.get()), TRUE) << "every node sees the stop";

  // A hard budget below a second: input and clock every 1024 nodes.
  g_Options.u64NodeLimit = 0;
  SetClock(CLOCK_INCREMENT, 0, 2000, 100);
  SetMoveTimer(FALSE, 1);
  g_iPolls = 0;
  g_iStopAtPoll = -1;
  SetSearchInputPoll(CountingPoll);
  ctx->sCounters.u64Nodes = 0;
  const unsigned long uReadsBefore = clock.Reads();
  for (int i = 0; i < 10 * 1024; i++) ASSERT_EQ(CountNodeAndCheckLimits(ctx.get()), FALSE);
  EXPECT_EQ(g_iPolls.load(), 10);
  EXPECT_EQ(clock.Reads() - uReadsBefore, 10u);
}

// A helper reads the limits while the main thread turns a ponder search
// (no limit) into a thinking search and back: it must never see a real soft
// limit behind a hard limit still at -1, and under TSan no access races.
TEST_F(MoveTimer, HelpersReadLimitsWhileTheyChange) {
  SetPonderTimer();
  g_MoveTimer.uNodeCheckMask = 0;
  SetClock(CLOCK_NORMAL, 40, 300000);
  std::atomic<bool> fStarted{false}, fDone{false};
  std::atomic<int> iStops{0};
  std::thread helper([&] {
    auto helperCtx = NewSearcherContext();
    InitializeSearcherContext(nullptr, helperCtx.get());
    helperCtx->uThreadNumber = 1;
    fStarted = true;
    while (!fDone) {
      if (CheckSearchLimits(helperCtx.get())) iStops++;
      CountNodeAndCheckLimits(helperCtx.get());
    }
  });
  while (!fStarted) std::this_thread::yield();
  for (int i = 0; i < 200000; i++) {
    g_Options.eClock = (i & 1) ? CLOCK_NORMAL : CLOCK_NONE;
    SetMoveTimer(TRUE, 1);
  }
  fDone = true;
  helper.join();
  EXPECT_EQ(iStops.load(), 0);
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP));
}

}  // namespace
