// Playing games on the real binary, the way an interface or a person at
// the console does it line by line: commands that arrive while the engine
// thinks, ponders or analyses, pongs, results and the game's own ends.
// The searches are short (a fixed depth or a second per move) and a wait
// for an answer is long: a loaded machine makes them slower, never wrong.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Lines of sText beginning with sPrefix, without it.
std::vector<std::string> LinesStartingWith(const std::string& sText, const std::string& sPrefix) {
  std::vector<std::string> lines;
  for (size_t uStart = 0; uStart < sText.size();) {
    size_t uEnd = sText.find('\n', uStart);
    if (uEnd == std::string::npos) uEnd = sText.size();
    const std::string sLine = sText.substr(uStart, uEnd - uStart);
    if (sLine.rfind(sPrefix, 0) == 0) lines.push_back(sLine.substr(sPrefix.size()));
    uStart = uEnd + 1;
  }
  return lines;
}

// Where sText first appears in sOut at or after uFrom (npos: nowhere).
size_t Find(const std::string& sOut, const std::string& sText, size_t uFrom = 0) { return sOut.find(sText, uFrom); }

constexpr size_t NOWHERE = std::string::npos;

// The SAN of the move the console prompt says the engine ponders on
// ("_[pondering Nf3] white(move 2)_"), or "" when none is shown after uFrom.
std::string PonderedMove(const std::string& sOut, size_t uFrom = 0) {
  const size_t uStart = sOut.find("_[pondering ", uFrom);
  if (uStart == NOWHERE) return "";
  const size_t uEnd = sOut.find(']', uStart);
  return sOut.substr(uStart + 12, uEnd - uStart - 12);
}

// A thinking line: depth, score, centiseconds, nodes, then the moves.
bool IsThinkingLine(const std::string& sLine) {
  unsigned uDepth = 0, uCs = 0;
  int iScore = 0, iMoves = 0;
  unsigned long long u64Nodes = 0;
  return sscanf(sLine.c_str(), "%2u %6d %5u %llu %n", &uDepth, &iScore, &uCs, &u64Nodes, &iMoves) == 4 &&
         iMoves > 0 && static_cast<size_t>(iMoves) < sLine.size();
}

// Waits, a line at a time, until the output holds a thinking line.
bool WaitForThinkingLine(ENGINE_SESSION* pEngine) {
  for (int i = 0; i < 600; i++) {
    for (const std::string& sLine : LinesStartingWith(pEngine->Out(), "")) {
      if (IsThinkingLine(sLine)) return true;
    }
    pEngine->WaitFor("\n", 0.1);
  }
  return false;
}

// An interface's opening: no prompts, coordinate moves, thinking shown.
const char* const HANDSHAKE = "xboard\nprotover 2\naccepted ping\naccepted done\npost\n";

TEST(Play, MoveNowAndAMoveWhileTheEngineThinks) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "new\nst 60\ngo\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w")) << engine.Out();
  // A minute per move: only "?" can bring the move within the wait.
  engine.Send("?\n");
  ASSERT_TRUE(engine.WaitFor("MOVE NOW COMMAND --> stop searching now\n", 30)) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("\nmove ", 30)) << engine.Out();
  // Moves that arrive while the engine thinks on white's move: one that
  // is no move of white's is refused at once and the search goes on; a move
  // of white's cuts the search short, and once the engine has moved it is
  // read in the new position, where it is refused as well.
  engine.Send("new\nforce\nd2d4\ne7e5\ngo\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/RNBQKBNR w")) << engine.Out();
  engine.Send("a7a6\nping 1\n");
  ASSERT_TRUE(engine.WaitFor("Illegal move: a7a6\n", 30)) << engine.Out();
  engine.Send("c2c4\n");
  ASSERT_TRUE(engine.WaitFor("COMPLEX INPUT --> stop searching now\n", 30)) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("\nmove ", 30)) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("pong 1\n", 30)) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("Illegal move: c2c4\n", 30)) << engine.Out();
  engine.Send("quit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(LinesStartingWith(run.sOut, "move ").size(), 2u) << run.sOut;
  const size_t uRoot = Find(run.sOut, "The root position is: rnbqkbnr/pppp1ppp/8/4p3/3P4/");
  EXPECT_GT(Find(run.sOut, "COMPLEX INPUT", uRoot), Find(run.sOut, "Illegal move: a7a6", uRoot))
      << "the refused move did not stop the search:\n" << run.sOut;
}

