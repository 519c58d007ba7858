// Operating-system services: time stamps, zero-filled memory, threads with a
// registry, counting semaphores by index, spin locks, file queries and the
// small text formatters of the output code.  Built on POSIX threads and the
// C++ standard library.
#pragma once

#include <atomic>
#include <cstddef>

#include "base/text.h"
#include "chess.h"

FLAG SystemDependentInitialization();

// Seconds since an arbitrary origin, from a monotonic high-resolution clock.
// Before SystemDependentInitialization it reports the error and returns 0.
double SystemTimeStamp();

// Zero-filled memory; a failure is a panic, so callers never see nullptr.
void* SystemAllocMemory(size_t uBytes);
void SystemFreeMemory(void* pMemory);
// Zero-filled memory for large records (the searcher contexts): whole pages
// from the system, each committed only when first touched, so the parts of
// a record that are never used cost no memory.  A failure is a panic, as
// for SystemAllocMemory; the Try form gives nullptr instead.
// SystemFreePages takes the size that was asked for.
void* SystemAllocPages(size_t uBytes);
void* SystemTryAllocPages(size_t uBytes);
void SystemFreePages(void* pMemory, size_t uBytes);

// Zero-fills a block.  The whole pages of a large block are handed back to
// the system instead of being written, so they read as zero and cost
// nothing until they are written again; only the partial pages at the ends
// are written.  For the engine's own writable memory that does not hold
// initialised static data: heap blocks and zero-initialised globals.
void SystemZeroMemory(void* pMemory, size_t uBytes);
// A heap copy of the text, released with SystemFreeMemory; nullptr stays nullptr.
char* SystemCopyText(const char* szText);

// Threads.  Every thread gets a stack of SYSTEM_THREAD_STACK_BYTES: enough
// for the deepest search recursion (64 plies plus quiescence) on a helper,
// with room for the sanitizer builds.  It is address space reserved, not
// memory used: pages are committed as the stack grows, so the input thread,
// which needs a few pages, costs no more than it uses.
constexpr size_t SYSTEM_THREAD_STACK_BYTES = 8u << 20;
// A started thread is listed until it is joined; whoever started it joins it
// before releasing anything the thread works on.
typedef ULONG (*THREAD_ENTRYPOINT)(ULONG uParam);
FLAG SystemCreateThread(THREAD_ENTRYPOINT pEntry, ULONG uParam, ULONG* puThreadId);
// Waits for the thread to end and takes it off the list.  0 for an id that
// is not listed.
FLAG SystemJoinThread(ULONG uThreadId);
ULONG SystemThreadCount();  // threads started through the registry and not yet joined

// Counting semaphores, named by a slot index 0..7; -1 means none.
constexpr int SYSTEM_SEMAPHORE_SLOTS = 8;
int SystemCreateSemaphore(ULONG uCount);
FLAG SystemDeleteSemaphore(int iIndex);
void SystemReleaseSemaphore(int iIndex);
void SystemWaitForSemaphore(int iIndex);

// One pass of a busy wait: a pause that tells the processor the thread is
// spinning, and every SPIN_YIELD_PASSES passes a yield of the time slice,
// so that a waiter never keeps the thread it waits for off its core when
// there are more threads than cores (or under ThreadSanitizer).
constexpr ULONG SPIN_YIELD_PASSES = 64;
inline void SystemSpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}
void SystemYieldThread();
struct SPIN_WAIT {
  ULONG uPasses = 0;
  void Pause() {
    if (++uPasses % SPIN_YIELD_PASSES == 0) {
      SystemYieldThread();
    } else {
      SystemSpinPause();
    }
  }
};

// Spin locks: 0 free, 1 held; full-barrier compare-and-swap, no back-off.
// A waiter reads the word until it looks free before it tries again, and
// spins as SPIN_WAIT does.  AcquireSpinLock returns the failed attempts.
typedef std::atomic<ULONG> SPIN_LOCK;
ULONG AcquireSpinLock(SPIN_LOCK* pLock);
void ReleaseSpinLock(SPIN_LOCK* pLock);

FLAG SystemDoesFileExist(const char* szFileName);
// 1 when the name is a directory (or a link to one) that can be read.
FLAG SystemIsDirectory(const char* szName);

// The machine's physical memory in bytes; 0 when the system does not say.
UINT64 SystemPhysicalMemoryBytes();

// From now on the interrupt signal (SIGINT) is ignored: a chess interface
// may send it while the engine thinks, to engines that poll input badly.
void SystemIgnoreInterruptSignal();

// Formatters.  Each returns its text by value (see FIXED_TEXT).
typedef FIXED_TEXT<32> TIME_TEXT;
typedef FIXED_TEXT<16> SCORE_TEXT;
TIME_TEXT TimeToText(double dSeconds);  // "mm:ss.mmm", or "h:mm:ss.mmm" from one hour on
SCORE_TEXT ScoreToText(SCORE iScore);   // "+1.50", "-MATE3", "+MATE"
TIME_TEXT DateText();                   // UTC date, "2026.01.19"
TIME_TEXT TimeOfDayText();              // UTC time, "9:05:07"
