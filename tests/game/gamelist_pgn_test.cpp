// The PGN the game record writes, read back by a strict reader and, where
// it is installed, by pgn-extract: moves, tags and result come back as the
// game had them, on games with castling, promotion, en passant, a set-up
// start with black to move, checks and mate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/platform.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "position/move.h"
#include "support/engine_tables.h"
#include "support/game_fixture.h"
#include "support/pgn_reader.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

struct PGN_CASE {
  const char* szName;
  const char* szFen;  // nullptr: the standard start
  std::vector<std::string> moves;  // coordinates
  INT eResult;
  const char* szDescription;
  std::vector<std::string> sans;  // as the PGN must write them
};

const std::vector<PGN_CASE>& Games() {
  static const std::vector<PGN_CASE> games = {
      {"mate from the start",
       nullptr,
       {"e2e4", "e7e5", "g1f3", "d7d6", "f1c4", "c8g4", "b1c3", "g7g6", "f3e5", "g4d1", "c4f7", "e8e7", "c3d5"},
       RESULT_WHITE_WON,
       "white checkmated black",
       {"e4", "e5", "Nf3", "d6", "Bc4", "Bg4", "Nc3", "g6", "Nxe5", "Bxd1", "Bxf7+", "Ke7", "Nd5#"}},
      // Black to move at move 40: en passant, castling, a promotion that mates.
      {"set up with black to move",
       "r3k2r/8/8/8/3pP3/8/6PP/7K b kq e3 0 40",
       {"d4e3", "h1g1", "e8c8", "g1h1", "e3e2", "h1g1", "e2e1q"},
       RESULT_BLACK_WON,
       "black checkmated white",
       {"dxe3", "Kg1", "O-O-O", "Kh1", "e2", "Kg1", "e1=Q#"}},
      // Both sides castle, an en-passant capture, a promotion with capture
      // and check, still in progress.
      {"castling, en passant and promotion",
       nullptr,
       {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "e7e6", "d6c7", "f8e7", "c7b8q", "e8g8", "g1f3", "d8d5",
        "f1e2", "d5e4", "e1g1"},
       RESULT_IN_PROGRESS,
       "",
       {"e4", "Nf6", "e5", "d5", "exd6", "e6", "dxc7", "Be7", "cxb8=Q", "O-O", "Nf3", "Qd5", "Be2", "Qe4",
        "O-O"}},
      // Disambiguation by rank and a long game over several lines, drawn.
      {"a longer game",
       "4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1",
       {"e1d2", "e8d7", "d2e1", "d7e8", "e3d2", "e8d7", "d2e3", "d7e8", "b1d2", "e8d7", "d2b1", "d7e8",
        "e1d2", "e8d7", "d2e1", "d7e8", "e3d2", "e8d7", "d2e3", "d7e8", "b1d2", "e8d7", "d2b1", "d7e8",
        "g1f1"},
       RESULT_DRAW,
       "third repetition of position",
       {"B1d2", "Kd7", "Be1", "Ke8", "B3d2", "Kd7", "Be3", "Ke8", "Nd2", "Kd7", "Nb1", "Ke8", "B1d2", "Kd7",
        "Be1", "Ke8", "B3d2", "Kd7", "Be3", "Ke8", "Nd2", "Kd7", "Nb1", "Ke8", "Kf1"}},
  };
  return games;
}

class GamePgn : public GAME_RECORD_TEST {
 protected:
  // Plays the game into the record and returns its PGN.
  static std::string WrittenPgn(const PGN_CASE& c) {
    if (c.szFen) {
      EXPECT_EQ(GameListSetPosition(c.szFen), TRUE) << c.szName;
      GameListNewGame(FALSE);  // as setboard does
    }
    for (const std::string& sMove : c.moves) {
      const MOVE mv = ParseCoordinateMove(sMove.c_str(), GetRootPosition());
      EXPECT_EQ(GameListAddMove(mv), TRUE) << c.szName << ": " << sMove;
    }
    GAME_RESULT& result = g_GameData.sHeader.result;
    result.eResult = c.eResult;
    snprintf(result.szDescription, sizeof(result.szDescription), "%s", c.szDescription);
    TRACE_CAPTURE capture;
    GameListDumpPgn();
    return capture.Out();
  }

