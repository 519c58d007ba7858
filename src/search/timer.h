// The move timer: how long the running search may go on, and the one flag
// that stops it.
//
// SetMoveTimer turns the clock settings (g_Options: the time control, the
// engine's clock, the node limit) into two absolute deadlines.  The soft
// limit only stops a search that is about to start more work (its first
// root move of an iteration, no root fail low or fail high being
// resolved); the hard limit stops it at once.  The search counts its nodes
// with CountNodeAndCheckLimits, which every uNodeCheckMask + 1 nodes of a
// thread calls CheckSearchLimits: the main thread then serves waiting
// input, and any thread compares the clock and its node count with the
// limits.  Everything that ends a search sets TIMER_STOP, and every node of
// every thread returns once it sees it.
//
// Who writes g_MoveTimer, and when: the main thread sets the times, limits
// and mask when a search starts, and the dispatcher (on the main thread,
// inside the running search) sets the limits and mask again when a ponder
// search becomes a thinking search; every searcher thread reads them at its
// limit checks.  Any thread may set TIMER_STOP; the flags change only by
// atomic read-modify-write, so no bit is lost.
#pragma once

#include <atomic>

#include "base/shared_value.h"
#include "chess.h"
#include "context.h"
#include "search/split.h"

constexpr ULONG TIMER_FIRST_ROOT_MOVE = 0x1;
constexpr ULONG TIMER_ROOT_FAIL_LOW = 0x4;
constexpr ULONG TIMER_ROOT_FAIL_HIGH = 0x8;
constexpr ULONG TIMER_MANY_FAIL_LOWS = 0x200;
constexpr ULONG TIMER_STOP = 0x400;

// Nodes between two limit checks of one thread, less one.
constexpr ULONG NODE_CHECK_MASK_NORMAL = 0x7FFF;
constexpr ULONG NODE_CHECK_MASK_MEDIUM_TIME = 0xFFF;  // a hard budget below MEDIUM_TIME_MS
constexpr ULONG NODE_CHECK_MASK_SHORT_TIME = 0x3FF;   // a hard budget below SHORT_TIME_MS
constexpr ULONG NODE_CHECK_MASK_NODE_LIMIT = 0xFFF;   // the node limit is overshot by at most this
constexpr ULONG NODE_CHECK_MASK_SUITE = 0x1FFFF;      // a test-suite problem is being searched
constexpr ULONG NODE_CHECK_MASK_PONDER = 0x1FF;       // notice the opponent's move quickly
constexpr UINT64 SHORT_TIME_MS = 1000;
constexpr UINT64 MEDIUM_TIME_MS = 10000;

// Between iterations, the search under a clock (not a fixed time per move)
// ends once this share of the soft budget has passed: the best move has
// been the same for STABLE_ITERATIONS iterations or more, for fewer, or it
// changed in the last iteration (or the first has just ended).
constexpr ULONG STABLE_ITERATIONS = 4;
constexpr double ITERATION_SHARE_STABLE = 0.3;
constexpr double ITERATION_SHARE_NORMAL = 0.55;
constexpr double ITERATION_SHARE_UNSETTLED = 0.75;

// The limits are absolute time stamps in seconds (SystemTimeStamp); -1 is
// no time limit.  The main thread writes the record when a search starts,
// before helpers join it, and again when a ponder search turns into a
// thinking search, while helpers read it: the fields helpers read are
// atomics.  bvFlags is changed only by atomic read-modify-write, since
// helpers set TIMER_STOP while the main thread sets and clears other bits.
struct MOVE_TIMER {
  std::atomic<double> dStartTime;
  double dEndTime;  // when iterative deepening ended; main thread only
  // When the engine's clock started to run for this move: the start, or
  // the moment the predicted move of a ponder search arrived; the limits
  // count from it.  Main thread only.
  double dClockStart;
  // Whether iterative deepening may end between iterations by the time
  // plan (StopBetweenIterations): a move under a clock.  Main thread only.
  FLAG fStopBetweenIterations;
  std::atomic<double> dSoftTimeLimit;
  std::atomic<double> dHardTimeLimit;
  std::atomic<ULONG> uNodeCheckMask;
  std::atomic<ULONG> bvFlags;
};

extern MOVE_TIMER g_MoveTimer;

