// The move timer record: start time, soft and hard limits, node-check mask
// and the flags of the running search.  Any thread may set TIMER_STOP; the
// flags are changed only by atomic read-modify-write.
#pragma once

#include <atomic>

#include "chess.h"

constexpr ULONG TIMER_FIRST_ROOT_MOVE = 0x1;
constexpr ULONG TIMER_ROOT_FAIL_LOW = 0x4;
constexpr ULONG TIMER_ROOT_FAIL_HIGH = 0x8;
constexpr ULONG TIMER_MANY_FAIL_LOWS = 0x200;
constexpr ULONG TIMER_STOP = 0x400;

struct MOVE_TIMER {
  double dStartTime;
  double dEndTime;
  double dSoftTimeLimit;  // absolute time stamp; -1 = none
  double dHardTimeLimit;  // absolute time stamp; -1 = none
  ULONG uNodeCheckMask;
  std::atomic<ULONG> bvFlags;
};

// Written by the main thread when a search starts; bvFlags by any thread.
extern MOVE_TIMER g_MoveTimer;

inline void SetTimerFlag(ULONG uFlag) { g_MoveTimer.bvFlags.fetch_or(uFlag); }
inline void ClearTimerFlag(ULONG uFlag) { g_MoveTimer.bvFlags.fetch_and(~uFlag); }
inline bool IsTimerFlagSet(ULONG uFlag) { return (g_MoveTimer.bvFlags.load() & uFlag) != 0; }
