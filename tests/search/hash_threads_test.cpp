// Several threads storing into and probing the same buckets at once, with
// no lock: a slot written by two threads at once must never be read as an
// entry.  Run under ThreadSanitizer (make test-tsan) this also shows that
// every access to the table is atomic.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "base/options.h"
#include "search/hash.h"

namespace {

constexpr ULONG KEYS = 12;

// Everything an entry holds follows from its key, so an entry put together
// from the halves of two writes shows as a mismatch.
struct KEY_DATA {
  UINT64 u64Key;
  SCORE iValue;
  ULONG uDepth;
  MOVE mv;
  FLAG fThreat;
};

KEY_DATA DataOf(ULONG i) {
  // Two buckets of a 16-entry table: high halves 0x4 and 0x8 (starts 4 and 8).
  const UINT64 u64High = (i % 2) ? 0x4 : 0x8;
  return KEY_DATA{(u64High << 32) | (0x1000 + i), static_cast<SCORE>(i * 37) - 200, 64 * (i % 5 + 1),
                  MakeMoveValue(static_cast<COOR>(0x60 + i % 8), static_cast<COOR>(0x40 + i % 8), WHITE_PAWN),
                  i % 3 == 0};
}

TEST(HashTableThreads, ConcurrentStoresAndProbesNeverTearAnEntry) {
  const ULONG uSavedEntries = g_Options.uNumHashEntries;
  g_Options.uNumHashEntries = 16;
  ASSERT_EQ(InitializeHashSystem(), TRUE);

  const int iThreads = 4;
  const ULONG uRounds = getenv("BRENVIK_SANITIZED") ? 4000 : 40000;
  std::atomic<ULONG> uFaults{0};
  std::atomic<ULONG> uCuts{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < iThreads; t++) {
    threads.emplace_back([t, uRounds, &uFaults, &uCuts] {
      auto ctx = NewSearcherContext();
      ULONG uSeed = 12345u + static_cast<ULONG>(t) * 7919u;
      for (ULONG n = 0; n < uRounds; n++) {
        uSeed = uSeed * 1103515245u + 12345u;
        const ULONG i = (uSeed >> 8) % KEYS;
        const KEY_DATA k = DataOf(i);
        POSITION pos{};
        pos.u64NonPawnSig = k.u64Key;
        switch ((uSeed >> 20) % 5) {
          case 0: HashStoreExact(k.mv, &pos, k.iValue, k.uDepth, k.fThreat, 3); break;
          case 1: HashStoreLowerBound(k.mv, &pos, k.iValue, k.uDepth, k.fThreat); break;
          case 2: HashStoreUpperBound(&pos, k.iValue, k.uDepth, k.fThreat); break;
          case 3: {
            const MOVE mv = GetMoveFromHash(&pos);
            if (!mv.IsNull() && mv != k.mv) uFaults++;
            break;
          }
          default: {
            ctx->sPosition = pos;
            FLAG fThreat = 0, fAvoidNull = 0;
            MOVE mv{0};
            SCORE iScore = 0;
            // alpha = beta = the key's value: every bound of this key cuts.
            const HASH_ENTRY e =
                HashProbe(ctx.get(), 0, 0, k.iValue, k.iValue, &fThreat, &fAvoidNull, &mv, &iScore);
            if (!mv.IsNull() && mv != k.mv) uFaults++;
            if (HashEntryBound(e) == 0) break;
            uCuts++;
            const bool fGood = e.u64Sig == k.u64Key && e.iValue == k.iValue && iScore == k.iValue &&
                               e.uDepth == (k.uDepth >> 4) && (e.mv.IsNull() || e.mv == k.mv) &&
                               ((e.bvFlags & HASHFLAG_THREAT) != 0) == (k.fThreat != 0) && fThreat == k.fThreat;
            if (!fGood) uFaults++;
          }
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();

  EXPECT_EQ(uFaults.load(), 0u);
  EXPECT_GT(uCuts.load(), 0u) << "the probes found nothing: the test tested nothing";
  // What is left is whole too.
  for (ULONG e = 0; e < g_uHashTableEntries; e++) {
    const HASH_ENTRY h = HashTableEntry(e);
    if (h.u64Sig == 0) continue;
    const KEY_DATA k = DataOf(static_cast<ULONG>(h.u64Sig & 0xFFF) % KEYS);
    EXPECT_EQ(h.u64Sig, k.u64Key);
    EXPECT_EQ(h.iValue, k.iValue);
  }
  CleanupHashSystem();
  g_Options.uNumHashEntries = uSavedEntries;
}

}  // namespace
