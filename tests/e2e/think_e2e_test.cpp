// The engine thinking on its move, on the real binary: a person at the
// console sets up a position and a limit, makes a move and gets the reply;
// a fixed time per move is kept; a search with no limit ends when input
// does; the interface's thinking lines; pongs after the move; the result
// announced after a mating move.
#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

std::vector<std::string> Lines(const std::string& sText) {
  std::vector<std::string> lines;
  size_t uStart = 0;
  while (uStart < sText.size()) {
    size_t uEnd = sText.find('\n', uStart);
    if (uEnd == std::string::npos) uEnd = sText.size();
    lines.push_back(sText.substr(uStart, uEnd - uStart));
    uStart = uEnd + 1;
  }
  return lines;
}

// The moves the engine played ("move X" lines).
std::vector<std::string> MovesPlayed(const std::string& sOut) {
  std::vector<std::string> moves;
  for (const std::string& sLine : Lines(sOut)) {
    if (sLine.rfind("move ", 0) == 0) moves.push_back(sLine.substr(5));
  }
  return moves;
}

TEST(Think, APersonAtTheConsoleGetsAReply) {
  const ENGINE_RUN run = RunEngine({}, "new\n"
                                       "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n"
                                       "sd 4\n"
                                       "Bb5\n"
                                       "force\n"
                                       "dump moves\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  EXPECT_NE(sOut.find("The root position is: r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq"),
            std::string::npos)
      << sOut;
  const std::vector<std::string> moves = MovesPlayed(sOut);
  ASSERT_EQ(moves.size(), 1u) << sOut;
  // The reply is in the game: SAN for a person, as the game lists it.
  EXPECT_NE(sOut.find("\tBb5\t" + moves[0] + "\n"), std::string::npos) << sOut;
}

// Plays the lines with standard input kept open (its end would stop the
// search at once) until sUntil is printed, then quits.
ENGINE_RUN PlayUntil(const std::string& sLines, const std::string& sUntil) {
  ENGINE_SESSION engine;
  engine.Send(sLines);
  EXPECT_TRUE(engine.WaitFor(sUntil, 60)) << engine.Out();
  engine.Send("quit\n");
  return engine.Finish(60);
}

TEST(Think, AFixedTimePerMoveIsKept) {
  const auto start = std::chrono::steady_clock::now();
  const ENGINE_RUN run = PlayUntil("new\nst 1\ne4\n", "\nmove ");
  const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  EXPECT_EQ(MovesPlayed(sOut).size(), 1u) << sOut;
  // The engine's own account of when it stopped: about the second.  The
  // bound above leaves room for a busy machine, which may keep the process
  // off its core past the limit, and for the sanitizer builds, which search
  // many times slower; the unit tests check the limits exactly with a clock
  // of their own.
  const size_t uStop = sOut.find(" TIMER (");
  ASSERT_NE(uStop, std::string::npos) << sOut;
  const double dStopped = atof(sOut.c_str() + uStop + 8);
  EXPECT_GE(dStopped, 0.5);
  EXPECT_LT(dStopped, 1.5);
  // Only a loose bound from outside: start-up and shutdown count here too.
  EXPECT_LT(dWall, 10.0);
}

