/*
 * Implements the engine's system layer on POSIX calls. Threads and semaphores meet in one
 * registry, whose lock is released before a caller waits on a semaphore or joins a thread.
 * Starting a thread links a record that joining later unlinks and frees.
 * SystemDependentInitialization has to run first, because it picks the clock SystemTimeStamp reads
 * and empties the semaphore slots. The allocators panic on failure, except SystemTryAllocPages,
 * which returns nullptr.
 */
#include "base/platform.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "base/panic.h"
#include "base/trace.h"

namespace {

// 0 before start-up, 1 once the monotonic clock is known to work.
std::atomic<int> g_iTimerKind{0};

// A node of the registry's doubly linked list. SystemCreateThread allocates it and
// SystemJoinThread frees it, so it outlives the thread's own run.
struct THREAD_RECORD {
  THREAD_RECORD* pPrev;
  THREAD_RECORD* pNext;
  ULONG uThreadId;
  THREAD_ENTRYPOINT pEntry;
  ULONG uParam;
  pthread_t hThread;
};

// A counting semaphore with a maximum count: releasing a full one is a
// no-op, as it is for the system semaphores this layer stands in for.
struct COUNTING_SEMAPHORE {
  // Guards uCount; the registry lock covers only the slot that points here.
  std::mutex lock;
  std::condition_variable signal;
  ULONG uCount;
  ULONG uMaximum;
};

// The thread registry and the semaphore table, under one lock: the only
// lock of this layer that blocks, never held while a thread waits on a
// semaphore or is joined.  The registry is made on first use and never
// destroyed, so a thread still running while the process ends (an input
// thread blocked in a console read) never meets a destroyed table.
struct REGISTRY {
  std::mutex lock;
  THREAD_RECORD* pThreadList = nullptr;
  // Ids start at 1, so the 0 that SystemCreateThread stores on failure never names the first
  // thread.
  ULONG uNextThreadId = 1;
  // Shared ownership lets a thread go on using a semaphore whose slot has been cleared meanwhile.
  std::shared_ptr<COUNTING_SEMAPHORE> rgSemaphore[SYSTEM_SEMAPHORE_SLOTS];
};

REGISTRY& Registry() {
  static REGISTRY* const s_pRegistry = new REGISTRY();
  return *s_pRegistry;
}

// Copies the pointer under the registry lock and lets go of the lock on return, so the caller can
// block on the semaphore without stalling the registry. An index out of range or an empty slot
// gives nullptr.
std::shared_ptr<COUNTING_SEMAPHORE> LookupSemaphore(int iIndex) {
  if (iIndex < 0 || iIndex >= SYSTEM_SEMAPHORE_SLOTS) return nullptr;
  std::lock_guard<std::mutex> guard(Registry().lock);
  return Registry().rgSemaphore[iIndex];
}

void* ThreadStart(void* pArgument) {
  THREAD_RECORD* pRecord = static_cast<THREAD_RECORD*>(pArgument);
  // Run only once the creator has finished and linked the record.
  { std::lock_guard<std::mutex> guard(Registry().lock); }
  // pRecord stays valid here because only SystemJoinThread frees a linked record, and it waits for
  // this thread to end first.
  ULONG uResult = pRecord->pEntry(pRecord->uParam);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(uResult));
}

}  // namespace

FLAG SystemDependentInitialization() {
  {
    // Semaphore indexes handed out before this call no longer name anything afterwards.
    std::lock_guard<std::mutex> guard(Registry().lock);
    for (auto& slot : Registry().rgSemaphore) slot.reset();
  }
  // Scheduling-priority and memory-lock privileges and the keep-awake
  // request have no counterpart here; they are silently skipped.
  timespec ts;
  // Kind 2 means the monotonic clock failed, and SystemTimeStamp then falls back to time(), which
  // counts whole seconds.
  g_iTimerKind = (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) ? 1 : 2;
  return TRUE;
}

double SystemTimeStamp() {
  int iKind = g_iTimerKind.load(std::memory_order_relaxed);
  if (iKind == 0) {
    TraceError(
        "SystemTimeStamp: You have to call SystemDependentInitialization before you can call "
        "this code.\n");
    return 0.0;
  }
  if (iKind == 1) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
  return static_cast<double>(time(nullptr));
}

void* SystemAllocMemory(size_t uBytes) {
  // calloc may return nullptr for a size of zero, which would look like a failure below, so at
  // least one byte is requested.
  void* pMemory = calloc(1, uBytes ? uBytes : 1);
  if (pMemory == nullptr) {
    PanicAt(SITE_HEAP_ALLOC, nullptr, "HeapAlloc", errno, uBytes);
  }
  return pMemory;
}

// free() reports no failure, so a failed release cannot be detected here.
void SystemFreeMemory(void* pMemory) { free(pMemory); }

