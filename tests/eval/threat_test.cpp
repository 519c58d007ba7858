#include "eval/threat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/engine_tables.h"
#include "support/positions.h"

namespace {

class ThreatTable : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureEngineTables();
    ClearThreatTable();
  }
};

// Black knight d5 and black bishop a5, white knight e4 and white rook h1.
constexpr const char* FEN = "4k3/8/8/b2n4/4N3/8/8/4K2R w - - 0 1";

TEST_F(ThreatTable, EmptyTableKnowsNoPosition) {
  const POSITION pos = PositionFromFen(FEN);
  THREAT_ENTRY entry;
  EXPECT_FALSE(ReadThreatEntry(&pos, &entry));
  EXPECT_EQ(ThreatenedSquare(&pos), ILLEGAL_COORD);
  EXPECT_EQ(ThreatenedValue(&pos, 1), 0u);
}

TEST_F(ThreatTable, HangingRecordsAccumulatePerColour) {
  const POSITION pos = PositionFromFen(FEN);
  RecordHangingPiece(&pos, D5);
  RecordHangingPiece(&pos, A5);
  RecordHangingPiece(&pos, E4);
  THREAT_ENTRY entry;
  ASSERT_TRUE(ReadThreatEntry(&pos, &entry));
  EXPECT_EQ(entry.u64Key, (pos.u64NonPawnSig ^ pos.u64PawnSig) >> 1);
  EXPECT_EQ(entry.uHangingCount[BLACK], 2) << "the second record raises the count";
  EXPECT_EQ(entry.cHangingSq[BLACK], A5) << "and only the second square is kept";
  EXPECT_EQ(entry.uHangingCount[WHITE], 1);
  EXPECT_EQ(entry.cHangingSq[WHITE], E4);
  EXPECT_EQ(entry.cTrappedSq[BLACK], ILLEGAL_COORD);
  EXPECT_EQ(entry.cTrappedSq[WHITE], ILLEGAL_COORD);
}

TEST_F(ThreatTable, BothSidesToMoveShareTheEntry) {
  const POSITION white = PositionFromFen(FEN);
  const POSITION black = PositionFromFen("4k3/8/8/b2n4/4N3/8/8/4K2R b - - 0 1");
  RecordHangingPiece(&white, D5);
  RecordHangingPiece(&black, E4);
  THREAT_ENTRY entry;
  ASSERT_TRUE(ReadThreatEntry(&white, &entry));
  EXPECT_EQ(entry.cHangingSq[BLACK], D5);
  EXPECT_EQ(entry.cHangingSq[WHITE], E4);
  // Each side to move sees its own piece.
  EXPECT_EQ(ThreatenedSquare(&white), static_cast<COOR>(E4));
  EXPECT_EQ(ThreatenedSquare(&black), static_cast<COOR>(D5));
}

TEST_F(ThreatTable, AnotherPositionClaimsTheEntry) {
  const POSITION pos = PositionFromFen(FEN);
  RecordHangingPiece(&pos, D5);
  RecordTrappedPiece(&pos, E4);
  // Same entry and lock (the low bits of the key agree), another position.
  POSITION other = pos;
  other.u64NonPawnSig ^= UINT64{1} << 40;
  RecordHangingPiece(&other, E4);
  THREAT_ENTRY entry;
  EXPECT_FALSE(ReadThreatEntry(&pos, &entry)) << "the first position's data is gone";
  ASSERT_TRUE(ReadThreatEntry(&other, &entry));
  EXPECT_EQ(entry.uHangingCount[WHITE], 1);
  EXPECT_EQ(entry.cHangingSq[WHITE], E4);
  EXPECT_EQ(entry.cTrappedSq[WHITE], ILLEGAL_COORD);
  EXPECT_EQ(entry.uHangingCount[BLACK], 0);
  EXPECT_EQ(entry.cHangingSq[BLACK], ILLEGAL_COORD);
  EXPECT_EQ(entry.cTrappedSq[BLACK], ILLEGAL_COORD);

  // A trapped record claims in the same way and keeps only itself.
  RecordTrappedPiece(&pos, D5);
  ASSERT_TRUE(ReadThreatEntry(&pos, &entry));
  EXPECT_EQ(entry.cTrappedSq[BLACK], D5);
  EXPECT_EQ(entry.cHangingSq[BLACK], ILLEGAL_COORD);
  EXPECT_EQ(entry.uHangingCount[BLACK], 0);
  EXPECT_EQ(entry.cHangingSq[WHITE], ILLEGAL_COORD);
  EXPECT_EQ(entry.uHangingCount[WHITE], 0);
  EXPECT_EQ(entry.cTrappedSq[WHITE], ILLEGAL_COORD);
}

// The search's measure: the hanging piece's value once enough records were
// made, raised to the trapped piece's value.
TEST_F(ThreatTable, ThreatenedValue) {
  const POSITION pos = PositionFromFen(FEN);  // white to move
  RecordHangingPiece(&pos, E4);
  EXPECT_EQ(ThreatenedValue(&pos, 1), 300u);
  EXPECT_EQ(ThreatenedValue(&pos, 2), 0u);
  RecordHangingPiece(&pos, E4);
  EXPECT_EQ(ThreatenedValue(&pos, 2), 300u);
  RecordTrappedPiece(&pos, H1);
  EXPECT_EQ(ThreatenedValue(&pos, 1), 500u) << "the trapped rook is worth more";
  EXPECT_EQ(ThreatenedValue(&pos, 3), 500u);
  const POSITION black = PositionFromFen("4k3/8/8/b2n4/4N3/8/8/4K2R b - - 0 1");
  EXPECT_EQ(ThreatenedValue(&black, 1), 0u) << "black has nothing recorded";
}

TEST_F(ThreatTable, ClearForgetsEverything) {
  const POSITION pos = PositionFromFen(FEN);
  RecordHangingPiece(&pos, D5);
  ClearThreatTable();
  THREAT_ENTRY entry;
  EXPECT_FALSE(ReadThreatEntry(&pos, &entry));
}

// Threads recording and reading positions that share one entry: every read
// that finds its own position sees that position's own square, never one
// written for another key (a torn entry).
TEST_F(ThreatTable, ConcurrentRecordsNeverTear) {
  const POSITION base = PositionFromFen(FEN);
  constexpr int THREADS = 4;
  const COOR rgSquare[THREADS] = {D5, A5, E4, H1};
  std::atomic<int> iTorn{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; t++) {
    threads.emplace_back([&, t] {
      POSITION pos = base;
      pos.u64NonPawnSig ^= static_cast<UINT64>(t + 1) << 40;
      for (int i = 0; i < 20000; i++) {
        if (i % 3 == 2) {
          RecordTrappedPiece(&pos, rgSquare[t]);
        } else {
          RecordHangingPiece(&pos, rgSquare[t]);
        }
        THREAT_ENTRY entry;
        if (ReadThreatEntry(&pos, &entry)) {
          const ULONG c = PieceColor(pos.rgSquare[rgSquare[t]].pPiece);
          const bool fHanging = entry.cHangingSq[c] == rgSquare[t] || entry.cHangingSq[c] == ILLEGAL_COORD;
          const bool fTrapped = entry.cTrappedSq[c] == rgSquare[t] || entry.cTrappedSq[c] == ILLEGAL_COORD;
          const bool fOther = entry.cHangingSq[c ^ 1] == ILLEGAL_COORD && entry.cTrappedSq[c ^ 1] == ILLEGAL_COORD;
          if (!fHanging || !fTrapped || !fOther) iTorn++;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(iTorn.load(), 0);
}

}  // namespace
