// Think and Ponder for the game: every way a search stops still plays a
// legal move that was searched; the book's move in place of a search;
// resignation and the shared time of its searches; the game's outcome at
// the root and after the engine's move; pondering on the predicted move,
// its conversion into a thinking search, and a stored move that does not
// fit.
#include "frame/think.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/mainloop.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/repetition.h"
#include "search/root.h"
#include "search/timer.h"
#include "support/book_writer.h"
#include "support/dispatcher_fixture.h"
#include "support/fake_clock.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* MIDDLEGAME = "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - - 0 1";

class ThinkTest : public DISPATCHER_TEST {
 protected:
  void SetUp() override {
    DISPATCHER_TEST::SetUp();
    ResetSearchTables();
    InitializeThinkContexts();
    SetSearchInputPoll(PollInputDuringSearch);
    SetGameRepetitionLookup(GameListHasOccurred);
    SetMoveTimerStartStamp(0);
    g_Options.BookFileName[0] = '\0';
    g_uResignCount = 0;
  }
  void TearDown() override {
    SetSearchInputPoll(nullptr);
    SetGameRepetitionLookup(nullptr);
    SetTimerClock(nullptr);
    g_uResignCount = 0;
    DISPATCHER_TEST::TearDown();
  }

  // A new game from szFen.
  static void NewGameFrom(const char* szFen) {
    ASSERT_EQ(GameListSetPosition(szFen), TRUE) << szFen;
    GameListNewGame(FALSE);
  }

  // Think or Ponder on the game position; the output goes to sOut.
  GAME_RESULT SearchOnGame(GAME_RESULT (*pSearch)(const POSITION*)) {
    before = *GetRootPosition();
    TRACE_CAPTURE capture;
    const POSITION copy = before;
    const GAME_RESULT outcome = pSearch(&copy);
    sOut = capture.Out();
    return outcome;
  }
  GAME_RESULT ThinkOnGame() { return SearchOnGame(Think); }

  // The text of the "move" lines printed.
  std::vector<std::string> MoveLines() const {
    std::vector<std::string> lines;
    size_t uStart = 0;
    while (uStart < sOut.size()) {
      const size_t uEnd = sOut.find('\n', uStart);
      const std::string sLine = sOut.substr(uStart, uEnd == std::string::npos ? std::string::npos : uEnd - uStart);
      if (sLine.rfind("move ", 0) == 0) lines.push_back(sLine.substr(5));
      if (uEnd == std::string::npos) break;
      uStart = uEnd + 1;
    }
    return lines;
  }

  // The engine played one legal move, found by its search, into the game.
  void ExpectSearchedMovePlayed() {
    const SEARCHER_THREAD_CONTEXT* ctx = g_MainSearcherContext.get();
    const MOVE mv = ctx->mvRootBest;
    ASSERT_TRUE(IsLegalIn(before, mv)) << MoveToCoordinate(mv).sz;
    EXPECT_EQ(MoveLines(), std::vector<std::string>{MoveToSanWithCheckMark(mv, &before).sz}) << sOut;
    ASSERT_NE(g_GameData.pLastMove, nullptr);
    EXPECT_TRUE(g_GameData.pLastMove->mv.SameAs(mv));
    EXPECT_GE(ctx->uRootDepth, ONE_PLY + ONE_PLY / 2) << "no root move had finished its search";
    EXPECT_FALSE(g_Options.ThinkingNow);
  }

  POSITION before{};
  std::string sOut;
};

// A clock that moves on 10 ms at every read.
double g_dSteppingNow = 0;
double SteppingClock() { return g_dSteppingNow += 0.01; }

