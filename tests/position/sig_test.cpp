/*
 * Tests the 64-bit signatures that identify a position: one for the pawns, one for the other
 * pieces, castling rights, en passant square and side to move. The reference functions rebuild
 * both from the key tables, and the tests compare them with ComputeSig and ComputePawnSig, then
 * with the values kept in the position, first after reading a FEN and then while pieces are lifted
 * and put back. Keys and generator are global, so the test that reseeds the generator ends by
 * running InitializeSignatures again.
 */
#include "position/sig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "support/engine_tables.h"
#include "support/epd.h"
#include "support/position_helpers.h"
#include "position/board.h"

namespace {

// The signature definitions written out independently of ComputeSig.
UINT64 ReferenceNonPawnSig(const POSITION& pos) {
  UINT64 u64 = 0;
  for (ULONG uRow = 0; uRow < 8; uRow++) {
    for (ULONG uFile = 0; uFile < 8; uFile++) {
      const COOR s = MakeSquare(uRow, uFile);
      const PIECE p = pos.rgSquare[s].pPiece;
      if (p != EMPTY && !IsPawn(p)) u64 ^= g_PieceKey[s][p];
    }
  }
  // The low four bits of the square are its file, so E3 picks key 4; a position without an en
  // passant square picks key 8, which is mixed in as well.
  u64 ^= g_CastleKey[pos.bvCastleInfo] ^ g_EpKey[pos.cEpSquare & 0xF];
  // Bit 0 is not part of the XOR result: it is cleared and then set only when White is to move.
  return (u64 & ~UINT64{1}) | (pos.uToMove == WHITE ? 1 : 0);
}

UINT64 ReferencePawnSig(const POSITION& pos) {
  UINT64 u64 = 0;
  for (ULONG uColor : {BLACK, WHITE}) {
    // Walks the pawn list, not the board, so a pawn missing from the list would be missing from
    // this value too.
    for (ULONG i = 0; i < pos.uPawnCount[uColor]; i++) {
      u64 ^= g_PawnKey[pos.cPawns[uColor][i]][uColor];
    }
  }
  return u64;
}

TEST(Signatures, KeysAreReproducibleAndPassTheSelfCheck) {
  EnsureEngineTables();
  UINT64 rgPieceCopy[128][14];
  memcpy(rgPieceCopy, g_PieceKey, sizeof(g_PieceKey));
  UINT64 rgCastleCopy[16];
  memcpy(rgCastleCopy, g_CastleKey, sizeof(g_CastleKey));

  // A second run can only repeat the tables if it restarts the generator from the same state. The
  // last check of this test reads the next number, so no other draw may come in between.
  EXPECT_EQ(InitializeSignatures(), 0xAC19AB2Bu);
  EXPECT_EQ(memcmp(rgPieceCopy, g_PieceKey, sizeof(g_PieceKey)), 0);
  EXPECT_EQ(memcmp(rgCastleCopy, g_CastleKey, sizeof(g_CastleKey)), 0);

  // Book files store signatures made from these keys: a few are pinned.
  EXPECT_EQ(g_EpKey[0], 0x2ba6c53c62fe56c0u);
  EXPECT_EQ(g_EpKey[8], 0x676db3310d0f4aa4u);
  EXPECT_EQ(g_PawnKey[E2][WHITE], 0xddaa0e86597325bcu);
  EXPECT_EQ(g_PieceKey[E1][WHITE_KING], 0x01f42a986316d1e6u);
  EXPECT_EQ(g_PieceKey[A8][BLACK_ROOK], 0x4616ae3270d1a276u);
  EXPECT_EQ(g_CastleKey[0], 0x4f15f16656e86fbeu);
  EXPECT_EQ(g_CastleKey[15], 0x37d98708d9ad2c00u);
  // Start-up draws exactly 4146 numbers, so the book's first draw is fixed.
  EXPECT_EQ(RandomNumber32(), 0xb4fc8f4eu);
}

TEST(Signatures, EveryKeyLeavesBitZeroForTheSideToMove) {
  EnsureEngineTables();
  UINT64 u64Or = 0;
  for (const auto& rgKeys : g_PieceKey) {
    for (UINT64 u64 : rgKeys) u64Or |= u64;
  }
  for (const auto& rgKeys : g_PawnKey) {
    for (UINT64 u64 : rgKeys) u64Or |= u64;
  }
  for (UINT64 u64 : g_CastleKey) u64Or |= u64;
  for (UINT64 u64 : g_EpKey) u64Or |= u64;
  EXPECT_EQ(u64Or & 1, 0u);
  // Each of the 63 upper bits has to be set in at least one key.
  EXPECT_EQ(u64Or >> 1, ~UINT64{0} >> 1) << "keys should use every other bit";
}

// The generator is the standard MT19937 once its state is laid down by the
// 69069 rule; the library's engine loaded with that state is the reference.
TEST(Signatures, GeneratorMatchesStandardMersenneTwister) {
  // All three seeds are odd, so SeedRandom leaves them as they are and both generators start from
  // the same word.
  for (ULONG uSeed : {4357u, 2223u, 0x12345679u}) {
    std::stringstream state;
    ULONG uWord = uSeed;
    for (int i = 0; i < 624; i++) {
      state << uWord << ' ';
      // From 4357 the second word is 4357 * 69069 = 300933633; later products wrap.
      uWord *= 69069u;
    }
    // The number after the words is the read position: 624 means that all are used up, so the
    // first draw produces a fresh block.
    state << 624;
    std::mt19937 reference;
    state >> reference;
    ASSERT_FALSE(state.fail());
    SeedRandom(uSeed);
    // 2000 draws run through three blocks of 624 and into a fourth, so the regeneration is
    // compared as well.
    for (int i = 0; i < 2000; i++) ASSERT_EQ(RandomNumber32(), reference()) << "draw " << i;
  }
  // SeedRandom makes the seed odd.
  SeedRandom(4356);
  const ULONG uFromEven = RandomNumber32();
  SeedRandom(4357);
  EXPECT_EQ(RandomNumber32(), uFromEven);
  InitializeSignatures();  // leave the generator as start-up leaves it
}

TEST(Signatures, FromScratchMatchesTheDefinitionOnTestPositions) {
  EnsureEngineTables();
  for (const char* szFile : {"perft.epd", "wac.epd"}) {
    const std::vector<std::string> fens = ReadTestPositions(szFile);
    ASSERT_GT(fens.size(), 100u) << szFile;
    for (const std::string& sFen : fens) {
      const POSITION pos = PositionFromFen(sFen);
      EXPECT_EQ(ComputeSig(&pos), ReferenceNonPawnSig(pos)) << sFen;
      EXPECT_EQ(ComputePawnSig(&pos), ReferencePawnSig(pos)) << sFen;
      EXPECT_EQ(pos.u64NonPawnSig, ComputeSig(&pos)) << sFen;
      EXPECT_EQ(pos.u64PawnSig, ComputePawnSig(&pos)) << sFen;
    }
  }
}

// Lifting every piece off and putting it back through the signature-keeping
// primitives keeps both signatures equal to the from-scratch values at
// every step.
TEST(Signatures, IncrementalUpdatesMatchFromScratch) {
  EnsureEngineTables();
  const std::vector<std::string> positions = ReadTestPositions("perft.epd");
  ASSERT_GT(positions.size(), 100u);
  for (const std::string& sFen : positions) {
    POSITION pos = PositionFromFen(sFen);
    const POSITION original = pos;
    std::vector<std::pair<COOR, PIECE>> lifted;
    for (COOR s = 0; s < 120; s++) {
      if (!IsOnBoard(s) || pos.rgSquare[s].pPiece == EMPTY || IsKing(pos.rgSquare[s].pPiece)) {
        continue;
      }
      const PIECE p = RemovePieceWithSig(&pos, s);
      lifted.emplace_back(s, p);
      ASSERT_EQ(pos.u64NonPawnSig, ComputeSig(&pos)) << sFen;
      ASSERT_EQ(pos.u64PawnSig, ComputePawnSig(&pos)) << sFen;
    }
    // Each pawn key went in once and out once by XOR, so nothing may be left.
    EXPECT_EQ(pos.u64PawnSig, 0u) << "no pawns left: " << sFen;
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
      AddPieceWithSig(&pos, it->first, it->second);
      ASSERT_EQ(pos.u64NonPawnSig, ComputeSig(&pos)) << sFen;
      ASSERT_EQ(pos.u64PawnSig, ComputePawnSig(&pos)) << sFen;
    }
    EXPECT_EQ(pos.u64NonPawnSig, original.u64NonPawnSig) << sFen;
    EXPECT_EQ(pos.u64PawnSig, original.u64PawnSig) << sFen;
    EXPECT_EQ(DescribeInconsistency(pos), "") << sFen;
  }
}

