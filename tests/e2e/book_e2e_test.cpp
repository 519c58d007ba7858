// The opening book as the real binary shows it.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

TEST(Book, SizeReportGivesTheRecordAsTheFileLaysItOut) {
  const std::string sOut = Served("dump sizes\n");
  EXPECT_NE(sOut.find("\nsizeof(BOOK_ENTRY) . . . . . . . . . . . 36 bytes\n"), std::string::npos) << sOut;
}

}  // namespace