TEST_F(ThinkTest, EveryStopPlaysALegalSearchedMoveOrNoneWhenTheGameEnds) {
  struct CASE {
    const char* szSetup;   // served before the search
    const char* szQueued;  // waiting when it starts: served from inside it
    const char* szStop;    // what the stop prints
    const char* szStillQueued;
    bool fPlays;  // false: the command ends the engine's part in the game, no move is played
  } cases[] = {
      {"sd 4", "", "DEPTH LIMIT --> stop searching now\n", nullptr, true},
      {"sn 40000", "", "NODE COUNT LIMIT (limit 40000, searched", nullptr, true},
      {"st 1", "", "TIMER (", nullptr, true},
      {"", "?", "MOVE NOW COMMAND --> stop searching now\n", nullptr, true},
      // Commands that may not run during a search wait for its end.
      {"", "new", "COMPLEX INPUT --> stop searching now\n", "new", false},
      {"", "force", "COMPLEX INPUT --> stop searching now\n", "force", false},
      {"", "result 1-0", "COMPLEX INPUT --> stop searching now\n", "result 1-0", false},
      {"", "setboard 8/8/8/4k3/8/8/8/4K3 w - - 0 1", "COMPLEX INPUT --> stop searching now\n",
       "setboard 8/8/8/4k3/8/8/8/4K3 w - - 0 1", false},
      {"", "8/8/8/4k3/8/8/8/4K3 w - - 0 1", "COMPLEX INPUT --> stop searching now\n",
       "8/8/8/4k3/8/8/8/4K3 w - - 0 1", false},
      {"", "a7a6", "COMPLEX INPUT --> stop searching now\n", "a7a6", true},
      {"", "undo", "COMPLEX INPUT --> stop searching now\n", "undo", true},
      // quit stops the search without a line of its own.
      {"", "quit", "", nullptr, false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.szSetup) + c.szQueued);
    SetDefaultOptions();
    g_Options.PostLines = FALSE;
    g_Options.BookFileName[0] = '\0';
    _ResetInputSystem();
    _InitInputSystemCommonCode();
    ResetSearchTables();
    SetSearchInputPoll(PollInputDuringSearch);
    g_dSteppingNow = 1000;
    SetTimerClock(SteppingClock);
    NewGameFrom(MIDDLEGAME);
    ServeLines(c.szSetup);
    if (c.szQueued[0] != '\0') PushNewInput(c.szQueued);

    const GAME_RESULT outcome = ThinkOnGame();
    EXPECT_EQ(outcome.eResult, RESULT_IN_PROGRESS);
    EXPECT_NE(sOut.find(c.szStop), std::string::npos) << sOut;
    if (c.fPlays) {
      ExpectSearchedMovePlayed();
    } else {
      EXPECT_TRUE(MoveLines().empty()) << sOut;
      EXPECT_EQ(g_GameData.pLastMove, nullptr);
      EXPECT_FALSE(g_Options.ThinkingNow);
    }
    if (c.szStillQueued) {
      ASSERT_NE(PeekNextInput(), nullptr);
      EXPECT_STREQ(PeekNextInput(), c.szStillQueued);
    }
    SetTimerClock(nullptr);
  }
}

TEST_F(ThinkTest, ATimedMoveStopsWithinItsTime) {
  // st 1 leaves a margin of 50 ms: both limits are 0.95 s, and the stop
  // comes at the first check after them, 10 ms of this clock for every
  // 1024 nodes.
  g_dSteppingNow = 1000;
  SetTimerClock(SteppingClock);
  NewGameFrom(MIDDLEGAME);
  ServeLines("st 1");
  ThinkOnGame();
  ExpectSearchedMovePlayed();
  EXPECT_NE(sOut.find("TIMER ("), std::string::npos) << sOut;
  const double dStopped = g_MoveTimer.dEndTime - g_MoveTimer.dStartTime;
  EXPECT_GE(dStopped, 0.95);
  EXPECT_LT(dStopped, 1.0);
}

TEST_F(ThinkTest, TheBookMovesInPlaceOfASearch) {
  TEMP_DIR folder;
  const std::string sBook = folder.path() + "/book.bin";
  WriteBook(sBook, {BookEntryFor(START, "e2e4", 10, 0, 0)});
  snprintf(g_Options.BookFileName, sizeof(g_Options.BookFileName), "%s", sBook.c_str());
  g_Options.AnnounceOpening = FALSE;
  ServeLines("sd 3");
  NewGameFrom(START);

  g_Options.u64LastSearchNodes = 0;
  EXPECT_EQ(ThinkOnGame().eResult, RESULT_IN_PROGRESS);
  EXPECT_EQ(MoveLines(), std::vector<std::string>{"e4"}) << sOut;
  EXPECT_EQ(sOut.find("DEPTH LIMIT"), std::string::npos) << "the book's move is played without a search";
  EXPECT_EQ(sOut.find("Searched for"), std::string::npos) << "no statistics without a search";
  EXPECT_EQ(g_Options.u64LastSearchNodes, 0u);
  EXPECT_FALSE(g_Options.ThinkingNow);

  // Black's position is not in the book: the engine searches.
  ThinkOnGame();
  EXPECT_NE(sOut.find("DEPTH LIMIT --> stop searching now\n"), std::string::npos) << sOut;
  ExpectSearchedMovePlayed();
  EXPECT_GT(g_Options.u64LastSearchNodes, 0u);
}

