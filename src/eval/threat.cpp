#include "eval/threat.h"

#include <sys/mman.h>

#include <array>
#include <cstddef>

#include "base/platform.h"
#include "position/sig.h"

namespace {

// Every node of the search reads an entry at random, so the table sits on
// huge pages where the system has them (fewer address-translation misses).
constexpr size_t HUGE_PAGE_BYTES = size_t{1} << 21;
alignas(HUGE_PAGE_BYTES) THREAT_ENTRY g_ThreatTable[THREAT_TABLE_ENTRIES];
std::array<SPIN_LOCK, THREAT_TABLE_LOCKS> g_ThreatLocks;

inline UINT64 ThreatKey(const POSITION* pos) { return PositionSig(pos) >> 1; }
inline THREAT_ENTRY* EntryOf(UINT64 u64Key) { return &g_ThreatTable[u64Key & (THREAT_TABLE_ENTRIES - 1)]; }
inline SPIN_LOCK* LockOf(UINT64 u64Key) { return &g_ThreatLocks[u64Key & (THREAT_TABLE_LOCKS - 1)]; }

// Claims the entry for u64Key: both colours' records are emptied.
inline void Claim(THREAT_ENTRY* pEntry, UINT64 u64Key) {
  pEntry->u64Key = u64Key;
  for (ULONG c = BLACK; c <= WHITE; c++) {
    pEntry->cHangingSq[c] = ILLEGAL_COORD;
    pEntry->uHangingCount[c] = 0;
    pEntry->cTrappedSq[c] = ILLEGAL_COORD;
  }
}

inline ULONG ValueOn(const POSITION* pos, COOR c) {
  return IsOnBoard(c) ? PieceValue(pos->rgSquare[c].pPiece) : 0;
}

}  // namespace

void ClearThreatTable() {
#ifdef MADV_HUGEPAGE
  madvise(g_ThreatTable, sizeof(g_ThreatTable), MADV_HUGEPAGE);
#endif
  SystemZeroMemory(g_ThreatTable, sizeof(g_ThreatTable));
  for (SPIN_LOCK& lock : g_ThreatLocks) lock.store(0);
}

namespace {

// Applies update(entry, colour) for the piece on c to pos's entry under its
// lock, claiming the entry first when it holds another position.
template <typename UPDATE>
void Record(const POSITION* pos, COOR c, UPDATE update) {
  const ULONG uColor = PieceColor(pos->rgSquare[c].pPiece);
  const UINT64 u64Key = ThreatKey(pos);
  THREAT_ENTRY* pEntry = EntryOf(u64Key);
  SPIN_LOCK* pLock = LockOf(u64Key);
  AcquireSpinLock(pLock);
  if (pEntry->u64Key != u64Key) Claim(pEntry, u64Key);
  update(pEntry, uColor);
  ReleaseSpinLock(pLock);
}

}  // namespace

void RecordHangingPiece(const POSITION* pos, COOR c) {
  Record(pos, c, [c](THREAT_ENTRY* pEntry, ULONG uColor) {
    pEntry->uHangingCount[uColor]++;
    pEntry->cHangingSq[uColor] = static_cast<uint8_t>(c);
  });
}

void RecordTrappedPiece(const POSITION* pos, COOR c) {
  Record(pos, c, [c](THREAT_ENTRY* pEntry, ULONG uColor) { pEntry->cTrappedSq[uColor] = static_cast<uint8_t>(c); });
}

FLAG ReadThreatEntry(const POSITION* pos, THREAT_ENTRY* pEntry) {
  const UINT64 u64Key = ThreatKey(pos);
  SPIN_LOCK* pLock = LockOf(u64Key);
  AcquireSpinLock(pLock);
  *pEntry = *EntryOf(u64Key);
  ReleaseSpinLock(pLock);
  return pEntry->u64Key == u64Key;
}

COOR ThreatenedSquare(const POSITION* pos) {
  THREAT_ENTRY entry;
  if (!ReadThreatEntry(pos, &entry)) return ILLEGAL_COORD;
  return entry.cHangingSq[pos->uToMove];
}

ULONG ThreatenedValue(const POSITION* pos, ULONG uMinHangingCount) {
  THREAT_ENTRY entry;
  if (!ReadThreatEntry(pos, &entry)) return 0;
  const ULONG uColor = pos->uToMove;
  ULONG uValue = 0;
  if (entry.uHangingCount[uColor] >= uMinHangingCount && entry.uHangingCount[uColor] != 0) {
    uValue = ValueOn(pos, entry.cHangingSq[uColor]);
  }
  const ULONG uTrapped = ValueOn(pos, entry.cTrappedSq[uColor]);
  return uTrapped > uValue ? uTrapped : uValue;
}
