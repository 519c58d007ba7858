// The book check on sound and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/book.h"
#include "support/book_writer.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

BOOK_ENTRY Record(UINT64 u64Sig, ULONG uMove) { return BOOK_ENTRY{u64Sig, 0, MOVE{uMove}, 1, 0, 0, 0}; }

// A file of records in the given order, sorted by signature and move
// except where a test breaks the order; the blocks the check reads hold
// 256 records, so a fault beyond them shows that every block is read.
std::vector<BOOK_ENTRY> Ascending(size_t uCount) {
  std::vector<BOOK_ENTRY> entries;
  for (size_t i = 0; i < uCount; i++) entries.push_back(Record(1000 + i / 2, static_cast<ULONG>(i % 2)));
  return entries;
}

TEST(VerifyBook, AcceptsWellFormedBooks) {
  TEMP_DIR folder;
  const std::string sPath = folder.path() + "/book.bin";
  std::vector<BOOK_ENTRY> equal = {Record(5, 7), Record(5, 7)};  // equal records are in order
  std::vector<BOOK_ENTRY> highBits = {Record(0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFF),
                                      Record(0x8000000000000000ull, 0), Record(0x8000000000000000ull, 0x80000000)};
  for (const std::vector<BOOK_ENTRY>& entries : {std::vector<BOOK_ENTRY>{}, Ascending(600), equal, highBits}) {
    WriteBytes(sPath, BookBytes(entries));
    TRACE_CAPTURE capture;
    EXPECT_EQ(VerifyBook(sPath.c_str()), TRUE) << entries.size();
    EXPECT_EQ(capture.Text(), "");
  }
}

TEST(VerifyBook, NamesTheFirstFault) {
  TEMP_DIR folder;
  const std::string sPath = folder.path() + "/book.bin";
  std::vector<BOOK_ENTRY> sigLate = Ascending(600);
  sigLate[300].u64Sig = 1;
  std::vector<BOOK_ENTRY> moveLate = Ascending(600);
  moveLate[301].mv = MOVE{0};  // after record 300, same signature, move 0
  moveLate[301].u64Sig = moveLate[300].u64Sig;
  moveLate[300].mv = MOVE{1};
  std::vector<BOOK_ENTRY> twoFaults = Ascending(10);
  twoFaults[3].mv = MOVE{0};
  twoFaults[2].mv = MOVE{9};  // record 3 has record 2's signature
  twoFaults[7].u64Sig = 0;
  struct CASE {
    const char* szName;
    std::string sBytes;
    std::string sMessage;
  };
  const CASE cases[] = {
      {"signature", BookBytes(sigLate), "VerifyBook: Book signatures out-of-order at index 300 (offset 10800).\n"},
      {"move", BookBytes(moveLate), "VerifyBook: Book moves out-of-order at index 301 (offset 10836).\n"},
      {"first of two", BookBytes(twoFaults), "VerifyBook: Book moves out-of-order at index 3 (offset 108).\n"},
      {"size", BookBytes(Ascending(3)) + "abc", "VerifyBook: Size of book is not a multiple of entry size.\n"},
  };
  for (const CASE& c : cases) {
    WriteBytes(sPath, c.sBytes);
    TRACE_CAPTURE capture;
    EXPECT_EQ(VerifyBook(sPath.c_str()), FALSE) << c.szName;
    EXPECT_EQ(capture.Err(), c.sMessage) << c.szName;
  }
}

TEST(VerifyBook, MissingOrNotAFile) {
  TEMP_DIR folder;
  const std::string sPath = folder.path() + "/book.bin";
  for (bool fDirectory : {false, true}) {
    if (fDirectory) std::filesystem::create_directory(sPath);
    TRACE_CAPTURE capture;
    EXPECT_EQ(VerifyBook(sPath.c_str()), FALSE);
    EXPECT_EQ(capture.Err(), "VerifyBook: Can't open " + sPath + " for read/write.\n");
  }
  std::filesystem::remove(sPath);
  EXPECT_TRUE(folder.Files().empty()) << "the check creates nothing";
}

}  // namespace
