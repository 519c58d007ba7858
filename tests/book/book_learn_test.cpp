// Learning from results: the engine's exit from the book is recorded with
// the game's result in the learning file (written whole or not at all),
// listed by "book dump learning", and weighs the book's choice.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/booklearn.h"
#include "game/gamelist.h"
#include "movegen/generate.h"
#include "position/sig.h"
#include "support/book_fixture.h"
#include "support/file_bytes.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

using BookLearning = BookFixture;

std::vector<BOOK_LEARN_ENTRY> Learned(const std::string& sPath) {
  std::vector<BOOK_LEARN_ENTRY> entries;
  EXPECT_TRUE(ReadBookLearning(sPath.c_str(), &entries, false));
  return entries;
}

TEST_F(BookLearning, TheResultIsKeptForThePositionWhereTheEngineLeftTheBook) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0)});
  ScriptRandom({0});
  // The engine's book move, then the game goes on and ends.
  const MOVE mv = ProbeBookBeforeSearch(GetRootPosition(), FALSE);
  ASSERT_FALSE(mv.IsNull());
  ASSERT_TRUE(GameListAddMove(mv));
  const UINT64 u64After = PositionSig(GetRootPosition());
  PlayInGame({"e7e5", "g1f3"});
  LearnBookResult(RESULT_BLACK_WON);
  // A second result of the same game is not counted again.
  LearnBookResult(RESULT_BLACK_WON);
  std::vector<BOOK_LEARN_ENTRY> learned = Learned(InFolder("bklearn.bin"));
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned[0].u64Sig, u64After);
  EXPECT_EQ(learned[0].uBlackWins, 1u);
  EXPECT_EQ(learned[0].uWhiteWins + learned[0].uDraws, 0u);
  EXPECT_EQ(ReadFileBytes(InFolder("bklearn.bin")).size(), BOOK_LEARN_ENTRY_SIZE);

  // The next game from the book: a draw adds to the same record.
  GameListNewGame(TRUE);
  ScriptRandom({0});
  ASSERT_TRUE(GameListAddMove(ProbeBookBeforeSearch(GetRootPosition(), FALSE)));
  LearnBookResult(RESULT_DRAW);
  learned = Learned(InFolder("bklearn.bin"));
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned[0].uDraws, 1u);
  EXPECT_EQ(learned[0].uBlackWins, 1u);

  // A game in which the engine's book move was taken back learns nothing.
  GameListNewGame(TRUE);
  ScriptRandom({0});
  ASSERT_TRUE(GameListAddMove(ProbeBookBeforeSearch(GetRootPosition(), FALSE)));
  ASSERT_TRUE(GameListUndoMove());
  PlayInGame({"d2d4"});
  LearnBookResult(RESULT_WHITE_WON);
  EXPECT_EQ(Learned(InFolder("bklearn.bin"))[0].uWhiteWins, 0u);

  // The listing names it.
  TRACE_CAPTURE capture;
  UpdateUserOpeningList();
  EXPECT_EQ(capture.Count("Learned data on 1 openings:\n\n"), 1u) << capture.Text();
  EXPECT_EQ(capture.Count("ww=0, dr=1, bw=1\n"), 1u) << capture.Text();
}

TEST_F(BookLearning, ADamagedLearningFileIsLeftAsItIs) {
  const std::string sPath = InFolder("bklearn.bin");
  WriteBytes(sPath, std::string(25, 'x'));
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0)});
  ScriptRandom({0});
  ASSERT_TRUE(GameListAddMove(ProbeBookBeforeSearch(GetRootPosition(), FALSE)));
  TRACE_CAPTURE capture;
  LearnBookResult(RESULT_WHITE_WON);
  EXPECT_EQ(capture.Count("UpdateUserOpeningList: Corrupt "), 1u) << capture.Text();
  EXPECT_EQ(capture.Count("the result is not learned"), 1u);
  EXPECT_EQ(ReadFileBytes(sPath), std::string(25, 'x'));
  UpdateUserOpeningList();
  EXPECT_EQ(capture.Count("UpdateUserOpeningList: Corrupt "), 2u);
  EXPECT_EQ(capture.Count("Learned data"), 0u);
  // No learning file: the listing creates an empty one and knows nothing.
  SetBookLearningFile(InFolder("new.bin").c_str());
  UpdateUserOpeningList();
  EXPECT_EQ(capture.Count("Learned data on 0 openings:"), 1u);
  EXPECT_EQ(ReadFileBytes(InFolder("new.bin")), "");
}

TEST(LearnedWeight, BadResultsForTheMoverWeighLess) {
  struct WEIGHT_CASE {
    UINT64 u64Weight;
    BOOK_LEARN_ENTRY learned;
    ULONG uMover;
    UINT64 u64Expected;
  };
  const std::vector<WEIGHT_CASE> cases = {
      {100, {1, 0, 0, 0, 0}, WHITE, 100},            // nothing learned yet
      {100, {1, 0, 0, 2, 0}, WHITE, 20},             // two losses: 1/5
      {100, {1, 0, 0, 2, 0}, BLACK, 500},            // the same games won by black
      {100, {1, 1, 1, 1, 0}, WHITE, 100},            // even
      {100, {1, 0, 10, 0, 0}, WHITE, 100},           // draws only
      {1, {1, 0, 0, 50, 0}, WHITE, 1},               // never below 1
      {0, {1, 9, 0, 0, 0}, WHITE, 0},                // no weight stays no weight
      {0xFFFFFFFFull, {1, 0xFFFFFFFF, 0, 0, 0}, WHITE, 3ull * 0xFFFFFFFF},  // capped
  };
  for (const WEIGHT_CASE& c : cases) {
    EXPECT_EQ(LearnedWeight(c.u64Weight, &c.learned, c.uMover), c.u64Expected) << c.u64Weight;
  }
  EXPECT_EQ(LearnedWeight(77, nullptr, WHITE), 77u);
}

TEST_F(BookLearning, TheChoiceWeighsWhatWasLearned) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0), BookEntryFor(START_FEN, "d2d4", 10, 0, 0)});
  // After 1. e4 white lost three times.
  POSITION pos = PositionFromFen(START_FEN);
  auto ctx = ContextFor(pos);
  ASSERT_FALSE(MakeGeneratedMove(ctx.get(), FindLegalMove(ctx.get(), "e2e4")).IsNull());
  const UINT64 u64AfterE4 = PositionSig(&ctx->sPosition);
  std::string sBytes(24, '\0');
  for (int i = 0; i < 8; i++) sBytes[i] = static_cast<char>(u64AfterE4 >> (8 * i));
  sBytes[16] = 3;  // black wins
  WriteBytes(InFolder("bklearn.bin"), sBytes);
  TRACE_CAPTURE capture;
  EXPECT_EQ(ProbeGame(BOOK_LIST_MOVES), "");
  // e4 weighs 10 x 1/7 = 1, d4 keeps 10.
  EXPECT_EQ(capture.Count("e4   [+10 =0 -0] \"\" @ 9.091 learned ww=0, dr=0, bw=3"), 1u) << capture.Text();
  EXPECT_EQ(capture.Count("d4   [+10 =0 -0] \"\" @ 90.909\n"), 1u) << capture.Text();
  EXPECT_EQ(capture.Count(" Total weight was 11."), 1u);
}

}  // namespace
