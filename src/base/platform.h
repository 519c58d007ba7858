// Operating-system services: time stamps, zero-filled memory, threads with a
// registry, counting semaphores by index, spin locks, file queries and the
// small text formatters of the output code.  Built on POSIX threads and the
// C++ standard library.
#pragma once

#include <atomic>
#include <cstddef>

#include "chess.h"

FLAG SystemDependentInitialization();

// Seconds since an arbitrary origin, from a monotonic high-resolution clock.
// Before SystemDependentInitialization it reports the error and returns 0.
double SystemTimeStamp();

// Zero-filled memory; a failure is a panic, so callers never see nullptr.
void* SystemAllocMemory(size_t uBytes);
void SystemFreeMemory(void* pMemory);
// Large zero-filled blocks (a searcher context) straight from the system:
// their pages are provided only as they are first written and go back to
// the system when the block is released.  SystemAllocLargeMemory panics on
// failure like SystemAllocMemory; the Try form gives nullptr instead.  A
// block is released with SystemFreeLargeMemory and its size.
void* SystemAllocLargeMemory(size_t uBytes);
void* SystemTryAllocLargeMemory(size_t uBytes);
void SystemFreeLargeMemory(void* pMemory, size_t uBytes);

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
typedef ULONG (*THREAD_ENTRYPOINT)(ULONG uParam);
FLAG SystemCreateThread(THREAD_ENTRYPOINT pEntry, ULONG uParam, ULONG* puThreadId);
ULONG SystemThreadCount();  // threads started through the registry and still listed

// Counting semaphores, named by a slot index 0..7; -1 means none.
constexpr int SYSTEM_SEMAPHORE_SLOTS = 8;
int SystemCreateSemaphore(ULONG uCount);
FLAG SystemDeleteSemaphore(int iIndex);
void SystemReleaseSemaphore(int iIndex);
void SystemWaitForSemaphore(int iIndex);

// Spin locks: 0 free, 1 held; full-barrier compare-and-swap, no back-off.
typedef std::atomic<ULONG> SPIN_LOCK;
ULONG AcquireSpinLock(SPIN_LOCK* pLock);
void ReleaseSpinLock(SPIN_LOCK* pLock);

FLAG SystemDoesFileExist(const char* szFileName);

// From now on the interrupt signal (SIGINT) is ignored: a chess interface
// may send it while the engine thinks, to engines that poll input badly.
void SystemIgnoreInterruptSignal();

// Formatters; each returns a static text valid until its next call.
const char* TimeToText(double dSeconds);
const char* ScoreToText(SCORE iScore);
const char* DateText();
const char* TimeOfDayText();
