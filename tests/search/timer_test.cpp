/*
 * Checks how a search gets its soft and hard time limits and what makes it stop. A test sets the
 * options and the fake clock, calls SetMoveTimer or SetPonderTimer, then reads the result from
 * g_MoveTimer or lets CheckSearchLimits and CountNodeAndCheckLimits decide. Options, timer flags,
 * the start stamp and the input poll are global state, so the fixture resets them around each
 * test. The clock moves only when a test sets it, which makes limits and printed times exact. The
 * last test runs a second thread against the changing limits.
 */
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

// GoogleTest builds a new fixture for each test, so the clock is back at START and ctx is a new
// context every time.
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

  // With CLOCK_INCREMENT the last two arguments are the increment, with CLOCK_FIXED the time per
  // move. They add up: 0 s and 500 ms make half a second.
  static void SetClock(ULONG eClock, ULONG uMovesPerPeriod, ULONG uClockSec, ULONG uTimeSec = 0,
                       ULONG uTimeFractionMs = 0) {
    g_Options.eClock = eClock;
    g_Options.MovesPerTimePeriod = uMovesPerPeriod;
    g_Options.ComputerTimeRemainingSec = uClockSec;
    g_Options.SearchTimeLimit = uTimeSec;
    g_Options.uSearchTimeFractionMs = uTimeFractionMs;
  }

  // The limits of the last SetMoveTimer, in seconds after its start.
  static double Soft() { return g_MoveTimer.dSoftTimeLimit < 0 ? -1 : g_MoveTimer.dSoftTimeLimit - g_MoveTimer.dStartTime; }
  // A negative limit means no limit and is returned as a plain -1, not moved by the start time,
  // which would give -1001 for a start at 1000. A hard limit stored as 1022.125 gives 22.125.
  static double Hard() { return g_MoveTimer.dHardTimeLimit < 0 ? -1 : g_MoveTimer.dHardTimeLimit - g_MoveTimer.dStartTime; }

  FAKE_TIMER_CLOCK clock{START};
  SEARCHER_CONTEXT_PTR ctx;
};

