#include "search/hash.h"

#include <sys/mman.h>

#include <cstring>

#include "base/options.h"
#include "base/trace.h"
#include "position/sig.h"

HASH_ENTRY* g_pHashTable = nullptr;
ULONG g_uHashTableEntries = 0;
UINT64 g_uHashTableBytes = 0;
SPIN_LOCK g_HashLocks[HASH_LOCK_COUNT];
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
  // Touch every page now, while no clock runs: left to the first search,
  // faulting in the table costs it a tenth of its time.
  memset(p, 0, uBytes);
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

// Holds a bucket's lock for the lifetime of the guard.
class BUCKET_LOCK {
 public:
  explicit BUCKET_LOCK(ULONG uStart) : m_pLock(&g_HashLocks[(uStart >> 2) & (HASH_LOCK_COUNT - 1)]) {
    AcquireSpinLock(m_pLock);
  }
  ~BUCKET_LOCK() { ReleaseSpinLock(m_pLock); }
  BUCKET_LOCK(const BUCKET_LOCK&) = delete;
  BUCKET_LOCK& operator=(const BUCKET_LOCK&) = delete;

 private:
  SPIN_LOCK* m_pLock;
};

inline bool IsCurrent(const HASH_ENTRY& e, ULONG uDate) { return (e.bvFlags & HASHFLAG_DATE_MASK) == uDate; }

// The common part of the three stores.  uBound is the bound type written
// and iValue already its stored form; fMateRange tells whether the score
// given to the store was a mate score.  With fKeepMove the slot keeps its
// move when it held this position and gets 0 otherwise (mv is not used).
void Store(ULONG uBound, MOVE mv, FLAG fKeepMove, UINT64 u64Key, SCORE iValue, FLAG fMateRange,
           ULONG uDepth, ULONG uThreatBit) {
  const ULONG uStart = BucketStart(u64Key);
  HASH_ENTRY* pBucket = g_pHashTable + uStart;
  const ULONG uDate = g_uHashDate.load(std::memory_order_relaxed);
  const ULONG uDepthStored = uDepth >> 4;

  BUCKET_LOCK lock(uStart);
  HASH_ENTRY* pSlot;
  HASH_ENTRY* pDemoted;  // where the slot's old contents go, or nullptr
  if (uDepthStored >= pBucket[0].uDepth || !IsCurrent(pBucket[0], uDate)) {
    pSlot = &pBucket[0];
    pDemoted = &pBucket[2];
  } else if (pBucket[1].iValue > NMATE && IsCurrent(pBucket[1], uDate) && !fMateRange) {
    // Keep a current mate score of slot 1: a mate found is worth more than
    // any ordinary result.
    pSlot = &pBucket[3];
    pDemoted = nullptr;
  } else {
    pSlot = &pBucket[1];
    pDemoted = &pBucket[3];
  }

  // The same position with the same bound is rewritten in place; anything
  // else is saved one slot down first.  (A mate kept as a bound by the
  // exact store counts as that bound.)
  const bool fSamePosition = (pSlot->u64Sig == u64Key);
  if (pDemoted && !(fSamePosition && HashEntryBound(*pSlot) == uBound)) *pDemoted = *pSlot;
  if (fKeepMove) mv = fSamePosition ? pSlot->mv : MOVE{0};
  pSlot->mv = mv;
  pSlot->uDepth = static_cast<uint8_t>(uDepthStored);
  pSlot->bvFlags = static_cast<uint8_t>(uDate | uThreatBit | uBound);
  pSlot->iValue = static_cast<int16_t>(iValue);
  pSlot->u64Sig = u64Key;
}

inline bool IsScore(SCORE iValue) { return iValue >= -INFINITY_SCORE && iValue <= INFINITY_SCORE; }
inline FLAG IsMateScore(SCORE iValue) { return iValue > NMATE || iValue < -NMATE; }

}  // namespace

void SetHashTableAllocator(HASH_TABLE_ALLOCATOR pAllocate, HASH_TABLE_RELEASER pRelease) {
  g_pAllocate = pAllocate ? pAllocate : MapTable;
  g_pRelease = pRelease ? pRelease : UnmapTable;
}

