// Split points of the parallel search: a node of the main search whose
// remaining moves the searcher that reached it (its owner) shares with the
// idle helper threads.  The owner publishes the node's window, its
// remaining moves in picking order and the path from its root; every
// worker (the owner and each helper) takes the moves one at a time and
// searches them in its own context.  Better scores raise the shared alpha;
// a fail high ends the split point, and every thread working below it
// abandons its work.  The owner waits until every worker has left, takes
// over the merged result and finishes the node as if it had searched the
// moves itself.
//
// Who writes what:
// - The pool (claiming and freeing a split point, assigning helpers, the
//   idle count, the final merge) is changed only under g_SplitPoolLock.
// - A claimed split point's set-up is written by its owner before any
//   helper is assigned to it, and read-only until it is freed; assigning a
//   helper publishes it (a release store of the helper's split-point index
//   that the helper reads with acquire).
// - The shared results change only under the split point's own lock, the
//   one lock taken while the pool lock is held (pool first, never the
//   reverse); no lock is held while searching.
// - uWorking and fTerminate are atomics read without the lock: every node
//   of every worker reads fTerminate, the waiting owner reads uWorking.  A
//   worker's last act at a split point is its decrement of uWorking
//   (acquire-release), after which it touches the split point no more; the
//   owner that reads the count 1 sees every worker's results.
#pragma once

#include <atomic>

#include "base/platform.h"
#include "chess.h"
#include "context.h"

constexpr ULONG NUM_SPLIT_POINTS = 20;

// The plies around a split point's node whose killers and null-move
// threats it carries to its helpers.
constexpr ULONG SPLIT_KILLER_PLIES = 3;
constexpr ULONG SPLIT_THREAT_PLIES = 3;

// Ends a split point's path; not a move (from = to = 0x88).
constexpr MOVE SPLIT_PATH_END{0x1DDD8888};

struct alignas(64) SPLIT_POINT {
  // Read at every node of every worker, written rarely: a cache line of
  // their own.  fTerminate is set when a worker fails high (the remaining
  // moves are not needed); pParent is the split point the owner was
  // working for when it opened this one (its abandonment ends this one
  // too), nullptr for the owner's outermost.
  alignas(64) std::atomic<FLAG> fTerminate;
  SPLIT_POINT* pParent;

  // 0 = free; otherwise 1 + the threads still working here (2 when the
  // owner claims it, + 1 per assigned helper, - 1 as each worker leaves;
  // 1 = all done).  Changed under the pool lock or the split point's lock.
  alignas(64) std::atomic<ULONG> uWorking;

  // --- under uLock while the split point is in use ---
  SPIN_LOCK uLock;
  ULONG uRemaining;  // moves not yet handed out
  ULONG uNext;       // index of the next move to hand out
  SCORE iAlpha;      // raised as workers find better moves
  MOVE mvBest;       // best move so far (the owner's at first)
  SCORE iBest;       // its score
  // The workers' sums of u64Nodes, u64BetaCutoffs and u64FirstMoveCutoffs.
  UINT64 u64Nodes;
  UINT64 u64BetaCutoffs;
  UINT64 u64FirstMoveCutoffs;
  MOVE PV[MAX_PLY_PER_SEARCH];  // the line from the node's move on, ended by 0

  // --- set up by the owner, read-only while in use ---
  ULONG uTotal;        // moves in mvf
  ULONG uMovesBefore;  // (list position of the first move handed out - the list's start) + 1
  ULONG uPly;          // ply of the node
  ULONG uDepth;        // remaining depth of the node (1/64 ply)
  INT iNodeExtension;  // what every move of the node is extended by
  SCORE iBeta;
  INT iPositionalMargin;
  FLAG fVerifyNullMove;
  ULONG uQsearchDepth;
  ULONG uQsearchCheckPlies;
  FLAG fStoodPat[2];
  MOVE_STACK_MOVE_VALUE_FLAGS mvf[MAX_MOVES_PER_PLY];  // the remaining moves, in the order handed out
  POSITION sRootPosition;  // ply 0 of the owner's search
  // The moves from ply 0 to the node (the null move may be among them),
  // then SPLIT_PATH_END.
  MOVE mvPath[MAX_PLY_PER_SEARCH + 1];
  // What the node's subtree reads of the plies above it beyond the moves:
  // the extensions of the path's moves, and the killers and null-move
  // threats of the plies around the node.
  INT iPathExtension[MAX_PLY_PER_SEARCH];
  MOVE mvKiller[SPLIT_KILLER_PLIES][2];
  MOVE mvEvasionKiller[SPLIT_KILLER_PLIES][2];
  MOVE mvNullThreat[SPLIT_THREAT_PLIES];
};

