// The search's input poll as the frame installs it, and the time a search
// counts from: the dispatcher and the move timer together.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "search/timer.h"
#include "support/dispatcher_fixture.h"
#include "support/fake_clock.h"
#include "support/trace_capture.h"

namespace {

// The fake clock's starting time in seconds. It is not 0, because 0 as a stamp means that no read
// time is known.
constexpr double START = 1000;

class SearchPoll : public DISPATCHER_TEST {
 protected:
  void SetUp() override {
    DISPATCHER_TEST::SetUp();
    SetMoveTimerStartStamp(0);
    SetSearchInputPoll(PollInputDuringSearch);
    g_Options.ThinkingNow = TRUE;
    // 40 moves in 5 minutes: soft limit 7.101 s, hard limit 28.405 s.
    g_Options.eClock = CLOCK_NORMAL;
    g_Options.MovesPerTimePeriod = 40;
    g_Options.ComputerTimeRemainingMs = 300000;
    SetMoveTimer(FALSE, 1);
    ctx = NewSearcherContext();
    InitializeSearcherContext(GetRootPosition(), ctx.get());
  }
  void TearDown() override {
    SetSearchInputPoll(nullptr);
    DISPATCHER_TEST::TearDown();
  }

  // As a member it exists before SetUp runs, so the timer set there already reads the fake time.
  FAKE_TIMER_CLOCK clock{START};
  SEARCHER_CONTEXT_PTR ctx;
};

TEST_F(SearchPoll, MoveNowStopsTheSearchAndTheNextLineWaitsForTheMove) {
  PushNewInput("?;help sd");
  TRACE_CAPTURE capture;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  EXPECT_EQ(capture.Out(), "MOVE NOW COMMAND --> stop searching now\n");
  // Once stopped, the search stays stopped and further checks serve nothing. Otherwise "help sd"
  // would be answered before the move is out.
  for (int i = 0; i < 3; i++) EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  EXPECT_EQ(capture.Out(), "MOVE NOW COMMAND --> stop searching now\n") << "nothing more is served";
  ASSERT_NE(PeekNextInput(), nullptr);
  EXPECT_STREQ(PeekNextInput(), "help sd");
}

TEST_F(SearchPoll, ClockLinesAreServedAndTheSearchGoesOn) {
  PushNewInput("time 500;otim 400;sd 9");
  TRACE_CAPTURE capture;
  for (int i = 0; i < 3; i++) EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  EXPECT_EQ(capture.Out(), "");
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, 5000u);
  EXPECT_EQ(g_Options.OpponentTimeRemainingMs, 4000u);
  EXPECT_EQ(g_Options.SearchDepthLimit, 9u);
  EXPECT_EQ(PeekNextInput(), nullptr);
}

// The running search took its limits from the old time control, so "level" is not carried out
// under it. The search is stopped and the line stays at the head, with "st 5" still behind it.
TEST_F(SearchPoll, TimeControlChangesWaitForTheSearchToEnd) {
  PushNewInput("level 0 1 0;st 5");
  TRACE_CAPTURE capture;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), TRUE);
  EXPECT_EQ(capture.Out(), "COMPLEX INPUT --> stop searching now\n");
  EXPECT_EQ(g_Options.MovesPerTimePeriod, 40u) << "the time control is unchanged under the search";
  EXPECT_STREQ(PeekNextInput(), "level 0 1 0");
}

TEST_F(SearchPoll, HelpersLeaveTheInputAlone) {
  PushNewInput("?");
  // Poses as a helper thread: its check must neither take the line nor report a stop, even for
  // "?".
  ctx->uThreadNumber = 2;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  EXPECT_EQ(PendingInputEvents.load(), 1);
}

TEST_F(SearchPoll, ASearchCountsFromWhenItsLineWasRead) {
  PushNewInput("e2e4", START - 1.5);  // read by the input thread 1.5 s ago
  ParseUserInput(FALSE);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START - 1.5);
  EXPECT_NEAR(g_MoveTimer.dHardTimeLimit, START - 1.5 + 28.405, 1e-9);

  PushNewInput("undo");  // a line the engine queued itself: its time counts from now
  clock.Set(START + 5);
  ParseUserInput(FALSE);
  SetMoveTimer(FALSE, 1);
  EXPECT_EQ(g_MoveTimer.dStartTime, START + 5);
}

