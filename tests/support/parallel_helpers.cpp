/*
 * Runs the parallel search under a chosen number of threads and split points and checks that it
 * comes to rest. HELPER_THREADS changes process-wide settings for its lifetime, so instances must
 * not overlap: the first destructor would shut the pool down under the other. PoolAtRest fails at
 * once on a busy split point but waits for the helpers, so it belongs after the end of a search.
 */
#include "support/parallel_helpers.h"

#include <chrono>
#include <thread>

#include "base/options.h"
#include "search/helpers.h"
#include "search/split.h"
#include "support/epd.h"

HELPER_THREADS::HELPER_THREADS(ULONG uThreads, ULONG uSplitPoints) {
  g_Options.uNumThreads = uThreads;
  InitializeParallelSearch();
  LimitSplitPoints(uSplitPoints);
}

HELPER_THREADS::~HELPER_THREADS() {
  ShutdownParallelSearch();
  g_Options.uNumThreads = 1;
  LimitSplitPoints(NUM_SPLIT_POINTS);
}

void ForEachSerialSetting(const std::function<void()>& check) {
  struct CASE {
    const char* szWhat;
    ULONG uThreads;
    ULONG uSplitPoints;
  } cases[] = {
      {"one thread", 1, NUM_SPLIT_POINTS},
      {"four threads, no split point", 4, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szWhat);
    HELPER_THREADS helpers(c.uThreads, c.uSplitPoints);
    // The calling thread is not a helper: four threads give three helpers and one gives none.
    ASSERT_EQ(HelperThreadCount(), c.uThreads - 1);
    check();
  }
}

::testing::AssertionResult PoolAtRest() {
  if (!AreAllSplitPointsFree()) return ::testing::AssertionFailure() << "a split point is still in use";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!AreAllHelpersIdle()) {
    if (std::chrono::steady_clock::now() > deadline) return ::testing::AssertionFailure() << "a helper does not go idle";
    std::this_thread::yield();
  }
  // Read only after the wait, since the count changes while helpers are still on their way to
  // idle.
  if (g_uIdleHelpers.load() != HelperThreadCount()) return ::testing::AssertionFailure() << "idle count wrong";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> StressPositions() {
  std::vector<std::string> fens;
  for (const char* szFile : {"wac.epd", "bk.epd", "eet.epd", "arasan.epd"}) {
    for (const std::string& sFen : ReadTestPositions(szFile)) fens.push_back(sFen);
  }
  return fens;
}