TEST_F(ThinkTest, ResignationAfterThreeLostSearchesWhichShareTheirTime) {
  FAKE_TIMER_CLOCK clock(1000);
  g_Options.ResignThreshold = -600;
  ServeLines("sd 3");
  // White, to move, has a king against a queen and a rook.
  NewGameFrom("k7/8/8/3q4/8/8/8/r6K w - - 0 1");
  for (int iSearch = 1; iSearch <= 2; iSearch++) {
    SCOPED_TRACE(iSearch);
    clock.Set(1000 + 5 * iSearch);
    const GAME_RESULT outcome = ThinkOnGame();
    EXPECT_EQ(outcome.eResult, RESULT_IN_PROGRESS);
    EXPECT_TRUE(MoveLines().empty()) << sOut;
    EXPECT_EQ(g_GameData.pLastMove, nullptr);
    EXPECT_EQ(g_uResignCount, static_cast<ULONG>(iSearch));
    // Every search of this position counts from the first one's start.
    EXPECT_EQ(g_MoveTimer.dStartTime.load(), 1005.0);
    EXPECT_FALSE(g_Options.ThinkingNow);
  }
  clock.Set(1020);
  const GAME_RESULT outcome = ThinkOnGame();
  EXPECT_EQ(outcome.eResult, RESULT_BLACK_WON);
  EXPECT_STREQ(outcome.szDescription, "white resigned");
  EXPECT_NE(sOut.find("tellics resign\n"), std::string::npos);
  EXPECT_TRUE(MoveLines().empty()) << sOut;
  EXPECT_EQ(g_MoveTimer.dStartTime.load(), 1005.0);

  // A search that is not lost plays and resets the count; the next search
  // starts its own time.
  NewGameFrom(START);
  clock.Set(1100);
  ThinkOnGame();
  ExpectSearchedMovePlayed();
  EXPECT_EQ(g_uResignCount, 0u);
  EXPECT_EQ(g_MoveTimer.dStartTime.load(), 1100.0);
}

TEST_F(ThinkTest, TheGameIsJudgedAtTheRootAndAfterTheEnginesMove) {
  struct CASE {
    const char* szFen;
    INT eResult;
    const char* szDescription;
    bool fMoves;  // the engine plays a move first
  } cases[] = {
      {"R6k/6pp/8/8/8/8/8/6K1 b - - 0 1", RESULT_WHITE_WON, "white checkmated black", false},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", RESULT_DRAW, "white stalemated black", false},
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", RESULT_DRAW, "insufficient material", false},
      // The position after the engine's move decides.
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", RESULT_WHITE_WON, "white checkmated black", true},
      {"8/8/8/4k3/8/8/8/R3K3 w - - 99 0", RESULT_DRAW, "fifty moves without progress", true},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", RESULT_IN_PROGRESS, "", true},
  };
  ServeLines("sd 4");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFen);
    NewGameFrom(c.szFen);
    const GAME_RESULT outcome = ThinkOnGame();
    EXPECT_EQ(outcome.eResult, c.eResult);
    EXPECT_STREQ(outcome.szDescription, c.szDescription);
    EXPECT_FALSE(g_Options.ThinkingNow);
    if (c.fMoves) {
      ExpectSearchedMovePlayed();
    } else {
      EXPECT_TRUE(MoveLines().empty()) << sOut;
      EXPECT_EQ(g_GameData.pLastMove, nullptr);
    }
  }
}

TEST_F(ThinkTest, MovesAreWrittenForTheInterfaceOrForAPerson) {
  // The only mate in one: coordinates for the interface, SAN with its mate
  // mark for a person.
  ServeLines("sd 2");
  for (FLAG fXboard : {TRUE, FALSE}) {
    g_Options.Xboard = fXboard;
    NewGameFrom("4k3/8/4K3/8/8/8/8/R7 w - - 0 1");
    ThinkOnGame();
    EXPECT_EQ(MoveLines(), std::vector<std::string>{fXboard ? "a1a8" : "Ra8#"});
  }
}

class PonderTest : public ThinkTest {
 protected:
  // A game from the start in which the engine plays black, e2e4 stored as
  // white's expected move, and lines waiting for the ponder search.
  MOVE Prepare(MOVE mvStored, const char* szQueued) {
    NewGameFrom(START);
    g_Options.eGameMode = I_PLAY_BLACK;
    ServeLines("sd 5");
    HashStoreExact(mvStored, GetRootPosition(), 0, 4 * ONE_PLY, FALSE, 0);
    if (szQueued[0] != '\0') PushNewInput(szQueued);
    return mvStored;
  }
  GAME_RESULT PonderOnGame() {
    return SearchOnGame([](const POSITION* pos) { return Ponder(pos); });
  }
  MOVE E2E4() { return FindLegalMove(ContextFor(PositionFromFen(START)).get(), "e2e4"); }
};

