#include "search/hash.h"

#include <sys/mman.h>

#include <cstring>

#include "base/options.h"
#include "base/trace.h"
#include "position/sig.h"

HASH_SLOT* g_pHashTable = nullptr;
ULONG g_uHashTableEntries = 0;
UINT64 g_uHashTableBytes = 0;
std::atomic<uint8_t> g_uHashDate{0};

namespace {

// The table is the one large allocation that may fail without ending the
// engine (the user chose its size), so it does not go through the
// allocator that panics.  Anonymous pages come zero-filled and page
// aligned; large tables ask for huge pages to save TLB misses.
void* MapTable(size_t uBytes) {
  void* p = mmap(nullptr, uBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  if (uBytes >= (2u << 20)) madvise(p, uBytes, MADV_HUGEPAGE);
#endif
  return p;
}

void UnmapTable(void* p, size_t uBytes) { munmap(p, uBytes); }

HASH_TABLE_ALLOCATOR g_pAllocate = MapTable;
HASH_TABLE_RELEASER g_pRelease = UnmapTable;
// The release routine that belongs to the table in use.
HASH_TABLE_RELEASER g_pReleaseTable = nullptr;

inline ULONG BucketStart(UINT64 u64Key) {
  return static_cast<ULONG>(u64Key >> 32) & (g_uHashTableEntries - HASH_BUCKET_ENTRIES);
}

// The entry's data word and back (see HASH_SLOT).
inline UINT64 PackData(MOVE mv, ULONG uDepth, ULONG uFlags, SCORE iValue) {
  return static_cast<UINT64>(mv.uMove) | static_cast<UINT64>(uDepth & 0xFF) << 32 |
         static_cast<UINT64>(uFlags & 0xFF) << 40 | static_cast<UINT64>(static_cast<uint16_t>(iValue)) << 48;
}
inline MOVE DataMove(UINT64 u64Data) { return MOVE{static_cast<ULONG>(u64Data)}; }
inline ULONG DataDepth(UINT64 u64Data) { return static_cast<ULONG>(u64Data >> 32) & 0xFF; }
inline ULONG DataFlags(UINT64 u64Data) { return static_cast<ULONG>(u64Data >> 40) & 0xFF; }
inline SCORE DataValue(UINT64 u64Data) { return static_cast<int16_t>(static_cast<uint16_t>(u64Data >> 48)); }

inline HASH_ENTRY Unpack(UINT64 u64Data, UINT64 u64Sig) {
  return HASH_ENTRY{DataMove(u64Data), static_cast<uint8_t>(DataDepth(u64Data)),
                    static_cast<uint8_t>(DataFlags(u64Data)), static_cast<int16_t>(DataValue(u64Data)), u64Sig};
}

inline bool IsCurrent(ULONG uFlags, ULONG uDate) { return (uFlags & HASHFLAG_DATE_MASK) == uDate; }

// The common part of the three stores.  uBound is the bound type written
// and iValue already its stored form; fMateRange tells whether the score
// given to the store was a mate score.  With fKeepMove the slot keeps its
// move when it held this position and gets 0 otherwise (mv is not used).
void Store(ULONG uBound, MOVE mv, FLAG fKeepMove, UINT64 u64Key, SCORE iValue, FLAG fMateRange,
           ULONG uDepth, ULONG uThreatBit) {
  HASH_SLOT* pBucket = g_pHashTable + BucketStart(u64Key);
  const ULONG uDate = g_uHashDate.load(std::memory_order_relaxed);
  const ULONG uDepthStored = uDepth >> 4;

  const CHECKED_WORDS s0 = pBucket[0].Read();
  HASH_SLOT* pSlot;
  HASH_SLOT* pDemoted;  // where the slot's old contents go, or nullptr
  CHECKED_WORDS old;    // the slot's contents as read
  if (uDepthStored >= DataDepth(s0.u64Data) || !IsCurrent(DataFlags(s0.u64Data), uDate)) {
    pSlot = &pBucket[0];
    pDemoted = &pBucket[2];
    old = s0;
  } else {
    const CHECKED_WORDS s1 = pBucket[1].Read();
    if (DataValue(s1.u64Data) > NMATE && IsCurrent(DataFlags(s1.u64Data), uDate) && !fMateRange) {
      // Keep a current mate score of slot 1: a mate found is worth more
      // than any ordinary result.
      pSlot = &pBucket[3];
      pDemoted = nullptr;
      old = pBucket[3].Read();
    } else {
      pSlot = &pBucket[1];
      pDemoted = &pBucket[3];
      old = s1;
    }
  }

  // The same position with the same bound is rewritten in place; anything
  // else is saved one slot down first.  (A mate kept as a bound by the
  // exact store counts as that bound.)
  const bool fSamePosition = (old.Key() == u64Key);
  if (pDemoted && !(fSamePosition && (DataFlags(old.u64Data) & HASHFLAG_BOUND_MASK) == uBound)) {
    pDemoted->Copy(old);
  }
  if (fKeepMove) mv = fSamePosition ? DataMove(old.u64Data) : MOVE{0};
  pSlot->Write(PackData(mv, uDepthStored, uDate | uThreatBit | uBound, iValue), u64Key);
}

inline bool IsScore(SCORE iValue) { return iValue >= -INFINITY_SCORE && iValue <= INFINITY_SCORE; }
inline FLAG IsMateScore(SCORE iValue) { return iValue > NMATE || iValue < -NMATE; }

}  // namespace

void SetHashTableAllocator(HASH_TABLE_ALLOCATOR pAllocate, HASH_TABLE_RELEASER pRelease) {
  g_pAllocate = pAllocate ? pAllocate : MapTable;
  g_pRelease = pRelease ? pRelease : UnmapTable;
}

HASH_ENTRY HashTableEntry(ULONG i) {
  const CHECKED_WORDS w = g_pHashTable[i].Read();
  return Unpack(w.u64Data, w.Key());
}

void SetHashTableEntry(ULONG i, const HASH_ENTRY& e) {
  g_pHashTable[i].Write(PackData(e.mv, e.uDepth, e.bvFlags, e.iValue), e.u64Sig);
}

FLAG InitializeHashSystem() {
  CleanupHashSystem();

  ULONG uEntries = g_Options.uNumHashEntries;
  if (uEntries == 0 || (uEntries & (uEntries - 1)) != 0) return FALSE;
  if (uEntries < HASH_BUCKET_ENTRIES) {
    // The bucket mask would wrap and address entries outside the table.
    Trace("InitializeHashSystem: a table of %u entries is smaller than one bucket; using one bucket (%u entries).\n",
          uEntries, HASH_BUCKET_ENTRIES);
    uEntries = HASH_BUCKET_ENTRIES;
  }

  const UINT64 u64Requested = static_cast<UINT64>(uEntries) * sizeof(HASH_SLOT);
  void* pTable = nullptr;
  for (;;) {
    pTable = g_pAllocate(static_cast<size_t>(uEntries) * sizeof(HASH_SLOT));
    if (pTable != nullptr || uEntries == HASH_BUCKET_ENTRIES) break;
    uEntries >>= 1;
  }
  if (pTable == nullptr) {
    Trace("InitializeHashSystem: no memory for %llu bytes for the main hash table; running without one.\n",
          static_cast<unsigned long long>(u64Requested));
    g_Options.uNumHashEntries = 0;
    return FALSE;
  }
  g_pHashTable = static_cast<HASH_SLOT*>(pTable);
  g_pReleaseTable = g_pRelease;
  g_uHashTableEntries = uEntries;
  g_uHashTableBytes = static_cast<UINT64>(uEntries) * sizeof(HASH_SLOT);
  if (g_uHashTableBytes != u64Requested) {
    Trace("InitializeHashSystem: no memory for %llu bytes for the main hash table; using %llu bytes.\n",
          static_cast<unsigned long long>(u64Requested), static_cast<unsigned long long>(g_uHashTableBytes));
  }
  g_Options.uNumHashEntries = uEntries;
  ClearHashTable();
  return TRUE;
}

void CleanupHashSystem() {
  if (g_pHashTable != nullptr) g_pReleaseTable(g_pHashTable, static_cast<size_t>(g_uHashTableBytes));
  g_pHashTable = nullptr;
  g_uHashTableEntries = 0;
  g_uHashTableBytes = 0;
}

ULONG HashEntriesForBytes(UINT64 u64Bytes) {
  UINT64 u64Entries = u64Bytes / sizeof(HASH_SLOT);
  if (u64Entries < HASH_BUCKET_ENTRIES) return 0;
  if (u64Entries > MAX_HASH_TABLE_ENTRIES) u64Entries = MAX_HASH_TABLE_ENTRIES;
  while (u64Entries & (u64Entries - 1)) u64Entries &= u64Entries - 1;
  return static_cast<ULONG>(u64Entries);
}

FLAG ResizeHashTable(ULONG uEntries) {
  if (uEntries < HASH_BUCKET_ENTRIES || uEntries > MAX_HASH_TABLE_ENTRIES || (uEntries & (uEntries - 1)) != 0) {
    return FALSE;
  }
  const size_t uBytes = static_cast<size_t>(uEntries) * sizeof(HASH_SLOT);
  void* pTable = g_pAllocate(uBytes);
  if (pTable == nullptr) return FALSE;
  CleanupHashSystem();
  g_pHashTable = static_cast<HASH_SLOT*>(pTable);
  g_pReleaseTable = g_pRelease;
  g_uHashTableEntries = uEntries;
  g_uHashTableBytes = uBytes;
  g_Options.uNumHashEntries = uEntries;
  ClearHashTable();
  return TRUE;
}

void ClearHashTable() {
  if (g_pHashTable == nullptr) return;
  g_uHashDate.store(0, std::memory_order_relaxed);
  memset(static_cast<void*>(g_pHashTable), 0, static_cast<size_t>(g_uHashTableBytes));
}

ULONG HashFullPermille() {
  if (g_pHashTable == nullptr) return 0;
  const ULONG uSample = g_uHashTableEntries < 1000 ? g_uHashTableEntries : 1000;
  const ULONG uDate = g_uHashDate.load(std::memory_order_relaxed);
  ULONG uUsed = 0;
  // Helpers may be storing meanwhile: a slot read torn counts or not, as
  // it happens; the figure is an estimate anyway.
  for (ULONG i = 0; i < uSample; i++) {
    const ULONG uFlags = DataFlags(g_pHashTable[i].u64Data.load(std::memory_order_relaxed));
    if ((uFlags & HASHFLAG_BOUND_MASK) != 0 && IsCurrent(uFlags, uDate)) uUsed++;
  }
  return uUsed * 1000 / uSample;
}

void AdvanceHashDate() {
  g_uHashDate.store(static_cast<uint8_t>(g_uHashDate.load(std::memory_order_relaxed) + 16),
                    std::memory_order_relaxed);
}

HASH_ENTRY HashProbe(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, ULONG uNullDepth, SCORE iAlpha,
                     SCORE iBeta, FLAG* pfThreat, FLAG* pfAvoidNull, MOVE* pmvHash, SCORE* piScore) {
  COUNTERS* pCounters = &ctx->sCounters;
  pCounters->u64HashProbes++;
  *pfThreat = FALSE;
  *pfAvoidNull = FALSE;
  HASH_ENTRY sResult{};
  if (g_pHashTable == nullptr) return sResult;

  const UINT64 u64Key = PositionSig(&ctx->sPosition);
  HASH_SLOT* pBucket = g_pHashTable + BucketStart(u64Key);
  const ULONG uDate = g_uHashDate.load(std::memory_order_relaxed);
  const ULONG uDepthStored = uDepth >> 4;
  const ULONG uNullDepthStored = uNullDepth >> 4;
  // Among several matching entries the hash move is the one that captures
  // the most valuable piece; the depth term is the same for all of them.
  const ULONG uQualityBase = uDepthStored * 8 + 1;
  ULONG uBestQuality = 0;

  for (ULONG i = 0; i < HASH_BUCKET_ENTRIES; i++) {
    CHECKED_WORDS w = pBucket[i].Read();
    if (w.Key() != u64Key) continue;
    ULONG uFlags = DataFlags(w.u64Data);
    if (!IsCurrent(uFlags, uDate)) {
      // A hit keeps the entry current.
      uFlags = (uFlags & ~HASHFLAG_DATE_MASK) | uDate;
      w.u64Data = (w.u64Data & ~(UINT64{0xFF} << 40)) | static_cast<UINT64>(uFlags) << 40;
      pBucket[i].Write(w.u64Data, u64Key);
    }
    if (uFlags & HASHFLAG_THREAT) *pfThreat = TRUE;
    const ULONG uBound = uFlags & HASHFLAG_BOUND_MASK;
    const ULONG uEntryDepth = DataDepth(w.u64Data);
    const SCORE iValue = DataValue(w.u64Data);
    if (uEntryDepth >= uNullDepthStored && (uBound & (HASHFLAG_EXACT | HASHFLAG_UPPER_BOUND)) && iValue < iBeta) {
      *pfAvoidNull = TRUE;
    }
    pCounters->u64HashHits++;
    const MOVE mv = DataMove(w.u64Data);
    if (!mv.IsNull()) {
      const ULONG uQuality = uQualityBase + PieceValueInPawns(mv.pCaptured());
      if (uQuality > uBestQuality) {
        uBestQuality = uQuality;
        *pmvHash = mv;
      }
    }
    if (uEntryDepth < uDepthStored) continue;
    if (uBound & HASHFLAG_LOWER_BOUND) {
      if (iValue < iBeta) continue;
      pCounters->u64HashLowerCuts++;
    } else if (uBound & HASHFLAG_UPPER_BOUND) {
      if (iValue > iAlpha) continue;
      pCounters->u64HashUpperCuts++;
    } else if (uBound & HASHFLAG_EXACT) {
      pCounters->u64HashExactCuts++;
    } else {
      continue;
    }
    pCounters->u64HashUseful++;
    *piScore = iValue;
    sResult = Unpack(w.u64Data, u64Key);
    break;
  }
  return sResult;
}

void HashStoreLowerBound(MOVE mv, const POSITION* pos, SCORE iValue, ULONG uDepth, FLAG fThreat) {
  if (g_pHashTable == nullptr || iValue < -NMATE || !IsScore(iValue)) return;
  Store(HASHFLAG_LOWER_BOUND, mv, mv.IsNull(), PositionSig(pos), iValue > NMATE ? HASH_MATE_BOUND : iValue,
        IsMateScore(iValue), uDepth, fThreat ? HASHFLAG_THREAT : 0);
}

void HashStoreUpperBound(const POSITION* pos, SCORE iValue, ULONG uDepth, FLAG fThreat) {
  if (g_pHashTable == nullptr || iValue > NMATE || !IsScore(iValue)) return;
  Store(HASHFLAG_UPPER_BOUND, MOVE{0}, TRUE, PositionSig(pos), iValue < -NMATE ? -HASH_MATE_BOUND : iValue,
        IsMateScore(iValue), uDepth, fThreat ? HASHFLAG_THREAT : 0);
}

void HashStoreExact(MOVE mv, const POSITION* pos, SCORE iValue, ULONG uDepth, FLAG fThreat, ULONG) {
  if (g_pHashTable == nullptr || !IsScore(iValue)) return;
  const UINT64 u64Key = PositionSig(pos);
  if (iValue > NMATE) {
    Store(HASHFLAG_LOWER_BOUND, mv, FALSE, u64Key, HASH_MATE_BOUND, TRUE, uDepth, 0);
  } else if (iValue < -NMATE) {
    Store(HASHFLAG_UPPER_BOUND, mv, FALSE, u64Key, -HASH_MATE_BOUND, TRUE, uDepth, 0);
  } else {
    Store(HASHFLAG_EXACT, mv, FALSE, u64Key, iValue, FALSE, uDepth, fThreat ? HASHFLAG_THREAT : 0);
  }
}

MOVE GetMoveFromHash(const POSITION* pos) {
  if (g_pHashTable == nullptr) return MOVE{0};
  const UINT64 u64Key = PositionSig(pos);
  const HASH_SLOT* pBucket = g_pHashTable + BucketStart(u64Key);
  MOVE mv{0};
  for (ULONG i = 0; i < HASH_BUCKET_ENTRIES; i++) {
    const CHECKED_WORDS w = pBucket[i].Read();
    if (w.Key() != u64Key) continue;
    mv = DataMove(w.u64Data);
    if ((DataFlags(w.u64Data) & HASHFLAG_BOUND_MASK) == HASHFLAG_EXACT) break;
  }
  return mv;
}
