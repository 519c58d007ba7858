// A book built from the shared games.pgn holds exactly the pairs an
// independent count finds (tests/book/count_book_pairs.py, which replays
// the games with pgn-extract), with the same counters; it verifies, holds
// no pair twice, and a second import of the same file doubles every
// counter.  Skips without the file, python3 or pgn-extract.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/options.h"
#include "book/book.h"
#include "book/bookbuild.h"
#include "game/gamelist.h"
#include "support/book_fixture.h"
#include "support/trace_capture.h"

namespace {

typedef std::map<std::tuple<ULONG, ULONG, ULONG>, ULONG> COUNTER_HISTOGRAM;

std::string PgnExtract() {
  for (const char* sz : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"}) {
    if (access(sz, X_OK) == 0) return sz;
  }
  return "";
}

// The independent count: "records N" and the histogram of the counters.
bool IndependentCount(const std::string& sPgn, UINT64* pu64Records, COUNTER_HISTOGRAM* pHistogram) {
  const std::string sCommand = "python3 '" + std::string(BRENVIK_SOURCE_DIR) + "/tests/book/count_book_pairs.py' '" +
                               sPgn + "' '" + PgnExtract() + "'";
  FILE* pPipe = popen(sCommand.c_str(), "r");
  if (pPipe == nullptr) return false;
  char szLine[256];
  bool fRecords = false;
  while (fgets(szLine, sizeof(szLine), pPipe)) {
    unsigned long long u64 = 0;
    ULONG w = 0, d = 0, l = 0, n = 0;
    if (sscanf(szLine, "records %llu", &u64) == 1) {
      *pu64Records = u64;
      fRecords = true;
    } else if (sscanf(szLine, "%u %u %u %u", &w, &d, &l, &n) == 4) {
      (*pHistogram)[{w, d, l}] = n;
    }
  }
  return pclose(pPipe) == 0 && fRecords;
}

COUNTER_HISTOGRAM HistogramOf(const std::vector<BOOK_ENTRY>& book, ULONG uDivisor) {
  COUNTER_HISTOGRAM histogram;
  for (const BOOK_ENTRY& e : book) histogram[{e.uWins / uDivisor, e.uDraws / uDivisor, e.uLosses / uDivisor}]++;
  return histogram;
}

using BookRealData = BookFixture;

TEST_F(BookRealData, ABookOfTheSharedGamesHoldsWhatAnIndependentCountFinds) {
  const char* szDir = getenv("BRENVIK_SHARED_DATA");
  const std::string sPgn = std::string(szDir ? szDir : BRENVIK_SHARED_DATA) + "/games.pgn";
  if (access(sPgn.c_str(), R_OK) != 0) GTEST_SKIP() << sPgn << " not found (set BRENVIK_SHARED_DATA)";
  if (PgnExtract().empty() || system("python3 -c 1 >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs python3 and pgn-extract";
  }
  UINT64 u64Records = 0;
  COUNTER_HISTOGRAM expected;
  ASSERT_TRUE(IndependentCount(sPgn, &u64Records, &expected));
  ASSERT_GT(u64Records, 100000u);

  // Into an existing empty book every pair counts, seen once or more.
  WriteBytes(BookPath(), "");
  TRACE_CAPTURE capture;
  ASSERT_TRUE(LearnPgnOpenings(sPgn.c_str(), FALSE));
  ASSERT_EQ(capture.Count("Book successfully built."), 1u) << capture.Text();
  EXPECT_EQ(capture.Count("Error in PGN"), 0u);
  ASSERT_TRUE(VerifyBook(BookPath().c_str()));
  const std::vector<BOOK_ENTRY> once = ReadBookEntries(BookPath());
  EXPECT_EQ(once.size(), u64Records);
  EXPECT_TRUE(HistogramOf(once, 1) == expected);
  for (size_t i = 1; i < once.size(); i++) {
    ASSERT_TRUE(BookEntryBefore(once[i - 1], once[i])) << "a pair twice, or out of order, at " << i;
  }

  // The same file again doubles every counter and adds no record.
  ASSERT_TRUE(LearnPgnOpenings(sPgn.c_str(), FALSE));
  const std::vector<BOOK_ENTRY> twice = ReadBookEntries(BookPath());
  ASSERT_EQ(twice.size(), once.size());
  for (size_t i = 0; i < once.size(); i++) {
    ASSERT_EQ(twice[i].u64Sig, once[i].u64Sig);
    ASSERT_EQ(twice[i].mv.uMove, once[i].mv.uMove);
    ASSERT_EQ(twice[i].uWins, 2 * once[i].uWins);
    ASSERT_EQ(twice[i].uDraws, 2 * once[i].uDraws);
    ASSERT_EQ(twice[i].uLosses, 2 * once[i].uLosses);
  }
}

}  // namespace
