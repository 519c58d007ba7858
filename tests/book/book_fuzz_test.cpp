// The reader fed random books: records of the probed position and of
// others, legal and random moves, counts from none to the largest, random
// flags, sorted or not, cut, lengthened or with bytes changed.  Seeded and
// bounded, so it runs in every test run and under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "book/book.h"
#include "position/sig.h"
#include "support/book_fixture.h"
#include "support/positions.h"

namespace {

using BookFuzz = BookFixture;

// The book takes its random source as a plain function, which cannot capture the test's generator,
// so FuzzRandom reaches it through this pointer. It must be set before the first draw.
std::mt19937* g_pRandom = nullptr;
ULONG FuzzRandom() { return static_cast<ULONG>((*g_pRandom)()); }

// The verdict of the book check, from the bytes alone.
bool IsWellFormed(const std::string& sBytes) {
  // An empty file passes, since 0 is a multiple of 36 and the loop finds nothing out of order.
  if (sBytes.size() % 36 != 0) return false;
  UINT64 u64PrevSig = 0;
  ULONG uPrevMove = 0;
  for (size_t i = 0; i < sBytes.size(); i += 36) {
    UINT64 u64Sig = 0;
    ULONG uMove = 0;
    // Little-endian, so the highest byte is taken first: 64 44 03 10 gives 0x10034464. The cast to
    // uint8_t keeps bytes from 0x80 up from being sign-extended over the others.
    for (int b = 7; b >= 0; b--) u64Sig = (u64Sig << 8) | static_cast<uint8_t>(sBytes[i + b]);
    for (int b = 19; b >= 16; b--) uMove = (uMove << 8) | static_cast<uint8_t>(sBytes[i + b]);
    // Equal neighbours are in order. The first record is compared with zeros, which no unsigned
    // value is below.
    if (u64Sig < u64PrevSig || (u64Sig == u64PrevSig && uMove < uPrevMove)) return false;
    u64PrevSig = u64Sig;
    uPrevMove = uMove;
  }
  return true;
}

TEST_F(BookFuzz, RandomBooksPlayOnlyLegalMovesAndVerifyAsTheyAre) {
  const std::vector<std::string> fens = {
      START_FEN,
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "4k3/8/8/8/8/8/4q3/R3K3 w Q - 0 1",  // in check
      "1r5k/P7/8/8/8/8/8/K7 w - - 0 1",    // promotions
      "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", // en passant
  };
  // One generator drives both the books and the probe's own draws, so adding or removing a draw
  // anywhere changes all later rounds.
  std::mt19937 random(0xB00C);
  g_pRandom = &random;
  SetBookRandomSource(FuzzRandom);
  auto pick = [&](ULONG uBound) { return static_cast<ULONG>(random() % uBound); };
  const ULONG rgCounts[] = {0, 1, 2, 5, 100, 0x7FFFFFFF, 0xFFFFFFFF};

  for (int iRound = 0; iRound < 400; iRound++) {
    const std::string& sFen = fens[pick(static_cast<ULONG>(fens.size()))];
    const POSITION pos = PositionFromFen(sFen);
    const UINT64 u64Key = PositionSig(&pos);
    auto ctx = ContextFor(pos);
    const std::vector<MOVE> legal = LegalMoves(ctx.get());

    std::vector<BOOK_ENTRY> entries(pick(40));
    for (BOOK_ENTRY& e : entries) {
      const ULONG uSig = pick(8);
      // Half the records get the probed signature, a quarter its direct neighbours, where a search
      // that is off by one would show, and the rest random ones.
      e.u64Sig = uSig < 4 ? u64Key : uSig == 4 ? u64Key - 1 : uSig == 5 ? u64Key + 1
                                                                        : (UINT64(random()) << 32) | random();
      const ULONG uMove = pick(10);
      // Of ten, four are legal moves, one is a legal move with some flag bits flipped, three are
      // random and two stay below 2^20. Each position in the list needs a legal move, or pick
      // would divide by zero.
      e.mv = uMove < 4 ? legal[pick(static_cast<ULONG>(legal.size()))]
             : uMove < 5 ? MOVE{legal[pick(static_cast<ULONG>(legal.size()))].uMove ^ (static_cast<ULONG>(random()) & MOVE_FLAGS_MASK)}
             : uMove < 8 ? MOVE{static_cast<ULONG>(random())}
                         : MOVE{pick(0x100000)};
      e.u64NextSig = (UINT64(random()) << 32) | random();
      e.uWins = rgCounts[pick(7)];
      e.uDraws = rgCounts[pick(7)];
      e.uLosses = rgCounts[pick(7)];
      e.bvFlags = pick(4) == 0 ? static_cast<BITV>(random()) : pick(8);
    }
    if (pick(10) < 7) std::sort(entries.begin(), entries.end(), BookEntryBefore);
    std::string sBytes = BookBytes(entries);
    switch (pick(10)) {
      case 0:
        // Cuts up to 49 bytes, so more than one record can be hit; the minimum keeps the size from
        // wrapping below zero on a short book.
        sBytes.resize(sBytes.size() - std::min<size_t>(sBytes.size(), pick(50)));
        break;
      case 1:
        // Adds at most 35 bytes, less than a record, so anything added spoils the size.
        for (ULONG i = pick(36); i > 0; i--) sBytes.push_back(static_cast<char>(random()));
        break;
      case 2:
      case 3:
        // The size stays the same here, and an empty book is left alone because pick(0) would
        // divide by zero.
        for (ULONG i = 1 + pick(5); i > 0 && !sBytes.empty(); i--) {
          sBytes[pick(static_cast<ULONG>(sBytes.size()))] = static_cast<char>(random());
        }
        break;
      default:
        break;
    }
    WriteBytes(BookPath(), sBytes);

    g_fTournamentMode = pick(2);
    // Gives 1, 2 or 3, never a probe without flags.
    const ULONG uFlags = 1 + pick(3);
    const MOVE mv = BookMove(&pos, uFlags);
    if (!mv.IsNull()) {
      EXPECT_NE(uFlags & BOOK_CHOOSE_MOVE, 0u) << "a listing chooses nothing";
      EXPECT_NE(std::find(legal.begin(), legal.end(), mv), legal.end())
          << "round " << iRound << " played " << std::hex << mv.uMove << " in " << sFen;
    }
    // Judged from the final bytes, because a changed byte may leave the order intact and an
    // unsorted book may be in order by chance.
    EXPECT_EQ(VerifyBook(BookPath().c_str()), IsWellFormed(sBytes) ? TRUE : FALSE) << "round " << iRound;
  }
  // The generator is local to this test, so the pointer must not outlive it.
  g_pRandom = nullptr;
}

}  // namespace
