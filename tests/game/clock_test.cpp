/*
 * Runs the clock commands as text lines through the command table and compares what they print and
 * what they leave in g_Options with tables of expected results. The options are global, so the
 * fixture puts the defaults back around each test, and the table loops do so again before each
 * row. Later tests switch the time feature off and on, and call the charging functions directly to
 * follow the clock the engine keeps for itself. Expected times are whole milliseconds, though the
 * commands take minutes, seconds or centiseconds.
 */
#include "game/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "frame/command.h"
#include "frame/dispatch.h"
#include "base/options.h"
#include "support/trace_capture.h"

namespace {

// The settings the clock commands own, the times in milliseconds.
struct CLOCK_SETTINGS {
  // A move count of 0 means the whole game is played on one clock, with no further period.
  ULONG eClock, uMovesPerPeriod;
  // u64TimeMs has two uses, told apart by eClock: the increment under CLOCK_INCREMENT ("level 0 2
  // 12" gives 12000) and the time for each move under CLOCK_FIXED ("st 5" gives 5000).
  UINT64 u64ClockMs, u64OpponentClockMs, u64TimeMs;
  ULONG uDepth;
  // 0 stands for no limit, so "sn 0" leaves the same settings as the defaults.
  UINT64 u64Nodes;
  bool operator==(const CLOCK_SETTINGS&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of CLOCK_SETTINGS; without it the failure would show raw bytes.
void PrintTo(const CLOCK_SETTINGS& s, std::ostream* pOut) {
  *pOut << "{clock kind " << s.eClock << ", " << s.uMovesPerPeriod << " moves, " << s.u64ClockMs << " ms / "
        << s.u64OpponentClockMs << " ms, time " << s.u64TimeMs << " ms, depth " << s.uDepth << ", nodes "
        << s.u64Nodes << "}";
}

// Takes a snapshot by value. The initializers are positional, so their order must follow the
// fields of CLOCK_SETTINGS; two swapped UINT64 members would still compile.
CLOCK_SETTINGS Settings() {
  return {g_Options.eClock,
          g_Options.MovesPerTimePeriod,
          g_Options.ComputerTimeRemainingMs,
          g_Options.OpponentTimeRemainingMs,
          g_Options.SearchTimeLimitMs,
          g_Options.SearchDepthLimit,
          g_Options.u64NodeLimit};
}

// The defaults: both clocks 600 s, no time control, depth 63, no node limit.
constexpr CLOCK_SETTINGS DEFAULTS{CLOCK_NONE, 0, 600000, 600000, 0, 63, 0};

class ClockCommands : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultOptions(); }
  void TearDown() override { SetDefaultOptions(); }

