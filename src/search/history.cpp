/*
 * Keeps two shared move statistics: a history score per cell, and paired counts of cutoffs and
 * tries. Rewards add the square of a depth step, while penalties subtract a smaller step
 * unsquared. When a score reaches the rescale bits, the whole table shrinks, not just that cell.
 */
#include "search/history.h"

std::atomic<ULONG> g_HistoryTable[14][128];
CUTOFF_STATS g_CutoffStats[2][65536];

namespace {

// The squares a move can reach: 0x00 (a8) .. 0x77 (h1).
constexpr ULONG HISTORY_SQUARES = 120;

// Dividing all squares' cells alike roughly keeps their relative order; small values round down to
// 0.
void ScaleDownHistory(ULONG uDivisor) {
  for (auto& rgRow : g_HistoryTable) {
    for (ULONG c = 0; c < HISTORY_SQUARES; c++) {
      rgRow[c].store(rgRow[c].load(std::memory_order_relaxed) / uDivisor, std::memory_order_relaxed);
    }
  }
}

// Load and store are separate steps, so simultaneous increments may count once.
inline void Increment(std::atomic<uint16_t>& u) {
  u.store(static_cast<uint16_t>(u.load(std::memory_order_relaxed) + 1), std::memory_order_relaxed);
}
inline void Halve(std::atomic<uint16_t>& u) {
  u.store(static_cast<uint16_t>(u.load(std::memory_order_relaxed) / 2), std::memory_order_relaxed);
}

}  // namespace

void ClearDynamicMoveOrdering() {
  for (auto& rgRow : g_HistoryTable) {
    for (auto& uCell : rgRow) uCell.store(0, std::memory_order_relaxed);
  }
  for (auto& rgHalf : g_CutoffStats) {
    for (CUTOFF_STATS& s : rgHalf) {
      // An untried move starts as one cutoff in one try, not 0 of 0.
      s.uCutoffs.store(1, std::memory_order_relaxed);
      s.uTries.store(1, std::memory_order_relaxed);
    }
  }
}

void HalveHistory() {
  ScaleDownHistory(2);
}

void RewardQuietMove(MOVE mv, ULONG uDepth) {
  const ULONG uStep = uDepth / ONE_PLY + 1;
  std::atomic<ULONG>& uCell = HistoryCell(mv);
  // At 3 * ONE_PLY the step is 4, adding 16.
  uCell.store(uCell.load(std::memory_order_relaxed) + uStep * uStep, std::memory_order_relaxed);
  while (uCell.load(std::memory_order_relaxed) & HISTORY_RESCALE_BITS) ScaleDownHistory(16);
  if (uDepth > 3 * ONE_PLY) {
    CUTOFF_STATS& s = CutoffStatsOf(mv);
    // Halving both prevents 16-bit wraparound and nearly keeps the ratio: 40000/65535 becomes
    // 20000/32767.
    if (s.uCutoffs.load(std::memory_order_relaxed) == 0xFFFF || s.uTries.load(std::memory_order_relaxed) == 0xFFFF) {
      Halve(s.uCutoffs);
      Halve(s.uTries);
    }
    Increment(s.uCutoffs);
    Increment(s.uTries);
  }
}

void PenalizeQuietMove(MOVE mv, ULONG uDepth) {
  const ULONG uStep = uDepth / 256 + 1;
  std::atomic<ULONG>& uCell = HistoryCell(mv);
  const ULONG uValue = uCell.load(std::memory_order_relaxed);
  // Stops at 0 because unsigned subtraction would wrap.
  uCell.store(uValue > uStep ? uValue - uStep : 0, std::memory_order_relaxed);
  CUTOFF_STATS& s = CutoffStatsOf(mv);
  if (s.uTries.load(std::memory_order_relaxed) == 0xFFFF) {
    Halve(s.uCutoffs);
    Halve(s.uTries);
  }
  Increment(s.uTries);
}
