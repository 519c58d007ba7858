// The protocol as an interface speaks it, on the real binary: the
// handshake, modes, positions, take-backs, results, ping and the replies
// to refused moves.  None of these lines makes the engine search: it is
// never left on move in a mode where it plays.  "nopost" keeps the board
// that a new position prints out of the way.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

// Compared byte for byte, so the order of the features and the line breaks count. The last two
// literals join into one line of output: there is no newline after "colors=0 ".
const char* const FEATURES =
    "feature done=0\n"
    "feature sigint=0 sigterm=0 myname=\"brenvik 1.00\" ping=1 setboard=1 playother=1 usermove=1 colors=0 "
    "time=1 analyze=1 reuse=1 memory=1 smp=1 egt=\"gaviota\" variants=\"normal\" nps=0 debug=1 exclude=1\n";

// The text after the last occurrence of sMarker.
std::string After(const std::string& sText, const std::string& sMarker) {
  // The result begins with the marker itself, so the expected texts below start with "\twhite"
  // too. The last occurrence is taken because the output before it may hold other text. A missing
  // marker gives "", which fails the comparison instead of making substr throw on npos.
  const size_t uPos = sText.rfind(sMarker);
  return uPos == std::string::npos ? std::string() : sText.substr(uPos);
}

TEST(Protocol, HandshakeThenNoPrompts) {
  ENGINE_OPTIONS options;
  options.sInput = "xboard\nprotover 2\naccepted ping\nrejected usermove\naccepted done\nforce\ne4\nping 1\n";
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  // The 2 extra characters are the two newlines expected ahead of the first feature line.
  EXPECT_EQ(sOut.substr(0, std::string(FEATURES).size() + 2), std::string("\n\n") + FEATURES) << sOut;
  // With pong directly after done=1, the accepted and rejected lines, force and e4 must all have
  // been served without printing anything.
  const std::string sEnd = "feature done=1\npong 1\n";
  // Sizes are unsigned: with a shorter output the subtraction below would wrap and substr would
  // throw.
  ASSERT_GE(sOut.size(), sEnd.size());
  EXPECT_EQ(sOut.substr(sOut.size() - sEnd.size()), sEnd) << "the option lines, done=1 last:\n" << sOut;
  // The colour before "(move 1)" is left out so that a prompt for either side is caught. The
  // search starts at the features, as a prompt may come before "xboard" is read.
  EXPECT_EQ(run.sOut.find("(move 1)_", run.sOut.find(FEATURES)), std::string::npos)
      << "no prompt once the interface has announced itself:\n" << run.sOut;
}

