// Choosing and listing book moves from small books written by the tests'
// own writer.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/text.h"
#include "book/book.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "position/move.h"
#include "position/sig.h"
#include "support/book_fixture.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

using Book = BookFixture;

std::string Hex(UINT64 u64) {
  char sz[32];
  snprintf(sz, sizeof(sz), "%" PRIx64, u64);
  return sz;
}

UINT64 SigOf(const std::string& sFen) {
  const POSITION pos = PositionFromFen(sFen);
  return PositionSig(&pos);
}

void NameBook(const std::string& sPath) {
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), sPath);
}

size_t CountOf(const std::string& sText, const std::string& sNeedle) {
  size_t uCount = 0;
  for (size_t i = sText.find(sNeedle); i != std::string::npos; i = sText.find(sNeedle, i + 1)) uCount++;
  return uCount;
}

// d2d4 sorts before e2e4 (its move value is smaller), so in the file the
// run of the starting position is d4 (weight 5), then e4 (weight 10).
TEST_F(Book, RandomNumberPicksTheMoveWhoseRunningWeightReachesIt) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0), BookEntryFor(START_FEN, "d2d4", 5, 0, 0),
           BookEntryFor("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "c7c5", 50, 0, 0),
           BookEntryFor("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", "g8f6", 50, 0, 0)});
  struct CASE {
    ULONG uRandom;  // r = uRandom % 15 + 1
    const char* szMove;
  };
  const CASE cases[] = {{0, "d2d4"},  {4, "d2d4"},  {5, "e2e4"},
                        {14, "e2e4"}, {15, "d2d4"}, {0xFFFFFFFF, "d2d4"}};  // 2^32 - 1 = 15 x 286331153
  for (const CASE& c : cases) {
    ScriptRandom({c.uRandom});
    EXPECT_EQ(ProbeGame(), c.szMove) << c.uRandom;
  }
  EXPECT_EQ(RandomDraws(), std::size(cases));
}

TEST_F(Book, ChosenMoveIsAnnouncedInSan) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 7, 2, 1), BookEntryFor(START_FEN, "g1f3", 0, 5, 0)});
  TRACE_CAPTURE capture;
  EXPECT_EQ(ProbeGame(), "e2e4");
  EXPECT_EQ(capture.Out(), "tellothers book move e4 [+7 =2 -1]\n");
  EXPECT_EQ(capture.Err(), "");

  g_Options.AnnounceOpening = FALSE;
  capture.Clear();
  EXPECT_EQ(ProbeGame(), "e2e4");
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(Book, AMoveInCheckComesBackAsTheGeneratorFlaggedIt) {
  const std::string sFen = "4k3/8/8/8/8/8/4q3/R3K3 w Q - 0 1";  // the queen checks and can be taken
  UseBook({BookEntryFor(sFen, "e1e2", 10, 0, 0)});
  ASSERT_EQ(GameListSetPosition(sFen.c_str()), TRUE);
  const MOVE mv = BookMove(GetRootPosition(), BOOK_CHOOSE_MOVE);
  auto ctx = ContextFor(*GetRootPosition());
  EXPECT_EQ(mv, FindLegalMove(ctx.get(), "e1e2"));
  EXPECT_TRUE(mv.IsEscape());
  EXPECT_EQ(GameListAddMove(mv), TRUE);
}

// The weight of a record is wins / (wins + losses) x games, truncated; a
// move that never won, or won less than a fifth of its decided games,
// weighs nothing.  A one-record book shows the weight as the listing's
// total, and a weightless run lists nothing.
TEST_F(Book, WeightFollowsTheWinRatio) {
  struct CASE {
    ULONG uWins, uDraws, uLosses;
    UINT64 u64Weight;
  };
  const CASE cases[] = {
      {10, 0, 0, 10},
      {3, 4, 1, 6},      // 3/4 of 8 games
      {2, 1, 0, 3},
      {1, 0, 2, 1},      // a third of 3 games is exactly 1
      {1, 0, 4, 1},      // exactly a fifth is kept
      {2, 3, 8, 2},      // exactly a fifth again: 2/10 of 13 games
      {1, 0, 5, 0},      // below a fifth
      {0, 10, 0, 0},     // no win
      {0xFFFFFFFF, 0xFFFFFFFF, 0, 8589934590ull},
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 6442450942ull},  // half of 3 x (2^32 - 1)
  };
  const UINT64 u64Start = PositionSig(GetRootPosition());
  for (const CASE& c : cases) {
    UseBook({BookEntryFor(START_FEN, "e2e4", c.uWins, c.uDraws, c.uLosses)});
    TRACE_CAPTURE capture;
    EXPECT_TRUE(BookMove(GetRootPosition(), BOOK_LIST_MOVES).IsNull());
    // A run without weight is listed too, every move at 0 %.
    char szLine[128];
    snprintf(szLine, sizeof(szLine), "00. e4   [+%u =%u -%u] \"\" @ %s\n", c.uWins, c.uDraws, c.uLosses,
             c.u64Weight == 0 ? "0.000" : "100.000");
    EXPECT_EQ(capture.Out(), " BookMove: List of moves in position 0x" + Hex(u64Start) + ":\n" + szLine +
                                 " Total weight was " + std::to_string(c.u64Weight) + ".\n\n");
  }
}

