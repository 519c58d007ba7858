// EPD lines as the script runner reads them: which lines are EPD, the
// position with its counters, the bm and am moves in SAN, the id, and the
// lines refused with their reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/san.h"
#include "support/engine_tables.h"
#include "tools/epd.h"

namespace {

// EnsureEngineTables runs before each test, so ParseEpdLine and MoveToSan find the engine's tables
// set up whichever test runs first.
class EPD_TEST : public ::testing::Test {
 protected:
  void SetUp() override { EnsureEngineTables(); }
};

TEST_F(EPD_TEST, TellsEpdLinesFromFenAndCommands) {
  struct CASE {
    const char* szLine;
    bool fEpd;
  };
  // What makes a line EPD is an operation after the four position fields. The two counters may
  // stand in between, so "- - 0 1 bm Ka2;" counts, while the same line ending at "0 1" or at "- -"
  // doesn't. The side to move must read too: "x" is refused although an operation follows.
  const CASE cases[] = {
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";", true},
      {"8/8/8/8/8/8/8/K6k b - - am Kb1;", true},
      {"8/8/8/8/8/8/8/K6k w - - 0 1 bm Ka2;", true},
      {"8/8/8/8/8/8/8/K6k w - - 0 1", false},  // a FEN line: the dispatcher sets it
      {"8/8/8/8/8/8/8/K6k w - -", false},
      {"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", false},
      {"solution e4", false},
      {"8/8/8/8/8/8/8/K6k x - - bm Ka2;", false},
      {"", false},
  };
  for (const CASE& c : cases) EXPECT_EQ(LooksLikeEpdLine(c.szLine), c.fEpd) << c.szLine;
}

TEST_F(EPD_TEST, ReadsPositionMovesIdAndCounters) {
  EPD_RECORD r;
  std::string sError;
  // The quoted id and c0 hold semicolons, so cutting the line at each semicolon would break them.
  // hmvc and fmvn come last, yet their 2 and 3 must end up as the counters of sFen.
  ASSERT_TRUE(ParseEpdLine("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5 Bc4 d4; am a3;"
                           " id \"Two knights; or not\"; c0 \"a comment; with semicolons\"; hmvc 2; fmvn 3;",
                           &r, &sError))
      << sError;
  EXPECT_EQ(r.sFen, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  EXPECT_EQ(r.sId, "Two knights; or not");
  std::vector<std::string> best;
  // SAN depends on the board, so the moves are written against the record's own position. The list
  // keeps the order of the line.
  for (MOVE mv : r.mvBest) best.push_back(MoveToSan(mv, &r.sPosition).sz);
  EXPECT_EQ(best, (std::vector<std::string>{"Bb5", "Bc4", "d4"}));
  ASSERT_EQ(r.mvAvoid.size(), 1u);
  EXPECT_STREQ(MoveToSan(r.mvAvoid[0], &r.sPosition).sz, "a3");
}

TEST_F(EPD_TEST, ReadsPromotionsChecksAndALastOperationWithoutItsSemicolon) {
  EPD_RECORD r;
  std::string sError;
  // The queen on b8 checks the king on d8 along the rank, and the "+" is accepted. "b8N" promotes
  // without the equals sign, and the id has neither quotes nor semicolon. Without hmvc and fmvn
  // the counters become 0 1.
  ASSERT_TRUE(ParseEpdLine("3k4/1P6/8/8/8/8/8/4K3 w - - bm b8=Q+ b8N; id lone", &r, &sError)) << sError;
  ASSERT_EQ(r.mvBest.size(), 2u);
  EXPECT_EQ(r.mvBest[0].pPromoted(), WHITE_QUEEN);
  EXPECT_EQ(r.mvBest[1].pPromoted(), WHITE_KNIGHT);
  EXPECT_EQ(r.sId, "lone");
  EXPECT_EQ(r.sFen, "3k4/1P6/8/8/8/8/8/4K3 w - - 0 1");
}

TEST_F(EPD_TEST, RefusesWhatDoesNotRead) {
  struct CASE {
    const char* szLine;
    const char* szReason;  // a piece of the message
  };
  // Apart from the part named in the reason, a row is well formed. In the "9x" row, for example,
  // Qg6 is legal, so the opcode has to be what is refused.
  const CASE cases[] = {
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qh5;", "not a legal move: Qh5"},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001;", "unterminated quote"},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; 9x y;", "not an opcode: 9x"},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - hmvc x;", "hmvc needs one number"},
      {"8/8/8/8/8/8/8/K7 w - - bm Ka2;", "not a playable position"},   // no black king
      {"k6R/8/8/8/8/8/8/K7 w - - bm Ka2;", "not a playable position"},  // black, not to move, in check
      {"8/8/8/8/8/8/8/K6k9 w - - bm Ka2;", "not a position"},
      {"8/8/8 w -", "fewer than four position fields"},
  };
  for (const CASE& c : cases) {
    // A fresh record and message for each row keep an earlier row's text from matching this row's
    // reason.
    EPD_RECORD r;
    std::string sError;
    EXPECT_FALSE(ParseEpdLine(c.szLine, &r, &sError)) << c.szLine;
    EXPECT_NE(sError.find(c.szReason), std::string::npos) << c.szLine << ": " << sError;
  }
}

}  // namespace
