// Reading PGN: collections split into games (blank lines or none, the last
// game without an end, long lines, a byte-order mark, CRLF, escape lines,
// a game too long to hold), games replayed into the record (comments,
// variations, glyphs, castling with zeros, coordinates, FEN set-ups,
// variants) with their tags, and the engine's own game kept meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "position/fen.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

// The games a stream gives for the text, each as its text.
std::vector<std::string> SplitGames(const std::string& sText, PGN_STREAM* pStream = nullptr) {
  // The stream reads the bytes of sText in place, so the text must outlive the fclose below. Mode
  // "rb" only reads, which is what makes the const_cast acceptable.
  FILE* pFile = fmemopen(const_cast<char*>(sText.data()), sText.size(), "rb");
  EXPECT_NE(pFile, nullptr);
  PGN_STREAM own;
  // A test that wants the counters afterwards passes its own stream; the others use the local one.
  // Once this function returns the file is closed, so a caller may ask such a stream for its
  // offset or skip count but must not read on from it.
  PGN_STREAM* s = pStream ? pStream : &own;
  s->Attach(pFile);
  std::vector<std::string> games;
  std::string sGame;
  while (PgnReadNextGame(s, &sGame)) games.push_back(sGame);
  fclose(pFile);
  return games;
}

// The SAN moves of the game record.
std::vector<std::string> RecordMoves() {
  std::vector<std::string> moves;
  // The record is a linked list ending in null, so an empty record gives an empty vector. Failure
  // cases below rely on that.
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) moves.push_back(p->szMoveInSan);
  return moves;
}

struct SPLIT_CASE {
  const char* szName;
  std::string sText;
  // The length of this list is also the expected number of games, so an empty list means that the
  // text holds none.
  std::vector<std::string> firstLines;  // the first line of each game
};

TEST(PgnReadNextGame, SplitsCollectionsIntoGames) {
  // 10,240 characters, put inside a comment on a single line, which must neither split the game
  // nor hide the one after it.
  const std::string sLong(10 * 1024, 'x');
  const std::vector<SPLIT_CASE> cases = {
      {"blank lines", "[Event \"a\"]\n\n1. e4 e5 1-0\n\n[Event \"b\"]\n\n1. d4 0-1\n\n",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"last game without a line end", "[Event \"a\"]\n\n1. e4 1-0\n\n[Event \"b\"]\n\n1. d4 0-1",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"last game without a blank line", "[Event \"a\"]\n\n1. e4 1-0\n", {"[Event \"a\"]"}},
      {"no blank lines at all", "[Event \"a\"]\n1. e4 1-0\n[Event \"b\"]\n1. d4 0-1\n[Event \"c\"]\n*\n",
       {"[Event \"a\"]", "[Event \"b\"]", "[Event \"c\"]"}},
      {"text before the first tag", "Some notes\nabout the games\n\n[Event \"a\"]\n\n1. e4 *\n", {"[Event \"a\"]"}},
      {"byte-order mark", "\xEF\xBB\xBF[Event \"a\"]\n\n1. e4 *\n", {"[Event \"a\"]"}},
      {"CRLF line ends", "[Event \"a\"]\r\n\r\n1. e4 *\r\n\r\n[Event \"b\"]\r\n\r\n1. d4 *\r\n",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"escape lines", "%comment\n[Event \"a\"]\n%\n\n1. e4 *\n\n%[Event \"x\"]\n[Event \"b\"]\n\n*\n",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"clock comment on a line of its own", "[Event \"a\"]\n\n1. e4 {\n[%clk 0:01:00] } e5 *\n", {"[Event \"a\"]"}},
      {"a 10 KB line", "[Event \"a\"]\n\n1. e4 {" + sLong + "} *\n\n[Event \"b\"]\n\n*\n",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"blank lines inside a comment", "[Event \"a\"]\n\n{ intro\n\nmore }\n1. e4 *\n\n[Event \"b\"]\n\n*\n",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"comment left open before the next game", "[Event \"a\"]\n\n1. e4 { open\n\n[Event \"b\"]\n\n*\n",
       {"[Event \"a\"]", "[Event \"b\"]"}},
      {"empty input", "", {}},
      {"no game at all", "just text\n\n", {}},
  };
  for (const SPLIT_CASE& c : cases) {
    const std::vector<std::string> games = SplitGames(c.sText);
    // This has to be an ASSERT, because the loop below indexes firstLines by game number and would
    // run past its end if too many games came back.
    ASSERT_EQ(games.size(), c.firstLines.size()) << c.szName;
    for (size_t i = 0; i < games.size(); i++) {
      // Comparing the whole first line also shows that a byte-order mark, leading notes and escape
      // lines are gone, since a leftover byte would make it differ. A game without a line end is
      // compared whole, as substr takes npos to mean the rest.
      EXPECT_EQ(games[i].substr(0, games[i].find('\n')), c.firstLines[i]) << c.szName << " game " << i;
      EXPECT_EQ(games[i].find('\r'), std::string::npos) << c.szName;
    }
  }
}