  // Runs the line through its row of the command table; returns the output.
  static std::string Run(std::string sLine) {
    // The split gets a writable buffer, so the untouched line is copied first; the handler and the
    // failure message both need it whole.
    const std::string sWorking = sLine;
    char* rgszWords[MAX_COMMAND_WORDS + 1];
    const ULONG uWords = SplitCommandWords(sLine.data(), rgszWords);
    const COMMAND* pCommand = FindCommand(rgszWords[0]);
    // The ASSERT macros return void and can't be used in a function that returns a string, so an
    // unknown command is recorded as a failure and the null row is then left before it is
    // dereferenced.
    EXPECT_NE(pCommand, nullptr) << sWorking;
    if (!pCommand) return "";
    // Capturing starts after the lookup, so the result holds just what the handler prints.
    TRACE_CAPTURE capture;
    pCommand->pHandler(sWorking.c_str(), uWords, rgszWords, nullptr);
    return capture.Out();
  }
};

TEST_F(ClockCommands, ArgumentsAndWhatTheySet) {
  struct Case {
    const char* szLine;
    // The etime value is the base plus 40 increments, in whole minutes rounded down: "level 0 2
    // 12" gives 120 + 40 * 12 = 600 s, so 10, and "level 0 3 2.25" gives 270 s, so 4.
    const char* szOutput;
    // A level row changes the engine's clock and leaves the opponent's at 600000; only otim moves
    // that one.
    CLOCK_SETTINGS after;  // changed from DEFAULTS
  };
  // The rows sit on both sides of the limits between the kinds of game: etime 6 is bullet and 7
  // blitz, 14 is blitz and 15 standard. An increment under a millisecond, as in 0.0001, becomes 0
  // and so gives CLOCK_NORMAL, not CLOCK_INCREMENT.
  const Case cases[] = {
      {"level 40 5 0", "etime = 5 (clock 300 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 40, 300000, 600000, 0, 63, 0}},
      {"level 0 2 12", "etime = 10 (clock 120 and inc 12)\nblitz game\n",
       {CLOCK_INCREMENT, 0, 120000, 600000, 12000, 63, 0}},
      {"level 0 15 0", "etime = 15 (clock 900 and inc 0)\nstandard game\n", {CLOCK_NORMAL, 0, 900000, 600000, 0, 63, 0}},
      {"level 0 14 1", "etime = 14 (clock 840 and inc 1)\nblitz game\n", {CLOCK_INCREMENT, 0, 840000, 600000, 1000, 63, 0}},
      {"level 0 6 1", "etime = 6 (clock 360 and inc 1)\nbullet game\n", {CLOCK_INCREMENT, 0, 360000, 600000, 1000, 63, 0}},
      {"level 0 6 2", "etime = 7 (clock 360 and inc 2)\nblitz game\n", {CLOCK_INCREMENT, 0, 360000, 600000, 2000, 63, 0}},
      // The minutes:seconds base of controls under a minute or with seconds.
      {"level 40 0:30 0", "etime = 0 (clock 30 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 40, 30000, 600000, 0, 63, 0}},
      {"level 0 2:30 1", "etime = 2 (clock 150 and inc 1)\nbullet game\n",
       {CLOCK_INCREMENT, 0, 150000, 600000, 1000, 63, 0}},
      {"level 0 0:10 0.1", "etime = 0 (clock 10 and inc 0.1)\nbullet game\n",
       {CLOCK_INCREMENT, 0, 10000, 600000, 100, 63, 0}},
      {"level 0 1:05 0", "etime = 1 (clock 65 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 0, 65000, 600000, 0, 63, 0}},
      {"level 0 0:07.5 0", "etime = 0 (clock 7.5 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 0, 7500, 600000, 0, 63, 0}},
      // Fractions of an increment and of a minute.
      {"level 0 1 0.5", "etime = 1 (clock 60 and inc 0.5)\nbullet game\n",
       {CLOCK_INCREMENT, 0, 60000, 600000, 500, 63, 0}},
      {"level 0 3 2.25", "etime = 4 (clock 180 and inc 2.25)\nbullet game\n",
       {CLOCK_INCREMENT, 0, 180000, 600000, 2250, 63, 0}},
      {"level 0 2.5 0", "etime = 2 (clock 150 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 0, 150000, 600000, 0, 63, 0}},
      {"level 0 5 0.0001", "etime = 5 (clock 300 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 0, 300000, 600000, 0, 63, 0}},
      // Extra words are ignored; a huge number of moves saturates; a week
      // is the longest clock and increment.
      {"LEVEL 40 5 0 extra", "etime = 5 (clock 300 and inc 0)\nbullet game\n", {CLOCK_NORMAL, 40, 300000, 600000, 0, 63, 0}},
      {"level 99999999999 10080 604800", "etime = 413280 (clock 604800 and inc 604800)\nstandard game\n",
       {CLOCK_INCREMENT, UINT32_MAX, 604800000, 600000, 604800000, 63, 0}},
      // The clocks, in centiseconds, kept exactly; a clock below zero counts
      // as empty.
      {"time 12345", "", {CLOCK_NONE, 0, 123450, 600000, 0, 63, 0}},
      {"time 99", "", {CLOCK_NONE, 0, 990, 600000, 0, 63, 0}},
      {"time +500", "", {CLOCK_NONE, 0, 5000, 600000, 0, 63, 0}},
      {"time -50", "", {CLOCK_NONE, 0, 0, 600000, 0, 63, 0}},
      {"time 60480000", "", {CLOCK_NONE, 0, 604800000, 600000, 0, 63, 0}},
      {"time -99999999999999999999999", "", {CLOCK_NONE, 0, 0, 600000, 0, 63, 0}},
      {"otim 6000", "", {CLOCK_NONE, 0, 600000, 60000, 0, 63, 0}},
      {"otim 1", "", {CLOCK_NONE, 0, 600000, 10, 0, 63, 0}},
      {"otim -1", "", {CLOCK_NONE, 0, 600000, 0, 0, 63, 0}},
      // Time per move, depth and nodes.
      {"st 5", "", {CLOCK_FIXED, 0, 600000, 600000, 5000, 63, 0}},
      {"st 0.5", "", {CLOCK_FIXED, 0, 600000, 600000, 500, 63, 0}},
      {"st 604800", "", {CLOCK_FIXED, 0, 600000, 600000, 604800000, 63, 0}},
      {"sd 1", "", {CLOCK_NONE, 0, 600000, 600000, 0, 1, 0}},
      {"sd 63", "", DEFAULTS},
      {"sd 08", "", {CLOCK_NONE, 0, 600000, 600000, 0, 8, 0}},
      {"sn 1000", "Search node limit set to 1000.\n", {CLOCK_NONE, 0, 600000, 600000, 0, 63, 1000}},
      {"sn 0", "Search node limit set to 0.\n", DEFAULTS},
      {"sn 99999999999999999999999", "Search node limit set to 18446744073709551615.\n",
       {CLOCK_NONE, 0, 600000, 600000, 0, 63, UINT64_MAX}},
  };
  for (const Case& c : cases) {
    SetDefaultOptions();
    // Each row spells out a full set of settings based on DEFAULTS. If the start-up values differ,
    // the rows mean nothing, so the test stops here.
    ASSERT_EQ(Settings(), DEFAULTS);
    EXPECT_EQ(Run(c.szLine), c.szOutput) << c.szLine;
    EXPECT_EQ(Settings(), c.after) << c.szLine;
  }
}

TEST_F(ClockCommands, BadArgumentsPrintAnErrorAndChangeNothing) {
  struct Case {
    const char* szLine;
    const char* szOutput;
  };
  // The message repeats the word as typed, and when several are wrong it names the first: in the
  // level row with three huge numbers the move count is accepted, since it saturates, and the
  // minutes are reported. The limits are tested one step past a week: 604800.001 s is one
  // millisecond over, 60480001 one centisecond.
  const Case cases[] = {
      {"level 40 5", "Error (syntax): level\n"},
      {"Level", "Error (syntax): Level\n"},
      {"level -40 5 0", "Error (illegal time control): -40\n"},
      {"level 40 five 0", "Error (illegal time control): five\n"},
      {"level 40 5 -1", "Error (illegal time control): -1\n"},
      {"level 40 -5 0", "Error (illegal time control): -5\n"},
      {"level 40 0:3x 0", "Error (illegal time control): 0:3x\n"},
      {"level 40 :30 0", "Error (illegal time control): :30\n"},
      {"level 40 5: 0", "Error (illegal time control): 5:\n"},
      {"level 40 1:2:3 0", "Error (illegal time control): 1:2:3\n"},
      {"level 40 5 0.5.5", "Error (illegal time control): 0.5.5\n"},
      {"level 40 5 .", "Error (illegal time control): .\n"},
      {"level 40.5 5 0", "Error (illegal time control): 40.5\n"},
      {"time abc", "Error (illegal time): abc\n"},
      {"time 12x", "Error (illegal time): 12x\n"},
      {"time --5", "Error (illegal time): --5\n"},
      {"time -", "Error (illegal time): -\n"},
      {"otim 1.5", "Error (illegal time): 1.5\n"},
      {"st -1", "Error (illegal time): -1\n"},
      {"st x", "Error (illegal time): x\n"},
      {"st 1:00", "Error (illegal time): 1:00\n"},
      // Longer than a week: a mistake, not a time control.
      {"st 99999999999", "Error (illegal time): 99999999999\n"},
      {"st 604800.001", "Error (illegal time): 604800.001\n"},
      {"level 0 999999 0", "Error (illegal time control): 999999\n"},
      {"level 0 10080:01 0", "Error (illegal time control): 10080:01\n"},
      {"level 40 5 604801", "Error (illegal time control): 604801\n"},
      {"level 99999999999 99999999999999999999999 99999999999",
       "Error (illegal time control): 99999999999999999999999\n"},
      {"time 60480001", "Error (illegal time): 60480001\n"},
      {"time 99999999999999999999999", "Error (illegal time): 99999999999999999999999\n"},
      {"otim 60480001", "Error (illegal time): 60480001\n"},
      {"sd 0", "Error (illegal depth): 0\n"},
      {"sd -0", "Error (illegal depth): -0\n"},
      {"sd abc", "Error (illegal depth): abc\n"},
      {"sd 5.5", "Error (illegal depth): 5.5\n"},
      {"sd 64", "Error (my max depth is 63): 64\n"},
      {"sd -5", "Error (my max depth is 63): -5\n"},
      {"sd 99999999999999999999999", "Error (my max depth is 63): 99999999999999999999999\n"},
      {"sn -5", "Error (illegal node count): -5\n"},
      {"sn 1e6", "Error (illegal node count): 1e6\n"},
  };
  for (const Case& c : cases) {
    SetDefaultOptions();
    // Settings away from the defaults are made first, so that a rejected command which fell back
    // to the defaults would show up too.
    Run("level 40 5 0");
    Run("sd 12");
    Run("sn 5000");
    GAME_OPTIONS before;
    // Copies and compares the raw bytes of all the options, which also catches a change to one
    // that CLOCK_SETTINGS leaves out. A memberwise copy need not carry the padding over, and
    // memcmp would then see differences that aren't there.
    memcpy(static_cast<void*>(&before), &g_Options, sizeof(before));
    EXPECT_EQ(Run(c.szLine), c.szOutput) << c.szLine;
    EXPECT_EQ(memcmp(&before, &g_Options, sizeof(before)), 0) << c.szLine << " changed a setting";
  }
}

TEST_F(ClockCommands, ReportsWithoutAnArgument) {
  struct Case {
    const char* szSetup;  // nullptr: the defaults
    const char* szLine;
    const char* szOutput;
  };
  const Case cases[] = {
      {nullptr, "time", "My clock stands at 600 sec remaining.\nThe clock and move timer are disabled.\n"},
      {"st 5", "st", "My clock stands at 600 sec remaining.\nThe move timer is fixed, 5 sec / move.\n"},
      {"st 0.25", "time", "My clock stands at 600 sec remaining.\nThe move timer is fixed, 0.25 sec / move.\n"},
      {"level 40 5 0", "time",
       "My clock stands at 300 sec remaining.\nThe move timer is normal, 40 moves / time period.\n"},
      {"level 0 5 0", "time",
       "My clock stands at 300 sec remaining.\nThe move timer is normal, finish entire game in allotted time.\n"},
      {"level 0 2 12", "st",
       "My clock stands at 120 sec remaining.\nThe move timer is increment, additional 12 sec / move.\n"},
      {"level 0 1 0.5", "otim",
       "My opponent's clock stands at 600 sec remaining.\nThe move timer is increment, additional 0.5 sec / move.\n"},
      {"otim 4321", "otim",
       "My opponent's clock stands at 43.21 sec remaining.\nThe clock and move timer are disabled.\n"},
      {"time 1005", "time", "My clock stands at 10.05 sec remaining.\nThe clock and move timer are disabled.\n"},
      {"sd 12", "sd", "Current maximum depth limit is 12 ply.\nThe largest depth the engine can search to is 64 ply.\n"},
      {"sn 1000", "sn", "Search nodecount limit disabled.\n"},
  };
  for (const Case& c : cases) {
    SetDefaultOptions();
    if (c.szSetup) Run(c.szSetup);
    EXPECT_EQ(Run(c.szLine), c.szOutput) << c.szLine << " after " << (c.szSetup ? c.szSetup : "start-up");
  }
  // Looks at what the last row left behind, so the sn row has to stay at the end of the table: the
  // loop resets the options before each row, not after.
  EXPECT_EQ(g_Options.u64NodeLimit, 0u) << "sn without an argument removes the limit";
}

// An interface that rejects the time feature never reports the engine's
// clock: the engine keeps it from the time control and its moves' times.
class OwnClock : public ClockCommands {
 protected:
  // The answer to the time feature is taken back by its own command, since a test may end with it
  // still rejected. The base TearDown is hidden by this override and has to be called by name.
  void TearDown() override {
    Run("accepted time");
    ClockCommands::TearDown();
  }
};

TEST_F(OwnClock, EachMoveIsChargedWithIncrementsAndNewPeriods) {
  struct Charge {
    double dSeconds;
    // The number of moves made so far, this one included. The period is judged by this number and
    // not by counting calls: the first case reaches move 40 on its fourth charge.
    ULONG uMovesMade;
    UINT64 u64ClockAfterMs;
  };
  struct Case {
    const char* szLevel;
    // Charges run in order on one clock, each starting from what the one before left.
    std::vector<Charge> charges;
  };
  // In the first case 9100 - 3000 + 300000 = 306100, so time left over carries into the new
  // period. In the second, 57500 - 100000 + 2000 is below zero and the clock stands at 0, not at
  // 2000; the next move, which takes no time, then brings it to 2000.
  const Case cases[] = {
      // 40 moves in 5 minutes: the base comes back after the 40th move.
      {"level 40 5 0", {{10.5, 1, 289500}, {0.4, 2, 289100}, {280, 39, 9100}, {3, 40, 306100}}},
      // A minute and 2 s a move: the increment follows every move.
      {"level 0 1 2", {{5, 1, 57000}, {1.5, 2, 57500}, {100, 3, 0}, {0, 4, 2000}}},
      // Half a second a move, in fractions.
      {"level 0 0:30 0.5", {{1.25, 1, 29250}, {1.25, 2, 28500}}},
  };
  for (const Case& c : cases) {
    Run("rejected time");
    Run(c.szLevel);
    for (const Charge& charge : c.charges) {
      ChargeEngineClock(charge.dSeconds, charge.uMovesMade);
      EXPECT_EQ(g_Options.ComputerTimeRemainingMs, charge.u64ClockAfterMs) << c.szLevel << " after move " << charge.uMovesMade;
    }
    // A new game starts from the base time again.
    ResetEngineClock();
    Run("accepted time");
  }
}

TEST_F(OwnClock, AReportedClockIsNeverCharged) {
  Run("level 0 1 2");
  Run("accepted time");
  // The interface reports the clock here, so neither the 30 s nor the 2 s increment may touch the
  // 60000 set by level.
  ChargeEngineClock(30, 1);
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, 60000u);
  // A time command sets the clock the engine then keeps.
  Run("rejected time");
  Run("time 1234");
  ChargeEngineClock(2.5, 1);
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, 11840u) << "12.34 s - 2.5 s + 2 s";
  // A fixed time per move keeps no clock.
  Run("st 5");
  // The clock still stands at 11840 from the charge above; st changes the kind of clock but not
  // the time left on it.
  const UINT64 u64Before = g_Options.ComputerTimeRemainingMs;
  ChargeEngineClock(3, 2);
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, u64Before);
  ResetEngineClock();
  // The reset goes back to the minute given by level, not to the 12.34 s given by time, even with
  // a fixed time per move in force.
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, 60000u) << "the base time of the last level";
}

}  // namespace
