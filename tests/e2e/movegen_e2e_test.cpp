// perft, test generate and test see on the real binary.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

// Sends perft and test command lines to the engine through Served and compares the text that comes
// back, whole or by a fragment where it holds timings. A FEN line ahead of a command sets the
// position that the command works on; without one it is the initial position. Perft's generate
// count runs on across depths: depth 1 makes 1, depth 2 adds 1 + 20 for 22, and depth 3 adds 1 +
// 20 + 400 for 443.
TEST(Perft, CountsFromTheInitialPosition) {
  const std::string sOut = Served("perft 3\n");
  EXPECT_EQ(sOut.rfind("1. 20 nodes, 1 generate.\n2. 400 nodes, 22 generates.\n3. 8902 nodes, 443 generates.\n"
                       "9765 total nodes, 443 total generates in ",
                       0),
            0u)
      << sOut;
  EXPECT_NE(sOut.find(" seconds.\nThat's approx "), std::string::npos) << sOut;
  EXPECT_NE(sOut.find(" moves/sec\n"), std::string::npos) << sOut;
}

TEST(Perft, DepthZeroAndBadDepths) {
  EXPECT_EQ(Served("perft 0\n").rfind("0 total nodes, 0 total generates in ", 0), 0u);
  const std::string sInvalid = "Error: invalid depth.\n";
  // Negative, too deep, non-numeric and wider than 64 bits: the whole output is compared, so the
  // error line must stand alone.
  for (const char* szArgument : {"-1", "5000", "64", "4095", "abc", "99999999999999999999"}) {
    EXPECT_EQ(Served(std::string("perft ") + szArgument + "\n"), sInvalid) << szArgument;
  }
  EXPECT_EQ(Served("perft\n"), "Usage: perft <required_depth>\n");
}

TEST(Perft, RunsInTheGamePosition) {
  const std::string sOut = Served("4k3/8/8/8/8/8/8/4K2R w K - 0 1\nperft 2\n");
  // The 15 moves are 9 by the rook, 5 by the king and castling, so the K right in the FEN has to
  // be honoured. Generates reach 1 + 1 + 15 = 17.
  EXPECT_NE(sOut.find("1. 15 nodes, 1 generate.\n2. 66 nodes, 17 generates.\n"), std::string::npos) << sOut;
}

// En passant onto the checking bishop's line is one of the evasions.
TEST(Perft, EnPassantInterposition) {
  for (const char* szFen : {"8/8/7k/8/3pP3/8/8/K1B5 b - e3 0 1", "k1b5/8/8/3Pp3/8/7K/8/8 w - e6 0 1"}) {
    const std::string sOut = Served(std::string(szFen) + "\nperft 2\n");
    // The checked king has 4 flight squares, and the capture that lands on the bishop's line makes
    // 5. The second FEN is the first with colours and ranks swapped, so both must give the same
    // counts.
    EXPECT_NE(sOut.find("1. 5 nodes, 1 generate.\n2. 51 nodes, 7 generates.\n"), std::string::npos) << sOut;
  }
}

// A long count serves "quit" and "?" as the search does: it stops, says at
// which depth, and prints what it counted.
TEST(Perft, QuitAndMoveNowStopALongCount) {
  ENGINE_OPTIONS options;
  options.sInput = "perft 9\nquit\n";
  options.eStdin = STDIN_AFTER_INPUT::KEEP_OPEN;  // only the quit can end it
  options.dTimeoutSeconds = 60;
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_NE(run.sOut.find("Perft: stopped during depth "), std::string::npos) << run.sOut;
  EXPECT_NE(run.sOut.find(" total nodes, "), std::string::npos) << run.sOut;

  const std::string sOut = Served("perft 9\n?\nperft 1\n");
  const std::string sStop = "MOVE NOW COMMAND --> stop searching now\nPerft: stopped during depth ";
  EXPECT_NE(sOut.find(sStop), std::string::npos) << sOut;
  // The search starts at the stop message because the stopped count prints the same depth 1 line;
  // a hit after it comes from the second perft.
  EXPECT_NE(sOut.find("\n1. 20 nodes, 1 generate.\n", sOut.find(sStop)), std::string::npos) << sOut;
  // Other lines wait for the count's end: a short one is not disturbed.
  EXPECT_EQ(Served("perft 2\nhelp sd\n").find("1. 20 nodes, 1 generate.\n2. 400 nodes, 22 generates.\n"), 0u);
}

TEST(TestGenerate, InitialPositionListsTwentyMovesThreePerLine) {
  const std::string sOut = Served("test generate\n");
  EXPECT_EQ(sOut.rfind(" 1. Nf3 (", 0), 0u) << sOut;
  EXPECT_NE(sOut.find("\n20 legal move(s).\n"), std::string::npos) << sOut;
  int iLines = 0;
  // Seven lines of moves have six breaks between them; the newline that opens the marker is where
  // the loop ends, so it is not counted.
  for (size_t i = 0; i < sOut.find("\n20 legal"); i++) iLines += sOut[i] == '\n';
  EXPECT_EQ(iLines, 6) << "20 moves, three to a line: " << sOut;
  EXPECT_NE(sOut.find("20. h4 ("), std::string::npos) << sOut;
}

TEST(TestGenerate, CheckmateHasNoMoves) {
  const std::string sOut = Served("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\ntest generate\n");
  const std::string sTail = "\n0 legal move(s).\n";
  // Sizes are unsigned, so a shorter output would wrap the subtraction below and make substr
  // throw.
  ASSERT_GE(sOut.size(), sTail.size());
  EXPECT_EQ(sOut.substr(sOut.size() - sTail.size()), sTail) << sOut;
  EXPECT_EQ(sOut.find(" 1. "), std::string::npos) << sOut;
}

TEST(TestSee, ValueOfACapture) {
  // The c6 pawn recaptures on d5, a pawn for a pawn, so the exchange comes to 0 in SAN and in
  // coordinates.
  const std::string sOut = Served("4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1\ntest see exd5\ntest see e4d5\n");
  EXPECT_NE(sOut.find("SEE says that the value of move 'exd5' is 0\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("SEE says that the value of move 'e4d5' is 0\n"), std::string::npos) << sOut;
}

TEST(TestSee, UsageAndBadMoves) {
  EXPECT_EQ(Served("test see\n"), "Usage: test see <required-move>\n");
  EXPECT_EQ(Served("test see Qh5\n"), "Error (invalid move): 'Qh5'\n");
  EXPECT_EQ(Served("test see zz\n"), "Error (invalid move): 'zz'\n");
  // Coordinate text that names no legal move: a pawn's jump, a pinned knight.
  EXPECT_EQ(Served("test see e2e5\n"), "Error (invalid move): 'e2e5'\n");
  const std::string sPinned = Served("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1\ntest see e2c3\n");
  const std::string sError = "Error (invalid move): 'e2c3'\n";
  ASSERT_GE(sPinned.size(), sError.size());
  EXPECT_EQ(sPinned.substr(sPinned.size() - sError.size()), sError) << sPinned;
}

TEST(TestCommand, ArgumentsAndUnknownWords) {
  EXPECT_EQ(Served("test\n"), "Error (missing argument)\n");
  EXPECT_EQ(Served("test frobnicate\n"), "");
  EXPECT_EQ(Served("test draw\n"), "drawcount = 1\n");  // the starting position
}

}  // namespace
