// Move texts that are almost right, read on the real binary: promotion
// letters where no pawn promotes, SAN pawn moves that do not say whether
// they capture, annotations; and the promotion letter the engine writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Each text in a game set up by the lines before it: refused with its
// reply and the position unchanged, or played as the move named.
struct TEXT_CASE {
  const char* szSetup;   // lines before the move ("" for the initial position)
  const char* szMove;    // the text typed
  const char* szPlayed;  // the move in the game record's SAN, or nullptr: refused
};

// The "FEN: " lines of "dump board", in order.
std::vector<std::string> FenLines(const std::string& sOut) {
  std::vector<std::string> fens;
  for (size_t u = sOut.find("FEN: "); u != std::string::npos; u = sOut.find("FEN: ", u + 1)) {
    fens.push_back(sOut.substr(u, sOut.find('\n', u) - u));
  }
  return fens;
}

TEST(MoveText, AlmostRightTextsAreRefusedAndRightOnesPlayed) {
  const char* szPawnTakes = "setboard rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2\n";
  const char* szPromote = "setboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\n";
  const TEXT_CASE cases[] = {
      // A promotion letter on a move that is no promotion.
      {"", "g1f3q", nullptr},
      {"", "g1f3Q", nullptr},
      {"e2e4\n", "b8c6r", nullptr},
      {"", "e2e4q", nullptr},
      {"", "e1g1q", nullptr},
      {"", "g1f3", "Nf3"},
      // The promotion letter in either case, and nothing after it.
      {szPromote, "e7e8q", "e8=Q"},
      {szPromote, "e7e8Q", "e8=Q"},
      {szPromote, "usermove e7e8n", "e8=N"},
      {szPromote, "e7e8qq", nullptr},
      {szPromote, "e7e8k", nullptr},
      // A SAN pawn move without "x" is a push; a capture needs its file
      // and "x"; annotations are ignored.
      {szPawnTakes, "e4", nullptr},
      {szPawnTakes, "e4!!", nullptr},
      {szPawnTakes, "de4", nullptr},
      {szPawnTakes, "dxe4", "dxe4"},
      {szPawnTakes, "dxe4!?", "dxe4"},
      {szPawnTakes, "d4?", "d4"},
      {szPawnTakes, "d4??", "d4"},
      {szPawnTakes, "Nf6!", "Nf6"},
      {szPawnTakes, "Nc6?!", "Nc6"},
      {szPawnTakes, "Nxf6", nullptr},
      {szPawnTakes, "Nf6zz", nullptr},
  };
  for (const TEXT_CASE& c : cases) {
    SCOPED_TRACE(std::string(c.szSetup) + c.szMove);
    const std::string sOut =
        Served(std::string("force\n") + c.szSetup + "dump board\n" + c.szMove + "\ndump board\ndump moves\n");
    const std::vector<std::string> fens = FenLines(sOut);
    ASSERT_GE(fens.size(), 2u) << sOut;
    const std::string& sBefore = fens[fens.size() - 2];
    const std::string& sAfter = fens.back();
    const std::string sMoveText = std::string(c.szMove).substr(std::string(c.szMove).rfind(' ') + 1);
    if (c.szPlayed == nullptr) {
      EXPECT_NE(sOut.find("Illegal move: " + sMoveText + "\n"), std::string::npos) << sOut;
      EXPECT_EQ(sAfter, sBefore);
    } else {
      EXPECT_EQ(sOut.find("Illegal"), std::string::npos) << sOut;
      EXPECT_NE(sAfter, sBefore);
      // The last word of "dump moves" is the move played.
      std::istringstream moves(sOut.substr(sOut.rfind("\twhite\tblack\n")));
      std::string sWord, sLast;
      while (moves >> sWord) sLast = sWord;
      EXPECT_EQ(sLast, c.szPlayed) << sOut;
    }
  }
}

// The engine writes its promotions with the lower-case letter for an
// interface, and in SAN with "=Q" for a person.  (White's king and h-pawn
// are stuck: only the a-pawn's promotions are legal.)
TEST(MoveText, TheEnginesPromotionIsWrittenInLowerCase) {
  struct CASE {
    const char* szProtocol;
    const char* szMoveLine;
  } cases[] = {
      {"xboard\nprotover 2\n", "move a7a8q\n"},
      {"", "move a8=Q\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szProtocol);
    ENGINE_SESSION engine({"--egtbpath", "-"});
    engine.Send(std::string(c.szProtocol) + "new\nforce\nsetboard 8/P7/8/8/8/7p/5k1P/7K w - - 0 1\nsd 4\ngo\n");
    EXPECT_TRUE(engine.WaitFor(c.szMoveLine)) << engine.Out();
    engine.Send("quit\n");
    EXPECT_TRUE(EndedWith(engine.Finish(), 0));
  }
}

}  // namespace