// A closed standard input means the interface is gone: whatever the
// search's limit, it stops at once, and the engine ends as after quit.
TEST(Think, EverySearchEndsWhenInputDoes) {
  const char* rgszLines[] = {
      "new\ne4\n",                                   // no limit at all
      "xboard\nprotover 2\nnew\nst 3600\ngo\n",     // an hour a move
      "xboard\nprotover 2\nnew\nlevel 0 600 0\ngo\n",  // ten hours on the clock
      "new\nsd 60\ngo\n",                           // sixty plies
      "new\nsn 999999999999\ngo\n",                 // a trillion nodes
  };
  for (const char* szLines : rgszLines) {
    SCOPED_TRACE(szLines);
    const auto start = std::chrono::steady_clock::now();
    const ENGINE_RUN run = RunEngine({}, szLines);
    const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(EndedWith(run, 0));
    const std::string sOut = CommandOutput(run);
    EXPECT_NE(sOut.find("END OF INPUT --> stop searching now\n"), std::string::npos) << sOut;
    EXPECT_EQ(MovesPlayed(sOut).size(), 1u) << sOut;
    EXPECT_LT(dWall, 30.0) << "a loose bound: start-up and shutdown count too";
  }
  // Input ending while the search runs stops it as well.
  ENGINE_SESSION engine;
  engine.Send("xboard\nprotover 2\nnew\nst 3600\npost\ngo\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: ")) << engine.Out();
  engine.CloseInput();
  const ENGINE_RUN run = engine.Finish(30);
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_NE(run.sOut.find("END OF INPUT --> stop searching now\n"), std::string::npos) << run.sOut;
  EXPECT_EQ(MovesPlayed(run.sOut).size(), 1u) << run.sOut;
}

TEST(Think, TheInterfaceReadsItsThinkingLinesAndGetsPongsAfterTheMove) {
  const ENGINE_RUN run = PlayUntil("xboard\nprotover 2\nnew\nst 1\ne2e4\nping 9\n", "pong 9\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  const std::vector<std::string> lines = Lines(sOut);
  size_t uMove = lines.size(), uPong = lines.size();
  unsigned uThinking = 0;
  unsigned uLastCs = 0;
  for (size_t i = 0; i < lines.size(); i++) {
    const std::string& sLine = lines[i];
    if (sLine.rfind("move ", 0) == 0) {
      uMove = i;
      const std::string sMove = sLine.substr(5);
      EXPECT_TRUE(sMove.size() == 4 && sMove[0] >= 'a' && sMove[0] <= 'h' && sMove[1] >= '1' && sMove[1] <= '8')
          << "coordinate notation: " << sMove;
    }
    if (sLine == "pong 9") uPong = i;
    // Depth, score, centiseconds, nodes, then the line.
    unsigned uDepth = 0, uCs = 0;
    int iScore = 0, iLineStart = 0;
    unsigned long long u64Nodes = 0;
    if (uMove == lines.size() && sscanf(sLine.c_str(), "%2u %6d %5u %llu %n", &uDepth, &iScore, &uCs, &u64Nodes,
                                        &iLineStart) == 4 && iLineStart > 0) {
      uThinking++;
      EXPECT_GE(uDepth, 1u);
      EXPECT_GE(uCs, uLastCs) << sLine;
      EXPECT_LT(uCs, 100u) << sLine;
      EXPECT_GT(u64Nodes, 0u) << sLine;
      EXPECT_FALSE(sLine.substr(static_cast<size_t>(iLineStart)).empty()) << sLine;
      uLastCs = uCs;
    }
  }
  EXPECT_GT(uThinking, 0u) << sOut;
  ASSERT_LT(uMove, lines.size()) << sOut;
  ASSERT_LT(uPong, lines.size()) << sOut;
  EXPECT_LT(uMove, uPong);
}

TEST(Think, AMatingMoveEndsTheGameBeforeTheNextCommand) {
  // The interface's "new" may already wait when the engine mates: the old
  // game's result comes first, and the new game is not ended by it.
  const ENGINE_RUN run = RunEngine({}, "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nsd 3\ngo\nnew\ne4\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  const size_t uMate = sOut.find("move Rd8#\n");
  const size_t uResult = sOut.find("1-0 {white checkmated black}\n[Event");
  const size_t uNew = sOut.find("tellics -alias whisp*\n");
  ASSERT_NE(uMate, std::string::npos) << sOut;
  ASSERT_NE(uResult, std::string::npos) << sOut;
  ASSERT_NE(uNew, std::string::npos) << sOut;
  EXPECT_LT(uMate, uResult);
  EXPECT_LT(uResult, uNew);
  // After new the engine plays black, and answers e4.
  EXPECT_EQ(MovesPlayed(sOut.substr(uNew)).size(), 1u) << sOut;
}

}  // namespace
