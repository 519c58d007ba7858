// The time plan: how long one move may think under a clock, as a pure
// function of the clock, so that every protocol plans the same way.  The
// move timer turns its result into the deadlines of a search.
//
// Under a clock (CLOCK_NORMAL or CLOCK_INCREMENT; both count the increment
// they are given) the soft budget is what the move may use in the normal
// case: the usable clock, shared over the moves still to play, plus most
// of the increment.  The usable clock is the time left less a reserve for
// the interface's latency and a busy machine, which no limit ever touches.
// The moves still to play are those of the period when the clock gets new
// time after a number of moves (the last few of a period get three
// quarters of their share), otherwise an estimate that shrinks as the game
// goes on.  The hard budget, a few times the soft one, is for a root that
// has not settled (a fail low or high being resolved); both stay within a
// share of the usable clock.
//
// CLOCK_FIXED spends the move time less a small latency margin, both
// budgets alike; CLOCK_NONE has no budget.
#pragma once

#include "chess.h"

struct TIME_PLAN_INPUT {
  ULONG eClock;            // CLOCK_NORMAL, CLOCK_FIXED, CLOCK_INCREMENT or CLOCK_NONE
  UINT64 u64TimeLeftMs;    // the engine's clock
  UINT64 u64IncrementMs;   // added to the clock after each move
  ULONG uMovesToGo;        // moves until the clock gets new time; 0: never (the whole game)
  ULONG uMoveNumber;       // the engine's move number in the game, from 1
  UINT64 u64MoveTimeMs;    // CLOCK_FIXED: the time of every move
};

struct TIME_PLAN {
  FLAG fTimed;        // FALSE: no time limit (both budgets 0)
  UINT64 u64SoftMs;   // the move's budget
  UINT64 u64HardMs;   // at least the soft budget
};

TIME_PLAN PlanMoveTime(const TIME_PLAN_INPUT& in);

// The moves until the end of the period of uMovesPerPeriod moves in which
// the engine's move uMoveNumber (from 1) falls, this one included; 0 when
// uMovesPerPeriod is 0 (the whole game in one period).
ULONG MovesToGoInPeriod(ULONG uMovesPerPeriod, ULONG uMoveNumber);

// The reserve the plan keeps off a clock of u64TimeLeftMs (never more than
// the clock itself).
UINT64 ClockReserveMs(UINT64 u64TimeLeftMs);

// The margin a fixed time per move of u64MoveTimeMs ends before its time.
UINT64 FixedTimeMarginMs(UINT64 u64MoveTimeMs);
