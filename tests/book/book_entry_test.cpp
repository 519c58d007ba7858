/*
 * Pins the book's file format from two sides: the bytes of one record, checked against a
 * hand-written string in both directions, and the order in which records must be sorted. The
 * readers and writers of books depend on both, so a change that fails here also makes existing
 * book files unreadable.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/book.h"
#include "support/book_writer.h"

namespace {

// One record with a distinct byte in every position of every field.
constexpr BOOK_ENTRY SAMPLE = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull, MOVE{0x10034464},
                               0x00000102, 3, 0xA0B0C0D0, 5};
// The length is given because the bytes contain zeros: without it the string would end after 22
// bytes, at the first zero of the wins field.
const std::string SAMPLE_BYTES(
    "\xEF\xCD\xAB\x89\x67\x45\x23\x01"
    "\x10\x32\x54\x76\x98\xBA\xDC\xFE"
    "\x64\x44\x03\x10"
    "\x02\x01\x00\x00"
    "\x03\x00\x00\x00"
    "\xD0\xC0\xB0\xA0"
    "\x05\x00\x00\x00",
    36);

TEST(BookEntry, FileFormIsThirtySixLittleEndianBytes) {
  const BOOK_ENTRY_BYTES bytes = BookEntryToBytes(SAMPLE);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), SAMPLE_BYTES);
  // The tests' own writer lays records out the same way.
  EXPECT_EQ(BookBytes({SAMPLE}), SAMPLE_BYTES);
}

// Reads the hand-written bytes, not the output of BookEntryToBytes, so a mistake made alike in
// both directions cannot cancel out.
TEST(BookEntry, ReadsEveryFieldBack) {
  BOOK_ENTRY_BYTES bytes;
  std::copy(SAMPLE_BYTES.begin(), SAMPLE_BYTES.end(), bytes.begin());
  const BOOK_ENTRY entry = BookEntryFromBytes(bytes);
  EXPECT_EQ(entry.u64Sig, SAMPLE.u64Sig);
  EXPECT_EQ(entry.u64NextSig, SAMPLE.u64NextSig);
  EXPECT_EQ(entry.mv.uMove, SAMPLE.mv.uMove);
  EXPECT_EQ(entry.uWins, SAMPLE.uWins);
  EXPECT_EQ(entry.uDraws, SAMPLE.uDraws);
  EXPECT_EQ(entry.uLosses, SAMPLE.uLosses);
  EXPECT_EQ(entry.bvFlags, SAMPLE.bvFlags);
}

TEST(BookEntry, FileOrderComparesUnsigned) {
  struct CASE {
    UINT64 u64SigA;
    ULONG uMoveA;
    UINT64 u64SigB;
    ULONG uMoveB;
    bool fBefore;
  };
  const CASE cases[] = {
      {1, 9, 2, 0, true},
      {0x7FFFFFFFFFFFFFFFull, 0, 0x8000000000000000ull, 0, true},  // the sign bit sorts high
      {0x8000000000000000ull, 0, 1, 0, false},
      {5, 0x7FFFFFFF, 5, 0x80000000, true},  // moves too
      {5, 0x80000000, 5, 0x7FFFFFFF, false},
      {5, 7, 5, 7, false},  // equal records: neither comes first
  };
  for (const CASE& c : cases) {
    // The other fields are equal, so only signature and move can decide.
    const BOOK_ENTRY a{c.u64SigA, 0, MOVE{c.uMoveA}, 0, 0, 0, 0};
    const BOOK_ENTRY b{c.u64SigB, 0, MOVE{c.uMoveB}, 0, 0, 0, 0};
    EXPECT_EQ(BookEntryBefore(a, b), c.fBefore) << std::hex << c.u64SigA << "/" << c.uMoveA;
  }
}

}  // namespace
