#include "eval/threat.h"

#include <sys/mman.h>

#include <cstddef>

#include "base/checked_slot.h"
#include "base/platform.h"
#include "position/sig.h"

namespace {

// The table as it is kept (base/checked_slot.h): the records of an entry
// packed in the data word (cHangingSq bytes 0-1, uHangingCount 2-3,
// cTrappedSq 4-5), checked by the key.
using THREAT_SLOT = CHECKED_SLOT;
static_assert(sizeof(THREAT_SLOT) == sizeof(THREAT_ENTRY));

// Every node of the search reads an entry at random, so the table sits on
// huge pages where the system has them (fewer address-translation misses).
constexpr size_t HUGE_PAGE_BYTES = size_t{1} << 21;
alignas(HUGE_PAGE_BYTES) THREAT_SLOT g_ThreatTable[THREAT_TABLE_ENTRIES];

inline UINT64 ThreatKey(const POSITION* pos) { return PositionSig(pos) >> 1; }
inline THREAT_SLOT* SlotOf(UINT64 u64Key) { return &g_ThreatTable[u64Key & (THREAT_TABLE_ENTRIES - 1)]; }

inline UINT64 Pack(const THREAT_ENTRY& e) {
  return static_cast<UINT64>(e.cHangingSq[0]) | static_cast<UINT64>(e.cHangingSq[1]) << 8 |
         static_cast<UINT64>(e.uHangingCount[0]) << 16 | static_cast<UINT64>(e.uHangingCount[1]) << 24 |
         static_cast<UINT64>(e.cTrappedSq[0]) << 32 | static_cast<UINT64>(e.cTrappedSq[1]) << 40;
}

// The slot's entry as read at one moment; its u64Key is what the two
// words say (check XOR data).
inline THREAT_ENTRY Read(const THREAT_SLOT& s) {
  const CHECKED_WORDS w = s.Read();
  const UINT64 u64Data = w.u64Data;
  THREAT_ENTRY e;
  e.u64Key = w.Key();
  e.cHangingSq[0] = static_cast<uint8_t>(u64Data);
  e.cHangingSq[1] = static_cast<uint8_t>(u64Data >> 8);
  e.uHangingCount[0] = static_cast<uint8_t>(u64Data >> 16);
  e.uHangingCount[1] = static_cast<uint8_t>(u64Data >> 24);
  e.cTrappedSq[0] = static_cast<uint8_t>(u64Data >> 32);
  e.cTrappedSq[1] = static_cast<uint8_t>(u64Data >> 40);
  return e;
}

inline void Write(THREAT_SLOT* s, const THREAT_ENTRY& e) { s->Write(Pack(e), e.u64Key); }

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
  SystemZeroMemory(static_cast<void*>(g_ThreatTable), sizeof(g_ThreatTable));
}

void PrefetchThreatEntry(const POSITION* pos) { __builtin_prefetch(SlotOf(ThreatKey(pos))); }

namespace {

// Applies update(entry, colour) for the piece on c to pos's entry,
// claiming the entry first when it holds another position.
template <typename UPDATE>
void Record(const POSITION* pos, COOR c, UPDATE update) {
  const ULONG uColor = PieceColor(pos->rgSquare[c].pPiece);
  const UINT64 u64Key = ThreatKey(pos);
  THREAT_SLOT* pSlot = SlotOf(u64Key);
  THREAT_ENTRY entry = Read(*pSlot);
  if (entry.u64Key != u64Key) Claim(&entry, u64Key);
  update(&entry, uColor);
  Write(pSlot, entry);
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
  *pEntry = Read(*SlotOf(u64Key));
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
