// The helper threads of the parallel search: uNumThreads - 1 of them (at
// most 63), started at start-up, each with a searcher context of its own.
// A helper never starts a search: it waits until an owner assigns it to a
// split point (split.h), searches moves there, and waits again.  An idle
// helper spins, pausing and yielding; after IDLE_SPIN_SECONDS without work
// it sleeps until it is assigned, so an engine that waits for a command
// costs no processor time.
//
// Who writes what: the helper records, their number and the statistics
// are changed under g_SplitPoolLock (the records themselves only by start-up
// and shutdown, on the main thread with no search running).  A helper's
// iSplitPoint is written under the pool lock by an owner assigning the
// helper (a release store that publishes the split point's set-up) or
// taking it back before it has joined, and by the helper itself when it is
// done; the helper reads it without the lock and joins with a
// compare-and-swap, which settles a race with a taking back.
#pragma once

#include <atomic>

#include "chess.h"
#include "context.h"
#include "search/split.h"

// iSplitPoint of a helper waiting for work, and of one told to end.  An
// owner assigns a helper by storing the split point's index; the helper
// joins by adding HELPER_JOINED to it (a compare-and-swap), and an owner
// that has run out of moves takes back a helper that has not joined yet
// (the reverse compare-and-swap), so that it never waits for a helper the
// system has not yet given a processor.
constexpr INT HELPER_IDLE = -1;
constexpr INT HELPER_LEAVE = -2;
constexpr INT HELPER_JOINED = 0x100;

constexpr double IDLE_SPIN_SECONDS = 0.01;

struct HELPER_THREAD {
  ULONG uThreadId;                 // the platform layer's id, for joining
  std::atomic<INT> iSplitPoint;    // HELPER_IDLE, HELPER_LEAVE or the index of the split point to join
  SEARCHER_CONTEXT_PTR pContext;   // made at start-up, initialised by the helper
  UINT64 u64IdleTime;              // nanoseconds waiting, since the last ResetHelperStatistics
  UINT64 u64BusyTime;              // nanoseconds working at split points
};

// Starts uNumThreads - 1 helper threads (none when it is below 2) with
// every split point free.  A thread that cannot be created is a panic.
// Main thread, no helpers running.
void InitializeParallelSearch();

// Ends the helpers and frees their contexts.  A search that is still
// running is stopped first and every helper is let go idle (so every split
// point drains); then each helper is told to end and joined.  Main thread;
// nothing when there are no helpers.
void ShutdownParallelSearch();

// Changes the number of search threads, the main thread included, to
// uThreads (1..MAX_THREADS) between searches: the helpers in use are
// stopped and joined (ShutdownParallelSearch) and uThreads - 1 new ones
// start with fresh contexts; g_Options.uNumThreads is set.  The same count
// changes nothing.  A count outside the range is refused (0) and changes
// nothing.  Main thread, no search running.
FLAG SetSearchThreadCount(ULONG uThreads);

// The number of helper threads (0 without helpers).
ULONG HelperThreadCount();
// Calls pfnVisit with each helper's context.  Main thread, no search
// running: every helper waits for work and touches none of its context.
void ForEachHelperContext(void (*pfnVisit)(SEARCHER_THREAD_CONTEXT* ctx));
// Whether every helper waits for work.
bool AreAllHelpersIdle();
// Waits until every helper waits for work.  Only while the search is
// stopping (or none runs): the helpers see the stop at their next node and
// leave.  Safe from inside the main thread's search, which holds no lock
// there and which no helper waits for.
void WaitForIdleHelpers();

// Zeroes every helper's busy and idle time (at the start of each thinking
// and pondering search); time before this call is not counted afterwards.
void ResetHelperStatistics();
// The share of helper uIndex's time since then spent working, in percent
// (0 when nothing is counted yet).
double HelperBusyPercent(ULONG uIndex);

// Assigns at most uMax idle helpers to split point s (index uIndex): each
// one adds itself to s's working count and leaves the idle count.  Called
// by Split with the pool lock held.
void AssignIdleHelpers(SPLIT_POINT* s, ULONG uIndex, ULONG uMax);
// Takes back the helpers assigned to s (index uIndex) that have not joined
// it yet: they are idle again and s's working count drops by one for
// each.  Called by s's owner once s has no move left to hand out.
// Returns how many it took back.
ULONG ReclaimUnjoinedHelpers(SPLIT_POINT* s, ULONG uIndex);
