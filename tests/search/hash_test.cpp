#include "search/hash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/options.h"
#include "support/trace_capture.h"

namespace {

// A position record is all the table looks at of a position: its two
// signatures.  Keys with the same high half share a bucket.
POSITION PositionWithKey(UINT64 u64Key) {
  POSITION pos{};
  pos.u64NonPawnSig = u64Key;
  return pos;
}

constexpr UINT64 KeyInBucket(ULONG uHigh, ULONG uLow) { return (static_cast<UINT64>(uHigh) << 32) | uLow; }

// Keys of one bucket of a 64-entry table (start entry 20).
constexpr UINT64 A = KeyInBucket(0x14, 0xA);
constexpr UINT64 B = KeyInBucket(0x14, 0xB);
constexpr UINT64 C = KeyInBucket(0x14, 0xC);
constexpr UINT64 D = KeyInBucket(0x14, 0xD);
constexpr ULONG BUCKET = 20;

constexpr MOVE E2E4 = MakeMoveValue(E2, E4, WHITE_PAWN);
constexpr MOVE G1F3 = MakeMoveValue(G1, F3, WHITE_KNIGHT);
constexpr MOVE D1D8_TAKES_QUEEN = MakeMoveValue(D1, D8, WHITE_QUEEN, BLACK_QUEEN);
constexpr MOVE D1D7_TAKES_PAWN = MakeMoveValue(D1, D7, WHITE_QUEEN, BLACK_PAWN);

struct PROBE_RESULT {
  HASH_ENTRY sEntry;
  FLAG fThreat;
  FLAG fAvoidNull;
  MOVE mv;
  SCORE iScore;
  bool Cut() const { return HashEntryBound(sEntry) != 0; }
};

class HashTable : public ::testing::Test {
 protected:
  void SetUp() override {
    m_uSavedEntries = g_Options.uNumHashEntries;
    m_pCtx = NewSearcherContext();
    UseTable(64);
  }
  void TearDown() override {
    CleanupHashSystem();
    SetHashTableAllocator(nullptr, nullptr);
    g_Options.uNumHashEntries = m_uSavedEntries;
  }

  static void UseTable(ULONG uEntries) {
    g_Options.uNumHashEntries = uEntries;
    ASSERT_EQ(InitializeHashSystem(), TRUE);
  }

  PROBE_RESULT Probe(UINT64 u64Key, ULONG uDepth, SCORE iAlpha, SCORE iBeta, ULONG uNullDepth = 0) {
    m_pCtx->sPosition = PositionWithKey(u64Key);
    PROBE_RESULT r{};
    r.iScore = -12345;  // untouched unless the probe cuts
    r.sEntry = HashProbe(m_pCtx.get(), uDepth, uNullDepth, iAlpha, iBeta, &r.fThreat, &r.fAvoidNull, &r.mv,
                         &r.iScore);
    return r;
  }

  static void StoreExact(UINT64 k, SCORE s, ULONG d, MOVE mv = MOVE{0}, FLAG t = 0) {
    const POSITION pos = PositionWithKey(k);
    HashStoreExact(mv, &pos, s, d, t, 5);
  }
  static void StoreLower(UINT64 k, SCORE s, ULONG d, MOVE mv = MOVE{0}, FLAG t = 0) {
    const POSITION pos = PositionWithKey(k);
    HashStoreLowerBound(mv, &pos, s, d, t);
  }
  static void StoreUpper(UINT64 k, SCORE s, ULONG d, FLAG t = 0) {
    const POSITION pos = PositionWithKey(k);
    HashStoreUpperBound(&pos, s, d, t);
  }
  static HASH_ENTRY Slot(ULONG i) { return HashTableEntry(BUCKET + i); }
  static HASH_ENTRY Copy(ULONG i) { return Slot(i); }
  static bool Same(const HASH_ENTRY& a, const HASH_ENTRY& b) { return memcmp(&a, &b, sizeof a) == 0; }