  static const char* Token(INT eResult) {
    switch (eResult) {
      case RESULT_WHITE_WON: return "1-0";
      case RESULT_BLACK_WON: return "0-1";
      case RESULT_DRAW: return "1/2-1/2";
      default: return "*";
    }
  }
};

TEST_F(GamePgn, StrictReaderReadsBackMovesTagsAndResult) {
  for (const PGN_CASE& c : Games()) {
    GameListNewGame(TRUE);
    const std::string sPgn = WrittenPgn(c);
    PGN_GAME game;
    ASSERT_EQ(ReadPgnGameStrictly(sPgn, &game), "") << c.szName << ":\n" << sPgn;
    EXPECT_EQ(game.coordinates, c.moves) << c.szName;
    EXPECT_EQ(game.sans, c.sans) << c.szName;
    EXPECT_EQ(game.sResult, Token(c.eResult)) << c.szName;
    EXPECT_EQ(TagOf(game, "Result"), Token(c.eResult)) << c.szName;
    EXPECT_EQ(TagOf(game, "Black"), "brenvik") << c.szName;
    EXPECT_EQ(TagOf(game, "SetUp"), c.szFen ? "1" : "") << c.szName;
    EXPECT_EQ(TagOf(game, "FEN"), c.szFen ? c.szFen : "") << c.szName;
    EXPECT_EQ(game.sFinalFen, PositionToFenString(GetRootPosition(), GameListFullMoveNumber())) << c.szName;
    if (c.szDescription[0]) {
      EXPECT_EQ(game.comments, std::vector<std::string>{c.szDescription}) << c.szName;
    } else {
      EXPECT_TRUE(game.comments.empty()) << c.szName;
    }
  }
}

// Values typed by people reach the tags escaped: quotes and backslashes,
// and a control character as a space.
TEST_F(GamePgn, TagValuesAreEscaped) {
  GAME_HEADER& h = g_GameData.sHeader;
  SystemFreeMemory(h.sPlayer[WHITE].szName);
  h.sPlayer[WHITE].szName = SystemCopyText("\"Jo\" \\ \"] [Result \"1-0\"]");
  h.szLocation = SystemCopyText("Bar\tBaz");
  h.sPlayer[WHITE].uRating = 1800;
  const std::string sPgn = WrittenPgn(Games()[0]);
  PGN_GAME game;
  ASSERT_EQ(ReadPgnGameStrictly(sPgn, &game), "") << sPgn;
  EXPECT_EQ(TagOf(game, "White"), "\"Jo\" \\ \"] [Result \"1-0\"]");
  EXPECT_EQ(TagOf(game, "Site"), "Bar Baz");
  EXPECT_EQ(TagOf(game, "WhiteElo"), "1800");
  EXPECT_EQ(TagOf(game, "Result"), "1-0");
  EXPECT_EQ(game.tags.size(), 9u) << sPgn;  // the roster, WhiteElo and Time: nothing smuggled in
}

// The FEN tag holds the position as the engine read it, with its counters,
// never the rest of the line it came in.
TEST_F(GamePgn, FenTagIsWrittenFromThePosition) {
  ASSERT_EQ(GameListSetPosition("r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 5 12 \"] [Result \"1-0\"] [White \"x"), TRUE);
  TRACE_CAPTURE capture;
  GameListDumpPgn();
  PGN_GAME game;
  ASSERT_EQ(ReadPgnGameStrictly(capture.Out(), &game), "") << capture.Out();
  EXPECT_EQ(TagOf(game, "FEN"), "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 5 12");
  EXPECT_EQ(TagOf(game, "Result"), "*");
  EXPECT_EQ(TagOf(game, "White"), "?");
}