TEST(PgnReadNextGame, SkipsAGameLongerThanTheCapAndReadsOn) {
  // 2 MB of movetext, in one line and in many.
  const std::string sHuge(2 << 20, 'x');
  // Each line has 42 characters with its line end, so 40,000 of them make 1,680,000. No single
  // line is long here; only the sum over the game can exceed the cap.
  std::string sManyLines;
  for (int i = 0; i < 40000; i++) sManyLines += "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 {a comment}\n";
  for (const std::string& sBody : {"{" + sHuge + "}", sManyLines}) {
    const std::string sText = "[Event \"a\"]\n\n1. e4 *\n\n[Event \"huge\"]\n\n" + sBody + "\n\n[Event \"c\"]\n\n*\n";
    TRACE_CAPTURE capture;
    PGN_STREAM stream;
    const std::vector<std::string> games = SplitGames(sText, &stream);
    // The oversized game is passed over inside one call. If the reader returned false for it, the
    // loop in SplitGames would stop there and game "c" would be lost.
    ASSERT_EQ(games.size(), 2u);
    // Twelve characters are the eleven of the tag and its line end.
    EXPECT_EQ(games[0].substr(0, 12), "[Event \"a\"]\n");
    EXPECT_EQ(games[1].substr(0, 12), "[Event \"c\"]\n");
    EXPECT_EQ(stream.SkippedLongGames(), 1u);
    EXPECT_EQ(capture.Count("is longer than"), 1u);
    // The offset counts the bytes of the skipped game too, so it ends at the full length of the
    // text.
    EXPECT_EQ(stream.Offset(), sText.size());
  }
}

TEST(PgnReadNextGame, ReadsAPipeAndReportsOffsets) {
  TEMP_DIR dir;
  const std::string sPath = dir.path() + "/games.pgn";
  const std::string sText = "[Event \"a\"]\n\n1. e4 *\n\n[Event \"b\"]\n\n1. d4 *\n";
  {
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading. Binary mode keeps the byte count equal to
    // sText.size().
    std::ofstream(sPath, std::ios::binary) << sText;
  }
  PGN_STREAM file;
  ASSERT_TRUE(file.Open(sPath.c_str()));
  EXPECT_EQ(file.Size(), sText.size());
  std::string sGame;
  ASSERT_TRUE(PgnReadNextGame(&file, &sGame));
  EXPECT_EQ(file.GameOffset(), 0u);
  ASSERT_TRUE(PgnReadNextGame(&file, &sGame));
  // GameOffset is where the game just returned begins, not where reading stands. The first game
  // takes 12 + 1 + 8 + 1 bytes with its blank lines, so the second begins at 22 of 43.
  EXPECT_EQ(file.GameOffset(), sText.find("[Event \"b\"]"));
  EXPECT_FALSE(PgnReadNextGame(&file, &sGame));
  EXPECT_EQ(file.Offset(), sText.size());

  // A pipe cannot seek: the same games come through it.
  FILE* pPipe = popen(("cat " + sPath).c_str(), "r");
  ASSERT_NE(pPipe, nullptr);
  PGN_STREAM pipe;
  pipe.Attach(pPipe);
  int iGames = 0;
  while (PgnReadNextGame(&pipe, &sGame)) iGames++;
  // A stream from popen must be closed with pclose, which also waits for the child process.
  pclose(pPipe);
  EXPECT_EQ(iGames, 2);
  // Zero stands for a size that cannot be known, so code using Size must not take it for an empty
  // input.
  EXPECT_EQ(pipe.Size(), 0u);

  TRACE_CAPTURE capture;
  PGN_STREAM missing;
  EXPECT_FALSE(missing.Open((dir.path() + "/none.pgn").c_str()));
  // A directory has to be refused by Open itself: on Linux, fopen in read mode succeeds on one and
  // only the later reads fail.
  EXPECT_FALSE(missing.Open(dir.path().c_str()));
  EXPECT_EQ(capture.Count("PgnReadNextGame: "), 2u);
}

