// The history table and the cutoff statistics: move-ordering memory shared
// by every searcher thread, kept across searches and games until
// ClearDynamicMoveOrdering.
//
// Who writes what: every searcher thread updates both tables after its
// nodes (UpdateDynamicMoveOrdering), and the pickers and LateMoveReduction
// read them on every node, all without a lock.  The counters are relaxed
// atomics, so none of this is a data race; an update is a load and a store,
// not a read-modify-write, and two threads updating one counter at once may
// lose one of the two changes (or a rescale may meet an update), which only
// changes the order of later moves, never the correctness of the search.
// With one thread every update lands, in order.  HalveHistory and
// ClearDynamicMoveOrdering run between searches.
#pragma once

#include <atomic>
#include <cstdint>

#include "chess.h"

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

// A history counter reaching 2^24 (any of the top 8 bits set) makes every
// counter shrink by a factor of 16.
constexpr ULONG HISTORY_RESCALE_BITS = 0xFF000000;

// mv is a move of a position: its piece code is 2..13 and its squares are
// on the board.
inline std::atomic<ULONG>& HistoryCell(MOVE mv) { return g_HistoryTable[mv.pMoved()][mv.cTo()]; }
// The history counter of mv's piece and destination.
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

// The two updates of a quiet move after a node.
// Reward (the move was best or refuted at depth uDepth): its counter grows
// by (uDepth / 64 + 1)^2, with the rescale above; when uDepth > 192 both of
// its cutoff counters are incremented (both halved first when either is
// at 0xFFFF).  Penalty (the move was tried before the refutation and did
// not refute): its counter shrinks by uDepth / 256 + 1, stopping at 0, and
// its tries are incremented (both halved first when the tries are at 0xFFFF).
void RewardQuietMove(MOVE mv, ULONG uDepth);
void PenalizeQuietMove(MOVE mv, ULONG uDepth);