// Runs each row as a new search at START and compares both limits and the check interval. For the
// clock-driven rows it also checks general bounds, so that a new row with a wrong expectation
// cannot quietly allow a move the whole clock.
TEST_F(MoveTimer, LimitsByTimeControl) {
  struct Case {
    const char* szName;
    ULONG eClock, uMovesPerPeriod, uClockSec, uTimeSec, uTimeFractionMs, uMoveNumber;
    double dSoft, dHard;
    ULONG uMask;
  };
  // A mask of 0x7FFF means a check every 32768 nodes, 0x3FF one every 1024. Here the finer mask
  // goes with clocks of 3 s or less and with fixed times of 5 s or less; clocks of 10 s or more
  // and the fixed 30 s use the coarse one.
  const Case cases[] = {
      // 40 moves in 5 minutes.
      {"40/5, first move", CLOCK_NORMAL, 40, 300, 0, 0, 1, 7.125, 22.125, 0x7FFF},
      {"40/5, move 38, 20 s left", CLOCK_NORMAL, 40, 20, 0, 0, 38, 4.75, 10.75, 0x7FFF},
      {"40/5, move 40, 10 s left", CLOCK_NORMAL, 40, 10, 0, 0, 40, 7.125, 7.125, 0x7FFF},
      {"40/5, move 41 starts a period", CLOCK_NORMAL, 40, 300, 0, 0, 41, 7.125, 22.125, 0x7FFF},
      // 40 moves in 1 minute with one move to go, the clock almost empty.
      {"40/1, last move, 2 s left", CLOCK_NORMAL, 40, 2, 0, 0, 40, 1.425, 1.425, 0x3FF},
      // With 1 s left the move keeps half of it for a busy machine.
      {"40/1, last move, 1 s left", CLOCK_NORMAL, 40, 1, 0, 0, 80, 0.5, 0.5, 0x3FF},
      {"40/1, last move, clock below 1 s", CLOCK_NORMAL, 40, 0, 0, 0, 40, 0, 0, 0x3FF},
      // The whole game in the clock time.
      {"game in 300 s", CLOCK_NORMAL, 0, 300, 0, 0, 1, 5, 16, 0x7FFF},
      {"game in 120 s", CLOCK_NORMAL, 0, 120, 0, 0, 30, 2, 6, 0x7FFF},
      {"game in 4294967295 s", CLOCK_NORMAL, 0, UINT32_MAX, 0, 0, 1, 71582788.25, 229064922.25, 0x7FFF},
      // Increment.
      {"inc 12, 100 s left", CLOCK_INCREMENT, 0, 100, 12, 0, 1, 14, 44, 0x7FFF},
      {"inc 12, 19 s left", CLOCK_INCREMENT, 0, 19, 12, 0, 1, 0.38, 0.38, 0x7FFF},
      {"inc 0.5, 60 s left", CLOCK_INCREMENT, 0, 60, 0, 500, 1, 1.7, 4.7, 0x7FFF},
      // The increment alone is more than the clock holds: both limits stop
      // at 7/8 of the clock.
      {"1 min + 30 s, 25 s left", CLOCK_INCREMENT, 0, 25, 30, 0, 20, 21.875, 21.875, 0x7FFF},
      {"sudden death below the increment, 22 s left", CLOCK_INCREMENT, 0, 22, 30, 0, 20, 19.25, 19.25, 0x7FFF},
      {"sudden death below the increment, 3 s left", CLOCK_INCREMENT, 0, 3, 5, 0, 20, 0.06, 0.06, 0x3FF},
      // 10 s + 0.1 s down to the last second.
      {"10 s + 0.1 s, 10 s left", CLOCK_INCREMENT, 0, 10, 0, 100, 5, 0.2, 0.2, 0x7FFF},
      {"10 s + 0.1 s, 1 s left", CLOCK_INCREMENT, 0, 1, 0, 100, 50, 0.02, 0.02, 0x3FF},
      {"10 s + 0.1 s, clock below 1 s", CLOCK_INCREMENT, 0, 0, 0, 100, 60, 0, 0, 0x3FF},
      // Fixed time per move: a margin below the time, whatever the clock.
      {"st 5", CLOCK_FIXED, 0, 600, 5, 0, 1, 4.9, 4.9, 0x3FF},
      {"st 1", CLOCK_FIXED, 0, 600, 1, 0, 1, 0.9, 0.9, 0x3FF},
      {"st 0.1", CLOCK_FIXED, 0, 600, 0, 100, 1, 0.05, 0.05, 0x3FF},
      {"st 30 with an empty clock", CLOCK_FIXED, 0, 0, 30, 0, 1, 29.9, 29.9, 0x7FFF},
      {"no clock", CLOCK_NONE, 0, 600, 5, 0, 1, -1, -1, 0x7FFF},
  };
  for (const Case& c : cases) {
    SetClock(c.eClock, c.uMovesPerPeriod, c.uClockSec, c.uTimeSec, c.uTimeFractionMs);
    SetMoveTimer(FALSE, c.uMoveNumber);
    EXPECT_EQ(g_MoveTimer.dStartTime, START) << c.szName;
    // The limits are differences of doubles near 1000, so they are compared with a tolerance.
    EXPECT_NEAR(Soft(), c.dSoft, 1e-6) << c.szName;
    EXPECT_NEAR(Hard(), c.dHard, 1e-6) << c.szName;
    EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), c.uMask) << c.szName;
    // The bounds make sense only where the limits come from the clock: the row without one has -1,
    // and a fixed 30 s with an empty clock rightly gives 29.9.
    if (c.dSoft >= 0 && c.eClock != CLOCK_FIXED) {
      EXPECT_LE(Hard(), c.uClockSec * CLOCK_MAX_SHARE) << c.szName << ": a move never spends the whole clock";
      // The larger term wins, so half the clock stays usable when the reserve would take more than
      // that. With 1 s left the half is 0.5, the limit its row expects; with 0 s it is 0.
      EXPECT_LE(Hard(), std::max(c.uClockSec - CLOCK_RESERVE_SEC, c.uClockSec / 2.0)) << c.szName;
    }
  }
}