inline void SetTimerFlag(ULONG uFlag) { g_MoveTimer.bvFlags.fetch_or(uFlag); }
inline void ClearTimerFlag(ULONG uFlag) { g_MoveTimer.bvFlags.fetch_and(~uFlag); }
inline bool IsTimerFlagSet(ULONG uFlag) { return (g_MoveTimer.bvFlags.load() & uFlag) != 0; }

// Set by the test-suite runner while it searches a problem with solution or
// avoid moves; read by SetMoveTimer on the main thread.
extern FLAG g_fSuiteProblemActive;

// Sets the limits of a thinking search for the engine's move number
// uMoveNumber (the game list's number of the side to move's next move,
// starting at 1) from the time plan (search/timeplan.h).  With
// fAlreadySearching 0 the search and the engine's clock start now, or at
// the stamp given to SetMoveTimerStartStamp since the last search, and its
// flags are cleared.  With 1 (a ponder search turned into a thinking
// search) the search's start time and flags are kept, the clock starts at
// the stamp given (when the predicted move was read) or now, and the limits
// count from there: the soft budget less the time pondering spent beyond
// it, the whole hard budget.  With PostLines set it prints the limits.
void SetMoveTimer(FLAG fAlreadySearching, ULONG uMoveNumber);

// The time from which the next thinking search counts: when the engine
// read the line that started it (the dispatcher passes the stamp of every
// line it serves; 0 = when SetMoveTimer is called).  The next
// SetMoveTimer takes it, so each stamp starts one search at most; a
// re-search of the same move passes the first search's dStartTime again.
void SetMoveTimerStartStamp(double dStamp);

// Called by iterative deepening after every finished iteration with the
// number of finished iterations in a row (this one included) whose best
// move was the one now best: under a clock, stops the search (TIMER_STOP,
// with its line) when the time spent leaves no room for another iteration
// within the soft budget (IterationShare).  Returns whether it stopped.
FLAG StopBetweenIterations(ULONG uStableIterations);

// A search without a time limit (fixed depth, benchmarks, tests): starts
// now, both limits -1, the flags cleared, the node limit and input checked
// every uNodeCheckMask + 1 nodes.
void SetUntimedSearchTimer(ULONG uNodeCheckMask);

// A ponder search: an untimed search that checks every 512 nodes.
void SetPonderTimer();

// Whether the search on ctx must stop: TIMER_STOP is set, or this check set
// it, or ctx works for a split point that is being abandoned.  On the main
// thread (uThreadNumber 0) it first serves waiting input through the
// installed poll, unless the search is already stopping or the thread
// works at a split point of another thread (serving a command may wait
// for every helper to go idle, and that thread waits for this one).  Then
// the soft limit (only while TIMER_FIRST_ROOT_MOVE is set and no root fail
// low or fail high is being resolved), the hard limit and the node limit
// (compared with this thread's own count) each stop the search with their
// "--> stop searching now" line, printed once per search.
FLAG CheckSearchLimits(SEARCHER_THREAD_CONTEXT* ctx);

// Counts a node of ctx (and the deepest ply reached) and checks the limits when the low 32 bits of the
// thread's count ANDed with uNodeCheckMask are 0.  Returns whether the
// search must stop, or ctx's split point is being abandoned.
inline FLAG CountNodeAndCheckLimits(SEARCHER_THREAD_CONTEXT* ctx) {
  const UINT64 u64Nodes = ++ctx->sCounters.u64Nodes;
  ctx->sCounters.uMaxPly = ctx->uPly > ctx->sCounters.uMaxPly ? ctx->uPly : ctx->sCounters.uMaxPly;
  if ((static_cast<ULONG>(u64Nodes) & g_MoveTimer.uNodeCheckMask.load(std::memory_order_relaxed)) == 0) {
    return CheckSearchLimits(ctx);
  }
  return (IsTimerFlagSet(TIMER_STOP) || IsSplitAbandoned(ctx)) ? TRUE : FALSE;
}

// Serves the input waiting while the main thread searches (the dispatcher
// with its searching flag set); installed by the frame at start-up, since
// the search stands below the dispatcher.  nullptr: no input is served.
typedef void (*SEARCH_INPUT_POLL)();
void SetSearchInputPoll(SEARCH_INPUT_POLL pPoll);

// The clock the timer reads; nullptr restores SystemTimeStamp.  For tests.
typedef double (*TIMER_CLOCK)();
void SetTimerClock(TIMER_CLOCK pClock);
// The time stamp of that clock now: what the search's own times (its end,
// the times in its thinking lines) are measured with.
double TimerTimeStamp();