void* SystemTryAllocPages(size_t uBytes) {
  // mmap rejects a length of zero, hence the minimum of one byte; SystemFreePages applies the same
  // rule so that both sizes agree.
  void* pMemory = mmap(nullptr, uBytes ? uBytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pMemory == MAP_FAILED ? nullptr : pMemory;
}

void* SystemAllocPages(size_t uBytes) {
  void* pMemory = SystemTryAllocPages(uBytes);
  if (pMemory == nullptr) {
    PanicAt(SITE_HEAP_ALLOC, nullptr, "HeapAlloc", errno, uBytes);
  }
  return pMemory;
}

void SystemFreePages(void* pMemory, size_t uBytes) {
  if (pMemory == nullptr) return;
  if (munmap(pMemory, uBytes ? uBytes : 1) != 0) {
    PanicAt(SITE_HEAP_FREE, nullptr, "HeapFree", errno, pMemory);
  }
}

// Splits a large block into a partial page at each end, which is written, and the whole pages
// between, which are given back. With 4096-byte pages, a block at 0x10100 of 0x100000 bytes gives
// uBegin 0x11000 and uEnd 0x110000, so 0xF00 bytes are written at the front and 0x100 at the back.
// If madvise fails, the whole block is written instead.
void SystemZeroMemory(void* pMemory, size_t uBytes) {
  // Below this size writing the block is as cheap as asking the system.
  constexpr size_t LARGE_BLOCK_BYTES = size_t{1} << 20;
  char* pStart = static_cast<char*>(pMemory);
  if (uBytes >= LARGE_BLOCK_BYTES) {
    const uintptr_t uPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds the start up and the end down, so that no page shared with neighbouring data is
    // discarded. The masks rely on the page size being a power of two.
    const uintptr_t uBegin = (reinterpret_cast<uintptr_t>(pStart) + uPage - 1) & ~(uPage - 1);
    const uintptr_t uEnd = (reinterpret_cast<uintptr_t>(pStart) + uBytes) & ~(uPage - 1);
    // Private anonymous pages read as zero after MADV_DONTNEED.
    if (uEnd > uBegin && madvise(reinterpret_cast<void*>(uBegin), uEnd - uBegin, MADV_DONTNEED) == 0) {
      char* pBegin = reinterpret_cast<char*>(uBegin);
      char* pEnd = reinterpret_cast<char*>(uEnd);
      memset(pStart, 0, static_cast<size_t>(pBegin - pStart));
      memset(pEnd, 0, static_cast<size_t>(pStart + uBytes - pEnd));
      return;
    }
  }
  memset(pStart, 0, uBytes);
}

char* SystemCopyText(const char* szText) {
  if (szText == nullptr) return nullptr;
  const size_t uLength = strlen(szText);
  char* szCopy = static_cast<char*>(SystemAllocMemory(uLength + 1));
  // The terminator needs no copying, because the allocation is zero-filled and one byte longer
  // than the text.
  memcpy(szCopy, szText, uLength);
  return szCopy;
}

FLAG SystemCreateThread(THREAD_ENTRYPOINT pEntry, ULONG uParam, ULONG* puThreadId) {
  if (puThreadId) *puThreadId = 0;
  THREAD_RECORD* pRecord = static_cast<THREAD_RECORD*>(calloc(1, sizeof(THREAD_RECORD)));
  if (pRecord == nullptr) return FALSE;

  REGISTRY& registry = Registry();
  // Held across pthread_create: the new thread takes this lock first in ThreadStart, so it cannot
  // run its entry point before hThread, the id and the links are set.
  std::lock_guard<std::mutex> guard(registry.lock);
  pRecord->pEntry = pEntry;
  pRecord->uParam = uParam;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, SYSTEM_THREAD_STACK_BYTES);
  int iError = pthread_create(&pRecord->hThread, &attr, ThreadStart, pRecord);
  pthread_attr_destroy(&attr);
  if (iError != 0) {
    // No thread was started, so nothing else refers to the record and it can be freed at once.
    free(pRecord);
    return FALSE;
  }
  pRecord->uThreadId = registry.uNextThreadId++;
  // Inserts at the head; pPrev is already null from calloc.
  pRecord->pNext = registry.pThreadList;
  if (registry.pThreadList) registry.pThreadList->pPrev = pRecord;
  registry.pThreadList = pRecord;
  if (puThreadId) *puThreadId = pRecord->uThreadId;
  return TRUE;
}

