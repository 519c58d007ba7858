// Playing moves into the game record, taking them back, loading positions
// and writing the game, on the real binary.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

// The text after the last occurrence of sMarker (the output of the last
// command when each command's output starts with its own marker).
std::string After(const std::string& sText, const std::string& sMarker) {
  const size_t uPos = sText.rfind(sMarker);
  return uPos == std::string::npos ? std::string() : sText.substr(uPos);
}

TEST(Game, MovesTypedInBothNotationsThenDumped) {
  const std::string sOut = Served("e2e4\ne5\nNf3\nb8c6\nBb5\na6\nO-O\ndump moves\n");
  EXPECT_EQ(sOut, "\twhite\tblack\n\t-----\t-----\n"
                  " 1.\te4\te5\n"
                  " 2.\tNf3\tNc6\n"
                  " 3.\tBb5\ta6\n"
                  " 4.\tO-O\t\n");
}

TEST(Game, PgnOfATypedGame) {
  const std::string sOut = Served("e4\ne5\nNf3\nNc6\nBb5\na6\nBxc6\ndxc6\nO-O\nf6\nd4\nexd4\nNxd4\nc5\ndump pgn\n");
  // The Seven Tag Roster, every value quoted, "?" for what is not known.
  EXPECT_EQ(sOut.rfind("[Event \"Computer Chess Game\"]\n[Site \"?\"]\n[Date \"", 0), 0u) << sOut;
  EXPECT_NE(sOut.find("\"]\n[Round \"0\"]\n[White \"?\"]\n[Black \"brenvik\"]\n[Result \"*\"]\n[Time \""),
            std::string::npos)
      << sOut;
  EXPECT_NE(sOut.find("\"]\n\n 1. e4 e5  2. Nf3 Nc6  3. Bb5 a6  4. Bxc6 dxc6  5. O-O f6  6. d4 \n"
                      "exd4  7. Nxd4 c5 *\n\n"),
            std::string::npos)
      << sOut;
  EXPECT_EQ(sOut.find("[InitialFEN"), std::string::npos);
}

TEST(Game, IllegalAmbiguousAndMalformedInputChangesNothing) {
  const std::string sOut = Served(
      "e2e5\n"      // not a pawn move
      "e7e5\n"      // not white's move
      "Nd2\n"       // no knight reaches d2... the b1 knight does, but the pawn is there
      "Ke2\n"       // occupied by its own pawn
      "e9e8\n"      // not a square
      "8/8/8 w\n"   // too few fields
      "8/8/8/8/8/8/8/8 w - - 0 1\n"  // no kings
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 trailing\n"
      "dump moves\ntest draw\n");
  EXPECT_NE(sOut.find("Illegal move: e2e5\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: e7e5\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: Nd2\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: Ke2\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Error (unknown command): e9e8\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Error (malformed FEN): 8/8/8 w\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Error (malformed FEN): 8/8/8/8/8/8/8/8 w - - 0 1\n"), std::string::npos) << sOut;
  // Nothing was played: the starting position stands on the board once.
  EXPECT_EQ(After(sOut, "\twhite"), "\twhite\tblack\n\t-----\t-----\n\ndrawcount = 1\n");
}

// A capital piece letter is SAN: "B1d2" moves the bishop from the first
// rank, not the knight on b1; the record writes the rank the same way.
TEST(Game, BishopWithARankIsSan) {
  const std::string sOut = Served("4k3/8/8/8/8/4B3/8/1N2B1K1 w - - 0 1\nB1d2\nKd7\nb1c3\ndump moves\n");
  EXPECT_NE(sOut.find(" 1.\tB1d2\tKd7\n 2.\tNc3\t\n"), std::string::npos) << sOut;
}

// The king's squares mean castling only for the side to move's own king.
TEST(Game, CastlingSquaresOfTheOtherSideAreNoCastling) {
  const std::string sOut = Served("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\ne1g1\ne1c1\ne8g8\ndump moves\n");
  EXPECT_NE(sOut.find("Illegal move: e1g1\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: e1c1\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\twhite\tblack\n\t-----\t-----\nO-O\n\n"), std::string::npos) << sOut;
}

// Checks and mates are marked in the record, however the move was typed.
TEST(Game, RecordMarksChecksAndMate) {
  EXPECT_EQ(Served("e2e4\ne5\nd1h5\nNc6\nBc4\nNf6\nh5f7\ndump moves\n"),
            "\twhite\tblack\n\t-----\t-----\n 1.\te4\te5\n 2.\tQh5\tNc6\n 3.\tBc4\tNf6\n 4.\tQxf7#\t\n");
}