// All three reasons for a special interval are piled up here to show their order. A 5 s clock
// alone would ask for frequent checks, but a node limit gives one every 4096 nodes and a suite
// problem one every 131072.
TEST_F(MoveTimer, NodeLimitAndSuiteProblemsCheckAtTheirOwnIntervals) {
  SetClock(CLOCK_NORMAL, 40, 5);
  g_Options.u64NodeLimit = 1000;
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), 0xFFFu) << "the node limit comes before a short clock";
  g_fSuiteProblemActive = TRUE;
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), 0x1FFFFu) << "a suite problem comes before everything";
}

TEST_F(MoveTimer, NewSearchClearsFlagsAndStartsAtTheStampOfItsLine) {
  SetClock(CLOCK_NORMAL, 40, 300);
  g_MoveTimer.bvFlags = TIMER_STOP | TIMER_MANY_FAIL_LOWS;
  // The stamp is 2.5 s before the clock, so the search starts at 997.5 and its soft limit falls at
  // 1004.625, not at 1007.125.
  SetMoveTimerStartStamp(START - 2.5);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.bvFlags.load(), 0u);
  EXPECT_EQ(g_MoveTimer.dStartTime, START - 2.5) << "the time since the line was read counts";
  EXPECT_NEAR(g_MoveTimer.dSoftTimeLimit, START - 2.5 + 7.125, 1e-9);

  // The stamp was used up by the search above. Were it still in force, this start would be 997.5
  // again instead of 1060.
  clock.Set(START + 60);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START + 60) << "a stamp starts one search only";

  SetMoveTimerStartStamp(START + 70);  // later than the clock: never a start in the future
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START + 60);
}

// The TRUE passed to SetMoveTimer marks a ponder search that goes on as a real one. The limits
// then count from the start of pondering, so time already searched is part of the move's time, and
// flags raised while pondering survive.
TEST_F(MoveTimer, PonderSearchTurnedIntoASearchKeepsItsStartAndFlags) {
  SetPonderTimer();
  EXPECT_EQ(g_MoveTimer.dStartTime, START);
  EXPECT_EQ(g_MoveTimer.dSoftTimeLimit, -1);
  EXPECT_EQ(g_MoveTimer.dHardTimeLimit, -1);
  EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), 0x1FFu);
  SetTimerFlag(TIMER_ROOT_FAIL_LOW);

  SetClock(CLOCK_NORMAL, 40, 300);
  // Posting is switched on only now, and the capture opened just before the call, so the expected
  // text holds the lines of this one call.
  g_Options.PostLines = TRUE;
  clock.Set(START + 4);
  TRACE_CAPTURE capture;
  SetMoveTimer(TRUE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START);
  EXPECT_NEAR(g_MoveTimer.dSoftTimeLimit, START + 7.125, 1e-9) << "3.125 s are left before the soft limit";
  EXPECT_NEAR(g_MoveTimer.dHardTimeLimit, START + 22.125, 1e-9);
  EXPECT_TRUE(IsTimerFlagSet(TIMER_ROOT_FAIL_LOW)) << "a fail low being resolved still holds off the soft limit";
  EXPECT_EQ(capture.Out(),
            "SetMoveTimer: Soft time limit 00:07.125 seconds.\n"
            "SetMoveTimer: Hard time limit 00:22.125 seconds.\n"
            "SetMoveTimer: Already searched 00:04.000 seconds.\n");
}

// Each half removes one condition for the lines: first posting is on without a clock, then there
// is a clock but posting is off.
TEST_F(MoveTimer, NoLimitLinesWithoutAClockOrWithoutPosting) {
  g_Options.PostLines = TRUE;
  TRACE_CAPTURE capture;
  SetClock(CLOCK_NONE, 0, 600);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(capture.Out(), "");
  g_Options.PostLines = FALSE;
  SetClock(CLOCK_NORMAL, 40, 300);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(capture.Out(), "");
}

