// Helper threads for tests of the parallel search: starting and stopping
// them, the settings under which the parallel search must be the serial
// one, waiting for the helpers to go idle after a search, and positions
// for stress tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chess.h"

// Starts the helpers of uThreads searcher threads (none below two) with the
// pool offering uSplitPoints split points; the destructor ends them and
// gives the pool and the thread count their defaults back.
class HELPER_THREADS {
 public:
  explicit HELPER_THREADS(ULONG uThreads, ULONG uSplitPoints = 20);
  ~HELPER_THREADS();
  HELPER_THREADS(const HELPER_THREADS&) = delete;
  HELPER_THREADS& operator=(const HELPER_THREADS&) = delete;
};

// Runs the check once with one thread and once with four threads and no
// split point to be had (every split declined), each under a trace naming
// it: in both the parallel search is the serial search.
void ForEachSerialSetting(const std::function<void()>& check);

// Success once every helper waits for work (a helper counts itself idle
// just after it has left its split point), within a few seconds, and
// every split point is free.
::testing::AssertionResult PoolAtRest();

// The positions of the test suites in tests/data (not perft's, some of
// which end at once), for stress tests of many short searches.
std::vector<std::string> StressPositions();