TEST_F(Book, ListingShowsEveryRecordOfTheRunAndChoosesNothing) {
  UseBook({BookEntryFor(START_FEN, "d2d4", 5, 0, 0), BookEntryFor(START_FEN, "e2e4", 15, 0, 0),
           BookEntryFor(START_FEN, "g1f3", 100, 0, 0, BOOK_FLAG_NEVER_PLAY),
           BookEntryFor(START_FEN, "b1c3", 1, 0, 5),
           BookEntryFor(START_FEN, "c2c4", 0, 0, 0, BOOK_FLAG_PLAY_AT_ONCE)});
  TRACE_CAPTURE capture;
  EXPECT_TRUE(BookMove(GetRootPosition(), BOOK_LIST_MOVES).IsNull());
  const std::string& sOut = capture.Out();
  for (const char* szLine : {"d4   [+5 =0 -0] \"\" @ 25.000\n", "e4   [+15 =0 -0] \"\" @ 75.000\n",
                             "Nf3  [+100 =0 -0] \"\" @ 0.000\n", "Nc3  [+1 =0 -5] \"\" @ 0.000\n",
                             "c4   [+0 =0 -0] \"\" @ 0.000\n", " Total weight was 20.\n\n"}) {
    EXPECT_EQ(CountOf(sOut, szLine), 1u) << szLine << sOut;
  }
  for (const char* szNumber : {"00. ", "01. ", "02. ", "03. ", "04. "}) EXPECT_EQ(CountOf(sOut, szNumber), 1u);
  EXPECT_EQ(CountOf(sOut, "tellothers"), 0u);
}

TEST_F(Book, TournamentModePlaysTheFirstOfTheHeaviestWithoutDrawing) {
  g_fTournamentMode = TRUE;
  UseBook({BookEntryFor(START_FEN, "e2e4", 30, 0, 0), BookEntryFor(START_FEN, "d2d4", 30, 0, 0)});
  for (ULONG u : {0u, 7u, 59u}) {
    ScriptRandom({u});
    EXPECT_EQ(ProbeGame(), "d2d4");
  }
  UseBook({BookEntryFor(START_FEN, "e2e4", 40, 0, 0), BookEntryFor(START_FEN, "d2d4", 30, 0, 0)});
  EXPECT_EQ(ProbeGame(), "e2e4");
  EXPECT_EQ(RandomDraws(), 0u);
}

TEST_F(Book, FlagsSkipARecordOrPlayItAtOnce) {
  struct CASE {
    const char* szName;
    BITV bvD4;
    ULONG uD4Wins;
    BITV bvE4;
    ULONG uE4Wins;
    const char* szMove;
  };
  const CASE cases[] = {
      {"play at once even without a win", 0, 100, BOOK_FLAG_PLAY_AT_ONCE, 0, "e2e4"},
      {"first of two to play at once", BOOK_FLAG_PLAY_AT_ONCE, 0, BOOK_FLAG_PLAY_AT_ONCE, 0, "d2d4"},
      {"bit 0 never plays", BOOK_FLAG_NEVER_PLAY, 100, 0, 1, "e2e4"},
      {"bit 2 never plays", BOOK_FLAG_DISABLED, 100, 0, 1, "e2e4"},
      {"never beats at once", BOOK_FLAG_NEVER_PLAY | BOOK_FLAG_PLAY_AT_ONCE, 100, BOOK_FLAG_DISABLED, 100, ""},
  };
  for (const CASE& c : cases) {
    UseBook({BookEntryFor(START_FEN, "d2d4", c.uD4Wins, 0, 0, c.bvD4),
             BookEntryFor(START_FEN, "e2e4", c.uE4Wins, 0, 0, c.bvE4)});
    for (ULONG u : {0u, 50u, 99u}) {
      ScriptRandom({u});
      EXPECT_EQ(ProbeGame(), c.szMove) << c.szName << " " << u;
    }
  }
}