TEST(Play, ForceThenMovesThenGo) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "new\nsd 3\nforce\ne2e4\ne7e5\ng1f3\ngo\nping 1\n");
  ASSERT_TRUE(engine.WaitFor("pong 1\n")) << engine.Out();
  const std::string sOut = engine.Out();
  // The engine plays black, the side on move after the three moves.
  const size_t uRoot = Find(sOut, "The root position is: rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq");
  ASSERT_NE(uRoot, NOWHERE) << sOut;
  const std::vector<std::string> moves = LinesStartingWith(sOut, "move ");
  ASSERT_EQ(moves.size(), 1u) << sOut;
  EXPECT_LT(Find(sOut, "move "), Find(sOut, "pong 1\n")) << "the pong comes after the move:\n" << sOut;
  // Its move is in the game: white is on move.
  engine.Send("force\nsetboard\nquit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  const std::vector<std::string> fens = LinesStartingWith(run.sOut, "Current board FEN is: ");
  ASSERT_EQ(fens.size(), 1u) << run.sOut;
  EXPECT_NE(fens[0].find(" w KQkq "), NOWHERE) << fens[0];
}

TEST(Play, AnalyzeFollowsTheGameUntilExit) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "new\nforce\nanalyze\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w")) << engine.Out();
  // The analysis shows its thinking (depth, score, time, nodes, line).
  ASSERT_TRUE(WaitForThinkingLine(&engine)) << engine.Out();
  // "." is answered while the analysis goes on; a ping at once.
  engine.Send(".\nping 1\n");
  ASSERT_TRUE(engine.WaitFor("pong 1\n")) << engine.Out();
  // A move, a take-back, a new position and a new game are each analysed
  // in their turn, in analyze mode all along.
  struct Step {
    const char* szLine;
    const char* szRoot;
  };
  const Step steps[] = {
      {"usermove e2e4\n", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"},
      {"e7e5\n", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq"},
      {"undo\n", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"},
      {"setboard 4k3/8/8/8/8/8/3QP3/4K3 w - - 0 1\n", "4k3/8/8/8/8/8/3QP3/4K3 w - - 0 1"},
      {"new\n", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"},
  };
  for (const Step& step : steps) {
    engine.Send(step.szLine);
    ASSERT_TRUE(engine.WaitFor(std::string("The root position is: ") + step.szRoot)) << step.szLine << engine.Out();
  }
  // exit leaves analyze mode for the mode new chose for the game (the
  // engine plays black); with white to move and no pondering it waits.
  engine.Send("easy\nst 1\nexit\nping 2\n");
  ASSERT_TRUE(engine.WaitFor("pong 2\n")) << engine.Out();
  engine.Send("e2e4\n");
  ASSERT_TRUE(engine.WaitFor("\nmove ", 60)) << "after exit the engine plays black:\n" << engine.Out();
  engine.Send("quit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(LinesStartingWith(run.sOut, "move ").size(), 1u) << "analysis plays no move:\n" << run.sOut;
}

TEST(Play, AnalysisOfAFinishedGameWaitsForTheNextCommand) {
  // Mate and stalemate on the board: nothing to search, and no result
  // either (analysis judges nothing); the next command is served.
  for (const char* szFen : {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"}) {
    const std::string sOut =
        Served(std::string(HANDSHAKE) + "setboard " + szFen + "\nanalyze\nping 1\nexit\nping 2\n");
    EXPECT_NE(Find(sOut, "pong 1\npong 2\n"), NOWHERE) << szFen << sOut;
    EXPECT_EQ(Find(sOut, "1-0"), NOWHERE) << szFen << sOut;
    EXPECT_EQ(Find(sOut, "1/2-1/2"), NOWHERE) << szFen << sOut;
  }
}

TEST(Play, PingRightAfterGoIsAnsweredAfterTheMoveAndAtOnceWhilePondering) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "new\nhard\nst 1\ngo\nping 1\n");
  ASSERT_TRUE(engine.WaitFor("pong 1\n")) << engine.Out();
  const std::string sOut = engine.Out();
  ASSERT_EQ(LinesStartingWith(sOut, "move ").size(), 1u) << sOut;
  EXPECT_LT(Find(sOut, "move "), Find(sOut, "pong 1\n")) << sOut;
  // The engine now waits for black, pondering when it has a move to ponder
  // on: a ping is answered without waiting for black's move.
  engine.Send("ping 2\n");
  ASSERT_TRUE(engine.WaitFor("pong 2\n")) << engine.Out();
  engine.Send("quit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(LinesStartingWith(run.sOut, "move ").size(), 1u) << run.sOut;
}

TEST(Play, ResultDuringASearchEndsTheGame) {
  ENGINE_SESSION engine;
  engine.Send(std::string(HANDSHAKE) + "new\nst 60\ngo\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: ")) << engine.Out();
  engine.Send("result 0-1 {White resigns}\nping 1\n");
  // The search stops without a move (the interface's game has ended: the
  // move would be in the engine's game only), the result is stored with
  // the game, and the engine plays no more.
  ASSERT_TRUE(engine.WaitFor("COMPLEX INPUT --> stop searching now\n", 30)) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("[Result \"0-1\"]\n", 30)) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("pong 1\n")) << engine.Out();
  engine.Send("e2e4\nping 2\n");
  ASSERT_TRUE(engine.WaitFor("pong 2\n")) << engine.Out();
  engine.Send("quit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(LinesStartingWith(run.sOut, "move ").size(), 0u) << "no move, and force mode after the result:\n"
                                                            << run.sOut;
  EXPECT_EQ(run.sOut.find("Illegal move"), std::string::npos) << "e2e4 was white's move:\n" << run.sOut;
}

// Console sessions show what the engine ponders on in their prompt.
class PonderSession : public ::testing::Test {
 protected:
  // The engine plays black at a second a move and has answered 1. e4; it
  // ponders on the move shown, returned in SAN.
  std::string StartPondering() {
    engine.Send("new\nhard\nst 1\ne4\n");
    EXPECT_TRUE(engine.WaitFor("\nmove ")) << engine.Out();
    EXPECT_TRUE(engine.WaitFor("_[pondering ")) << engine.Out();
    return PonderedMove(engine.Out());
  }
  ENGINE_SESSION engine;
};

TEST_F(PonderSession, ThePredictedMoveIsAnsweredAndPonderingGoesOn) {
  const std::string sPredicted = StartPondering();
  ASSERT_FALSE(sPredicted.empty()) << engine.Out();
  engine.Send(sPredicted + "\n");
  ASSERT_TRUE(engine.WaitFor("PREDICTED MOVE PLAYED --> converting to search\n")) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Out();
  // After answering the hit the engine ponders again at once, with no
  // command in between.
  ASSERT_TRUE(engine.WaitFor("_[pondering ")) << engine.Out();
  engine.Send("force\ndump moves\nquit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_NE(Find(run.sOut, " 2.\t" + sPredicted), NOWHERE) << "white's second move is the predicted one:\n"
                                                            << run.sOut;
  EXPECT_EQ(LinesStartingWith(run.sOut, "move ").size(), 2u) << run.sOut;
}

TEST_F(PonderSession, AnotherMoveStopsPonderingAndIsPlayed) {
  const std::string sPredicted = StartPondering();
  // A legal move for white after 1. e4 and any reply, other than the
  // predicted one.
  const std::string sOther = sPredicted == "a3" ? "h3" : "a3";
  engine.Send(sOther + "\n");
  ASSERT_TRUE(engine.WaitFor("NONPREDICTED MOVE PLAYED --> stop pondering now\n")) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Out();
  engine.Send("force\ndump moves\nquit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_NE(Find(run.sOut, " 2.\t" + sOther + "\t"), NOWHERE) << run.sOut;
}

TEST_F(PonderSession, UndoWhilePonderingTakesBackTheEnginesMove) {
  StartPondering();
  // Black's move is taken back: the engine, on move again, thinks on the
  // position after 1. e4 and plays anew.
  engine.Send("undo\n");
  ASSERT_TRUE(engine.WaitFor("COMPLEX INPUT --> stop searching now\n")) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("The root position is: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq")) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Out();
  engine.Send("force\ndump moves\nquit\n");
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(LinesStartingWith(run.sOut, "move ").size(), 2u) << run.sOut;
  EXPECT_NE(Find(run.sOut, " 1.\te4\t" + LinesStartingWith(run.sOut, "move ")[1] + "\n\n"), NOWHERE) << run.sOut;
}

TEST_F(PonderSession, NewWhilePonderingStartsAGameThatTheEnginePlaysAsBlackWithoutPonderingFirst) {
  // The engine has searched the starting position as white and ponders on
  // black's reply.
  engine.Send("new\nhard\nst 1\ngo\n");
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("_[pondering ")) << engine.Out();
  engine.Send("new\n");
  ASSERT_TRUE(engine.WaitFor("tellics -alias whisp*\n")) << engine.Out();
  // No pondering on white's first move, though pondering is on (new clears
  // the hash table's moves): the prompt that waits for it shows none.
  const size_t uNew = engine.Out().rfind("tellics -alias whisp*\n");
  ASSERT_TRUE(engine.WaitFor("_white(move 1)_\n")) << engine.Out();
  EXPECT_EQ(Find(engine.Out(), "_[pondering ", uNew), NOWHERE) << engine.Out();
  engine.Send("d4\n");
  ASSERT_TRUE(engine.WaitFor("The root position is: rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq")) << engine.Out();
  ASSERT_TRUE(engine.WaitFor("\nmove ")) << engine.Out();
  engine.Send("force\nquit\n");
  EXPECT_TRUE(EndedWith(engine.Finish(), 0));
}

TEST(Play, TheEnginesMoveThatRepeatsThePositionAThirdTimeDrawsTheGame) {
  // Black's king can only step between a8 and b8 while white's bishop
  // steps between g1 and h2; the engine's only move repeats the position
  // after it a third time.  Its move comes first, then the draw claim.
  const std::string sOut = Served(std::string(HANDSHAKE) +
                                  "setboard k7/2R5/3K4/8/8/8/7B/8 w - - 0 1\n"
                                  "h2g1\na8b8\ng1h2\nb8a8\nh2g1\na8b8\ng1h2\ngo\nping 1\ne2e4\nping 2\n");
  const size_t uMove = Find(sOut, "move b8a8\n");
  const size_t uDraw = Find(sOut, "1/2-1/2 {third repetition of position}\ntellics draw\n");
  ASSERT_NE(uMove, NOWHERE) << sOut;
  ASSERT_NE(uDraw, NOWHERE) << sOut;
  EXPECT_LT(uMove, uDraw);
  EXPECT_NE(Find(sOut, "[Result \"1/2-1/2\"]\n", uDraw), NOWHERE) << sOut;
  // Force mode afterwards: pongs, no more moves.
  EXPECT_NE(Find(sOut, "pong 1\n", uDraw), NOWHERE) << sOut;
  EXPECT_EQ(LinesStartingWith(sOut, "move ").size(), 1u) << sOut;
}

TEST(Play, TheEngineOnMoveWhenTheGameIsOverAnnouncesIt) {
  struct Case {
    const char* szFen;
    const char* szResult;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1", "0-1 {black checkmated white}\n"},
      {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "1/2-1/2 {white stalemated black}\ntellics draw\n"},
      {"8/8/4k3/8/8/4K3/8/8 w - - 0 1", "1/2-1/2 {insufficient material}\ntellics draw\n"},
  };
  for (const Case& c : cases) {
    const std::string sOut = Served(std::string(HANDSHAKE) + "setboard " + c.szFen + "\ngo\nping 1\n");
    const size_t uResult = Find(sOut, c.szResult);
    ASSERT_NE(uResult, NOWHERE) << c.szFen << sOut;
    EXPECT_NE(Find(sOut, "[Event", uResult), NOWHERE) << c.szFen << sOut;
    EXPECT_NE(Find(sOut, "pong 1\n", uResult), NOWHERE) << c.szFen << sOut;
    EXPECT_TRUE(LinesStartingWith(sOut, "move ").empty()) << c.szFen << sOut;
  }
}

TEST(Play, EndOfInputDuringASearchEndsTheEngine) {
  // A ponder search, an analysis and a search with no limit would each go
  // on for ever: the end of input ends them, and the engine.
  for (const char* szLines : {"new\nhard\nst 1\ne4\n", "analyze\n", "new\nforce\ngo\n"}) {
    ENGINE_SESSION engine;
    engine.Send(szLines);
    ASSERT_TRUE(engine.WaitFor("The root position is: ")) << szLines << engine.Out();
    const ENGINE_RUN run = engine.Finish(60);
    EXPECT_TRUE(EndedWith(run, 0)) << szLines;
  }
}

TEST(Play, QuitDuringASearchEndsTheEngineAtOnce) {
  // Thinking with a minute to go, pondering and analysing: each would go
  // on well past the wait; quit ends it and the engine.
  struct Case {
    const char* szLines;
    const char* szSearching;  // printed once the search runs
  };
  const Case cases[] = {
      {"new\nst 60\ngo\n", "The root position is: "},
      {"new\nhard\nst 1\ne4\n", "_[pondering "},
      {"analyze\n", "The root position is: "},
  };
  for (const Case& c : cases) {
    ENGINE_SESSION engine;
    engine.Send(c.szLines);
    ASSERT_TRUE(engine.WaitFor(c.szSearching)) << c.szLines << engine.Out();
    engine.Send("quit\n");
    EXPECT_TRUE(EndedWith(engine.Finish(20, false), 0)) << c.szLines;
  }
}

}  // namespace

namespace {

// Every feature the engine announces works, and the engine plays whether
// the interface accepts or rejects each: a rejected usermove sends bare
// moves, rejected colors sends white and black, a rejected time leaves
// the clock to the engine, a rejected setboard or ping is never used.
TEST(Features, TheEnginePlaysWhateverTheInterfaceAnswers) {
  const std::string sFeatures = "ping setboard playother usermove colors time analyze reuse sigint sigterm myname done";
  for (const char* szAnswer : {"accepted", "rejected"}) {
    const bool fAccepted = std::string(szAnswer) == "accepted";
    std::string sAnswers;
    for (size_t uStart = 0; uStart < sFeatures.size();) {
      size_t uEnd = sFeatures.find(' ', uStart);
      if (uEnd == std::string::npos) uEnd = sFeatures.size();
      sAnswers += std::string(szAnswer) + " " + sFeatures.substr(uStart, uEnd - uStart) + "\n";
      uStart = uEnd + 1;
    }
    const std::string sMove = fAccepted ? "usermove " : "";
    ENGINE_SESSION engine;
    engine.Send("xboard\nprotover 2\n" + sAnswers + "new\nlevel 0 0:30 0\npost\n");
    // The engine plays white (colors rejected: the white and black words).
    engine.Send(fAccepted ? "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\ngo\n"
                          : "white\ngo\n");
    if (fAccepted) engine.Send("ping 1\n");
    ASSERT_TRUE(engine.WaitFor("\nmove ")) << szAnswer << engine.Out();
    engine.Send(sMove + "a7a6\n");
    ASSERT_TRUE(engine.WaitFor("\nmove ")) << szAnswer << engine.Out();
    // Ignoring the interrupt once the interface has spoken: some interfaces
    // send one with each move when sigint is rejected.
    engine.Signal(SIGINT);
    engine.Send(sMove + "a6a5\n");
    ASSERT_TRUE(engine.WaitFor("\nmove ")) << szAnswer << engine.Out();
    // playother and analyze, then a new game in the same process (reuse).
    engine.Send("force\nplayother\nanalyze\nexit\nnew\nforce\ne2e4\ngo\n");
    ASSERT_TRUE(engine.WaitFor("\nmove ")) << szAnswer << engine.Out();
    engine.Send("quit\n");
    const ENGINE_RUN run = engine.Finish();
    ASSERT_TRUE(EndedWith(run, 0)) << szAnswer;
    EXPECT_EQ(run.sOut.find("Illegal move"), std::string::npos) << szAnswer << run.sOut;
    EXPECT_EQ(run.sOut.find("Error"), std::string::npos) << szAnswer << run.sOut;
    if (fAccepted) {
      EXPECT_NE(run.sOut.find("pong 1\n"), std::string::npos) << run.sOut;
    }
  }
}

}  // namespace