  SEARCHER_CONTEXT_PTR m_pCtx;
  ULONG m_uSavedEntries = 0;
};

// ------------------------------------------------------------ round trips

enum STORE_KIND { EXACT, LOWER, UPPER };

struct ROUND_TRIP_CASE {
  const char* szName;
  STORE_KIND eStore;
  SCORE iStored;
  ULONG uProbeDepth;  // stored at depth 256
  SCORE iAlpha, iBeta;
  bool fCut;
  ULONG uCutCounter;  // which cut counter moves: the bound type, 0 when none
};

TEST_F(HashTable, EachBoundKindComesBackWhereItDecidesTheNode) {
  const ROUND_TRIP_CASE rgCases[] = {
      {"exact inside the window", EXACT, 25, 256, -50, 50, true, HASHFLAG_EXACT},
      {"exact above the window", EXACT, 25, 256, -50, 10, true, HASHFLAG_EXACT},
      {"exact below the window", EXACT, -25, 256, 0, 10, true, HASHFLAG_EXACT},
      {"exact from a shallower search", EXACT, 25, 320, -50, 50, false, 0},
      {"exact from a deeper search", EXACT, 25, 128, -50, 50, true, HASHFLAG_EXACT},
      {"lower bound at beta", LOWER, 100, 256, 50, 100, true, HASHFLAG_LOWER_BOUND},
      {"lower bound below beta", LOWER, 100, 256, 50, 101, false, 0},
      {"upper bound at alpha", UPPER, -40, 256, -40, 0, true, HASHFLAG_UPPER_BOUND},
      {"upper bound above alpha", UPPER, -40, 256, -41, 0, false, 0},
      // Depths compare in quarter plies: 256 + 15 stores as 16 too.
      {"same quarter ply", LOWER, 100, 256 + 15, 50, 60, true, HASHFLAG_LOWER_BOUND},
      {"next quarter ply", LOWER, 100, 256 + 16, 50, 60, false, 0},
  };
  for (const ROUND_TRIP_CASE& c : rgCases) {
    SCOPED_TRACE(c.szName);
    ClearHashTable();
    m_pCtx->sCounters = COUNTERS{};
    switch (c.eStore) {
      case EXACT: StoreExact(A, c.iStored, 256, E2E4); break;
      case LOWER: StoreLower(A, c.iStored, 256, E2E4); break;
      case UPPER: StoreUpper(A, c.iStored, 256); break;
    }
    const PROBE_RESULT r = Probe(A, c.uProbeDepth, c.iAlpha, c.iBeta);
    EXPECT_EQ(r.Cut(), c.fCut);
    const COUNTERS& n = m_pCtx->sCounters;
    EXPECT_EQ(n.u64HashProbes, 1u);
    EXPECT_EQ(n.u64HashHits, 1u);
    EXPECT_EQ(n.u64HashUseful, c.fCut ? 1u : 0u);
    EXPECT_EQ(n.u64HashExactCuts, c.uCutCounter == HASHFLAG_EXACT ? 1u : 0u);
    EXPECT_EQ(n.u64HashLowerCuts, c.uCutCounter == HASHFLAG_LOWER_BOUND ? 1u : 0u);
    EXPECT_EQ(n.u64HashUpperCuts, c.uCutCounter == HASHFLAG_UPPER_BOUND ? 1u : 0u);
    if (c.fCut) {
      EXPECT_EQ(r.iScore, c.iStored);
      EXPECT_EQ(r.sEntry.iValue, c.iStored);
      EXPECT_EQ(r.sEntry.u64Sig, A);
      EXPECT_EQ(r.sEntry.uDepth, 16u);
      EXPECT_EQ(HashEntryBound(r.sEntry), c.uCutCounter);
    } else {
      EXPECT_EQ(r.iScore, -12345) << "no score without a cut";
    }
    // The upper-bound store has no move to give.
    EXPECT_EQ(r.mv, c.eStore == UPPER ? MOVE{0} : E2E4);
  }
}

TEST_F(HashTable, AnotherPositionOfTheBucketMisses) {
  StoreExact(A, 25, 256, E2E4, 1);
  const PROBE_RESULT r = Probe(B, 0, -50, 50, 0);
  EXPECT_FALSE(r.Cut());
  EXPECT_EQ(r.mv, MOVE{0});
  EXPECT_EQ(r.fThreat, FALSE);
  EXPECT_EQ(r.fAvoidNull, FALSE);
  EXPECT_EQ(m_pCtx->sCounters.u64HashHits, 0u);
  // The same high half but the other side to move (bit 0) is another key.
  EXPECT_FALSE(Probe(A ^ 1, 0, -50, 50).Cut());
}

// A slot whose data word comes from one write and its check word from
// another (two threads storing into it at once) is no entry at all: neither
// position it was written for finds it, and a later store treats it as a
// slot of a stranger.  Every field of the data word comes back as stored,
// negative scores included.
TEST_F(HashTable, ASlotTornBetweenTwoWritesIsNeverUsed) {
  StoreExact(A, -1234, 256, E2E4, 1);
  const UINT64 u64DataA = g_pHashTable[BUCKET].u64Data.load();
  const HASH_ENTRY sA = Slot(0);
  EXPECT_EQ(sA.u64Sig, A);
  EXPECT_EQ(sA.iValue, -1234);
  EXPECT_EQ(sA.uDepth, 16u);
  EXPECT_EQ(sA.mv, E2E4);
  EXPECT_EQ(sA.bvFlags, HASHFLAG_EXACT | HASHFLAG_THREAT);
  ClearHashTable();
  StoreLower(B, 77, 512, G1F3);
  ASSERT_EQ(Slot(0).u64Sig, B);
  g_pHashTable[BUCKET].u64Data.store(u64DataA);  // A's data, B's check word

  for (UINT64 k : {A, B}) {
    const PROBE_RESULT r = Probe(k, 0, -30000, 30000);
    EXPECT_FALSE(r.Cut());
    EXPECT_EQ(r.mv, MOVE{0});
    EXPECT_EQ(r.fThreat, FALSE);
    const POSITION pos = PositionWithKey(k);
    EXPECT_EQ(GetMoveFromHash(&pos), MOVE{0});
  }
  EXPECT_EQ(m_pCtx->sCounters.u64HashHits, 0u);
  // An upper bound of B keeps no move from the torn slot.
  StoreUpper(B, -5, 1024);
  EXPECT_EQ(Slot(0).u64Sig, B);
  EXPECT_EQ(Slot(0).mv, MOVE{0});
}

TEST_F(HashTable, AShallowEntryStillGivesItsMoveAndThreat) {
  StoreLower(A, 10, 128, G1F3, 1);
  const PROBE_RESULT r = Probe(A, 640, -50, 5);
  EXPECT_FALSE(r.Cut());
  EXPECT_EQ(r.mv, G1F3);
  EXPECT_EQ(r.fThreat, TRUE);
}

TEST_F(HashTable, AvoidNullWhenANullMoveSearchWouldNotFailHigh) {
  struct CASE {
    STORE_KIND eStore;
    SCORE iStored;
    ULONG uNullDepth;
    SCORE iBeta;
    FLAG fAvoid;
  } rgCases[] = {
      {UPPER, 30, 256, 31, TRUE},   // upper bound below beta, deep enough
      {EXACT, 30, 256, 31, TRUE},   // exact works the same
      {UPPER, 30, 256, 30, FALSE},  // not below beta
      {UPPER, 30, 320, 31, FALSE},  // too shallow for the null-move depth
      {LOWER, 30, 256, 31, FALSE},  // a lower bound says nothing about it
  };
  for (const CASE& c : rgCases) {
    ClearHashTable();
    if (c.eStore == UPPER) StoreUpper(A, c.iStored, 256);
    if (c.eStore == EXACT) StoreExact(A, c.iStored, 256);
    if (c.eStore == LOWER) StoreLower(A, c.iStored, 256);
    EXPECT_EQ(Probe(A, 4000, -100, c.iBeta, c.uNullDepth).fAvoidNull, c.fAvoid)
        << c.eStore << " " << c.uNullDepth << " " << c.iBeta;
  }
}

TEST_F(HashTable, TheHashMoveIsTheMatchingMoveThatCapturesMost) {
  // Slot 0 (deep) quiet; the capture of a pawn ends up in slot 3.
  StoreExact(A, 0, 640, G1F3);
  StoreLower(A, 10, 128, D1D7_TAKES_PAWN);
  StoreUpper(B, 10, 128);  // B into slot 1, A's lower bound to slot 3
  ASSERT_EQ(Slot(3).u64Sig, A);
  EXPECT_EQ(Probe(A, 1000, -5, 5).mv, D1D7_TAKES_PAWN);

  // A tie goes to the earlier slot.
  ClearHashTable();
  StoreExact(A, 0, 640, G1F3);
  StoreLower(A, 10, 128, E2E4);
  EXPECT_EQ(Probe(A, 1000, -5, 5).mv, G1F3);

  ClearHashTable();
  StoreExact(A, 0, 640, D1D7_TAKES_PAWN);
  StoreLower(A, 10, 128, D1D8_TAKES_QUEEN);
  EXPECT_EQ(Probe(A, 1000, -5, 5).mv, D1D8_TAKES_QUEEN);
}

// ------------------------------------------------------------------ mates

TEST_F(HashTable, MateScoresAreStoredAsBoundsAtTheEdgeOfTheMateRange) {
  StoreExact(A, 32700, 256, E2E4, 1);
  EXPECT_EQ(HashEntryBound(Slot(0)), HASHFLAG_LOWER_BOUND);
  EXPECT_EQ(Slot(0).iValue, HASH_MATE_BOUND);
  EXPECT_EQ(Slot(0).bvFlags & HASHFLAG_THREAT, 0u) << "a mate stored from an exact score drops the threat";
  EXPECT_EQ(Slot(0).mv, E2E4);

  StoreExact(B, -32700, 256, G1F3, 1);
  const HASH_ENTRY& sLost = Slot(0).u64Sig == B ? Slot(0) : Slot(1);
  ASSERT_EQ(sLost.u64Sig, B);
  EXPECT_EQ(HashEntryBound(sLost), HASHFLAG_UPPER_BOUND);
  EXPECT_EQ(sLost.iValue, -HASH_MATE_BOUND);
  EXPECT_EQ(sLost.mv, G1F3);

  // Bounds in the mate range keep their threat flag and are cut to the edge.
  ClearHashTable();
  StoreLower(A, 32767, 256, E2E4, 1);
  EXPECT_EQ(Slot(0).iValue, HASH_MATE_BOUND);
  EXPECT_EQ(Slot(0).bvFlags & HASHFLAG_THREAT, HASHFLAG_THREAT);
  ClearHashTable();
  StoreUpper(A, -32767, 256, 1);
  EXPECT_EQ(Slot(0).iValue, -HASH_MATE_BOUND);
  EXPECT_EQ(HashEntryBound(Slot(0)), HASHFLAG_UPPER_BOUND);

  // Bounds that say nothing in the mate range are not stored at all.
  ClearHashTable();
  StoreLower(A, -32700, 256, E2E4);
  StoreUpper(A, 32700, 256);
  EXPECT_EQ(Probe(A, 0, -32767, 32767).mv, MOVE{0});
  EXPECT_EQ(m_pCtx->sCounters.u64HashHits, 0u);
}

// A mate found at one ply and met again at another: mate scores count from
// the root, so the same position has another score there.  Whatever the
// table answers at the other ply must still be true there, and it never
// answers a window that asks for the distance of the mate: that comes
// from searching, so the root sees the same mate with or without the table.
TEST_F(HashTable, AMateStoredAtOnePlyIsNeverAWrongMateAtAnother) {
  for (ULONG uStorePly = 1; uStorePly < 40; uStorePly += 3) {
    for (ULONG uProbePly = 1; uProbePly < 40; uProbePly += 4) {
      for (ULONG uMateIn = 1; uMateIn <= 9; uMateIn += 2) {  // plies from the node
        for (SCORE iSign : {1, -1}) {
          ClearHashTable();
          const SCORE iStored = iSign * (INFINITY_SCORE - static_cast<SCORE>(uStorePly + uMateIn));
          const SCORE iTrue = iSign * (INFINITY_SCORE - static_cast<SCORE>(uProbePly + uMateIn));
          StoreExact(A, iStored, 512, E2E4, 0);
          // The windows of that ply: the full one narrowed by the mate-distance
          // bounds, null windows around the true score and around the edge.
          const SCORE iLowest = static_cast<SCORE>(uProbePly) - INFINITY_SCORE;
          const SCORE iHighest = INFINITY_SCORE - 1 - static_cast<SCORE>(uProbePly);
          const SCORE rgAlpha[] = {iLowest, iTrue - 1, iTrue, -HASH_MATE_BOUND, HASH_MATE_BOUND - 1, 0};
          for (SCORE iAlpha : rgAlpha) {
            for (SCORE iBeta : {iAlpha + 1, iHighest}) {
              if (iBeta <= iAlpha) continue;
              const PROBE_RESULT r = Probe(A, 512, iAlpha, iBeta);
              EXPECT_EQ(r.mv, E2E4);
              if (!r.Cut()) continue;
              SCOPED_TRACE(testing::Message() << "stored " << iStored << " at ply " << uStorePly << ", probed at ply "
                                              << uProbePly << " window " << iAlpha << ".." << iBeta);
              if (iSign > 0) {
                EXPECT_EQ(HashEntryBound(r.sEntry), HASHFLAG_LOWER_BOUND);
                EXPECT_GE(r.iScore, iBeta);
                EXPECT_LE(r.iScore, iTrue) << "a lower bound above the true mate";
              } else {
                EXPECT_EQ(HashEntryBound(r.sEntry), HASHFLAG_UPPER_BOUND);
                EXPECT_LE(r.iScore, iAlpha);
                EXPECT_GE(r.iScore, iTrue) << "an upper bound below the true mate";
              }
              EXPECT_TRUE(iSign > 0 ? iBeta <= HASH_MATE_BOUND : iAlpha >= -HASH_MATE_BOUND)
                  << "a window that needs the mate's distance was answered";
            }
          }
        }
      }
    }
  }
  // The ply given to the exact store changes nothing.
  ClearHashTable();
  StoreExact(A, 32700, 256, E2E4);
  const HASH_ENTRY sAtPly5 = Copy(0);
  ClearHashTable();
  const POSITION pos = PositionWithKey(A);
  HashStoreExact(E2E4, &pos, 32700, 256, 0, 40);
  EXPECT_TRUE(Same(sAtPly5, Slot(0)));
}

TEST_F(HashTable, TheStoredValueNeverReceivesTheInvalidScore) {
  const SCORE rgScores[] = {INVALID_SCORE, -INVALID_SCORE, INFINITY_SCORE, -INFINITY_SCORE, NMATE + 1, -NMATE - 1,
                            NMATE, -NMATE, 0};
  for (SCORE s : rgScores) {
    for (STORE_KIND eStore : {EXACT, LOWER, UPPER}) {
      ClearHashTable();
      if (eStore == EXACT) StoreExact(A, s, 256, E2E4);
      if (eStore == LOWER) StoreLower(A, s, 256, E2E4);
      if (eStore == UPPER) StoreUpper(A, s, 256);
      const HASH_ENTRY& e = Slot(0);
      if (s == INVALID_SCORE || s == -INVALID_SCORE) {
        EXPECT_EQ(e.u64Sig, 0u) << "score " << s << " of a stopped search was stored, kind " << eStore;
      }
      if (e.u64Sig == 0) continue;
      EXPECT_GE(e.iValue, -HASH_MATE_BOUND) << s << " kind " << eStore;
      EXPECT_LE(e.iValue, HASH_MATE_BOUND) << s << " kind " << eStore;
    }
  }
}

// ------------------------------------------------------------ replacement

TEST_F(HashTable, SlotZeroKeepsTheDeeperResultOfTheCurrentSearch) {
  StoreExact(A, 10, 640, E2E4);
  StoreExact(B, 20, 320, G1F3);  // shallower: slot 1
  EXPECT_EQ(Slot(0).u64Sig, A);
  EXPECT_EQ(Slot(1).u64Sig, B);
  StoreExact(C, 30, 640, E2E4);  // as deep: slot 0, A goes to slot 2
  EXPECT_EQ(Slot(0).u64Sig, C);
  EXPECT_EQ(Slot(2).u64Sig, A);
  EXPECT_EQ(Slot(2).iValue, 10);
  StoreExact(D, 40, 64, G1F3);  // shallow: slot 1, B goes to slot 3
  EXPECT_EQ(Slot(1).u64Sig, D);
  EXPECT_EQ(Slot(3).u64Sig, B);
  EXPECT_EQ(Slot(3).iValue, 20);
  for (UINT64 k : {A, B, C, D}) EXPECT_TRUE(Probe(k, 0, -100, 100).Cut()) << k;
}

TEST_F(HashTable, AnEntryOfAnOlderSearchGivesWayInSlotZero) {
  StoreExact(A, 10, 1280, E2E4);
  AdvanceHashDate();
  EXPECT_EQ(g_uHashDate.load(), 16u);
  StoreExact(B, 20, 64, G1F3);
  EXPECT_EQ(Slot(0).u64Sig, B) << "old slot 0 replaced by a shallow result";
  EXPECT_EQ(Slot(0).bvFlags & HASHFLAG_DATE_MASK, 16u);
  EXPECT_EQ(Slot(2).u64Sig, A);

  // A probe refreshes the date of what it matches, which then holds again.
  AdvanceHashDate();
  (void)Probe(B, 0, -100, 100);
  EXPECT_EQ(Slot(0).bvFlags & HASHFLAG_DATE_MASK, 32u);
  StoreExact(C, 30, 32, E2E4);
  EXPECT_EQ(Slot(0).u64Sig, B);
  EXPECT_EQ(Slot(1).u64Sig, C);

  // The date wraps within its nibble.
  for (int i = 0; i < 14; i++) AdvanceHashDate();
  EXPECT_EQ(g_uHashDate.load(), 0u);
}

TEST_F(HashTable, ACurrentMateInSlotOneIsKeptFromOrdinaryResults) {
  StoreExact(A, 10, 1280, E2E4);     // slot 0, deep
  StoreLower(B, 32600, 64, G1F3);    // slot 1, a mate score (stored as the edge bound)
  StoreExact(C, 5, 128, E2E4);       // would go to slot 1: written to slot 3 instead
  const HASH_ENTRY s0 = Copy(0), s1 = Copy(1), s2 = Copy(2);
  StoreExact(D, 7, 128, G1F3);
  EXPECT_TRUE(Same(Copy(0), s0));
  EXPECT_TRUE(Same(Copy(1), s1));
  EXPECT_TRUE(Same(Copy(2), s2));
  EXPECT_EQ(Slot(3).u64Sig, D) << "slot 3 written directly, the earlier one overwritten";
  EXPECT_EQ(Slot(1).u64Sig, B);

  // Another mate score may replace it, and so may anything once it is old.
  StoreLower(C, 32650, 64, E2E4);
  EXPECT_EQ(Slot(1).u64Sig, C);
  EXPECT_EQ(Slot(3).u64Sig, B);
  AdvanceHashDate();
  StoreExact(A, 11, 2000, E2E4);  // renew slot 0 in this search
  StoreExact(D, 3, 64, G1F3);
  EXPECT_EQ(Slot(1).u64Sig, D);
}

TEST_F(HashTable, TheSameBoundOfTheSamePositionIsRewrittenInPlace) {
  StoreExact(A, 10, 1280, E2E4);  // slot 0
  StoreLower(B, 50, 64, G1F3);    // slot 1
  StoreExact(C, 60, 64, E2E4);    // slot 1, B to slot 3
  const HASH_ENTRY s3 = Copy(3);
  StoreExact(C, 70, 128, G1F3);   // same bound: in place
  EXPECT_EQ(Slot(1).u64Sig, C);
  EXPECT_EQ(Slot(1).iValue, 70);
  EXPECT_EQ(Slot(1).mv, G1F3);
  EXPECT_TRUE(Same(Copy(3), s3)) << "slot 3 unchanged";

  StoreUpper(C, -5, 128);  // another bound: the exact entry moves to slot 3 first
  EXPECT_EQ(Slot(1).u64Sig, C);
  EXPECT_EQ(HashEntryBound(Slot(1)), HASHFLAG_UPPER_BOUND);
  EXPECT_EQ(Slot(3).u64Sig, C);
  EXPECT_EQ(HashEntryBound(Slot(3)), HASHFLAG_EXACT);
  EXPECT_EQ(Slot(3).iValue, 70);
}

TEST_F(HashTable, StoresKeepOrClearTheMoveAsTheirKindSays) {
  StoreExact(A, 10, 256, E2E4);
  StoreUpper(A, 5, 256);
  EXPECT_EQ(Slot(0).mv, E2E4) << "an upper bound of the same position keeps the move";
  StoreLower(A, 50, 256, MOVE{0});
  EXPECT_EQ(Slot(0).mv, E2E4) << "a lower bound without a move keeps it too";
  StoreLower(A, 60, 256, G1F3);
  EXPECT_EQ(Slot(0).mv, G1F3);
  StoreExact(A, 10, 256, MOVE{0});
  EXPECT_EQ(Slot(0).mv, MOVE{0}) << "an exact store always writes its move";

  StoreExact(A, 10, 256, E2E4);
  StoreUpper(B, 5, 256);  // another position takes slot 0
  EXPECT_EQ(Slot(0).u64Sig, B);
  EXPECT_EQ(Slot(0).mv, MOVE{0});
  StoreLower(C, 5, 256, MOVE{0});
  EXPECT_EQ(Slot(0).u64Sig, C);
  EXPECT_EQ(Slot(0).mv, MOVE{0});
}

TEST_F(HashTable, TheThreatFlagIsStoredAndReported) {
  StoreUpper(A, 5, 256, 1);
  EXPECT_EQ(Slot(0).bvFlags & HASHFLAG_THREAT, HASHFLAG_THREAT);
  EXPECT_EQ(Probe(A, 0, -100, 100).fThreat, TRUE);
  StoreUpper(A, 5, 256, 0);
  EXPECT_EQ(Probe(A, 0, -100, 100).fThreat, FALSE);
}

// ----------------------------------------------------- moves, clear, sizes

TEST_F(HashTable, GetMoveFromHashPrefersTheFirstExactEntry) {
  StoreLower(A, 10, 1280, E2E4);  // slot 0, a bound
  StoreExact(A, 5, 64, G1F3);     // slot 1, exact
  const POSITION pos = PositionWithKey(A);
  EXPECT_EQ(GetMoveFromHash(&pos), G1F3);

  // Without an exact entry, the last matching move.
  ClearHashTable();
  StoreLower(A, 10, 1280, E2E4);
  StoreLower(B, 20, 64, G1F3);   // slot 1
  StoreLower(A, 30, 64, D1D8_TAKES_QUEEN);  // slot 1 again, B to slot 3
  EXPECT_EQ(GetMoveFromHash(&pos), D1D8_TAKES_QUEEN);
}

TEST_F(HashTable, ClearingEmptiesTheTableAndResetsTheDate) {
  for (UINT64 k : {A, B, C, D}) StoreExact(k, 1, 256, E2E4, 1);
  AdvanceHashDate();
  ClearHashTable();
  EXPECT_EQ(g_uHashDate.load(), 0u);
  for (UINT64 k : {A, B, C, D}) {
    const PROBE_RESULT r = Probe(k, 0, -100, 100);
    EXPECT_FALSE(r.Cut());
    EXPECT_EQ(r.mv, MOVE{0});
    EXPECT_EQ(r.fThreat, FALSE);
  }
  EXPECT_EQ(m_pCtx->sCounters.u64HashHits, 0u);
  for (ULONG i = 0; i < g_uHashTableEntries; i++) EXPECT_EQ(HashTableEntry(i).u64Sig, 0u);
}

TEST_F(HashTable, WithoutATableNothingIsStoredOrFound) {
  g_Options.uNumHashEntries = 0;
  EXPECT_EQ(InitializeHashSystem(), FALSE);
  EXPECT_EQ(g_pHashTable, nullptr);
  EXPECT_EQ(g_uHashTableBytes, 0u);
  StoreExact(A, 10, 256, E2E4);
  StoreLower(A, 10, 256, E2E4);
  StoreUpper(A, 10, 256);
  ClearHashTable();
  const PROBE_RESULT r = Probe(A, 0, -100, 100);
  EXPECT_FALSE(r.Cut());
  EXPECT_EQ(r.mv, MOVE{0});
  EXPECT_EQ(m_pCtx->sCounters.u64HashProbes, 1u);
  const POSITION pos = PositionWithKey(A);
  EXPECT_EQ(GetMoveFromHash(&pos), MOVE{0});
}

TEST_F(HashTable, SizesThatAreNoPowerOfTwoAreRefused) {
  for (ULONG u : {3u, 12u, 100u, 65535u}) {
    g_Options.uNumHashEntries = u;
    EXPECT_EQ(InitializeHashSystem(), FALSE) << u;
    EXPECT_EQ(g_pHashTable, nullptr) << u;
  }
}

TEST_F(HashTable, ATableSmallerThanOneBucketBecomesOneBucket) {
  for (ULONG uEntries : {1u, 2u}) {
    TRACE_CAPTURE capture;
    g_Options.uNumHashEntries = uEntries;
    ASSERT_EQ(InitializeHashSystem(), TRUE);
    EXPECT_EQ(capture.Count("InitializeHashSystem: a table of " + std::to_string(uEntries) +
                            " entries is smaller than one bucket; using one bucket (4 entries).\n"),
              1u);
    EXPECT_EQ(g_uHashTableEntries, 4u);
    EXPECT_EQ(g_uHashTableBytes, 64u);
    EXPECT_EQ(g_Options.uNumHashEntries, 4u);
    // Keys whose high half is all ones would index far past a wrapped mask;
    // under the address sanitizer any such access fails the test.
    for (ULONG i = 0; i < 8; i++) {
      const UINT64 k = KeyInBucket(0xFFFFFFFF - i, 0x100 + i);
      StoreExact(k, static_cast<SCORE>(i), 64 * (8 - i), E2E4);
      EXPECT_TRUE(Probe(k, 0, -100, 100).Cut()) << i;
      const POSITION pos = PositionWithKey(k);
      EXPECT_EQ(GetMoveFromHash(&pos), E2E4);
    }
  }
  // One bucket itself needs no change.
  TRACE_CAPTURE capture;
  UseTable(4);
  EXPECT_EQ(capture.Text(), "");
}

// ---------------------------------------------------- failed allocations

size_t g_uLargestAllocation = 0;
void* AllocateUpTo(size_t uBytes) {
  if (uBytes > g_uLargestAllocation) return nullptr;
  return calloc(1, uBytes);
}
void ReleaseAllocation(void* p, size_t) { free(p); }

TEST_F(HashTable, ATableThatCannotBeHadIsHalvedUntilItFits) {
  SetHashTableAllocator(AllocateUpTo, ReleaseAllocation);
  g_uLargestAllocation = 5000;  // room for 256 entries
  TRACE_CAPTURE capture;
  g_Options.uNumHashEntries = 4096;
  ASSERT_EQ(InitializeHashSystem(), TRUE);
  EXPECT_EQ(capture.Text(),
            "InitializeHashSystem: no memory for 65536 bytes for the main hash table; using 4096 bytes.\n");
  EXPECT_EQ(g_uHashTableEntries, 256u);
  EXPECT_EQ(g_uHashTableBytes, 4096u);
  EXPECT_EQ(g_Options.uNumHashEntries, 256u);
  StoreExact(A, 10, 256, E2E4);
  EXPECT_TRUE(Probe(A, 0, -100, 100).Cut());
}

TEST_F(HashTable, WithNoMemoryAtAllTheEngineRunsWithoutATable) {
  SetHashTableAllocator(AllocateUpTo, ReleaseAllocation);
  g_uLargestAllocation = 32;  // not even one bucket
  TRACE_CAPTURE capture;
  g_Options.uNumHashEntries = 1u << 20;
  EXPECT_EQ(InitializeHashSystem(), FALSE);
  EXPECT_EQ(capture.Text(),
            "InitializeHashSystem: no memory for 16777216 bytes for the main hash table; running without one.\n");
  EXPECT_EQ(g_pHashTable, nullptr);
  EXPECT_EQ(g_Options.uNumHashEntries, 0u);
  StoreExact(A, 10, 256, E2E4);
  EXPECT_FALSE(Probe(A, 0, -100, 100).Cut());
}

}  // namespace