// Each row puts the timer into one state and asks CheckSearchLimits once. A limit must be passed,
// not just reached: 7.125 s and 1000 of 1000 nodes go on, 1001 nodes stop. The soft limit stops
// only with TIMER_FIRST_ROOT_MOVE set and no fail low, fail high or many-fail-lows flag; the hard
// limit ignores these flags. A node limit of 0 means none.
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
  // 40/5 at the first move: soft limit 7.125 s, hard limit 22.125 s.
  const Case cases[] = {
      {"before the soft limit", START + 7, TIMER_FIRST_ROOT_MOVE, 0, 0, 0, nullptr},
      {"at the soft limit", START + 7.125, TIMER_FIRST_ROOT_MOVE, 0, 0, 0, nullptr},
      {"soft limit, first root move", START + 8, TIMER_FIRST_ROOT_MOVE, 0, 0, 0,
       "SOFT TIMER (8.0 sec) --> stop searching now\n"},
      {"soft limit, helper", START + 8, TIMER_FIRST_ROOT_MOVE, 3, 0, 0, "SOFT TIMER (8.0 sec) --> stop searching now\n"},
      {"soft limit, a later root move", START + 8, 0, 0, 0, 0, nullptr},
      {"soft limit, fail low", START + 8, TIMER_FIRST_ROOT_MOVE | TIMER_ROOT_FAIL_LOW, 0, 0, 0, nullptr},
      {"soft limit, fail high", START + 8, TIMER_FIRST_ROOT_MOVE | TIMER_ROOT_FAIL_HIGH, 0, 0, 0, nullptr},
      {"soft limit, many fail lows", START + 8, TIMER_FIRST_ROOT_MOVE | TIMER_MANY_FAIL_LOWS, 0, 0, 0, nullptr},
      {"hard limit", START + 22.5, 0, 0, 0, 0, "HARD TIMER (22.5 sec) --> stop searching now\n"},
      {"hard limit, many fail lows", START + 23, TIMER_MANY_FAIL_LOWS | TIMER_ROOT_FAIL_LOW, 0, 0, 0,
       "HARD TIMER (23.0 sec) --> stop searching now\n"},
      {"hard limit, helper", START + 23, TIMER_ROOT_FAIL_HIGH, 1, 0, 0, "HARD TIMER (23.0 sec) --> stop searching now\n"},
      {"node limit reached", START, 0, 0, 1000, 1000, nullptr},
      {"node limit passed", START, 0, 0, 1001, 1000,
       "NODE COUNT LIMIT (limit 1000, searched 1001) --> stop searching now\n"},
      {"node limit passed, helper", START, 0, 2, 5000, 1000,
       "NODE COUNT LIMIT (limit 1000, searched 5000) --> stop searching now\n"},
      {"no node limit", START, 0, 0, UINT64_MAX, 0, nullptr},
      {"time comes before nodes", START + 30, 0, 0, 5000, 1000, "HARD TIMER (30.0 sec) --> stop searching now\n"},
  };
  SetClock(CLOCK_NORMAL, 40, 300);
  for (const Case& c : cases) {
    // The clock goes back first, so that every row starts at START and has its limits at 1007.125
    // and 1022.125.
    clock.Set(START);
    g_Options.u64NodeLimit = 0;
    SetMoveTimer(FALSE, 1);
    g_Options.u64NodeLimit = c.u64NodeLimit;
    // Has to follow SetMoveTimer, which clears the flags of a new search. That clearing also
    // removes the TIMER_STOP left by the row before.
    g_MoveTimer.bvFlags = c.bvFlags;
    ctx->uThreadNumber = c.uThread;
    ctx->sCounters.u64Nodes = c.u64Nodes;
    clock.Set(c.dNow);
    TRACE_CAPTURE capture;
    const FLAG fStop = CheckSearchLimits(ctx.get());
    EXPECT_EQ(fStop, c.szStop ? TRUE : FALSE) << c.szName;
    // The flag matters as much as the return value, because it is what carries the stop to the
    // other threads.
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

// Goes through a helper with and without a stop, then the main searcher before, at and after the
// poll that stops. The empty capture shows the order inside the check: the clock is already past
// the hard limit, yet no timer line appears because the poll ran first.
TEST_F(MoveTimer, OnlyTheMainSearcherPollsInputAndNeverOnceStopping) {
  g_iPolls = 0;
  g_iStopAtPoll = 2;
  SetSearchInputPoll(CountingPoll);
  SetClock(CLOCK_NORMAL, 40, 300);
  SetMoveTimer(FALSE, 1);
  clock.Set(START + 100);  // past both limits: only input may decide first

  ctx->uThreadNumber = 1;
  g_MoveTimer.bvFlags = TIMER_STOP;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  g_MoveTimer.bvFlags = 0;
  // Without the stop flag a clock past the limits would end the helper's search, so it is set back
  // to have the check run through and return FALSE.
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

// The hard limit is passed for both calls. The first sets TIMER_STOP and prints; the second, made
// as a helper, finds the flag and returns TRUE without printing.
TEST_F(MoveTimer, AStopIsAnnouncedOnce) {
  SetClock(CLOCK_NORMAL, 40, 300);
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
  // Bounds the loop, so that a limit that never triggers fails the test instead of hanging it.
  UINT64 u64Counted = 0;
  while (!CountNodeAndCheckLimits(ctx.get()) && u64Counted < 100000) u64Counted++;
  // The limit is passed at node 1001 but noticed only when the count and the mask 0xFFF have no
  // bit in common, first at 4096.
  EXPECT_EQ(ctx->sCounters.u64Nodes, 4096u);
  EXPECT_EQ(capture.Out(), "NODE COUNT LIMIT (limit 1000, searched 4096) --> stop searching now\n");
  // Node 4097 is not on the interval, so this TRUE comes from the stop flag and not from a new
  // check.
  EXPECT_EQ(CountNodeAndCheckLimits(ctx.get()), TRUE) << "every node sees the stop";

  // Less than 10 s on the clock: input and clock every 1024 nodes.
  g_Options.u64NodeLimit = 0;
  // As a new search this also clears the stop of the first half.
  SetClock(CLOCK_INCREMENT, 0, 9, 1);
  SetMoveTimer(FALSE, 1);
  g_iPolls = 0;
  g_iStopAtPoll = -1;
  SetSearchInputPoll(CountingPoll);
  ctx->sCounters.u64Nodes = 0;
  const unsigned long uReadsBefore = clock.Reads();
  for (int i = 0; i < 10 * 1024; i++) ASSERT_EQ(CountNodeAndCheckLimits(ctx.get()), FALSE);
  // 10240 nodes at one check per 1024 make ten checks, each with one poll and one clock read.
  EXPECT_EQ(g_iPolls.load(), 10);
  EXPECT_EQ(clock.Reads() - uReadsBefore, 10u);
}

// A helper reads the limits while the main thread turns a ponder search
// (no limit) into a thinking search and back: it must never see a real soft
// limit behind a hard limit still at -1, and under TSan no access races.
TEST_F(MoveTimer, HelpersReadLimitsWhileTheyChange) {
  SetPonderTimer();
  g_MoveTimer.uNodeCheckMask = 0;
  SetClock(CLOCK_NORMAL, 40, 300);
  std::atomic<bool> fStarted{false}, fDone{false};
  std::atomic<int> iStops{0};
  std::thread helper([&] {
    // The helper needs a context of its own, as its node counter is written at every pass.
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
    // Even rounds take the limits away, odd ones set them. TRUE keeps the flags, so a stop set
    // wrongly in any round is still there for the last check.
    g_Options.eClock = (i & 1) ? CLOCK_NORMAL : CLOCK_NONE;
    SetMoveTimer(TRUE, 1);
  }
  fDone = true;
  helper.join();
  EXPECT_EQ(iStops.load(), 0);
  EXPECT_FALSE(IsTimerFlagSet(TIMER_STOP));
}

}  // namespace