TEST(Protocol, ConsolePromptBeforeEachCommand) {
  const ENGINE_RUN run = RunEngine({}, "e4\ne5\nundo\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = run.sOut;
  // Each search starts at the previous hit, so the order is checked as well, and one missing
  // prompt makes the later ones npos too. The undo takes back only e5, which leads from white's
  // move 2 back to black's move 1.
  const size_t uFirst = sOut.find("_white(move 1)_\n");
  const size_t uSecond = sOut.find("_black(move 1)_\n", uFirst);
  const size_t uThird = sOut.find("_white(move 2)_\n", uSecond);
  const size_t uFourth = sOut.find("_black(move 1)_\n", uThird);
  EXPECT_NE(uFirst, std::string::npos) << sOut;
  EXPECT_NE(uSecond, std::string::npos) << sOut;
  EXPECT_NE(uThird, std::string::npos) << sOut;
  EXPECT_NE(uFourth, std::string::npos) << sOut;
}

TEST(Protocol, ForceThenMovesOfBothSides) {
  // Coordinate moves, moves behind "usermove" and short algebraic ones are mixed on purpose; the
  // list shows them all in short algebraic form.
  EXPECT_EQ(Served("nopost\nnew\nforce\ne2e4\nc7c5\nusermove g1f3\nusermove d7d6\nd4\ndump moves\n"),
            "tellics -alias whisp*\n"
            "\twhite\tblack\n\t-----\t-----\n"
            " 1.\te4\tc5\n"
            " 2.\tNf3\td6\n"
            " 3.\td4\t\n");
}

TEST(Protocol, SetboardGoodAndBad) {
  // The first position has no kings and must be refused. A bare "setboard" prints the current
  // position, which shows the board after the refused and after the accepted one.
  const std::string sOut = Served(
      "nopost\nnew\nforce\ne4\n"
      "setboard 8/8/8/8/8/8/8/8 w - - 0 1\n"
      "setboard\n"
      "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
      "setboard\n"
      "e2e4\ndump moves\n");
  EXPECT_NE(sOut.find("Error (malformed FEN): 8/8/8/8/8/8/8/8 w - - 0 1\n"), std::string::npos) << sOut;
  // The text stops after the castling rights, so the check does not depend on how the en passant
  // field and the counters are printed.
  EXPECT_NE(sOut.find("Current board FEN is: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq "),
            std::string::npos)
      << "the refused position changed nothing:\n" << sOut;
  EXPECT_NE(sOut.find("Current board FEN is: 4k3/8/8/8/8/8/4P3/4K3 w - - "), std::string::npos) << sOut;
  EXPECT_EQ(After(sOut, "\twhite"), "\twhite\tblack\n\t-----\t-----\n 1.\te4\t\n")
      << "a new game from the position, in force mode";
}

TEST(Protocol, UndoAndRemoveInForceMode) {
  // undo takes back one ply and remove two: Bb5 goes first, then Nc6 and Nf3, which leaves e4 e5.
  // A list that ends with black's move is followed by an empty line, one that ends with white's is
  // not.
  EXPECT_EQ(Served("nopost\nnew\nforce\ne4\ne5\nNf3\nNc6\nBb5\nundo\nremove\ndump moves\n"),
            "tellics -alias whisp*\n\twhite\tblack\n\t-----\t-----\n 1.\te4\te5\n\n");
  // With a single ply played, remove takes it back and then fails on the second. So undo finds
  // nothing left, and e4 is legal once more.
  EXPECT_EQ(Served("force\ne4\nremove\nundo\ne4\ndump moves\n"),
            "Error (unable to takeback move)\nError (can't undo): undo\n"
            "\twhite\tblack\n\t-----\t-----\n 1.\te4\t\n");
}

TEST(Protocol, ResultInForceModeIsQuietOtherwiseItEndsTheGame) {
  EXPECT_EQ(Served("nopost\nnew\nforce\ne4\nresult 1-0 {White mates}\n"), "tellics -alias whisp*\n");
  // Playing black with white to move, not pondering: the result ends the
  // game with its PGN and the engine plays no more.
  const std::string sOut = Served("nopost\nnew\neasy\nname Someone\nresult 0-1 {Black mates}\ne4\ne5\ndump moves\n");
  EXPECT_NE(sOut.find("[White \"Someone\"]\n[Black \"brenvik\"]\n[Result \"0-1\"]\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\n0-1\n\n"), std::string::npos) << sOut;
  EXPECT_EQ(sOut.find("Black mates"), std::string::npos) << "the comment is not kept";
  EXPECT_EQ(After(sOut, "\twhite"), "\twhite\tblack\n\t-----\t-----\n 1.\te4\te5\n\n")
      << "force mode: both moves are played as they come";
}

TEST(Protocol, NewResetsTheGame) {
  const std::string sOut = Served("nopost\nforce\ne4\ne5\nname Old\nrating 2000 1000\nnew\nforce\ndump pgn\ndump moves\n");
  // "[Time" right behind the result tag shows that the ratings are gone: the Elo tags would stand
  // between them.
  EXPECT_NE(sOut.find("[White \"?\"]\n[Black \"brenvik\"]\n[Result \"*\"]\n[Time"), std::string::npos)
      << "no old name, no ratings:\n" << sOut;
  EXPECT_EQ(After(sOut, "\twhite"), "\twhite\tblack\n\t-----\t-----\n\n");
}

TEST(Protocol, PingFollowsEveryLineBeforeIt) {
  // The whole output is compared, so each pong must come after the replies to the lines before it.
  // The first undo takes back e4 silently, the second has nothing to undo, and a ping without a
  // number gets no answer.
  EXPECT_EQ(Served("ping 1\nforce\ne4\nping 2\nbogus\nping 3\nundo\nundo\nping 4\nping\n"),
            "pong 1\npong 2\nError (unknown command): bogus\npong 3\nError (can't undo): undo\n"
            "pong 4\n");
}

TEST(Protocol, NameAndRatingGoIntoThePgn) {
  const std::string sOut = Served("nopost\nnew\nforce\nname \"A Person\"\nrating 2100 1900\ndump pgn\n");
  // The quotes the name was typed with are part of it, escaped in the tag.
  EXPECT_NE(sOut.find("[White \"\\\"A Person\\\"\"]\n[Black \"brenvik\"]\n[Result \"*\"]\n"
                      "[WhiteElo \"1900\"]\n[BlackElo \"2100\"]\n"),
            std::string::npos)
      << sOut;
}

TEST(Protocol, RefusedMovesAreReportedAsIllegalMoves) {
  // Behind "usermove" any word is taken as a move, so "nonsense" is an illegal move while the bare
  // "frobnicate" is an unknown command. The e4 is played silently, which makes d2d4 a move of the
  // wrong side; its report leaves out "extra".
  const std::string sOut = Served(
      "nopost\nnew\nforce\n"
      "e2e5\nusermove e2e5\nKe2\nusermove nonsense\ne7e5\n"
      "frobnicate\n"
      "e4\nd2d4 extra\n");
  EXPECT_EQ(sOut,
            "tellics -alias whisp*\n"
            "Illegal move: e2e5\n"
            "Illegal move: e2e5\n"
            "Illegal move: Ke2\n"
            "Illegal move: nonsense\n"
            "Illegal move: e7e5\n"
            "Error (unknown command): frobnicate\n"
            "Illegal move: d2d4\n");
}

TEST(Protocol, ModesShowInTheEnginesSeat) {
  // The engine's record follows the side it plays.
  struct Case {
    // Sent between "nopost", "easy" and the final "dump pgn".
    const char* szLines;
    const char* szSeats;
  };
  // "playother" gives the engine the side that is not on move, white after e4. "black" and "white"
  // name the side to move, so the engine gets the other one. "analyze" leaves the seat that "new"
  // gave it.
  const Case cases[] = {
      {"new\n", "[White \"?\"]\n[Black \"brenvik\"]\n"},
      {"new\nforce\ne4\nplayother\n", "[White \"brenvik\"]\n[Black \"?\"]\n"},
      {"new\nforce\nblack\n", "[White \"brenvik\"]\n[Black \"?\"]\n"},
      {"new\nforce\nblack\nwhite\n", "[White \"?\"]\n[Black \"brenvik\"]\n"},
      {"new\nanalyze\n", "[White \"?\"]\n[Black \"brenvik\"]\n"},
  };
  for (const Case& c : cases) {
    const std::string sOut = Served(std::string("nopost\neasy\n") + c.szLines + "dump pgn\n");
    EXPECT_NE(sOut.find(c.szSeats), std::string::npos) << c.szLines << sOut;
  }
}

}  // namespace
