// The eval command and the evaluation records in the size report, on the
// real binary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_process.h"

namespace {

// The last line the commands printed (a position line first prints its board).
std::string LastLine(const std::string& sOut) {
  const size_t uStart = sOut.rfind('\n', sOut.size() >= 2 ? sOut.size() - 2 : 0);
  return uStart == std::string::npos ? sOut : sOut.substr(uStart + 1);
}

// The score of an eval line in centipawns.
int Centipawns(const std::string& sLine) {
  const size_t uColon = sLine.find(": ");
  return static_cast<int>(std::lround(std::stod(sLine.substr(uColon + 2)) * 100));
}

TEST(EvalCommand, ScoresTheGamePositionForTheSideToMove) {
  // The standard position: the side to move's tempo alone.
  EXPECT_EQ(Served("eval\n"), "Static eval: +0.12\n");
  // A knight ahead with all pawns on (300 + 36 + 150 of material terms):
  // the same score for white to move and, negated, for black, but for the
  // tempo each side has on its move.
  const std::string sWhite = LastLine(Served("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 w - - 0 1\neval\n"));
  EXPECT_EQ(sWhite.rfind("Static eval: +4.", 0), 0u) << sWhite;
  const std::string sBlack = LastLine(Served("4k3/pppppppp/8/8/8/8/PPPPPPPP/1N2K3 b - - 0 1\neval\n"));
  EXPECT_EQ(sBlack.rfind("Static eval: -4.", 0), 0u) << sBlack;
  EXPECT_EQ(Centipawns(sWhite) + Centipawns(sBlack), 2 * 12) << sWhite << sBlack;
  // Arguments are ignored; the game goes on after it.
  const std::string sAfterE4 =
      LastLine(Served("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\neval\n"));
  EXPECT_EQ(Served("eval now\ne2e4\neval\n"), "Static eval: +0.12\n" + sAfterE4);
}

// The pawn structure counts: doubled isolated pawns f2, f3 (-88 in all),
// the passers' king terms (10 + 11) and 60 for each passer against no
// pieces, with the two pawns' 200.  So does the white king: 2 + 1 beside
// the passer f2, and 12 for each of the 5 + 3 steps by which it is nearer
// the pawns than the black king.  The side to move has its tempo (12).
TEST(EvalCommand, CountsThePawnStructure) {
  EXPECT_EQ(LastLine(Served("4k3/8/8/8/8/5P2/5P2/4K3 w - - 0 1\neval\n")), "Static eval: +3.64\n");
  EXPECT_EQ(LastLine(Served("4k3/8/8/8/8/5P2/5P2/4K3 b - - 0 1\neval\n")), "Static eval: -3.40\n");
}

// A pawn on the first or last rank is refused with the position text, so
// the game position stays as it was for the evaluation.
TEST(EvalCommand, PositionsWithPawnsOnTheBackRanksAreRefused) {
  for (const auto& [szFen, szRank] : {std::pair{"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "8"},
                                      {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "1"}}) {
    EXPECT_EQ(Served(std::string(szFen) + "\neval\n"),
              std::string("FenToPosition: Refusing a pawn on rank ") + szRank + ".\n" +
                  "Error (malformed FEN): " + szFen + "\n" + "Static eval: +0.12\n");
  }
}

TEST(EvalCommand, SizeReportListsTheEvaluationRecords) {
  const std::string sOut = Served("dump sizes\n");
  EXPECT_EQ(sOut.rfind("sizeof(PAWN_HASH_ENTRY). . . . . . . . . 88 bytes\n", 0), 0u) << sOut;
  EXPECT_NE(sOut.find("sizeof(ATTACK_BITV). . . . . . . . . . . 4 bytes\n"), std::string::npos) << sOut;
}

}  // namespace