TEST(PgnParseTag, ReadsValuesByTheirQuotesAndEscapes) {
  struct TAG_CASE {
    std::string sText;
    // Counts the characters from the opening bracket through the closing one. For the Event case
    // below that is 6 + 1 + 11 + 1 = 19: the bracket inside the quotes does not end the tag, and "
    // rest" is left unread.
    size_t uUsed;  // 0: malformed
    const char* szName;
    const char* szValue;
  };
  const std::vector<TAG_CASE> cases = {
      {"[White \"Smith, John\"]", 21, "White", "Smith, John"},
      {"[Event \"a ] b { c\"] rest", 19, "Event", "a ] b { c"},
      {"[Annotator \"say \\\"hi\\\" \\\\o/\"]", 29, "Annotator", "say \"hi\" \\o/"},
      {"[Round -]", 9, "Round", "-"},
      {"[ Site   \"x\"  ]", 15, "Site", "x"},
      {"[White \"open", 0, "", ""},
      {"[White \"closed\"", 0, "", ""},
      {"[Date \"2020.01.01\"", 0, "", ""},
  };
  for (const TAG_CASE& c : cases) {
    PGN_TAG tag;
    const size_t uUsed = PgnParseTag(c.sText, &tag);
    EXPECT_EQ(uUsed, c.uUsed) << c.sText;
    // For a malformed tag only the zero return is checked; what the tag then holds is left open.
    if (c.uUsed != 0) {
      EXPECT_EQ(tag.sName, c.szName) << c.sText;
      EXPECT_EQ(tag.sValue, c.szValue) << c.sText;
    }
  }
}

class PgnLoadGameTest : public GAME_RECORD_TEST {};

struct LOAD_CASE {
  const char* szName;
  std::string sText;
  FLAG fLoads;
  // A failed load keeps the moves replayed before the error, so these lists are not empty just
  // because fLoads is FALSE.
  std::vector<std::string> moves;  // the record's moves afterwards
};

