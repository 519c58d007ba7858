// The test-suite bookkeeping: which moves solve a problem (promotions
// compared by their piece, avoid-only problems, no move at all), the
// streak and FastScript's early stop on a clock that stands still, the
// count after the move, and the statistics when nothing was solved.
#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "search/timer.h"
#include "support/fake_clock.h"
#include "support/game_fixture.h"
#include "support/trace_capture.h"
#include "tools/movetext.h"
#include "tools/suite.h"

namespace {

// The fake clock and the move timer both start here, so the elapsed time is the clock minus START.
constexpr double START = 1000;

class SUITE_TEST : public GAME_RECORD_TEST {
 protected:
  // The suite state, the options and the move timer are globals that outlive the fixture. They are
  // set here after the base class has done its part, and cleared again in TearDown, so that no
  // test sees what another left.
  void SetUp() override {
    GAME_RECORD_TEST::SetUp();
    ClearSuiteState();
    g_Options.FastScript = FALSE;
    g_Options.SearchTimeLimitMs = 0;
    g_Options.SearchDepthLimit = 63;
    g_Options.ThinkingNow = TRUE;
    g_MoveTimer.dStartTime = START;
    g_MoveTimer.bvFlags = 0;
  }
  void TearDown() override {
    ClearSuiteState();
    g_Options.ThinkingNow = FALSE;
    g_MoveTimer.bvFlags = 0;
    SetDefaultOptions();
  }
  // The move in the game position (set with a FEN first).
  static MOVE Move(const char* szText) {
    // Text that doesn't read marks the test failed, but the null move is still returned and the
    // test runs on.
    const MOVE mv = ReadLegalMove(szText, GetRootPosition());
    EXPECT_FALSE(mv.IsNull()) << szText;
    return mv;
  }
  static void Set(const char* szFen) { ASSERT_TRUE(GameListSetPosition(szFen)); }
  // The times the bookkeeping reads.
  FAKE_TIMER_CLOCK clock{START};
};

TEST_F(SUITE_TEST, WhichMovesSolve) {
  Set("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  struct CASE {
    const char* szName;
    std::vector<const char*> solutions;
    std::vector<const char*> avoids;
    const char* szPlayed;  // nullptr: no move played
    FLAG fSolved;
  };
  // The moves are legal in the position set above, and played ones come in both notations: "b7b8q"
  // must equal the solution "b8=Q". The avoid list decides when there is no solution move: in the
  // last row but one Kf2 isn't avoided, yet it fails because Kd2 was asked for.
  const CASE cases[] = {
      {"the solution", {"b8=Q"}, {}, "b7b8q", TRUE},
      {"a knight is not the queen", {"b8=Q"}, {}, "b8=N", FALSE},
      {"one of two", {"Kd2", "b8=N"}, {}, "b7b8n", TRUE},
      {"another move", {"b8=Q"}, {}, "Kd1", FALSE},
      {"avoid-only: another move", {}, {"Kd1"}, "Kf2", TRUE},
      {"avoid-only: the avoided move", {}, {"Kd1"}, "Kd1", FALSE},
      {"avoid the queen, not the rook", {}, {"b8=Q"}, "b8=R", TRUE},
      {"the solution wins over an avoid list", {"Kd2"}, {"Kd1"}, "Kf2", FALSE},
      {"no move solves nothing", {}, {"Kd1"}, nullptr, FALSE},
  };
  for (const CASE& c : cases) {
    // Starting a problem must drop the moves of the one before. If b8=Q stayed from the fourth
    // row, Kf2 in the avoid-only row after it would not solve.
    StartProblem(c.szName);
    for (const char* sz : c.solutions) AddSolutionMove(Move(sz));
    for (const char* sz : c.avoids) AddAvoidMove(Move(sz));
    EXPECT_EQ(g_fSuiteProblemActive, TRUE) << c.szName;
    // The null move differs from the avoided Kd1, yet it must not pass as a solution.
    const MOVE mv = c.szPlayed ? Move(c.szPlayed) : MOVE{0};
    EXPECT_EQ(ScriptCheckSolution(mv, 0, 1), c.fSolved) << c.szName;
  }
  StartProblem("");
  EXPECT_EQ(g_fSuiteProblemActive, FALSE);
  EXPECT_EQ(ScriptCheckSolution(Move("Kd1"), 0, 1), FALSE);  // no problem, nothing solves
}

TEST_F(SUITE_TEST, AFifthSolutionIsIgnoredAndTheListingShowsFour) {
  Set("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  char szCommand[] = "solution";
  // The five moves are legal here, so Rh2 is dropped for want of room and not as a bad move.
  for (const char* sz : {"Ra2", "Ra3", "Ra4", "O-O", "Rh2"}) {
    std::string sMove(sz);
    char* argv[] = {szCommand, sMove.data(), nullptr};
    SolutionCommand("solution", 2, argv, GetRootPosition());
  }
  // The capture starts after the moves are added, so the text compared below is the listing alone.
  TRACE_CAPTURE capture;
  char* argv[] = {szCommand, nullptr};
  SolutionCommand("solution", 1, argv, GetRootPosition());
  EXPECT_EQ(capture.Out(), "There are 4 solution moves set:\n    Ra2\n    Ra3\n    Ra4\n    O-O\n");
  capture.Clear();
  std::string sBad("Ra9");
  char* argvBad[] = {szCommand, sBad.data(), nullptr};
  SolutionCommand("solution Ra9", 2, argvBad, GetRootPosition());
  EXPECT_EQ(capture.Out(), "Error (bad move): Ra9\n");
  // Neither the fifth move nor the unreadable one changed the count.
  EXPECT_EQ(g_SuiteState.uSolutionCount, 4u);
}

TEST_F(SUITE_TEST, IdKeepsTheRestOfTheLineWithoutBlanks) {
  TRACE_CAPTURE capture;
  char szId[] = "id", szA[] = "WAC", szB[] = "001";
  char* argv[] = {szId, szA, szB, nullptr};
  // Three arguments set the id and one shows it. The words are joined without the blanks between
  // and after them, and the exact comparison below also shows that setting the id prints nothing.
  IdCommand("id  WAC 001 ", 3, argv, GetRootPosition());
  char* argvShow[] = {szId, nullptr};
  IdCommand("id", 1, argvShow, GetRootPosition());
  EXPECT_EQ(capture.Out(), "The current position's id is: \"WAC001\"\n");
}

TEST_F(SUITE_TEST, FastScriptStopsAfterFiveSolvingIterationsPastAThirdOfTheLimit) {
  Set("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  struct CASE {
    const char* szName;
    FLAG fFast;
    ULONG uTime;   // the time limit, s
    ULONG uDepthLimit;
    ULONG uIterations;  // solving iterations in a row
    double dElapsed;    // at the last one
    SCORE iScore;
    bool fStops;
  };
  // With a 3 s limit a third is 1.0 s, so 1.0 stops the search and 0.9 doesn't. The last two rows
  // have no time limit and the depth decides: 15 / 3 = 5 is reached by iteration 5, while 18 / 3 =
  // 6 is not. The negative score and FastScript off each block a stop that the time and the streak
  // would allow.
  const CASE cases[] = {
      {"a third of the time, five iterations", TRUE, 3, 63, 5, 1.0, 0, true},
      {"four iterations are not enough", TRUE, 3, 63, 4, 1.0, 0, false},
      {"before a third of the time", TRUE, 3, 63, 5, 0.9, 0, false},
      {"a negative score", TRUE, 3, 63, 5, 2.0, -1, false},
      {"FastScript off", FALSE, 3, 63, 8, 2.9, 50, false},
      {"depth limit 15: depth 5", TRUE, 0, 15, 5, 0.0, 0, true},
      {"depth limit 18: depth 5", TRUE, 0, 18, 5, 0.0, 0, false},
  };
  for (const CASE& c : cases) {
    StartProblem(c.szName);
    AddSolutionMove(Move("b8=Q"));
    // A row that stops leaves TIMER_STOP set; without this reset the next row would seem to stop
    // as well.
    g_MoveTimer.bvFlags = 0;
    g_Options.FastScript = c.fFast;
    // The limit is stored in milliseconds, and the 64-bit factor makes the product 64 bits wide: 3
    // s becomes 3000.
    g_Options.SearchTimeLimitMs = c.uTime * UINT64{1000};
    g_Options.SearchDepthLimit = c.uDepthLimit;
    TRACE_CAPTURE capture;
    for (ULONG i = 1; i <= c.uIterations; i++) {
      // The clock stays at START until the last iteration, so the streak begins at 0 s and the
      // row's elapsed time is first seen at its end. The loop index is also the depth passed on.
      clock.Set(START + (i == c.uIterations ? c.dElapsed : 0.0));
      ScriptIterationDone(Move("b8=Q"), c.iScore, i);
    }
    EXPECT_EQ(IsTimerFlagSet(TIMER_STOP), c.fStops) << c.szName;
    // The message must come once, at the iteration that stops, and not at all in the other rows.
    EXPECT_EQ(capture.Count("FAST SCRIPT --> stop searching now\n"), c.fStops ? 1u : 0u) << c.szName;
  }
}

TEST_F(SUITE_TEST, TheStreakStartsAgainWhenAnIterationDoesNotSolve) {
  Set("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  // With 8 s each eighth of the histogram is one second wide, so a solution time of 2.5 s belongs
  // at index 2.
  g_Options.SearchTimeLimitMs = 8000;
  StartProblem("late");
  AddSolutionMove(Move("b8=Q"));
  clock.Set(START + 0.5);
  ScriptIterationDone(Move("b8=Q"), 0, 1);
  clock.Set(START + 1.0);
  // Kd1 breaks the streak begun at 0.5 s. The next one begins at 2.5 s and depth 3, and these are
  // the time and depth that the problem is credited with.
  ScriptIterationDone(Move("Kd1"), 0, 2);
  clock.Set(START + 2.5);
  ScriptIterationDone(Move("b8=Q"), 0, 3);
  // The clock moves on once more, so a time taken from the end of the problem would read 3.0 and
  // not 2.5.
  clock.Set(START + 3.0);
  TRACE_CAPTURE capture;
  ScriptProblemDone(Move("b8=Q"));
  EXPECT_NE(capture.Out().find("Problem late solved in 2.5 sec.\n"), std::string::npos) << capture.Out();
  EXPECT_NE(capture.Out().find("Current suite score: 1 correct of 1 problems.\n"), std::string::npos);
  EXPECT_EQ(g_SuiteState.uTotalDepth, 3u);
  // 2.5 s of an 8 s limit is in the third eighth.
  EXPECT_EQ(g_SuiteState.rguHistogram[2], 1u);
  EXPECT_EQ(g_fSuiteProblemActive, FALSE);
  // The problem is over: a second call counts nothing.
  ScriptProblemDone(Move("b8=Q"));
  EXPECT_EQ(g_SuiteState.uTotal, 1u);
}

TEST_F(SUITE_TEST, StatisticsWithNothingSolvedOrNothingRunDivideByNothing) {
  Set("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  {
    // The inner block ends this capture before the next one begins, since one may live at a time.
    TRACE_CAPTURE capture;
    PrintSuiteStatistics(0);
    EXPECT_NE(capture.Out().find("    avg. search speed   :    0.0 nps\n"), std::string::npos) << capture.Out();
    EXPECT_NE(capture.Out().find("    avg. search depth   :  0.0 ply\n"), std::string::npos);
    EXPECT_EQ(capture.Out().find(" .. "), std::string::npos);  // no histogram without a problem
  }
  StartProblem("missed");
  AddSolutionMove(Move("b8=Q"));
  TRACE_CAPTURE capture;
  // The rook is played where the queen was asked for, so one problem is counted with no solution:
  // the averages over solved problems have a zero divisor.
  ScriptProblemDone(Move("b8=R"));
  EXPECT_NE(capture.Out().find(">>>>> Problem missed was not solved. <<<<<\n\n"), std::string::npos);
  // Drops the "not solved" message, so that the searches below see the statistics alone.
  capture.Clear();
  g_Options.SearchTimeLimitMs = 1000;
  PrintSuiteStatistics(2);
  const std::string& s = capture.Out();
  EXPECT_NE(s.find("    correct solutions   : 0\n    incorrect solutions : 1\n    total problems      : 1\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("    avg. solution time  : 0.0 sec\n"), std::string::npos) << s;
  // A floating-point 0 / 0 would print as nan.
  EXPECT_EQ(s.find("nan"), std::string::npos) << s;
  // The rows are eighths of the 1 s limit, shown with one decimal: the first ends at 0.125,
  // printed as 0.1, and the last begins at 0.875, printed as 0.9. Nothing follows the colon
  // because nothing was solved.
  EXPECT_NE(s.find(" 0.0 ..  0.1: \n"), std::string::npos) << s;
  EXPECT_NE(s.find(" 0.9 ..  1.0: \n"), std::string::npos) << s;
}

}  // namespace
