// The eval command and the evaluation records in the size report, on the
// real binary.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

// The last line the commands printed (a position line first prints its board).
std::string LastLine(const std::string& sOut) {
  const size_t uStart = sOut.rfind('\n', sOut.size() >= 2 ? sOut.size() - 2 : 0);
  return uStart == std::string::npos ? sOut : sOut.substr(uStart + 1);
}

TEST(EvalCommand, ScoresTheGamePositionForTheSideToMove) {
  EXPECT_EQ(Served("eval\n"), "Static eval: +0.00\n");
  // A knight ahead with all pawns on: 300 + 36 + 150.
  EXPECT_EQ(LastLine(Served("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1\neval\n")), "Static eval: +4.86\n");
  EXPECT_EQ(LastLine(Served("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 b - - 0 1\neval\n")), "Static eval: -4.86\n");
  // Arguments are ignored; the game goes on after it.  After e4 black is
  // to move: the pawn's placement on e4 is worth 9, the space it no longer
  // guards on f3 costs white 2.
  EXPECT_EQ(Served("eval now\ne2e4\neval\n"), "Static eval: +0.00\nStatic eval: -0.07\n");
}

// The pawn structure counts: doubled isolated pawns f2, f3 (-88 in all),
// the passers' king terms (10 + 11) and 60 for each passer against no
// pieces, with the two pawns' 200.
TEST(EvalCommand, CountsThePawnStructure) {
  EXPECT_EQ(LastLine(Served("4k3/8/8/8/8/5P2/5P2/4K3 w - - 0 1\neval\n")), "Static eval: +2.53\n");
  EXPECT_EQ(LastLine(Served("4k3/8/8/8/8/5P2/5P2/4K3 b - - 0 1\neval\n")), "Static eval: -2.53\n");
}

// A pawn on the first or last rank is refused with the position text, so
// the game position stays as it was for the evaluation.
TEST(EvalCommand, PositionsWithPawnsOnTheBackRanksAreRefused) {
  for (const auto& [szFen, szRank] : {std::pair{"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "8"},
                                      {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "1"}}) {
    EXPECT_EQ(Served(std::string(szFen) + "\neval\n"),
              std::string("FenToPosition: Refusing a pawn on rank ") + szRank + ".\n" +
                  "Unknown/illegal move/command: \"" + szFen + "\"\n" + "Static eval: +0.00\n");
  }
}

TEST(EvalCommand, SizeReportListsTheEvaluationRecords) {
  const std::string sOut = Served("dump sizes\n");
  EXPECT_EQ(sOut.rfind("sizeof(PAWN_HASH_ENTRY). . . . . . . . . 88 bytes\n", 0), 0u) << sOut;
  EXPECT_NE(sOut.find("sizeof(ATTACK_BITV). . . . . . . . . . . 4 bytes\n"), std::string::npos) << sOut;
}

}  // namespace
