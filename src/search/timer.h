// The move timer record: start time, soft and hard limits, node-check mask
// and the flags of the running search.
//
// Who writes g_MoveTimer, and when: the main thread sets the times, limits
// and mask when a search starts, and the dispatcher (on the main thread,
// inside the running search) sets the limits and mask again when a ponder
// search becomes a thinking search; every searcher thread reads them at its
// limit checks, so each is a SHARED_VALUE.  Any thread may set TIMER_STOP;
// the flags change only by atomic read-modify-write, so no bit is lost.
#pragma once

#include <atomic>

#include "base/shared_value.h"
#include "chess.h"

constexpr ULONG TIMER_FIRST_ROOT_MOVE = 0x1;
constexpr ULONG TIMER_ROOT_FAIL_LOW = 0x4;
constexpr ULONG TIMER_ROOT_FAIL_HIGH = 0x8;
constexpr ULONG TIMER_MANY_FAIL_LOWS = 0x200;
constexpr ULONG TIMER_STOP = 0x400;

struct MOVE_TIMER {
  SHARED_VALUE<double> dStartTime;
  SHARED_VALUE<double> dEndTime;
  SHARED_VALUE<double> dSoftTimeLimit;  // absolute time stamp; -1 = none
  SHARED_VALUE<double> dHardTimeLimit;  // absolute time stamp; -1 = none
  SHARED_VALUE<ULONG> uNodeCheckMask;
  std::atomic<ULONG> bvFlags;
};

extern MOVE_TIMER g_MoveTimer;

inline void SetTimerFlag(ULONG uFlag) { g_MoveTimer.bvFlags.fetch_or(uFlag); }
inline void ClearTimerFlag(ULONG uFlag) { g_MoveTimer.bvFlags.fetch_and(~uFlag); }
inline bool IsTimerFlagSet(ULONG uFlag) { return (g_MoveTimer.bvFlags.load() & uFlag) != 0; }