TEST_F(PgnLoadGameTest, ReplaysTheMainLine) {
  const std::string sTags = "[Event \"x\"]\n[White \"w\"]\n[Black \"b\"]\n[Result \"1-0\"]\n\n";
  // The record holds the engine's own SAN, not the text read: "e2e4" becomes "e4", "0-0" becomes
  // "O-O" and "a3?!" loses its glyph. The cases share one record, so the empty list for the open
  // tag also shows that a failing load clears the moves of the game before it.
  const std::vector<LOAD_CASE> cases = {
      {"move numbers, comments, glyphs", sTags + "1. e4 {best by test} e5 2.Nf3 $1 Nc6!? 3. a3?! 1-0", TRUE,
       {"e4", "e5", "Nf3", "Nc6", "a3"}},
      {"nested variations", sTags + "1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. c4) 1... e5 (1... c5 {a (comment)}) 2. Nf3 *",
       TRUE, {"e4", "e5", "Nf3"}},
      {"semicolon comments", sTags + "1. e4 ; 1... c5 is also good {\n1... e5 2. Nf3 *", TRUE, {"e4", "e5", "Nf3"}},
      {"escape line", sTags + "1. e4\n%e5 is skipped\n1... d5 *", TRUE, {"e4", "d5"}},
      {"castling with zeros and letters",
       sTags + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 5. d3 d6 6. Bg5 Bg4 7. Nc3 Qd7 8. Qd2 0-0-0 *", TRUE,
       {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "d6", "Bg5", "Bg4", "Nc3", "Qd7", "Qd2", "O-O-O"}},
      {"coordinates", sTags + "1. e2e4 e7e5 2. g1f3 *", TRUE, {"e4", "e5", "Nf3"}},
      {"clock comments and CRLF", sTags + "1. e4 {[%clk 0:05:00]} e5 {[%clk 0:04:59]}\r\n2. Nf3 *\r\n", TRUE,
       {"e4", "e5", "Nf3"}},
      {"check and mate marks", sTags + "1. f3 e5 2. g4 Qh4# 0-1", TRUE, {"f3", "e5", "g4", "Qh4#"}},
      {"tag-like text in a comment", sTags + "1. e4 {see [Event \"y\"]} e5 *", TRUE, {"e4", "e5"}},
      {"illegal move", sTags + "1. e4 e5 2. Ke3 *", FALSE, {"e4", "e5"}},
      {"no such text", sTags + "1. e4 Xy9 *", FALSE, {"e4"}},
      {"comment left open", sTags + "1. e4 { e5 2. Nf3 *", FALSE, {"e4"}},
      {"variation left open", sTags + "1. e4 ( 1. d4 *", FALSE, {"e4"}},
      {"tag left open", "[Event \"x\"]\n[White \"w\n\n1. e4 *", FALSE, {}},
      {"null move", sTags + "1. e4 -- 2. d4 *", FALSE, {"e4"}},
  };
  for (const LOAD_CASE& c : cases) {
    TRACE_CAPTURE capture;
    EXPECT_EQ(PgnLoadGame(c.sText), c.fLoads) << c.szName;
    EXPECT_EQ(RecordMoves(), c.moves) << c.szName;
    EXPECT_EQ(capture.Count("Error in PGN(?)  "), c.fLoads ? 0u : 1u) << c.szName << ": " << capture.Text();
    // Counting line ends holds a failure to exactly one line of trace and a success to none.
    EXPECT_EQ(capture.Count("\n"), c.fLoads ? 0u : 1u) << c.szName;
  }
}

TEST_F(PgnLoadGameTest, ReadsTheHeaderTags) {
  const std::string sGame =
      "[Event \"x\"]\n[White \"Smith, \\\"J\\\"\"]\n[Black \"Doe\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 1/2-1/2\n";
  ASSERT_TRUE(PgnLoadGame(sGame));
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[WHITE].szName, "Smith, \"J\"");
  EXPECT_STREQ(g_GameData.sHeader.sPlayer[BLACK].szName, "Doe");
  EXPECT_EQ(g_GameData.sHeader.result.eResult, RESULT_DRAW);
  EXPECT_STREQ(g_GameData.sHeader.result.szDescription, "PGN game");

  const std::vector<std::pair<std::string, INT>> results = {
      {"1-0", RESULT_WHITE_WON}, {"0-1", RESULT_BLACK_WON}, {"*", RESULT_IN_PROGRESS}, {"", RESULT_IN_PROGRESS}};
  for (const auto& [sResult, eResult] : results) {
    // The last entry leaves the Result tag out altogether, and such a game must read as in
    // progress, just as "*" does.
    const std::string sText = sResult.empty() ? "[Event \"x\"]\n\n1. d4 *" : "[Result \"" + sResult + "\"]\n\n1. d4 *";
    ASSERT_TRUE(PgnLoadGame(sText)) << sResult;
    EXPECT_EQ(g_GameData.sHeader.result.eResult, eResult) << sResult;
  }
}

