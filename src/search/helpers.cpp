// The helper threads: start-up, the idle loop, shutdown and the busy share.
#include "search/helpers.h"

#include <algorithm>
#include <chrono>

#include "base/options.h"
#include "base/panic.h"
#include "base/platform.h"
#include "base/trace.h"
#include "search/timer.h"

namespace {

HELPER_THREAD* g_pHelperThreads = nullptr;
ULONG g_uNumHelpers = 0;
// When ResetHelperStatistics last ran: time before it is not booked.
// Under the pool lock.
UINT64 g_u64StatisticsStart = 0;

// Idle passes between two clock readings of an idle helper.
constexpr ULONG IDLE_PASSES_PER_READING = 1000;

UINT64 ClockNanoseconds() {
  return static_cast<UINT64>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Adds the time from u64Since (or from the last reset, when later) to
// u64Now to *pu64Field.  Pool lock held.
void BookTime(UINT64* pu64Field, UINT64 u64Since, UINT64 u64Now) {
  const UINT64 u64From = std::max(u64Since, g_u64StatisticsStart);
  if (u64Now > u64From) *pu64Field += u64Now - u64From;
}

ULONG HelperThreadLoop(ULONG uIndex) {
  HELPER_THREAD* h = &g_pHelperThreads[uIndex];
  SEARCHER_THREAD_CONTEXT* ctx = h->pContext.get();
  // 1. The context was set up by InitializeParallelSearch.

  // 2. Each stretch of idle or busy time begins at u64Stretch.
  UINT64 u64Stretch = ClockNanoseconds();
  UINT64 u64IdleSince = u64Stretch;
  ULONG uIdlePasses = 0;
  SPIN_WAIT wait;
  for (;;) {
    INT iSplit = h->iSplitPoint.load(std::memory_order_acquire);
    if (iSplit == HELPER_LEAVE) break;
    // Joining fails when the owner has taken the helper back meanwhile.
    if (iSplit >= 0 &&
        h->iSplitPoint.compare_exchange_strong(iSplit, iSplit + HELPER_JOINED, std::memory_order_acq_rel)) {
      // 2.3.
      const UINT64 u64Start = ClockNanoseconds();
      SPLIT_POINT* s = &g_SplitPoints[iSplit];
      JoinSplitPoint(ctx, s);
      SplitWorker(ctx, s, ALL_MOVES);
      ctx->pSplitStack[0] = nullptr;
      ctx->uSplitStackDepth = 0;
      const UINT64 u64End = ClockNanoseconds();
      AcquireSpinLock(&g_SplitPoolLock);
      BookTime(&h->u64IdleTime, u64Stretch, u64Start);
      BookTime(&h->u64BusyTime, u64Start, u64End);
      h->iSplitPoint.store(HELPER_IDLE, std::memory_order_release);
      // Release: whoever sees every helper idle (WaitForIdleHelpers) sees
      // all they did in the search before, their reads of the game
      // included.
      g_uIdleHelpers.fetch_add(1, std::memory_order_release);
      ReleaseSpinLock(&g_SplitPoolLock);
      u64Stretch = u64IdleSince = u64End;
      uIdlePasses = 0;
      continue;
    }

    // 2.2.
    if (++uIdlePasses >= IDLE_PASSES_PER_READING) {
      uIdlePasses = 0;
      const UINT64 u64Now = ClockNanoseconds();
      AcquireSpinLock(&g_SplitPoolLock);
      BookTime(&h->u64IdleTime, u64Stretch, u64Now);
      ReleaseSpinLock(&g_SplitPoolLock);
      u64Stretch = u64Now;
      if (u64Now - u64IdleSince > static_cast<UINT64>(IDLE_SPIN_SECONDS * 1e9)) {
        // Long without work: no search is running.  Sleep until assigned.
        h->iSplitPoint.wait(HELPER_IDLE, std::memory_order_acquire);
        continue;
      }
    }
    wait.Pause();
  }
  // 3.
  Trace("HELPER THREAD: thread terminating.\n");
  return 0;
}

}  // namespace

void InitializeParallelSearch() {
  if (g_uNumHelpers != 0) return;
  InitializeSplitPoints();
  g_uIdleHelpers.store(0);
  const ULONG uThreads = std::min(g_Options.uNumThreads, MAX_THREADS);
  if (uThreads < 2) return;
  const ULONG uHelpers = uThreads - 1;
  g_pHelperThreads = new HELPER_THREAD[uHelpers]();
  for (ULONG i = 0; i < uHelpers; i++) {
    g_pHelperThreads[i].iSplitPoint.store(HELPER_IDLE);
    g_pHelperThreads[i].pContext = NewSearcherContext();
    // Set up here, before the thread starts, so that the main thread may
    // use the helpers' contexts (clearing their evaluation hashes, say)
    // as soon as this returns; every page is written now, so that no
    // search waits for the system to commit them.
    PrefaultSearcherContext(nullptr, g_pHelperThreads[i].pContext.get());
    g_pHelperThreads[i].pContext->uThreadNumber = i + 1;
  }
  g_uNumHelpers = uHelpers;
  g_u64StatisticsStart = ClockNanoseconds();
  for (ULONG i = 0; i < uHelpers; i++) {
    if (!SystemCreateThread(HelperThreadLoop, i, &g_pHelperThreads[i].uThreadId)) {
      PanicAt(SITE_THREAD_CREATE, nullptr, "creating a thread", i, 0);
    }
  }
  g_uIdleHelpers.store(uHelpers);
}

void ShutdownParallelSearch() {
  if (g_uNumHelpers == 0) return;
  // A search still running is stopped, and every split point drains: its
  // owner waits for all its workers, and each helper goes idle once it
  // has left its split point.
  // Helpers are assigned under the pool lock, so once they are all idle
  // with the lock held, none can be given work again: the idle count of 0
  // makes every split decline.
  SetTimerFlag(TIMER_STOP);
  SPIN_WAIT wait;
  for (;;) {
    AcquireSpinLock(&g_SplitPoolLock);
    if (AreAllHelpersIdle()) break;
    ReleaseSpinLock(&g_SplitPoolLock);
    wait.Pause();
  }
  g_uIdleHelpers.store(0);
  for (ULONG i = 0; i < g_uNumHelpers; i++) {
    g_pHelperThreads[i].iSplitPoint.store(HELPER_LEAVE, std::memory_order_release);
    g_pHelperThreads[i].iSplitPoint.notify_one();
  }
  ReleaseSpinLock(&g_SplitPoolLock);
  for (ULONG i = 0; i < g_uNumHelpers; i++) SystemJoinThread(g_pHelperThreads[i].uThreadId);
  delete[] g_pHelperThreads;
  g_pHelperThreads = nullptr;
  g_uNumHelpers = 0;
}

FLAG SetSearchThreadCount(ULONG uThreads) {
  if (uThreads < 1 || uThreads > MAX_THREADS) return FALSE;
  if (uThreads == g_uNumHelpers + 1 && g_Options.uNumThreads == uThreads) return TRUE;
  ShutdownParallelSearch();
  g_Options.uNumThreads = uThreads;
  InitializeParallelSearch();
  return TRUE;
}

ULONG HelperThreadCount() { return g_uNumHelpers; }

void ForEachHelperContext(void (*pfnVisit)(SEARCHER_THREAD_CONTEXT* ctx)) {
  WaitForIdleHelpers();
  for (ULONG i = 0; i < g_uNumHelpers; i++) pfnVisit(g_pHelperThreads[i].pContext.get());
}

bool AreAllHelpersIdle() { return g_uIdleHelpers.load(std::memory_order_acquire) == g_uNumHelpers; }

void WaitForIdleHelpers() {
  SPIN_WAIT wait;
  while (!AreAllHelpersIdle()) wait.Pause();
}

void ResetHelperStatistics() {
  AcquireSpinLock(&g_SplitPoolLock);
  for (ULONG i = 0; i < g_uNumHelpers; i++) {
    g_pHelperThreads[i].u64IdleTime = 0;
    g_pHelperThreads[i].u64BusyTime = 0;
  }
  g_u64StatisticsStart = ClockNanoseconds();
  ReleaseSpinLock(&g_SplitPoolLock);
}

double HelperBusyPercent(ULONG uIndex) {
  if (uIndex >= g_uNumHelpers) return 0;
  AcquireSpinLock(&g_SplitPoolLock);
  const double dBusy = static_cast<double>(g_pHelperThreads[uIndex].u64BusyTime);
  const double dIdle = static_cast<double>(g_pHelperThreads[uIndex].u64IdleTime);
  ReleaseSpinLock(&g_SplitPoolLock);
  return dBusy + dIdle > 0 ? dBusy / (dBusy + dIdle) * 100 : 0;
}

void AssignIdleHelpers(SPLIT_POINT* s, ULONG uIndex, ULONG uMax) {
  ULONG uAssigned = 0;
  for (ULONG i = 0; i < g_uNumHelpers && uAssigned < uMax; i++) {
    HELPER_THREAD* h = &g_pHelperThreads[i];
    if (h->iSplitPoint.load(std::memory_order_relaxed) != HELPER_IDLE) continue;
    AcquireSpinLock(&s->uLock);
    s->uWorking.fetch_add(1, std::memory_order_relaxed);
    ReleaseSpinLock(&s->uLock);
    g_uIdleHelpers.fetch_sub(1, std::memory_order_relaxed);
    h->iSplitPoint.store(static_cast<INT>(uIndex), std::memory_order_release);
    h->iSplitPoint.notify_one();
    uAssigned++;
  }
}

ULONG ReclaimUnjoinedHelpers(SPLIT_POINT* s, ULONG uIndex) {
  ULONG uTaken = 0;
  AcquireSpinLock(&g_SplitPoolLock);
  for (ULONG i = 0; i < g_uNumHelpers; i++) {
    INT iExpected = static_cast<INT>(uIndex);
    if (g_pHelperThreads[i].iSplitPoint.compare_exchange_strong(iExpected, HELPER_IDLE, std::memory_order_acq_rel)) {
      s->uWorking.fetch_sub(1, std::memory_order_acq_rel);
      g_uIdleHelpers.fetch_add(1, std::memory_order_release);
      uTaken++;
    }
  }
  ReleaseSpinLock(&g_SplitPoolLock);
  return uTaken;
}
