// bestmove on the real binary: a game becomes a suite of its positions
// before moves 21 to 59, written to a file that the script command runs
// to its end without a line it does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine_process.h"

namespace {

// A game of 30 moves: the knights go out and back.
std::string KnightsGame() {
  std::string sMoves;
  for (int i = 1; i <= 30; i++) {
    sMoves += std::to_string(i) + (i % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
  }
  return "[Event \"knights\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"1/2-1/2\"]\n\n" + sMoves + "1/2-1/2\n\n";
}

TEST(BestMove, AGameBecomesASuiteThatTheScriptRuns) {
  TEMP_DIR dir;
  std::ofstream(dir.path() + "/g.pgn") << KnightsGame();
  ENGINE_OPTIONS options;
  options.sInput = "force\ne4\nsd 2\nbestmove g.pgn suite.txt\nsetboard\nscript suite.txt\n";
  options.sWorkDir = dir.path();
  options.dTimeoutSeconds = 120;
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);

  std::ifstream file(dir.path() + "/suite.txt");
  ASSERT_TRUE(file.good()) << sOut;
  std::stringstream suite;
  suite << file.rdbuf();
  const std::string sSuite = suite.str();
  // Moves 21 to 30 of both sides, nothing before or after.
  EXPECT_EQ(CountOccurrences(sSuite, "setboard "), 20u) << sSuite;
  EXPECT_EQ(CountOccurrences(sSuite, "\ngo\n"), 20u);
  EXPECT_NE(sSuite.find("id g1.21w\n"), std::string::npos) << sSuite;
  EXPECT_NE(sSuite.find("id g1.30b\n"), std::string::npos);
  EXPECT_EQ(sSuite.find("id g1.20"), std::string::npos);
  EXPECT_EQ(sSuite.find("id g1.31"), std::string::npos);
  EXPECT_NE(sSuite.find("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 40 21\nid g1.21w\n"
                        "# gmmove Nf3\nsolution "),
            std::string::npos)
      << sSuite;
  EXPECT_EQ(run.sOut.find("Error"), std::string::npos) << sOut;
  // The game before bestmove is the game afterwards.
  EXPECT_NE(sOut.find("Current board FEN is: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n"),
            std::string::npos)
      << sOut;
  // The suite runs to its end, every line known.
  EXPECT_NE(sOut.find("    total problems      : 20\n"), std::string::npos) << sOut;
  EXPECT_EQ(sOut.find("Unknown/illegal"), std::string::npos) << sOut;
}

TEST(BestMove, FilesThatCannotBeRead) {
  const std::string sOut = Served("bestmove\nbestmove nosuch.pgn\n");
  EXPECT_NE(sOut.find("Error (missing filename)\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("LearnPsqtFromPgn: file \"nosuch.pgn\" doesn't exist.\n"), std::string::npos) << sOut;
}

}  // namespace