// The ponder search goes on as the thinking search, and its limits count
// from the moment the predicted move arrived: the 4 s pondered are the
// time pondering saved.
TEST_F(SearchPoll, PredictedMoveRecomputesTheLimitsFromItsArrival) {
  g_Options.PostLines = TRUE;
  g_Options.ThinkingNow = FALSE;
  g_Options.PonderingNow = TRUE;
  g_Options.MoveToPonder = ParseSanMove("e4", GetRootPosition());
  SetPonderTimer();
  SetTimerFlag(TIMER_ROOT_FAIL_HIGH);
  clock.Set(START + 4);
  PushNewInput("e2e4");
  TRACE_CAPTURE capture;
  EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE);
  EXPECT_EQ(capture.Out(),
            "PREDICTED MOVE PLAYED --> converting to search\n"
            "SetMoveTimer: Soft time limit 00:07.101 seconds.\n"
            "SetMoveTimer: Hard time limit 00:28.405 seconds.\n"
            "SetMoveTimer: Already searched 00:04.000 seconds.\n");
  EXPECT_EQ(g_MoveTimer.dStartTime, START);
  EXPECT_NEAR(g_MoveTimer.dSoftTimeLimit, START + 4 + 7.101, 1e-9);
  EXPECT_NEAR(g_MoveTimer.dHardTimeLimit, START + 4 + 28.405, 1e-9);
  EXPECT_TRUE(IsTimerFlagSet(TIMER_ROOT_FAIL_HIGH));
  EXPECT_EQ(g_MoveTimer.uNodeCheckMask.load(), NODE_CHECK_MASK_NORMAL);
}

// Once input has ended, every search of a game stops: no interface is left
// to read its move.  Only the tools' own searches go on to their bounds.
TEST_F(SearchPoll, EndOfInputStopsEverySearchButTheTools) {
  struct Case {
    FLAG fPondering;
    ULONG eMode;
    FLAG fTool;
    FLAG fSuite;
    FLAG fStops;
  };
  const Case cases[] = {
      {TRUE, I_PLAY_WHITE, FALSE, FALSE, TRUE},   // pondering: the opponent's move will never come
      {FALSE, ANALYZE_MODE, FALSE, FALSE, TRUE},  // analysing: neither will the next command
      {FALSE, I_PLAY_WHITE, FALSE, FALSE, TRUE},  // thinking on its own move: nobody reads it
      {FALSE, I_PLAY_WHITE, TRUE, FALSE, FALSE},  // bench: its depths end it
      {FALSE, FORCE_MODE, FALSE, TRUE, FALSE},    // a test suite's problem: its limits end it
  };
  for (const Case& c : cases) {
    _ResetInputSystem();
    _InitInputSystemCommonCode();
    ClearTimerFlag(TIMER_STOP);
    g_Options.PonderingNow = c.fPondering;
    g_Options.ThinkingNow = !c.fPondering;
    g_Options.eGameMode = c.eMode;
    g_fToolSearchRunning = c.fTool;
    g_fSuiteProblemActive = c.fSuite;
    TRACE_CAPTURE capture;
    EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE) << "input has not ended yet";
    PushNewInput("otim 100");
    _MarkInputEnded();
    EXPECT_EQ(CheckSearchLimits(ctx.get()), FALSE) << "the last line is still served first";
    EXPECT_EQ(g_Options.OpponentTimeRemainingMs, 1000u);
    EXPECT_EQ(CheckSearchLimits(ctx.get()), c.fStops) << c.eMode;
    EXPECT_EQ(capture.Out(), c.fStops ? "END OF INPUT --> stop searching now\n" : "") << c.eMode;
    g_fToolSearchRunning = FALSE;
    g_fSuiteProblemActive = FALSE;
  }
}

}  // namespace