TEST(Signatures, SideToMoveIsBitZeroOnly) {
  const POSITION white = PositionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  const POSITION black = PositionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -");
  EXPECT_EQ(PositionSig(&white) ^ PositionSig(&black), 1u);
  EXPECT_EQ(PositionSig(&white) & 1, 1u);
  EXPECT_EQ(PositionSig(&black) & 1, 0u);
  EXPECT_EQ(white.u64PawnSig, black.u64PawnSig);
}

TEST(Signatures, EnPassantFileChangesTheSignatureByItsKeys) {
  // Black pawn on d4 can take on e3, so the square is kept.
  const POSITION withEp = PositionFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
  const POSITION withoutEp = PositionFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1");
  ASSERT_EQ(withEp.cEpSquare, static_cast<COOR>(E3));
  // Pieces, castling rights and side to move are the same and cancel; only key 4 for the e-file
  // and key 8 for no square remain.
  EXPECT_EQ(withEp.u64NonPawnSig ^ withoutEp.u64NonPawnSig, g_EpKey[4] ^ g_EpKey[8]);
  EXPECT_EQ(withEp.u64PawnSig, withoutEp.u64PawnSig);
}

TEST(Signatures, NoPawnsMeansZeroPawnSignature) {
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
  EXPECT_EQ(pos.u64PawnSig, 0u);
  EXPECT_EQ(pos.u64NonPawnSig,
            (g_PieceKey[E8][BLACK_KING] ^ g_PieceKey[A1][WHITE_ROOK] ^ g_PieceKey[E1][WHITE_KING] ^
             g_CastleKey[CASTLE_WHITE_LONG] ^ g_EpKey[8]) | 1);
}

}  // namespace