TEST_F(PonderTest, ThePredictedMoveTurnsThePonderSearchIntoTheEnginesMove) {
  const MOVE mvE4 = Prepare(E2E4(), "e4");
  // However short the engine's clock: the opponent's time is free.
  g_Options.ComputerTimeRemainingMs = 900;
  const GAME_RESULT outcome = PonderOnGame();
  EXPECT_EQ(outcome.eResult, RESULT_IN_PROGRESS);
  EXPECT_NE(sOut.find("PREDICTED MOVE PLAYED --> converting to search\n"), std::string::npos) << sOut;
  ASSERT_NE(g_GameData.pLastMove, nullptr);
  ASSERT_NE(g_GameData.pLastMove->pPrev, nullptr);
  EXPECT_TRUE(g_GameData.pLastMove->pPrev->mv.SameAs(mvE4));
  const SEARCHER_THREAD_CONTEXT* ctx = g_PonderSearcherContext.get();
  EXPECT_TRUE(g_GameData.pLastMove->mv.SameAs(ctx->mvRootBest));
  const POSITION afterE4 = PositionFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_TRUE(IsLegalIn(afterE4, ctx->mvRootBest));
  EXPECT_NE(sOut.find("move " + std::string(MoveToSanWithCheckMark(ctx->mvRootBest, &afterE4).sz) + "\n"), std::string::npos)
      << sOut;
  EXPECT_FALSE(g_Options.PonderingNow);
  EXPECT_FALSE(g_Options.ThinkingNow);
}

TEST_F(PonderTest, AnotherMoveEndsThePonderSearchWithoutAReply) {
  Prepare(E2E4(), "d2d4");
  EXPECT_EQ(PonderOnGame().eResult, RESULT_IN_PROGRESS);
  EXPECT_NE(sOut.find("NONPREDICTED MOVE PLAYED --> stop pondering now\n"), std::string::npos) << sOut;
  EXPECT_TRUE(MoveLines().empty()) << sOut;
  ASSERT_NE(g_GameData.pLastMove, nullptr);
  EXPECT_EQ(g_GameData.pLastMove->pPrev, nullptr);
  EXPECT_STREQ(MoveToCoordinate(g_GameData.pLastMove->mv).sz, "d2d4");
  EXPECT_FALSE(g_Options.PonderingNow);
}

TEST_F(PonderTest, NoPonderingWithoutAFittingStoredMoveOrInForceMode) {
  struct CASE {
    MOVE mvStored;
    ULONG eMode;
  } cases[] = {
      {MOVE{0}, I_PLAY_BLACK},
      {MOVE_WHITE_OO, I_PLAY_BLACK},                          // castling through pieces
      {MakeMoveValue(E2, E5, WHITE_PAWN), I_PLAY_BLACK},      // no pawn moves so
      {MakeMoveValue(D1, D3, WHITE_QUEEN), I_PLAY_BLACK},     // through its own pawn
      {E2E4(), FORCE_MODE},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(MoveToCoordinate(c.mvStored).sz);
    ResetSearchTables();
    Prepare(c.mvStored, "");
    g_Options.eGameMode = c.eMode;
    g_Options.MoveToPonder = MOVE{0};
    g_Options.u64LastSearchNodes = 0;
    EXPECT_EQ(PonderOnGame().eResult, RESULT_IN_PROGRESS);
    EXPECT_EQ(sOut, "");
    EXPECT_TRUE(g_Options.MoveToPonder.IsNull());
    EXPECT_EQ(g_Options.u64LastSearchNodes, 0u);
    EXPECT_FALSE(g_Options.PonderingNow);
    EXPECT_EQ(g_GameData.pLastMove, nullptr);
  }
}

}  // namespace

namespace {

TEST_F(ThinkTest, TheMainLoopHoldsAPongBackWhileResignationKeepsTheEngineOnMove) {
  g_Options.ResignThreshold = -600;
  ServeLines("sd 3");
  // White, to move, has a king against a queen and a rook: three searches,
  // no move, then the resignation.  A ping that came during the first
  // search is answered only once the engine is no longer on move.
  NewGameFrom("k7/8/8/3q4/8/8/8/r6K w - - 0 1");
  PushNewInput("go");
  PushNewInput("ping 1");
  _MarkInputEnded();
  TRACE_CAPTURE capture;
  MainLoop();
  const std::string sLoop = capture.Out();
  const size_t uResign = sLoop.find("tellics resign\n0-1 {white resigned}\n");
  const size_t uPong = sLoop.find("pong 1\n");
  ASSERT_NE(uResign, std::string::npos) << sLoop;
  ASSERT_NE(uPong, std::string::npos) << sLoop;
  EXPECT_LT(uResign, uPong);
  EXPECT_EQ(g_GameData.pLastMove, nullptr) << sLoop;
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE);
}

}  // namespace