FLAG SystemJoinThread(ULONG uThreadId) {
  REGISTRY& registry = Registry();
  THREAD_RECORD* pRecord = nullptr;
  {
    // Finding and unlinking happen under one lock, so of two callers with the same id only one
    // gets the record and the other returns FALSE.
    std::lock_guard<std::mutex> guard(registry.lock);
    for (pRecord = registry.pThreadList; pRecord && pRecord->uThreadId != uThreadId;) pRecord = pRecord->pNext;
    if (pRecord == nullptr) return FALSE;
    if (pRecord->pPrev) pRecord->pPrev->pNext = pRecord->pNext;
    if (pRecord->pNext) pRecord->pNext->pPrev = pRecord->pPrev;
    if (registry.pThreadList == pRecord) registry.pThreadList = pRecord->pNext;
  }
  // Joined outside the lock, since the ending thread may itself need the registry, for instance to
  // look up a semaphore. The thread's result is dropped.
  pthread_join(pRecord->hThread, nullptr);
  free(pRecord);
  return TRUE;
}

ULONG SystemThreadCount() {
  std::lock_guard<std::mutex> guard(Registry().lock);
  ULONG uCount = 0;
  for (THREAD_RECORD* p = Registry().pThreadList; p; p = p->pNext) uCount++;
  return uCount;
}

// Takes the lowest empty slot and returns its index, or -1 when the table is full. The semaphore
// starts full, as uCount is also its maximum.
int SystemCreateSemaphore(ULONG uCount) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  for (int i = 0; i < SYSTEM_SEMAPHORE_SLOTS; i++) {
    if (!Registry().rgSemaphore[i]) {
      auto pSemaphore = std::make_shared<COUNTING_SEMAPHORE>();
      pSemaphore->uCount = uCount;
      pSemaphore->uMaximum = uCount;
      Registry().rgSemaphore[i] = pSemaphore;
      return i;
    }
  }
  return -1;
}

FLAG SystemDeleteSemaphore(int iIndex) {
  if (iIndex < 0 || iIndex >= SYSTEM_SEMAPHORE_SLOTS) return FALSE;
  std::lock_guard<std::mutex> guard(Registry().lock);
  if (!Registry().rgSemaphore[iIndex]) return FALSE;
  // Drops only the table's reference; a thread inside a wait or release holds its own until it
  // returns.
  Registry().rgSemaphore[iIndex].reset();
  return TRUE;
}

void SystemReleaseSemaphore(int iIndex) {
  auto pSemaphore = LookupSemaphore(iIndex);
  if (!pSemaphore) return;
  {
    std::lock_guard<std::mutex> guard(pSemaphore->lock);
    if (pSemaphore->uCount >= pSemaphore->uMaximum) return;
    pSemaphore->uCount++;
  }
  // One unit was added, so waking one waiter is enough. Notifying after the unlock spares that
  // waiter from blocking on the lock at once, and pSemaphore keeps the object alive meanwhile.
  pSemaphore->signal.notify_one();
}

// Returns at once, without taking a unit, when the index names no semaphore.
void SystemWaitForSemaphore(int iIndex) {
  auto pSemaphore = LookupSemaphore(iIndex);
  if (!pSemaphore) return;
  std::unique_lock<std::mutex> guard(pSemaphore->lock);
  // The condition is checked again after each wake-up, so a spurious one, or a unit already taken
  // by another thread, just resumes the wait.
  pSemaphore->signal.wait(guard, [&] { return pSemaphore->uCount > 0; });
  pSemaphore->uCount--;
}

void SystemYieldThread() { sched_yield(); }

ULONG AcquireSpinLock(SPIN_LOCK* pLock) {
  ULONG uFailures = 0;
  SPIN_WAIT wait;
  for (;;) {
    // Set afresh on each attempt, because a failed compare_exchange_strong overwrites it with the
    // value it found.
    ULONG uExpected = 0;
    if (pLock->compare_exchange_strong(uExpected, 1, std::memory_order_seq_cst)) return uFailures;
    uFailures++;
    while (pLock->load(std::memory_order_relaxed) != 0) wait.Pause();
  }
}

void ReleaseSpinLock(SPIN_LOCK* pLock) {
  // Only a held lock changes, from 1 to 0; releasing a free one leaves it at 0.
  ULONG uExpected = 1;
  pLock->compare_exchange_strong(uExpected, 0, std::memory_order_seq_cst);
}

FLAG SystemDoesFileExist(const char* szFileName) {
  struct stat st;
  if (stat(szFileName, &st) == 0) return TRUE;
  // Only a missing name or path component counts as absent. Other errors, such as a directory that
  // may not be searched, report the file as existing.
  return (errno == ENOENT || errno == ENOTDIR) ? FALSE : TRUE;
}

FLAG SystemIsDirectory(const char* szName) {
  struct stat st;
  // stat follows links. Reading is needed to list the directory and execute permission to reach
  // its entries.
  return (stat(szName, &st) == 0 && S_ISDIR(st.st_mode) && access(szName, R_OK | X_OK) == 0) ? TRUE : FALSE;
}

