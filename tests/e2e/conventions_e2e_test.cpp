// The protocol's conventions an interface relies on, on the real binary:
// unknown commands named as such, mate scores in the interface's form, a
// search stopped by the end of the engine's part in the game plays no
// move, moves refused while the board is out of step, and an analysis that
// shows its lines at once and goes on after a mate.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "engine_process.h"

namespace {

const char* const HANDSHAKE = "xboard\nprotover 2\naccepted ping\naccepted done\n";

size_t Count(const std::string& sText, const std::string& sNeedle) {
  size_t u = 0;
  for (size_t p = sText.find(sNeedle); p != std::string::npos; p = sText.find(sNeedle, p + 1)) u++;
  return u;
}

TEST(Conventions, UnknownCommandsAreNamedAndIllegalMovesKeepTheirLine) {
  const std::string sOut = Served(std::string(HANDSHAKE) + "nps 5000\nfrobnicate a b\nforce\nusermove e2e5\nping 1\n");
  EXPECT_NE(sOut.find("Error (unknown command): nps\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Error (unknown command): frobnicate\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: e2e5\n"), std::string::npos) << sOut;
}

// The analysis of a mate in one and a mate in two shows 100001 and 100002
// in the interface's thinking lines; the console keeps its own form.
std::string Analysed(const std::string& sSetup, const std::string& sFen, const std::string& sWaitFor) {
  ENGINE_SESSION engine;
  engine.Send(sSetup + "post\nnew\nforce\nsetboard " + sFen + "\nanalyze\n");
  EXPECT_TRUE(engine.WaitFor(sWaitFor, 30)) << engine.Out();
  engine.Send("exit\nquit\n");
  return engine.Finish().sOut;
}

TEST(Conventions, MateScoresReadAsMateInNMoves) {
  const std::string sMateInOne = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";  // 1. Rd8#
  const std::string sMateInTwo = "k7/8/2K5/8/8/8/8/7R w - - 0 1";          // 1. Kc7 Ka7 2. Ra1#
  std::string sOut = Analysed(HANDSHAKE, sMateInOne, " 100001 ");
  EXPECT_EQ(sOut.find(" 32766 "), std::string::npos) << sOut;
  sOut = Analysed(HANDSHAKE, sMateInTwo, " 100002 ");
  EXPECT_EQ(sOut.find(" 100001 "), std::string::npos) << sOut;
  sOut = Analysed("", sMateInOne, "+MATE");
  EXPECT_EQ(sOut.find("100001"), std::string::npos) << sOut;
}

// force, new, result and setboard while the engine thinks: the search
// stops and no move is printed or kept, so the interface's next move is
// taken in the position it has.
TEST(Conventions, ASearchStoppedByTheEndOfTheEnginesPartPlaysNoMove) {
  for (const char* szStop : {"force", "new", "result 1/2-1/2 {agreed}", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1"}) {
    SCOPED_TRACE(szStop);
    ENGINE_SESSION engine;
    engine.Send(std::string(HANDSHAKE) + "new\nst 60\ngo\n");
    ASSERT_TRUE(engine.WaitFor("The root position is: ")) << engine.Out();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine.Send(std::string(szStop) + "\nforce\nping 1\n");
    ASSERT_TRUE(engine.WaitFor("pong 1\n", 30)) << engine.Out();
    // The interface's game goes on from its own position.
    const bool fStart = std::string(szStop).rfind("setboard", 0) != 0;
    engine.Send(std::string("usermove ") + (fStart ? "e2e4" : "e1g1") + "\nping 2\n");
    ASSERT_TRUE(engine.WaitFor("pong 2\n", 30)) << engine.Out();
    const ENGINE_RUN run = engine.Finish();
    ASSERT_TRUE(EndedWith(run, 0));
    EXPECT_EQ(Count(run.sOut, "\nmove "), 0u) << run.sOut;
    EXPECT_EQ(run.sOut.find("Illegal move"), std::string::npos) << run.sOut;
  }
  // quit: the engine ends without a move.
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "new\nst 60\ngo\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: ")) << engine.Out();
  engine.Send("quit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(Count(run.sOut, "\nmove "), 0u) << run.sOut;
}

// The interface sends go after the refused position all the same: the
// engine plays no move of its old position (the interface would call it
// illegal), and plays again once a position is set.
TEST(Conventions, NoSearchAfterARefusedSetboardUntilAPositionIsSet) {
  const std::string sOut = Served(std::string(HANDSHAKE) +
                                  "new\nforce\nsetboard 8/8/8/4k3/8/8/8/QK6 w - - 0 1\nsd 3\ngo\nping 1\n"
                                  "setboard 8/8/8/4k3/8/8/8/1Q1K4 w - - 0 1\nsd 3\ngo\nping 2\n");
  EXPECT_NE(sOut.find("Error (no position, the last one was refused): go\n"), std::string::npos) << sOut;
  const size_t uPong = sOut.find("pong 1\n");
  ASSERT_NE(uPong, std::string::npos) << sOut;
  EXPECT_EQ(sOut.substr(0, uPong).find("\nmove "), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\nmove ", uPong), std::string::npos) << "the good position is played:\n" << sOut;
}

TEST(Conventions, MovesAreRefusedAfterARefusedSetboardUntilAPositionIsSet) {
  const std::string sOut = Served(std::string(HANDSHAKE) +
                                  "new\nforce\nsetboard 8/8/8 w - - 0 1\nusermove e2e4\nusermove Nf3\n"
                                  "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
                                  "usermove e2e4\nsetboard nonsense\nusermove e7e5\nnew\nforce\nusermove d2d4\n"
                                  "dump moves\n");
  EXPECT_NE(sOut.find("Error (malformed FEN): 8/8/8 w - - 0 1\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: e2e4\nIllegal move: Nf3\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Illegal move: e7e5\n"), std::string::npos) << sOut;
  EXPECT_EQ(Count(sOut, "Illegal move"), 3u) << "e2e4 after the good setboard, d2d4 after new: taken\n" << sOut;
  EXPECT_NE(sOut.find("\td4"), std::string::npos) << "the game holds d2d4:\n" << sOut;
}

// "?" while the engine ponders or waits changes nothing: the ponder search
// goes on and the engine still answers the opponent's move.
TEST(Conventions, MoveNowWhilePonderingOrIdleDoesNothing) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "?\nnew\nhard\npost\nst 1\ngo\n");
  ASSERT_TRUE(engine.WaitFor("\nmove ", 30)) << engine.Out();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  engine.Send("?\nping 1\n");
  ASSERT_TRUE(engine.WaitFor("pong 1\n", 30)) << engine.Out();
  engine.Send("quit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(run.sOut.find("MOVE NOW COMMAND"), std::string::npos) << run.sOut;
}

// A mate in one found at once: the analysis shows it at once, and it goes
// on searching (no stop at the mate) until the interface leaves.
TEST(Conventions, AnalysisShowsEveryLineAndGoesOnAfterAMate) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "post\nnew\nforce\nsetboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nanalyze\n");
  ASSERT_TRUE(engine.WaitFor(" 100001 ", 30)) << engine.Out();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  engine.Send("exit\nping 1\n");
  ASSERT_TRUE(engine.WaitFor("pong 1\n", 30)) << engine.Out();
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(run.sOut.find("FORCED MATE"), std::string::npos) << run.sOut;
  EXPECT_EQ(Count(run.sOut, "\nmove "), 0u) << run.sOut;
}

