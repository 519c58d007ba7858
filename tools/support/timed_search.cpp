/*
 * Clears the shared state and prepares the context before the clock starts, so setup cost stays
 * out of the returned seconds.
 */
#include "support/timed_search.h"

#include <chrono>

#include "search/fixed.h"
#include "search/timer.h"

double TimedSearchFromClearedTables(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, ULONG uDepth,
                                    SCORE* piScore) {
  ClearSharedSearchTables();
  InitializeSearcherContext(&pos, ctx);
  SetUntimedSearchTimer(NODE_CHECK_MASK_NORMAL);
  // Monotonic, so a system clock adjustment during the search cannot distort the interval.
  typedef std::chrono::steady_clock CLOCK;
  const CLOCK::time_point start = CLOCK::now();
  const SCORE iScore = SearchFixedDepth(ctx, uDepth);
  if (piScore) *piScore = iScore;
  return std::chrono::duration<double>(CLOCK::now() - start).count();
}