// Records whose move the generator does not produce in the position, or
// that MakeMove refuses, are never played and list as ILLEGAL.
TEST_F(Book, RecordsNamingNoLegalMoveAreSkipped) {
  const std::string sFen = "4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1";  // the bishop is pinned
  const UINT64 u64Sig = SigOf(sFen);
  const std::vector<MOVE> impossible = {
      MakeMoveValue(E2, D3, WHITE_BISHOP),            // generated, but the bishop is pinned
      MakeMoveValue(E2, E5, WHITE_BISHOP),            // not a bishop move
      MakeMoveValue(E2, D3, WHITE_KNIGHT),            // the wrong piece
      MakeMoveValue(E1, E2, WHITE_KING),              // onto its own bishop
      MakeMoveValue(0x88, 0x7F, WHITE_QUEEN),         // off the board
      MOVE{0xFFFFFFFF},
      MOVE{0},
  };
  std::vector<BOOK_ENTRY> entries = {BookEntryFor(sFen, "e1d1", 1, 0, 0)};
  for (MOVE mv : impossible) entries.push_back(BOOK_ENTRY{u64Sig, 0, mv, 1000, 0, 0, 0});
  UseBook(entries);
  ASSERT_EQ(GameListSetPosition(sFen.c_str()), TRUE);
  for (ULONG u = 0; u < 40; u += 3) {
    ScriptRandom({u});
    EXPECT_EQ(ProbeGame(), "e1d1") << u;
  }
  TRACE_CAPTURE capture;
  BookMove(GetRootPosition(), BOOK_LIST_MOVES);
  EXPECT_EQ(CountOf(capture.Out(), "ILLEGAL [+1000 =0 -0] \"\" @ 0.000\n"), impossible.size()) << capture.Out();
  EXPECT_EQ(CountOf(capture.Out(), "Kd1  [+1 =0 -0] \"\" @ 100.000\n"), 1u);
}

TEST_F(Book, MovesThatRepeatAGamePositionAreSkipped) {
  PlayInGame({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"});
  const std::string sFen = GameFen();
  UseBook({BookEntryFor(sFen, "f3g1", 100, 0, 0), BookEntryFor(sFen, "e2e4", 1, 0, 0)});
  for (ULONG u : {0u, 1u, 100u}) {
    ScriptRandom({u});
    EXPECT_EQ(ProbeGame(), "e2e4");
  }
  // Without the earlier moves the knight's retreat repeats nothing.
  ASSERT_EQ(GameListSetPosition(sFen.c_str()), TRUE);
  ScriptRandom({0});
  EXPECT_EQ(ProbeGame(), "f3g1");
}

TEST_F(Book, MovesThatReachTheFiftyMoveLimitAreSkipped) {
  const std::string sFen = "4k3/8/8/8/8/8/4P3/R3K3 w - - 99 100";  // 99 reversible moves made
  UseBook({BookEntryFor(sFen, "a1a2", 100, 0, 0), BookEntryFor(sFen, "e2e4", 1, 0, 0)});
  ASSERT_EQ(GameListSetPosition(sFen.c_str()), TRUE);
  ScriptRandom({0});
  EXPECT_EQ(ProbeGame(), "e2e4");
}

TEST_F(Book, PositionsOutsideTheBookFindNothing) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0)});
  PlayInGame({"a2a3"});
  TRACE_CAPTURE capture;
  EXPECT_EQ(ProbeGame(), "");
  EXPECT_EQ(capture.Out(), "BookMove: Signature not in book.\n");
  EXPECT_EQ(capture.Err(), "");
}

// Every position of a book of many is found with exactly its own run,
// the first and the last of the file included; positions whose signature
// lies below or above every signature of the book are not found.
TEST_F(Book, EveryRunIsFoundWholeAndNothingElse) {
  std::map<UINT64, std::string> fens;  // by signature: the file order
  for (const std::string& sFen : SuiteFens()) fens.emplace(SigOf(sFen), sFen);
  ASSERT_GT(fens.size(), 100u);
  const std::string sLowest = fens.begin()->second;
  const std::string sHighest = fens.rbegin()->second;
  fens.erase(fens.begin());
  fens.erase(std::prev(fens.end()));

  std::vector<BOOK_ENTRY> entries;
  std::map<UINT64, size_t> runLength;
  for (const auto& [u64Sig, sFen] : fens) {
    const POSITION pos = PositionFromFen(sFen);
    auto ctx = ContextFor(pos);
    const std::vector<MOVE> legal = LegalMoves(ctx.get());
    for (size_t i = 0; i < legal.size() && i < 3; i++) {
      entries.push_back(BookEntryFor(sFen, MoveToCoordinate(legal[i]).sz, static_cast<ULONG>(i + 1), 0, 0));
      runLength[u64Sig]++;
    }
  }
  UseBook(entries);
  std::vector<std::string> probes = {fens.begin()->second, fens.rbegin()->second};
  for (const auto& [u64Sig, sFen] : fens) {
    if (u64Sig % 7 == 0) probes.push_back(sFen);
  }
  for (const std::string& sFen : probes) {
    const POSITION pos = PositionFromFen(sFen);
    TRACE_CAPTURE capture;
    BookMove(&pos, BOOK_LIST_MOVES);
    const size_t uRecords = runLength[PositionSig(&pos)];
    EXPECT_EQ(CountOf(capture.Out(), "\" @ "), uRecords) << sFen;
    EXPECT_EQ(CountOf(capture.Out(), " Total weight was " + std::to_string(uRecords * (uRecords + 1) / 2) + ".\n"),
              1u)
        << sFen;
  }
  for (const std::string& sFen : {sLowest, sHighest}) {
    const POSITION pos = PositionFromFen(sFen);
    TRACE_CAPTURE capture;
    EXPECT_TRUE(BookMove(&pos, BOOK_CHOOSE_MOVE | BOOK_LIST_MOVES).IsNull());
    EXPECT_EQ(capture.Text(), "BookMove: Signature not in book.\n") << sFen;
  }
}