UINT64 SystemPhysicalMemoryBytes() {
  const long iPages = sysconf(_SC_PHYS_PAGES);
  const long iPageBytes = sysconf(_SC_PAGESIZE);
  if (iPages <= 0 || iPageBytes <= 0) return 0;
  // Both factors are widened before multiplying, so the product is formed in 64 bits even where
  // long is narrower.
  return static_cast<UINT64>(iPages) * static_cast<UINT64>(iPageBytes);
}

// Splits the time into whole units: 3725.5 seconds becomes 1 hour, 2 minutes, 5 seconds and 500
// milliseconds, shown as " 1:02:05.500" with the hour padded to two places.
TIME_TEXT TimeToText(double dSeconds) {
  TIME_TEXT text;
  // Written as a negated comparison so that NaN, like a negative time, becomes 0. The cap on the
  // next line keeps the conversion to an integer within 32 bits.
  if (!(dSeconds >= 0)) dSeconds = 0;
  if (dSeconds > 4.0e9) dSeconds = 4.0e9;
  ULONG uSeconds = static_cast<ULONG>(dSeconds);
  // A time made from whole milliseconds (7.101 is 7.10099... in binary)
  // shows its own milliseconds.
  ULONG uMillis = static_cast<ULONG>((dSeconds - uSeconds) * 1000.0 + 1e-6);
  // The small addition can lift a fraction just below one second to 1000, which would need a
  // fourth digit.
  if (uMillis > 999) uMillis = 999;
  ULONG uHours = uSeconds / 3600;
  ULONG uMinutes = (uSeconds % 3600) / 60;
  ULONG uSecs = uSeconds % 60;
  if (uHours == 0) {
    snprintf(text.sz, sizeof(text.sz), "%02u:%02u.%03u", uMinutes, uSecs, uMillis);
  } else {
    snprintf(text.sz, sizeof(text.sz), "%2u:%02u:%02u.%03u", uHours, uMinutes, uSecs, uMillis);
  }
  return text;
}

// Scores within NMATE print as hundredths, so -150 gives "-1.50" and 5 gives "+0.05". Beyond it,
// half the distance to INFINITY_SCORE is the number of moves to mate: a distance of 5 gives 5 / 2
// = 2, or "+MATE2".
SCORE_TEXT ScoreToText(SCORE iScore) {
  SCORE_TEXT text;
  if (iScore >= -NMATE && iScore <= NMATE) {
    ULONG uAbs = static_cast<ULONG>(iScore < 0 ? -iScore : iScore);
    snprintf(text.sz, sizeof(text.sz), "%c%u.%02u", iScore >= 0 ? '+' : '-', uAbs / 100,
             uAbs % 100);
  } else if (iScore > NMATE) {
    // Signed arithmetic: a score beyond 32767 (a stopped search's 32768)
    // truncates to 0 moves rather than wrapping.
    const INT iMoves = (INFINITY_SCORE - iScore) / 2;
    if (iMoves > 0) {
      snprintf(text.sz, sizeof(text.sz), "+MATE%d", iMoves);
    } else {
      snprintf(text.sz, sizeof(text.sz), "+MATE");
      Trace("computer mates\n");
    }
  } else {
    // Scores below -32767 cannot come from the search; clamp rather than
    // print a negative count.
    INT iMoves = (iScore + INFINITY_SCORE) / 2;
    if (iMoves > 0) {
      snprintf(text.sz, sizeof(text.sz), "-MATE%d", iMoves);
    } else {
      snprintf(text.sz, sizeof(text.sz), "-MATE");
      Trace("computer mates\n");
    }
  }
  return text;
}

namespace {
// gmtime_r fills the caller's record, so threads formatting times together share no static buffer.
tm UtcNow() {
  time_t now = time(nullptr);
  tm parts;
  gmtime_r(&now, &parts);
  return parts;
}
}  // namespace

TIME_TEXT DateText() {
  TIME_TEXT text;
  tm parts = UtcNow();
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  snprintf(text.sz, sizeof(text.sz), "%u.%02u.%02u", static_cast<unsigned>(parts.tm_year + 1900),
           static_cast<unsigned>(parts.tm_mon + 1), static_cast<unsigned>(parts.tm_mday));
  return text;
}

TIME_TEXT TimeOfDayText() {
  TIME_TEXT text;
  tm parts = UtcNow();
  snprintf(text.sz, sizeof(text.sz), "%u:%02u:%02u", static_cast<unsigned>(parts.tm_hour),
           static_cast<unsigned>(parts.tm_min), static_cast<unsigned>(parts.tm_sec));
  return text;
}

void SystemIgnoreInterruptSignal() { signal(SIGINT, SIG_IGN); }
