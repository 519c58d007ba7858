#include "search/timeplan.h"

#include <algorithm>

#include "base/options.h"

namespace {

// The reserve: a twentieth of a second for the interface and the pipe, and
// a fortieth of the clock for a machine busy with other work, at most a
// second.
constexpr UINT64 RESERVE_BASE_MS = 50;
constexpr UINT64 RESERVE_CLOCK_DIVISOR = 40;
constexpr UINT64 RESERVE_MAX_MS = 1000;

// A fixed time per move ends this much before its time, and never more
// than a tenth of it.
constexpr UINT64 FIXED_MARGIN_MAX_MS = 50;

// The moves a game without periods is expected still to last: 45 at the
// first move, two fewer every five moves, never fewer than 20.
constexpr double MOVES_LEFT_AT_START = 45;
constexpr double MOVES_LEFT_SHRINK_PER_MOVE = 0.4;
constexpr double MOVES_LEFT_MIN = 20;

// The share of the increment a move plans to use.
constexpr double INCREMENT_SHARE = 0.9;
// Within a period, the share of the period's time per move (the rest is
// the margin of the period's last move).
constexpr double PERIOD_SHARE = 0.95;
// The last moves of a period get this part of their share, and a hard
// budget of only twice the soft one.
constexpr ULONG PERIOD_END_MOVES = 5;
constexpr double PERIOD_END_SHARE = 0.75;

constexpr double HARD_FACTOR = 4;
constexpr double HARD_FACTOR_PERIOD_END = 2;
// The most of the usable clock one move may use: its soft budget in a game
// without periods, its hard budget, and both on the last move of a period.
constexpr double SOFT_SHARE_MAX = 0.25;
constexpr double HARD_SHARE_MAX = 0.6;
constexpr double LAST_MOVE_SHARE_MAX = 0.9;

UINT64 Ms(double d) { return d <= 0 ? 0 : static_cast<UINT64>(d); }

}  // namespace

UINT64 ClockReserveMs(UINT64 u64TimeLeftMs) {
  const UINT64 u64Reserve = std::min(RESERVE_MAX_MS, RESERVE_BASE_MS + u64TimeLeftMs / RESERVE_CLOCK_DIVISOR);
  return std::min(u64Reserve, u64TimeLeftMs);
}

UINT64 FixedTimeMarginMs(UINT64 u64MoveTimeMs) { return std::min(FIXED_MARGIN_MAX_MS, u64MoveTimeMs / 10); }

ULONG MovesToGoInPeriod(ULONG uMovesPerPeriod, ULONG uMoveNumber) {
  if (uMovesPerPeriod == 0) return 0;
  const ULONG uPlayed = uMoveNumber == 0 ? 0 : uMoveNumber - 1;
  return uMovesPerPeriod - uPlayed % uMovesPerPeriod;
}

TIME_PLAN PlanMoveTime(const TIME_PLAN_INPUT& in) {
  TIME_PLAN plan{FALSE, 0, 0};
  if (in.eClock == CLOCK_FIXED) {
    plan.fTimed = TRUE;
    plan.u64SoftMs = plan.u64HardMs = in.u64MoveTimeMs - FixedTimeMarginMs(in.u64MoveTimeMs);
    return plan;
  }
  if (in.eClock != CLOCK_NORMAL && in.eClock != CLOCK_INCREMENT) return plan;

  const double dUsable = static_cast<double>(in.u64TimeLeftMs - ClockReserveMs(in.u64TimeLeftMs));
  const double dIncrement = static_cast<double>(in.u64IncrementMs) * INCREMENT_SHARE;
  double dSoft, dHardFactor = HARD_FACTOR, dSoftShare = SOFT_SHARE_MAX, dHardShare = HARD_SHARE_MAX;
  if (in.uMovesToGo != 0) {
    dSoft = dUsable * PERIOD_SHARE / in.uMovesToGo + dIncrement;
    if (in.uMovesToGo <= PERIOD_END_MOVES) {
      dSoft *= PERIOD_END_SHARE;
      dHardFactor = HARD_FACTOR_PERIOD_END;
    }
    dSoftShare = dHardShare = in.uMovesToGo == 1 ? LAST_MOVE_SHARE_MAX : HARD_SHARE_MAX;
  } else {
    const double dPlayed = in.uMoveNumber == 0 ? 0 : in.uMoveNumber - 1.0;
    const double dMovesLeft = std::max(MOVES_LEFT_MIN, MOVES_LEFT_AT_START - dPlayed * MOVES_LEFT_SHRINK_PER_MOVE);
    dSoft = dUsable / dMovesLeft + dIncrement;
  }
  dSoft = std::min(dSoft, dUsable * dSoftShare);
  const double dHard = std::max(dSoft, std::min(dSoft * dHardFactor, dUsable * dHardShare));
  plan.fTimed = TRUE;
  plan.u64SoftMs = Ms(dSoft);
  plan.u64HardMs = Ms(dHard);
  return plan;
}