TEST(Game, AmbiguousSanIsRefused) {
  const std::string sOut = Served("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1\nNd2\nNbd2\ndump moves\n");
  EXPECT_NE(sOut.find("Illegal move: Nd2\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find(" 1.\tNbd2\t\n"), std::string::npos) << sOut;
}

TEST(Game, MoveIntoCheckIsRefused) {
  const std::string sOut = Served("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1\ne1d2\ne1e2\ndump moves\n");
  EXPECT_NE(sOut.find("Illegal move: e1d2\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find(" 1.\tKxe2\t\n"), std::string::npos) << sOut;
}

// The position the game started from counts like every later one: after
// Nf3 Nf6 Ng1 Ng8 twice the initial position has stood there three times.
TEST(Game, ThreefoldRepetitionIsCounted) {
  const std::string sShuffle = "Nf3\nNf6\nNg1\nNg8\n";
  const std::string sOut = Served(sShuffle + "test draw\n" + sShuffle + "test draw\n" + sShuffle + "test draw\n");
  EXPECT_EQ(sOut, "drawcount = 2\ndrawcount = 3\ndrawcount = 4\n");
  // A set-up position too.
  EXPECT_EQ(After(Served("4k3/8/8/8/8/8/8/R3K3 b - - 10 30\nKe7\nRa2\nKe8\nRa1\ntest draw\n"), "drawcount"),
            "drawcount = 2\n");
  // The position after a pawn move counts from that move on.
  EXPECT_EQ(Served(sShuffle + "e4\ne5\n" + sShuffle + "test draw\n"), "drawcount = 2\n");
}

TEST(Game, UndoAndRemoveBackToTheStart) {
  EXPECT_EQ(Served("e4\ne5\nNf3\nundo\nundo\nundo\nundo\n"), "Error (can't undo): undo\n");
  EXPECT_EQ(Served("e4\nremove\ndump moves\n"),
            "Error (unable to takeback move)\n\twhite\tblack\n\t-----\t-----\n\n");
  // After a take-back the next move gets the same number again.
  EXPECT_EQ(Served("e4\ne5\nremove\nd4\nd5\ndump moves\n"), "\twhite\tblack\n\t-----\t-----\n 1.\td4\td5\n\n");
  EXPECT_EQ(Served("e4\nUNDO\ntest draw\ne4\ntest draw\n"), "drawcount = 1\ndrawcount = 1\n");
}

// A position line with black to move: white's first move is number 2, and
// the PGN names the start with SetUp and FEN, written from the position.
TEST(Game, PositionLineThenMoves) {
  const std::string sOut = Served("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\nO-O-O\nO-O\ndump moves\ndump pgn\n");
  EXPECT_NE(sOut.find("FEN: r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\twhite\tblack\n\t-----\t-----\nO-O-O\n 2.\tO-O\t\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\"]\n[Time \""),
            std::string::npos)
      << sOut;
  EXPECT_NE(sOut.find("\n\n 1... O-O-O  2. O-O *\n"), std::string::npos) << sOut;
  EXPECT_EQ(sOut.find("InitialFEN"), std::string::npos) << sOut;
}

// What a FEN line holds besides the position never reaches the PGN header:
// the FEN tag is written from the position, and names are escaped.
TEST(Game, PgnHeaderHoldsOnlyEscapedValues) {
  const std::string sOut = Served(
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1 \"] [Result \"1-0\"] [White \"x\n"
      "name \"Jo\\\"\n"
      "dump pgn\n");
  EXPECT_NE(sOut.find("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("[White \"\\\"Jo\\\\\\\"\"]\n"), std::string::npos) << sOut;
  EXPECT_EQ(sOut.find("1-0"), std::string::npos) << sOut;
  EXPECT_EQ(sOut.find("[White \"x"), std::string::npos) << sOut;
}

// A position set up at move 40 keeps its counters: the clock is field five,
// the full-move number field six; castling counts on, a take-back brings
// the clock back, and the FEN the engine prints reads back the same.
TEST(Game, FenCountersAreKeptThroughMovesAndTakeBacks) {
  const std::string sOut = Served(
      "nopost\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 98 40\nsetboard\nO-O\nsetboard\nO-O-O\nsetboard\n"
      "undo\nundo\nsetboard\nsetboard 4k3/8/8/8/8/8/8/4K3 b - - bm Kd7;\nsetboard\n");
  EXPECT_EQ(sOut,
            "Current board FEN is: r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 98 40\n"
            "Current board FEN is: r3k2r/8/8/8/8/8/8/R4RK1 b kq - 99 40\n"
            "Current board FEN is: 2kr3r/8/8/8/8/8/8/R4RK1 w - - 100 41\n"
            "Current board FEN is: r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 98 40\n"
            "Current board FEN is: 4k3/8/8/8/8/8/8/4K3 b - - 0 1\n");
}

TEST(Game, DumpBoardAndArguments) {
  EXPECT_EQ(Served("dump\n"), "Error (missing argument)\n");
  EXPECT_EQ(Served("dump frobnicate\n"), "");
  const std::string sBoard = Served("dump BOARD\n");
  EXPECT_EQ(sBoard.rfind("FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n\n\n"
                         "    0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07\n",
                         0),
            0u)
      << sBoard;
  EXPECT_NE(sBoard.find(" 8 | *r |:*n:| *b |:*q:| *k |:*b:| *n |:*r:| 0x00\n"), std::string::npos) << sBoard;
  EXPECT_NE(Served("dump PGN\n").find("[Event \"Computer Chess Game\"]\n"), std::string::npos);
  EXPECT_NE(Served("dump sizes\n").find("sizeof(POSITION) . . . . . . . . . . . . "), std::string::npos);
}

}  // namespace