TEST_F(Book, MissingBookIsNoBookSaidOnceAndNeverCreated) {
  NameBook(InFolder("none.bin"));
  const std::string sLine =
      "_BookOpen: Book \"" + InFolder("none.bin") + "\" does not exist; playing without an opening book.\n";
  TRACE_CAPTURE capture;
  for (int i = 0; i < 3; i++) EXPECT_EQ(ProbeGame(), "");
  EXPECT_EQ(capture.Err(), sLine);
  EXPECT_EQ(capture.Out(), "");
  // A listing the user asks for says it every time.
  capture.Clear();
  ProbeGame(BOOK_LIST_MOVES);
  ProbeGame(BOOK_LIST_MOVES);
  EXPECT_EQ(capture.Err(), sLine + sLine);
  EXPECT_TRUE(m_folder.Files().empty());

  // Once the book has been there, its going missing again is said again.
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0)});
  NameBook(BookPath());
  EXPECT_EQ(ProbeGame(), "e2e4");
  NameBook(InFolder("none.bin"));
  capture.Clear();
  EXPECT_EQ(ProbeGame(), "");
  EXPECT_EQ(capture.Err(), sLine);
}

TEST_F(Book, ProbingStopsAfterThreeFailuresUntilANewGame) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0)});
  PlayInGame({"a2a3"});
  TRACE_CAPTURE capture;
  for (ULONG uProbe = 1; uProbe <= 4; uProbe++) {
    capture.Clear();
    EXPECT_TRUE(ProbeBookBeforeSearch(GetRootPosition(), FALSE).IsNull());
    EXPECT_EQ(g_uBookProbeFailures, uProbe);
    // The fourth search does not ask.
    EXPECT_EQ(capture.Out(), uProbe <= 3 ? "BookMove: Signature not in book.\n" : "") << uProbe;
  }
  GameListNewGame(TRUE);
  EXPECT_EQ(g_uBookProbeFailures, 0u);

  capture.Clear();
  const MOVE mv = ProbeBookBeforeSearch(GetRootPosition(), FALSE);
  EXPECT_STREQ(MoveToCoordinate(mv).sz, "e2e4");
  EXPECT_EQ(g_uBookProbeFailures, 0u);
  EXPECT_EQ(capture.Out(), "tellothers book move e4 [+10 =0 -0]\n");

  // A test script's moves, or no book name, skip the book and count.
  capture.Clear();
  EXPECT_TRUE(ProbeBookBeforeSearch(GetRootPosition(), TRUE).IsNull());
  g_Options.BookFileName[0] = '\0';
  EXPECT_TRUE(ProbeBookBeforeSearch(GetRootPosition(), FALSE).IsNull());
  EXPECT_EQ(g_uBookProbeFailures, 2u);
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(Book, ProbingNeitherChangesNorLeavesOpenTheBook) {
  UseBook({BookEntryFor(START_FEN, "e2e4", 10, 0, 0)});
  const auto before = std::filesystem::last_write_time(BookPath());
  const auto uBytes = std::filesystem::file_size(BookPath());
  const size_t uOpenBefore = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  for (int i = 0; i < 5; i++) ProbeGame(BOOK_CHOOSE_MOVE | BOOK_LIST_MOVES);
  PlayInGame({"a2a3"});
  ProbeGame();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}), uOpenBefore);
  EXPECT_EQ(std::filesystem::last_write_time(BookPath()), before);
  EXPECT_EQ(std::filesystem::file_size(BookPath()), uBytes);
}

}  // namespace