// The strict reader itself refuses what other tools refuse.
TEST(StrictPgnReader, RefusesInvalidGames) {
  const std::string sTags =
      "[Event \"e\"]\n[Site \"?\"]\n[Date \"2024.01.02\"]\n[Round \"0\"]\n[White \"?\"]\n[Black \"?\"]\n"
      "[Result \"*\"]\n\n";
  PGN_GAME game;
  EXPECT_EQ(ReadPgnGameStrictly(sTags + "1. e4 e5 2. Nf3 *\n", &game), "");
  const struct {
    std::string sText;
    const char* szWhy;
  } cases[] = {
      {"[Event \"e\"]\n[Site \"?\"]\n[Date \"2024.01.02\"]\n[Round 0]\n", "unquoted round"},
      {sTags + "1. e4 e5 2. Nf3 1-0\n", "result differs from the tag"},
      {sTags + "1. e4 2. e5 *\n", "wrong number"},
      {sTags + "e4 e5 *\n", "no number"},
      {sTags + "1. e4 e5 2. Ng1f3 *\n", "needless disambiguation"},
      {sTags + "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7 *\n", "mate without #"},
      {sTags + "1. e4 e5 2. Qh5 Nc6 3. Bc4+ *\n", "+ without a check"},
      {sTags + "1. e4 e5\n", "no result"},
      {sTags + "1. e4 e5 * junk\n", "text after the game"},
      {"[Event \"e\"]\n[Site \"?\"]\n[Date \"2024.01.02\"]\n[Round \"0\"]\n[White \"?\"]\n[Black \"?\"]\n"
       "[Result \"*\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\n\n1... Kd7 *\n",
       "FEN without SetUp"},
      {"[Event \"e\"]\n[Site \"?\"]\n[Date \"2024.01.02\"]\n[Round \"0\"]\n[White \"?\"]\n[Black \"?\"]\n"
       "[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\n\n1. Kd7 *\n",
       "white's number before black's move"},
  };
  for (const auto& c : cases) EXPECT_NE(ReadPgnGameStrictly(c.sText, &game), "") << c.szWhy;
}

// pgn-extract, where it is installed (Debian's pgn-extract; .ci/run installs
// it): it reports no error, writes the same moves in SAN (with its own check
// marks) and as coordinates, and keeps the tags and the result.
std::string PgnExtract() {
  for (const char* sz : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"}) {
    if (SystemDoesFileExist(sz)) return sz;
  }
  return "";
}

std::string RunCommand(const std::string& sCommand) {
  std::string sOut;
  FILE* pPipe = popen(sCommand.c_str(), "r");
  if (pPipe == nullptr) return sOut;
  char szBuffer[4096];
  for (size_t n; (n = fread(szBuffer, 1, sizeof(szBuffer), pPipe)) > 0;) sOut.append(szBuffer, n);
  pclose(pPipe);
  return sOut;
}

// The movetext tokens of pgn-extract's output that are moves.
std::vector<std::string> MovesOf(const std::string& sPgn) {
  std::vector<std::string> moves;
  std::istringstream in(sPgn.substr(sPgn.find("\n\n") + 2));
  for (std::string s; in >> s;) {
    if (s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*" || isdigit(static_cast<unsigned char>(s[0]))) continue;
    moves.push_back(s);
  }
  return moves;
}

TEST_F(GamePgn, PgnExtractReadsTheGamesBack) {
  const std::string sTool = PgnExtract();
  if (sTool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  TEMP_DIR dir;
  for (const PGN_CASE& c : Games()) {
    GameListNewGame(TRUE);
    const std::string sFile = dir.path() + "/game.pgn";
    std::ofstream(sFile) << WrittenPgn(c);
    const std::string sLog = dir.path() + "/log.txt";
    const std::string sSan = RunCommand(sTool + " -s --nobadresults -C -l" + sLog + " " + sFile);
    std::ifstream log(sLog);
    const std::string sErrors((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(sErrors, "") << c.szName;
    EXPECT_EQ(MovesOf(sSan), c.sans) << c.szName << "\n" << sSan;
    EXPECT_NE(sSan.find(std::string("[Result \"") + Token(c.eResult) + "\"]"), std::string::npos) << sSan;
    EXPECT_NE(sSan.find("[Black \"brenvik\"]"), std::string::npos) << sSan;
    if (c.szFen) {
      EXPECT_NE(sSan.find(std::string("[FEN \"") + c.szFen + "\"]"), std::string::npos) << sSan;
    }

    // The tool writes the promotion letter in capitals ("e7e8Q").
    std::vector<std::string> coordinates = MovesOf(RunCommand(sTool + " -s -Wuci " + sFile + " 2>/dev/null"));
    for (std::string& s : coordinates) {
      if (s.size() == 5) s[4] = static_cast<char>(tolower(static_cast<unsigned char>(s[4])));
    }
    EXPECT_EQ(coordinates, c.moves) << c.szName;
  }
}

}  // namespace