extern SPLIT_POINT g_SplitPoints[NUM_SPLIT_POINTS];
extern SPIN_LOCK g_SplitPoolLock;
// Split points not in use.
extern std::atomic<ULONG> g_uFreeSplitPoints;
// Helper threads waiting for a split point; read without the lock by the
// search's split test (a stale value only means a split found no helper,
// or was not tried).
extern std::atomic<ULONG> g_uIdleHelpers;

// Whether ctx works for a split point that is being abandoned: one of its
// split points, or one they were opened under, has been marked to
// terminate.  Every node tests it.
inline bool IsSplitAbandoned(const SEARCHER_THREAD_CONTEXT* ctx) {
  if (ctx->uSplitStackDepth == 0) return false;
  for (const SPLIT_POINT* s = ctx->pSplitStack[ctx->uSplitStackDepth - 1]; s != nullptr; s = s->pParent) {
    if (s->fTerminate.load(std::memory_order_acquire)) return true;
  }
  return false;
}

// Empties the pool (start-up, before any helper runs).
void InitializeSplitPoints();

// The pool offers only its first uCount split points (at most
// NUM_SPLIT_POINTS, the default).  Tests use it to make splitting
// impossible (0) or scarce; with no search running.
void LimitSplitPoints(ULONG uCount);

// Shares the rest of the node at ctx's ply with the idle helpers, from
// list position uListIndex on (the moves before it have been searched, or
// found illegal).  *piAlpha, iBeta, *piBest and *pmvBest are the node's
// window and best score and move so far, iNodeExtension and uDepth its
// node extension and depth.  Returns 0 when it declines (no split point or
// split-stack entry free, no helper idle, or more moves left than a split
// point holds): nothing has changed and the node searches on by itself.
// Otherwise 1 with *piResult: INVALID_SCORE when the search was stopping
// before any move was handed out; else the node's best score over all its
// moves, with *piAlpha, *piBest and *pmvBest updated and the node's line
// (when the best score lies inside the original window) in ctx's ply
// record.  The caller returns at once when the search is stopping.
FLAG Split(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piAlpha, SCORE iBeta, SCORE* piBest, MOVE* pmvBest, ULONG uListIndex,
           INT iNodeExtension, ULONG uDepth, SCORE* piResult);

// A helper thread that owns split point s, waiting for its workers, helps
// at a split point they opened below s rather than spin: its work is s's
// work.  (The main thread waits: it may wait for every helper to go idle
// from inside its search, so no helper may wait for it.)
// ClaimSplitPointBelow finds one (any depth below s) that still has moves
// to hand out and counts the caller in as a worker, or returns nullptr.
// HelpBelowSplitPoint then works there from the caller's context, which
// stands at s's node: it makes the moves from s's node down to t's, works
// like a helper until t has no move left to hand out (counting itself out
// of t, its last touch of t), goes back up by the moves its own ply
// records hold and gives the context back as it was for s's node (its ply
// records, killers, search state and the counts s merges; the nodes
// searched at t are counted at t).
SPLIT_POINT* ClaimSplitPointBelow(const SPLIT_POINT* s);
void HelpBelowSplitPoint(SEARCHER_THREAD_CONTEXT* ctx, SPLIT_POINT* t);

// Searches moves of s in ctx, which stands at s's node, until none is left,
// s is terminated or the search is stopping; then adds ctx's counters to
// s's and leaves it (its last touch of s).
void SplitWorker(SEARCHER_THREAD_CONTEXT* ctx, SPLIT_POINT* s);

// Sets ctx up at s's node: ctx's position becomes s's root position, the
// path is replayed (a move that cannot be made is a panic) and the node's
// moves are installed as its list, with s as ctx's only split point.
void JoinSplitPoint(SEARCHER_THREAD_CONTEXT* ctx, SPLIT_POINT* s);

// Whether every split point is free (no search is running).
bool AreAllSplitPointsFree();