FLAG InitializeHashSystem() {
  CleanupHashSystem();
  for (SPIN_LOCK& lock : g_HashLocks) lock.store(0);

  ULONG uEntries = g_Options.uNumHashEntries;
  if (uEntries == 0 || (uEntries & (uEntries - 1)) != 0) return FALSE;
  if (uEntries < HASH_BUCKET_ENTRIES) {
    // The bucket mask would wrap and address entries outside the table.
    Trace("InitializeHashSystem: a table of %u entries is smaller than one bucket; using one bucket (%u entries).\n",
          uEntries, HASH_BUCKET_ENTRIES);
    uEntries = HASH_BUCKET_ENTRIES;
  }

  const UINT64 u64Requested = static_cast<UINT64>(uEntries) * sizeof(HASH_ENTRY);
  void* pTable = nullptr;
  for (;;) {
    pTable = g_pAllocate(static_cast<size_t>(uEntries) * sizeof(HASH_ENTRY));
    if (pTable != nullptr || uEntries == HASH_BUCKET_ENTRIES) break;
    uEntries >>= 1;
  }
  if (pTable == nullptr) {
    Trace("InitializeHashSystem: no memory for %llu bytes for the main hash table; running without one.\n",
          static_cast<unsigned long long>(u64Requested));
    g_Options.uNumHashEntries = 0;
    return FALSE;
  }
  g_pHashTable = static_cast<HASH_ENTRY*>(pTable);
  g_pReleaseTable = g_pRelease;
  g_uHashTableEntries = uEntries;
  g_uHashTableBytes = static_cast<UINT64>(uEntries) * sizeof(HASH_ENTRY);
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
  UINT64 u64Entries = u64Bytes / sizeof(HASH_ENTRY);
  if (u64Entries < HASH_BUCKET_ENTRIES) return 0;
  if (u64Entries > MAX_HASH_TABLE_ENTRIES) u64Entries = MAX_HASH_TABLE_ENTRIES;
  while (u64Entries & (u64Entries - 1)) u64Entries &= u64Entries - 1;
  return static_cast<ULONG>(u64Entries);
}

FLAG ResizeHashTable(ULONG uEntries) {
  if (uEntries < HASH_BUCKET_ENTRIES || uEntries > MAX_HASH_TABLE_ENTRIES || (uEntries & (uEntries - 1)) != 0) {
    return FALSE;
  }
  const size_t uBytes = static_cast<size_t>(uEntries) * sizeof(HASH_ENTRY);
  void* pTable = g_pAllocate(uBytes);
  if (pTable == nullptr) return FALSE;
  CleanupHashSystem();
  for (SPIN_LOCK& lock : g_HashLocks) lock.store(0);
  g_pHashTable = static_cast<HASH_ENTRY*>(pTable);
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
  // Helpers may be storing meanwhile: each bucket is read under its lock.
  for (ULONG uStart = 0; uStart < uSample; uStart += HASH_BUCKET_ENTRIES) {
    BUCKET_LOCK lock(uStart);
    for (ULONG i = uStart; i < uStart + HASH_BUCKET_ENTRIES && i < uSample; i++) {
      const HASH_ENTRY& e = g_pHashTable[i];
      if (HashEntryBound(e) != 0 && IsCurrent(e, uDate)) uUsed++;
    }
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
  const ULONG uStart = BucketStart(u64Key);
  HASH_ENTRY* pBucket = g_pHashTable + uStart;
  const ULONG uDate = g_uHashDate.load(std::memory_order_relaxed);
  const ULONG uDepthStored = uDepth >> 4;
  const ULONG uNullDepthStored = uNullDepth >> 4;
  // Among several matching entries the hash move is the one that captures
  // the most valuable piece; the depth term is the same for all of them.
  const ULONG uQualityBase = uDepthStored * 8 + 1;
  ULONG uBestQuality = 0;

  BUCKET_LOCK lock(uStart);
  for (ULONG i = 0; i < HASH_BUCKET_ENTRIES; i++) {
    HASH_ENTRY* e = &pBucket[i];
    if (e->u64Sig != u64Key) continue;
    e->bvFlags = static_cast<uint8_t>((e->bvFlags & ~HASHFLAG_DATE_MASK) | uDate);
    if (e->bvFlags & HASHFLAG_THREAT) *pfThreat = TRUE;
    const ULONG uBound = HashEntryBound(*e);
    if (e->uDepth >= uNullDepthStored && (uBound & (HASHFLAG_EXACT | HASHFLAG_UPPER_BOUND)) &&
        e->iValue < iBeta) {
      *pfAvoidNull = TRUE;
    }
    pCounters->u64HashHits++;
    if (!e->mv.IsNull()) {
      const ULONG uQuality = uQualityBase + PieceValueInPawns(e->mv.pCaptured());
      if (uQuality > uBestQuality) {
        uBestQuality = uQuality;
        *pmvHash = e->mv;
      }
    }
    if (e->uDepth < uDepthStored) continue;
    if (uBound & HASHFLAG_LOWER_BOUND) {
      if (e->iValue < iBeta) continue;
      pCounters->u64HashLowerCuts++;
    } else if (uBound & HASHFLAG_UPPER_BOUND) {
      if (e->iValue > iAlpha) continue;
      pCounters->u64HashUpperCuts++;
    } else if (uBound & HASHFLAG_EXACT) {
      pCounters->u64HashExactCuts++;
    } else {
      continue;
    }
    pCounters->u64HashUseful++;
    *piScore = e->iValue;
    sResult = *e;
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
  const ULONG uStart = BucketStart(u64Key);
  const HASH_ENTRY* pBucket = g_pHashTable + uStart;
  MOVE mv{0};
  BUCKET_LOCK lock(uStart);
  for (ULONG i = 0; i < HASH_BUCKET_ENTRIES; i++) {
    if (pBucket[i].u64Sig != u64Key) continue;
    mv = pBucket[i].mv;
    if (HashEntryBound(pBucket[i]) == HASHFLAG_EXACT) break;
  }
  return mv;
}