// exclude and include in analysis: the excluded mate is not searched, the
// analysis finds the next best move; include all brings the mate back;
// exclude all leaves nothing to search.
TEST(Conventions, ExcludedRootMovesAreNotSearched) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "post\nnew\nforce\nsetboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\n"
                                       "exclude d1d8\nanalyze\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: ", 30)) << engine.Out();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  engine.Send("ping 1\n");
  ASSERT_TRUE(engine.WaitFor("pong 1\n", 30)) << engine.Out();
  const std::string sExcluded = engine.Out();
  engine.Send("include all\n");
  ASSERT_TRUE(engine.WaitFor(" 100001 ", 30)) << engine.Out();
  engine.Send("exclude all\nping 2\n");
  ASSERT_TRUE(engine.WaitFor("pong 2\n", 30)) << engine.Out();
  engine.Send("exit\nexclude e9e9\nquit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(sExcluded.find("Rd8#"), std::string::npos) << sExcluded;
  EXPECT_EQ(sExcluded.find(" 100001 "), std::string::npos) << sExcluded;
  EXPECT_NE(run.sOut.find("Error (not a legal move here): exclude e9e9\n"), std::string::npos) << run.sOut;
}

// Once the interface accepts the debug feature, every diagnostic line is
// marked with "#", and the protocol's own lines are not.
TEST(Conventions, DiagnosticLinesAreMarkedOnceDebugIsAccepted) {
  const std::string sOut = Served(std::string(HANDSHAKE) +
                                  "accepted debug\npost\nnew\nmemory 300\nsd 3\ngo\nping 1\nnonsense\nquit\n");
  EXPECT_NE(sOut.find("\n# memory 300 MB: main hash table "), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\n# The root position is: "), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\nmove "), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\npong 1\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("\nError (unknown command): nonsense\n"), std::string::npos) << sOut;
  // Every line after the acceptance is a protocol line, a thinking line
  // or marked.
  size_t uStart = sOut.find("# memory");
  ASSERT_NE(uStart, std::string::npos);
  for (size_t uEnd; (uEnd = sOut.find('\n', uStart)) != std::string::npos; uStart = uEnd + 1) {
    const std::string sLine = sOut.substr(uStart, uEnd - uStart);
    if (sLine.empty() || sLine[0] == '#' || (sLine.find_first_not_of(' ') != std::string::npos &&
                                             isdigit(static_cast<unsigned char>(sLine[sLine.find_first_not_of(' ')])))) {
      continue;
    }
    bool fProtocol = false;
    for (const char* sz : {"move ", "pong ", "Error", "tellothers", "tellics"}) {
      fProtocol = fProtocol || sLine.rfind(sz, 0) == 0;
    }
    EXPECT_TRUE(fProtocol) << "unmarked: " << sLine;
  }
}

}  // namespace
