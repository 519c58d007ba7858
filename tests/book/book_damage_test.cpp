// Damaged books: whatever the file holds, a probe gives the fault's
// message or no book, plays no move it did not generate, and the next
// probe of a sound book works.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "book/book.h"
#include "game/gamelist.h"
#include "position/move.h"
#include "position/sig.h"
#include "support/book_fixture.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

using BookDamage = BookFixture;

std::vector<BOOK_ENTRY> SoundRecords() {
  return {BookEntryFor(START_FEN, "e2e4", 10, 0, 0), BookEntryFor(START_FEN, "d2d4", 5, 0, 0),
          BookEntryFor("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "c7c5", 50, 0, 0)};
}

std::string SortedBytes(std::vector<BOOK_ENTRY> entries) {
  std::sort(entries.begin(), entries.end(), BookEntryBefore);
  return BookBytes(entries);
}

bool IsLegalInStart(MOVE mv) {
  auto ctx = ContextFor(PositionFromFen(START_FEN));
  for (MOVE legal : LegalMoves(ctx.get())) {
    if (legal == mv) return true;
  }
  return false;
}

TEST_F(BookDamage, EachFaultGivesItsMessageAndNoMove) {
  const std::string sPath = BookPath();
  const std::string sSound = SortedBytes(SoundRecords());
  struct CASE {
    const char* szName;
    std::function<void()> make;
    std::string sErr;  // all of standard error
    std::string sOut;  // all of standard output
  };
  const std::string sEmpty = "BookFindSig: Opening book \"" + sPath + "\" is empty.\n";
  const std::string sNotIn = "BookMove: Signature not in book.\n";
  const std::string sNoOpen = "_BookOpen: Failed to open book \"" + sPath + "\".\n" +
                              "BookMove: Could not open the book file.\n";
  const std::vector<CASE> cases = {
      {"one byte too many", [&] { WriteBytes(sPath, sSound.substr(0, 36) + "x"); },
       "_BookCount: Size is 37... not a mult of 36!\n" + sEmpty, sNotIn},
      {"truncated", [&] { WriteBytes(sPath, sSound.substr(0, sSound.size() - 5)); },
       "_BookCount: Size is 103... not a mult of 36!\n" + sEmpty, sNotIn},
      {"empty file", [&] { WriteBytes(sPath, ""); }, sEmpty, sNotIn},
      {"a directory", [&] { std::filesystem::create_directory(sPath); }, sNoOpen, ""},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(sPath.c_str(), 0600), 0); }, sNoOpen, ""},
  };
  auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
  const auto uOpenBefore = openFiles();
  for (const CASE& c : cases) {
    std::filesystem::remove_all(sPath);
    c.make();
    TRACE_CAPTURE capture;
    EXPECT_EQ(ProbeGame(BOOK_CHOOSE_MOVE | BOOK_LIST_MOVES), "") << c.szName;
    EXPECT_EQ(capture.Err(), c.sErr) << c.szName;
    EXPECT_EQ(capture.Out(), c.sOut) << c.szName;
    EXPECT_EQ(VerifyBook(sPath.c_str()), c.sErr == sEmpty ? TRUE : FALSE) << c.szName;
    EXPECT_EQ(openFiles(), uOpenBefore) << c.szName << ": a descriptor was left open";
  }
  std::filesystem::remove_all(sPath);
  UseBook(SoundRecords());
  EXPECT_EQ(ProbeGame(), "d2d4");
}

// Records out of order, or with moves and counts that no game gives, may
// hide a position, but whatever is played is a legal move.
TEST_F(BookDamage, UnsortedAndImpossibleRecordsPlayOnlyLegalMoves) {
  const UINT64 u64Start = PositionSig(GetRootPosition());
  std::vector<BOOK_ENTRY> entries = SoundRecords();
  for (ULONG u : {0x0u, 0x1u, 0x00034474u, 0x0FFFFFFFu, 0x88887777u, 0xFFFFFFFFu}) {
    entries.push_back(BOOK_ENTRY{u64Start, ~0ull, MOVE{u}, 0xFFFFFFFF, 0xFFFFFFFF, 0, BOOK_FLAG_PLAY_AT_ONCE});
  }
  std::sort(entries.begin(), entries.end(), BookEntryBefore);
  // Reversed: a binary search over it may miss the run, or land in it.
  const std::vector<BOOK_ENTRY> reversed(entries.rbegin(), entries.rend());
  const std::vector<std::vector<BOOK_ENTRY>> books = {entries, reversed};
  for (const std::vector<BOOK_ENTRY>& book : books) {
    WriteBytes(BookPath(), BookBytes(book));
    for (ULONG u : {0u, 3u, 11u}) {
      ScriptRandom({u});
      const MOVE mv = BookMove(GetRootPosition(), BOOK_CHOOSE_MOVE | BOOK_LIST_MOVES);
      EXPECT_TRUE(mv.IsNull() || IsLegalInStart(mv)) << std::hex << mv.uMove;
    }
  }
  // Sorted, the impossible records are skipped and a sound one is played.
  WriteBytes(BookPath(), BookBytes(entries));
  ScriptRandom({0});
  EXPECT_EQ(ProbeGame(), "d2d4");
}

// A run longer than any position's moves is cut to what the probe holds.
TEST_F(BookDamage, OverlongRunIsCut) {
  const UINT64 u64Start = PositionSig(GetRootPosition());
  struct CASE {
    ULONG uFirstJunkMove;  // junk move values from here up
    const char* szMove;    // e2e4 sorts before the junk, or after it
  };
  for (const CASE& c : {CASE{0x20000000, "e2e4"}, CASE{1, ""}}) {
    std::vector<BOOK_ENTRY> entries = {BookEntryFor(START_FEN, "e2e4", 10, 0, 0)};
    for (ULONG i = 0; i < 600; i++) {
      entries.push_back(BOOK_ENTRY{u64Start, 0, MOVE{c.uFirstJunkMove + i}, 0xFFFFFFFF, 0, 0, 0});
    }
    UseBook(entries);
    TRACE_CAPTURE capture;
    EXPECT_EQ(ProbeGame(), c.szMove);
    EXPECT_EQ(capture.Count("BookMove: 601 records for one position; only the first 512 are used.\n"), 1u);
  }
}

TEST_F(BookDamage, HugeCountsDoNotOverflowTheChoice) {
  UseBook({BookEntryFor(START_FEN, "d2d4", 0xFFFFFFFF, 0xFFFFFFFF, 0),
           BookEntryFor(START_FEN, "e2e4", 0xFFFFFFFF, 0xFFFFFFFF, 0)});
  // Each weighs 2^33 - 2; r = u % total + 1 with a 32-bit u stays in the first.
  TRACE_CAPTURE capture;
  ScriptRandom({0xFFFFFFFF});
  EXPECT_EQ(ProbeGame(BOOK_CHOOSE_MOVE | BOOK_LIST_MOVES), "d2d4");
  EXPECT_EQ(capture.Count(" Total weight was 17179869180.\n"), 1u) << capture.Out();
  EXPECT_EQ(capture.Count("\" @ 50.000\n"), 2u);
}

}  // namespace
