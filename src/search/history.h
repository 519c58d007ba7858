// The history table and the cutoff statistics: move-ordering memory shared
// by every searcher thread, kept across searches and games until
// ClearDynamicMoveOrdering.
//
// Who writes what: every change to either table is made under
// g_HistoryLock (UpdateDynamicMoveOrdering, HalveHistory,
// ClearDynamicMoveOrdering).  The pickers and LateMoveReduction read the
// counters without the lock, as they must on every node; the counters are
// relaxed atomics so these reads are not data races, and a value read in
// the middle of an update only changes the order of the moves.
#pragma once

#include <atomic>
#include <cstdint>

#include "chess.h"
#include "base/platform.h"

// [moving piece code][destination square]; squares 0..119 of codes 0..13
// are the cells moves use.  Grows when a quiet move is best or refutes.
extern std::atomic<ULONG> g_HistoryTable[14][128];

// How often a move refuted when it was tried.  Both counters start at 1.
struct CUTOFF_STATS {
  std::atomic<uint16_t> uCutoffs;
  std::atomic<uint16_t> uTries;
};
// [moving side][from | to << 8]: the low 17 bits of the move word.
extern CUTOFF_STATS g_CutoffStats[2][65536];

extern SPIN_LOCK g_HistoryLock;

// A history counter reaching 2^24 (any of the top 8 bits set) makes every
// counter shrink by a factor of 16.
constexpr ULONG HISTORY_RESCALE_BITS = 0xFF000000;

// mv is a move of a position: its piece code is 2..13 and its squares are
// on the board.
inline std::atomic<ULONG>& HistoryCell(MOVE mv) { return g_HistoryTable[mv.pMoved()][mv.cTo()]; }
// The history counter of mv's piece and destination, read without the lock.
inline ULONG HistoryValue(MOVE mv) { return HistoryCell(mv).load(std::memory_order_relaxed); }
inline CUTOFF_STATS& CutoffStatsOf(MOVE mv) {
  return g_CutoffStats[(mv.uMove >> 16) & 1][mv.uMove & 0xFFFF];
}

// History to 0 and every cutoff-statistics counter to 1: at start-up and
// whenever the game is reset.
void ClearDynamicMoveOrdering();

// Divides every history counter by 2, so that the history ages before each
// thinking and pondering search.
void HalveHistory();

// The two updates of a quiet move after a node, each under the lock.
// Reward (the move was best or refuted at depth uDepth): its counter grows
// by (uDepth / 64 + 1)^2, with the rescale above; when uDepth > 192 both of
// its cutoff counters are incremented (both halved first when either is
// at 0xFFFF).  Penalty (the move was tried before the refutation and did
// not refute): its counter shrinks by uDepth / 256 + 1, stopping at 0, and
// its tries are incremented (both halved first when the tries are at 0xFFFF).
void RewardQuietMove(MOVE mv, ULONG uDepth);
void PenalizeQuietMove(MOVE mv, ULONG uDepth);
