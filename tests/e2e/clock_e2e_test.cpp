// The clock commands on the real binary, as an interface and a person use
// them.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

TEST(Clock, InterfaceTimeControlsAndClocks) {
  EXPECT_EQ(Served("level 40 0:30 0\ntime 2950\notim -50\ntime\notim\n"
                   "level 0 2:30 1\nlevel 0 1 0.5\nst\n"),
            "etime = 0 (clock 30 and inc 0)\nbullet game\n"
            "My clock stands at 29 sec remaining.\nThe move timer is normal, 40 moves / time period.\n"
            "My opponent's clock stands at 0 sec remaining.\nThe move timer is normal, 40 moves / time period.\n"
            "etime = 2 (clock 150 and inc 1)\nbullet game\n"
            "etime = 1 (clock 60 and inc 0.5)\nbullet game\n"
            "My clock stands at 60 sec remaining.\nThe move timer is increment, additional 0.5 sec / move.\n");
}

TEST(Clock, LimitsTypedAtTheConsoleAndTheirErrors) {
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

// "?" with nothing searching on the engine's move does nothing.
TEST(Clock, MoveNowWithoutASearch) {
  EXPECT_EQ(Served("?\n"), "");
}

}  // namespace
