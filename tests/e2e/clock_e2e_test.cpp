// The clock commands on the real binary, as an interface and a person use
// them.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

TEST(Clock, InterfaceTimeControlsAndClocks) {
  // The base time of level is in minutes or minutes:seconds, so 0:30 is 30 seconds and 2:30 is
  // 150, while time and otim count hundredths: 2950 reads back as 29.5 seconds. A negative clock
  // becomes 0. Without an argument, time, otim and st report instead of setting. The whole output
  // is compared, so the setting forms of time and otim must print nothing.
  EXPECT_EQ(Served("level 40 0:30 0\ntime 2950\notim -50\ntime\notim\n"
                   "level 0 2:30 1\nlevel 0 1 0.5\nst\n"),
            "etime = 0 (clock 30 and inc 0)\nbullet game\n"
            "My clock stands at 29.5 sec remaining.\nThe move timer is normal, 40 moves / time period.\n"
            "My opponent's clock stands at 0 sec remaining.\nThe move timer is normal, 40 moves / time period.\n"
            "etime = 2 (clock 150 and inc 1)\nbullet game\n"
            "etime = 1 (clock 60 and inc 0.5)\nbullet game\n"
            "My clock stands at 60 sec remaining.\nThe move timer is increment, additional 0.5 sec / move.\n");
}

TEST(Clock, LimitsTypedAtTheConsoleAndTheirErrors) {
  // Fixing the move time leaves the clock at 600 seconds. A bare sd reports its limit, but a bare
  // sn removes the node limit. The level line lacks its third argument, and after both refusals
  // the last st reports the same state as the first.
  EXPECT_EQ(Served("st 1\nst\nsd 0\nsd 64\nsd 8\nsd\nsn 1000\nsn\nlevel 40 5\ntime -\nst\n"),
            "My clock stands at 600 sec remaining.\nThe move timer is fixed, 1 sec / move.\n"
            "Error (illegal depth): 0\n"
            "Error (my max depth is 63): 64\n"
            "Current maximum depth limit is 8 ply.\nThe largest depth the engine can search to is 64 ply.\n"
            "Search node limit set to 1000.\n"
            "Search nodecount limit disabled.\n"
            "Error (syntax): level\n"
            "Error (illegal time): -\n"
            "My clock stands at 600 sec remaining.\nThe move timer is fixed, 1 sec / move.\n");
}

// A time longer than a week is a mistake: refused with the command's error
// line, and the time control and clocks stay as they were.
TEST(Clock, AbsurdTimesAreRefused) {
  struct Case {
    const char* szLine;
    const char* szError;
  };
  // A week is 604800 seconds, 10080 minutes or 60480000 hundredths, and several rows exceed it by
  // the smallest step they can show. For level, the error quotes the argument at fault: the base
  // time in one row, the increment in another.
  const Case cases[] = {
      {"st 99999999999", "Error (illegal time): 99999999999\n"},
      {"st 604800.5", "Error (illegal time): 604800.5\n"},
      {"level 0 999999 0", "Error (illegal time control): 999999\n"},
      {"level 40 5 999999", "Error (illegal time control): 999999\n"},
      {"level 0 10080:00.001 0", "Error (illegal time control): 10080:00.001\n"},
      {"time 99999999999", "Error (illegal time): 99999999999\n"},
      {"otim 60480001", "Error (illegal time): 60480001\n"},
  };
  const std::string sReport =
      "My clock stands at 12.34 sec remaining.\nThe move timer is increment, additional 0.1 sec / move.\n"
      "My opponent's clock stands at 5.67 sec remaining.\nThe move timer is increment, additional 0.1 sec / move.\n";
  for (const Case& c : cases) {
    // Each case first sets a known time control and both clocks, 1234 and 567 hundredths, so the
    // closing report of 12.34 and 5.67 seconds proves that the refused line changed nothing.
    EXPECT_EQ(Served(std::string("level 0 0:10 0.1\ntime 1234\notim 567\n") + c.szLine + "\ntime\notim\n"),
              "etime = 0 (clock 10 and inc 0.1)\nbullet game\n" + std::string(c.szError) + sReport)
        << c.szLine;
  }
  // A week is still a clock.
  EXPECT_EQ(Served("st 604800\nst\nlevel 0 10080 0\ntime 60480000\ntime\n"),
            "My clock stands at 600 sec remaining.\nThe move timer is fixed, 604800 sec / move.\n"
            "etime = 10080 (clock 604800 and inc 0)\nstandard game\n"
            "My clock stands at 604800 sec remaining.\n"
            "The move timer is normal, finish entire game in allotted time.\n");
}

// "?" with nothing searching on the engine's move does nothing.
TEST(Clock, MoveNowWithoutASearch) {
  // An empty output also rules out an error line for the command.
  EXPECT_EQ(Served("?\n"), "");
}

}  // namespace