TEST_F(PgnLoadGameTest, SetsUpTheFenAndSkipsOtherVariants) {
  // Black is to move at move 40, so the games below tell by their first move which position was
  // set up: Kd7 is legal only from this FEN, and a white e4 only from the usual start.
  const std::string sFen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40";
  ASSERT_TRUE(PgnLoadGame("[SetUp \"1\"]\n[FEN \"" + sFen + "\"]\n\n40... Kd7 41. e4 *"));
  EXPECT_EQ(RecordMoves(), (std::vector<std::string>{"Kd7", "e4"}));
  // Must stop the test on null, since building a std::string from a null pointer is undefined.
  ASSERT_NE(g_GameData.sHeader.szInitialFen, nullptr);
  EXPECT_EQ(std::string(g_GameData.sHeader.szInitialFen), sFen);
  // Without SetUp the FEN still holds; SetUp "0" ignores it.
  EXPECT_TRUE(PgnLoadGame("[FEN \"" + sFen + "\"]\n\nKd7 *"));
  EXPECT_TRUE(PgnLoadGame("[SetUp \"0\"]\n[FEN \"" + sFen + "\"]\n\n1. e4 *"));
  EXPECT_TRUE(PgnLoadGame("[Variant \"Standard\"]\n\n1. e4 *"));
  EXPECT_TRUE(PgnLoadGame("[Variant \"From Position\"]\n[FEN \"" + sFen + "\"]\n\nKd7 *"));

  // Capturing starts after the loads that succeed, so the three errors counted below belong to the
  // three refused games.
  TRACE_CAPTURE capture;
  EXPECT_FALSE(PgnLoadGame("[Variant \"Chess960\"]\n\n1. e4 *"));
  // This FEN has all its fields but a board without kings, whereas the next one cannot be read at
  // all.
  EXPECT_FALSE(PgnLoadGame("[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *"));
  EXPECT_FALSE(PgnLoadGame("[SetUp \"1\"]\n[FEN \"not a fen\"]\n\n1. e4 *"));
  EXPECT_EQ(capture.Count("Error in PGN(?)  "), 3u);
  EXPECT_EQ(capture.Count("Variant \"Chess960\""), 1u);
}

TEST_F(PgnLoadGameTest, TheKeeperRestoresTheEnginesGame) {
  Play({"d4", "Nf6", "c4"});
  // The result and the failure count get values unlike those a freshly loaded game would leave, so
  // a keeper that forgot to restore them would be noticed.
  g_GameData.sHeader.result = MakeResult(RESULT_OTHER, "kept");
  g_uBookProbeFailures = 2;
  const std::string sFenBefore = PositionToFenString(GetRootPosition(), GameListFullMoveNumber());
  const UINT64 u64Sig = g_GameData.pLastMove->u64PositionSigAfterMove;
  {
    // The keeper takes the current game away when built, leaving an empty record, and puts it back
    // when the block ends. Everything loaded in between must stay inside this scope.
    GAME_LIST_KEEPER keeper;
    EXPECT_EQ(g_GameData.pFirstMove, nullptr);
    // Enough moves to use up the record's pool beside the kept game.
    std::string sGame = "[Event \"x\"]\n\n";
    // Both knights go out and back, so the four half-moves can be repeated without end: 70 rounds
    // give 280. The position recurs each round and no pawn moves, so the load must not stop at a
    // draw by repetition or by the fifty-move rule.
    for (int i = 0; i < 70; i++) sGame += "Nf3 Nf6 Ng1 Ng8 ";
    sGame += "*";
    ASSERT_TRUE(PgnLoadGame(sGame));
    EXPECT_EQ(RecordMoves().size(), 280u);
    // A second load under the same keeper replaces the first one, yet the game restored must still
    // be the one from before the block.
    ASSERT_TRUE(PgnLoadGame("[Event \"y\"]\n\n1. e4 e5 *"));
  }
  EXPECT_EQ(RecordMoves(), (std::vector<std::string>{"d4", "Nf6", "c4"}));
  EXPECT_EQ(PositionToFenString(GetRootPosition(), GameListFullMoveNumber()), sFenBefore);
  EXPECT_EQ(g_GameData.pLastMove->u64PositionSigAfterMove, u64Sig);
  EXPECT_EQ(g_GameData.sHeader.result.eResult, RESULT_OTHER);
  EXPECT_EQ(g_uBookProbeFailures, 2u);
  EXPECT_EQ(GetGameColorToMove(), static_cast<ULONG>(BLACK));
  // The game goes on and takes back as before.
  Play({"e6"});
  ASSERT_TRUE(GameListUndoMove());
  // The first undo takes back the new e6, the second c4 from the restored part, so the kept moves
  // must come back fit for undoing and not just for listing.
  ASSERT_TRUE(GameListUndoMove());
  EXPECT_EQ(RecordMoves(), (std::vector<std::string>{"d4", "Nf6"}));
}

}  // namespace
