// The engine under UCI, on the real binary: the protocol chosen by the
// first command or by --uci, standard output holding only UCI's lines,
// isready answered during a search, exactly one bestmove per go and none
// before stop or ponderhit under go infinite and go ponder, long position
// commands, bad ones refused, go's limits (mate, searchmoves, depth), a
// setoption that arrives during a search, several lines with MultiPV, and
// quit during a search.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"

namespace {

std::vector<std::string> Lines(const std::string& sText) {
  std::vector<std::string> lines;
  std::istringstream in(sText);
  for (std::string sLine; std::getline(in, sLine);) lines.push_back(sLine);
  return lines;
}

std::vector<std::string> Words(const std::string& sLine) {
  std::vector<std::string> words;
  std::istringstream in(sLine);
  for (std::string sWord; in >> sWord;) words.push_back(sWord);
  return words;
}

// The word after sKey in the line, or "".
std::string ValueAfter(const std::string& sLine, const std::string& sKey) {
  const std::vector<std::string> words = Words(sLine);
  for (size_t i = 0; i + 1 < words.size(); i++) {
    if (words[i] == sKey) return words[i + 1];
  }
  return "";
}

std::vector<std::string> LinesStartingWith(const std::string& sText, const std::string& sStart) {
  std::vector<std::string> found;
  for (const std::string& sLine : Lines(sText)) {
    if (sLine.rfind(sStart, 0) == 0) found.push_back(sLine);
  }
  return found;
}

// The info lines that report a search's line (its score and moves) at
// depth N, or at every depth when N is 0; a slow search also sends
// "info depth N currmove ..." lines between them.
std::vector<std::string> LineReports(const std::string& sText, int iDepth = 0) {
  std::vector<std::string> found;
  for (const std::string& sLine : LinesStartingWith(sText, "info depth ")) {
    if (sLine.find(" seldepth ") == std::string::npos) continue;
    if (iDepth == 0 || sLine.rfind("info depth " + std::to_string(iDepth) + " ", 0) == 0) found.push_back(sLine);
  }
  return found;
}

// The moves of the "bestmove" lines.
std::vector<std::string> BestMoves(const std::string& sText) {
  std::vector<std::string> moves;
  for (const std::string& sLine : LinesStartingWith(sText, "bestmove ")) moves.push_back(Words(sLine)[1]);
  return moves;
}

// Every line is one UCI's engine side may send.
::testing::AssertionResult OnlyUciLines(const std::string& sText) {
  static const char* const rgszStarts[] = {"id name ", "id author ", "option name ", "uciok", "readyok",
                                           "info ",    "bestmove "};
  for (const std::string& sLine : Lines(sText)) {
    const bool fKnown = std::any_of(std::begin(rgszStarts), std::end(rgszStarts),
                                    [&](const char* sz) { return sLine.rfind(sz, 0) == 0; });
    if (!fKnown) return ::testing::AssertionFailure() << "not a UCI line: \"" << sLine << "\" in\n" << sText;
  }
  return ::testing::AssertionSuccess();
}

// The output after "uciok": what the engine said under UCI.
std::string AfterUciOk(const std::string& sOut) {
  const size_t u = sOut.find("uciok\n");
  return u == std::string::npos ? "" : sOut.substr(u + 6);
}

const std::set<std::string> START_MOVES = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                           "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                           "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};

// A mate in two: 1.Nf6+ gxf6 2.Bxf7#.
const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1";

void Pause(double dSeconds) { std::this_thread::sleep_for(std::chrono::duration<double>(dSeconds)); }

TEST(Uci, TheFirstCommandChoosesUciAndOnlyUciLinesFollow) {
  const ENGINE_RUN run = RunEngine({}, "uci\nisready\nposition startpos moves e2e4\ngo depth 4\nquit\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sUci = AfterUciOk(run.sOut);
  ASSERT_NE(run.sOut.find("id name brenvik"), std::string::npos) << run.sOut;
  EXPECT_NE(run.sOut.find("id author "), std::string::npos) << run.sOut;
  for (const char* szOption : {"Hash", "Threads", "Ponder", "MultiPV", "OwnBook", "BookFile", "GaviotaTbPath",
                               "Clear Hash", "UCI_AnalyseMode", "Move Overhead"}) {
    EXPECT_NE(run.sOut.find(std::string("option name ") + szOption + " type "), std::string::npos) << szOption;
  }
  EXPECT_TRUE(OnlyUciLines(sUci));
  EXPECT_NE(sUci.find("readyok\n"), std::string::npos) << sUci;
  const std::vector<std::string> moves = BestMoves(sUci);
  ASSERT_EQ(moves.size(), 1u) << sUci;
  EXPECT_EQ(moves[0].size(), 4u) << sUci;
  // The thinking is shown as info lines with their fields.
  const std::vector<std::string> infos = LineReports(sUci);
  ASSERT_FALSE(infos.empty()) << sUci;
  for (const char* szKey : {"seldepth", "multipv", "score", "nodes", "nps", "hashfull", "tbhits", "time", "pv"}) {
    EXPECT_NE(ValueAfter(infos.back(), szKey), "") << szKey << " in " << infos.back();
  }
}

TEST(Uci, TheCommandLineChoosesUciBeforeAnyOutput) {
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\nposition startpos\ngo depth 2\n");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(run.sOut.rfind("id name brenvik", 0), 0u) << run.sOut;
  EXPECT_TRUE(OnlyUciLines(run.sOut));
  EXPECT_EQ(BestMoves(run.sOut).size(), 1u) << run.sOut;
}

TEST(Uci, AfterXboardTheUciCommandIsRefused) {
  const ENGINE_RUN run = RunEngine({}, "xboard\nuci\nping 1\n");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(run.sOut.find("uciok"), std::string::npos) << run.sOut;
  EXPECT_NE(run.sOut.find("Error (the interface chose xboard): uci\n"), std::string::npos) << run.sOut;
  EXPECT_NE(run.sOut.find("pong 1\n"), std::string::npos) << run.sOut;
}

TEST(Uci, IsreadyIsAnsweredDuringASearchAndStopGivesOneBestMove) {
  ENGINE_SESSION engine({"--uci"});
  engine.Send("uci\nposition startpos\ngo infinite\n");
  ASSERT_TRUE(engine.WaitFor("uciok\n"));
  Pause(0.5);
  engine.Send("isready\n");
  ASSERT_TRUE(engine.WaitFor("readyok\n", 10)) << engine.Out();
  Pause(0.5);
  EXPECT_TRUE(BestMoves(engine.Out()).empty()) << engine.Out();
  engine.Send("stop\n");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 10)) << engine.Out();
  engine.Send("isready\n");
  ASSERT_TRUE(engine.WaitFor("readyok\n", 10)) << engine.Out();
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  const std::vector<std::string> moves = BestMoves(run.sOut);
  ASSERT_EQ(moves.size(), 1u) << run.sOut;
  EXPECT_TRUE(START_MOVES.count(moves[0])) << moves[0];
  EXPECT_TRUE(OnlyUciLines(run.sOut));
}

// A go with moves to go, then one with an increment only: the second plans
// over the whole game, not over the first one's single move to go (which
// would give it most of the clock).
TEST(Uci, AnEarlierMovesToGoDoesNotLingerInTheNextPlan) {
  ENGINE_SESSION engine({"--uci"});
  engine.Send("uci\ndebug on\nposition startpos\ngo wtime 100000 btime 100000 movestogo 1\n");
  ASSERT_TRUE(engine.WaitFor("uciok\n"));
  Pause(0.3);
  engine.Send("stop\n");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 10)) << engine.Out();
  engine.Send("go wtime 100000 btime 100000 winc 1000 binc 1000\n");
  Pause(0.3);
  engine.Send("stop\nisready\n");
  ASSERT_TRUE(engine.WaitFor("readyok\n", 10)) << engine.Out();
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  std::vector<std::string> soft;
  std::istringstream in(run.sOut);
  for (std::string sLine; std::getline(in, sLine);)
    if (sLine.find("Soft time limit") != std::string::npos) soft.push_back(sLine);
  ASSERT_EQ(soft.size(), 2u) << run.sOut;
  // The single move to go may take most of the clock: a minute or more.
  EXPECT_NE(soft[0].find("limit 01:"), std::string::npos) << soft[0];
  // With 100 s and a second a move the plan is a few seconds, shown as "0S.mmm".
  EXPECT_EQ(soft[1].find("limit 01:"), std::string::npos) << soft[1];
  EXPECT_NE(soft[1].find("limit 0"), std::string::npos) << soft[1];
}

// Moves to go with an increment: the increment counts.  With 60 s for 30
// moves the plan is about 1.9 s a move; a 2 s increment adds 1.8 s to it.
TEST(Uci, MovesToGoWithAnIncrementPlansWithTheIncrement) {
  struct CASE {
    const char* szGo;
    double dMinSoft, dMaxSoft;
  };
  const CASE cases[] = {
      {"go wtime 60000 btime 60000 movestogo 30", 1.5, 2.5},
      {"go wtime 60000 btime 60000 winc 2000 binc 2000 movestogo 30", 3.3, 4.3},
  };
  for (const CASE& c : cases) {
    ENGINE_SESSION engine({"--uci"});
    engine.Send(std::string("uci\ndebug on\nposition startpos\n") + c.szGo + "\n");
    ASSERT_TRUE(engine.WaitFor("Soft time limit", 10)) << engine.Out();
    engine.Send("stop\nisready\n");
    ASSERT_TRUE(engine.WaitFor("readyok\n", 10)) << engine.Out();
    const ENGINE_RUN run = engine.Finish();
    ASSERT_TRUE(EndedWith(run, 0));
    const size_t uAt = run.sOut.find("Soft time limit ");
    ASSERT_NE(uAt, std::string::npos) << run.sOut;
    // "Soft time limit MM:SS.mmm seconds."
    const std::string sClock = run.sOut.substr(uAt + 16, 9);
    const double dSoft = std::stoi(sClock.substr(0, 2)) * 60 + std::stod(sClock.substr(3));
    EXPECT_GE(dSoft, c.dMinSoft) << c.szGo << ": " << sClock;
    EXPECT_LE(dSoft, c.dMaxSoft) << c.szGo << ": " << sClock;
  }
}

TEST(Uci, StopBeforeTheFirstIterationEndsStillGivesALegalMove) {
  // Sent in one piece: the stop is read as soon as the search polls.
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\nposition startpos\ngo infinite\nstop\nisready\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::vector<std::string> moves = BestMoves(run.sOut);
  ASSERT_EQ(moves.size(), 1u) << run.sOut;
  EXPECT_TRUE(START_MOVES.count(moves[0])) << run.sOut;
  // The readyok of the isready after the stop comes after the move.
  EXPECT_LT(run.sOut.find("bestmove"), run.sOut.rfind("readyok")) << run.sOut;
}

TEST(Uci, GoPonderWaitsForPonderhitThenPlaysOnItsClock) {
  ENGINE_SESSION engine({"--uci"});
  engine.Send("uci\nposition startpos moves e2e4\ngo ponder wtime 60000 btime 3000 winc 0 binc 0\n");
  ASSERT_TRUE(engine.WaitFor("uciok\n"));
  Pause(1.5);
  EXPECT_TRUE(BestMoves(engine.Out()).empty()) << engine.Out();
  engine.Send("ponderhit\n");
  // Three seconds on the clock: the move comes well within them.
  ASSERT_TRUE(engine.WaitFor("bestmove ", 10)) << engine.Out();
  engine.Send("stop\nisready\n");
  ASSERT_TRUE(engine.WaitFor("readyok\n", 10)) << engine.Out();
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(BestMoves(run.sOut).size(), 1u) << run.sOut;
}

TEST(Uci, APonderSearchThatEndsByItselfStillWaitsForTheWord) {
  // The mate is found at once; the move still waits for ponderhit or stop.
  for (const char* szWord : {"ponderhit", "stop"}) {
    ENGINE_SESSION engine({"--uci"});
    engine.Send(std::string("uci\nposition fen ") + MATE_IN_TWO + "\ngo ponder wtime 60000 btime 60000\n");
    ASSERT_TRUE(engine.WaitFor("uciok\n"));
    Pause(1.0);
    EXPECT_TRUE(BestMoves(engine.Out()).empty()) << szWord << "\n" << engine.Out();
    engine.Send(std::string(szWord) + "\n");
    ASSERT_TRUE(engine.WaitFor("bestmove d5f6", 10)) << szWord << "\n" << engine.Out();
    const ENGINE_RUN run = engine.Finish();
    ASSERT_TRUE(EndedWith(run, 0));
    EXPECT_EQ(BestMoves(run.sOut).size(), 1u) << run.sOut;
  }
}

TEST(Uci, GoMateFindsTheMateAndSaysSo) {
  const ENGINE_RUN run = RunEngine({"--uci"}, std::string("uci\nposition fen ") + MATE_IN_TWO + "\ngo mate 3\n");
  ASSERT_TRUE(EndedWith(run, 0));
  ASSERT_EQ(BestMoves(run.sOut), std::vector<std::string>{"d5f6"}) << run.sOut;
  const std::vector<std::string> infos = LineReports(run.sOut);
  ASSERT_FALSE(infos.empty()) << run.sOut;
  EXPECT_NE(infos.back().find(" score mate 2 "), std::string::npos) << infos.back();
  EXPECT_EQ(ValueAfter(infos.back(), "pv"), "d5f6") << infos.back();
}

TEST(Uci, APositionOfThreeHundredMovesAndBadOnesThatChangeNothing) {
  // 75 rounds of knight moves, then a fool's mate for black to give.
  std::string sMoves;
  for (int i = 0; i < 75; i++) sMoves += " g1f3 g8f6 f3g1 f6g8";
  sMoves += " f2f3 e7e5 g2g4";
  const std::string sPosition = "position startpos moves" + sMoves + "\n";
  const auto start = std::chrono::steady_clock::now();
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\n" + sPosition +
                                                  "go depth 3\n"
                                                  "position startpos moves e2e5\n"
                                                  "go depth 3\n"
                                                  "position fen 8/8/8/8/8/8/8/8 w - - 0 1\n"
                                                  "position startpos moves" + sMoves + " d8h4 e1f2\n"
                                                  "go depth 3\n"
                                                  "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
                                                  "go depth 1\n");
  const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(EndedWith(run, 0));
  // Every refused command left the fool's mate position as it was.
  EXPECT_EQ(BestMoves(run.sOut), (std::vector<std::string>{"d8h4", "d8h4", "d8h4", BestMoves(run.sOut).back()}))
      << run.sOut;
  EXPECT_TRUE(START_MOVES.count(BestMoves(run.sOut).back())) << run.sOut;
  EXPECT_NE(run.sOut.find("info string Error (illegal move): e2e5\n"), std::string::npos) << run.sOut;
  EXPECT_NE(run.sOut.find("info string Error (bad FEN): 8/8/8/8/8/8/8/8 w - - 0 1\n"), std::string::npos)
      << run.sOut;
  EXPECT_NE(run.sOut.find("info string Error (illegal move): e1f2\n"), std::string::npos) << run.sOut;
  EXPECT_TRUE(OnlyUciLines(run.sOut));
  EXPECT_LT(dSeconds, 30) << "the long position commands took " << dSeconds << " s";
}

TEST(Uci, SearchmovesLimitsTheRootAndPromotionsAreLowerCase) {
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\nposition startpos\ngo depth 4 searchmoves a2a3 h2h3\n"
                                              "position fen 8/P7/8/8/8/8/8/k1K5 w - - 0 1\ngo depth 4\n");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::vector<std::string> moves = BestMoves(run.sOut);
  ASSERT_EQ(moves.size(), 2u) << run.sOut;
  EXPECT_TRUE(moves[0] == "a2a3" || moves[0] == "h2h3") << run.sOut;
  for (const std::string& sInfo : LinesStartingWith(run.sOut.substr(0, run.sOut.find("bestmove")), "info depth ")) {
    const std::string sFirst = ValueAfter(sInfo, "pv");
    if (!sFirst.empty()) {
      EXPECT_TRUE(sFirst == "a2a3" || sFirst == "h2h3") << sInfo;
    }
  }
  EXPECT_EQ(moves[1], "a7a8q") << run.sOut;
}

TEST(Uci, MultiPvGivesDistinctLinesInOrder) {
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\nsetoption name MultiPV value 3\nposition startpos\ngo depth 5\n");
  ASSERT_TRUE(EndedWith(run, 0));
  std::vector<std::string> last(4);
  for (const std::string& sInfo : LineReports(run.sOut, 5)) {
    const int iLine = std::stoi(ValueAfter(sInfo, "multipv"));
    ASSERT_TRUE(iLine >= 1 && iLine <= 3) << sInfo;
    last[static_cast<size_t>(iLine)] = sInfo;
  }
  std::set<std::string> firstMoves;
  for (int i = 1; i <= 3; i++) {
    ASSERT_FALSE(last[static_cast<size_t>(i)].empty()) << "line " << i << "\n" << run.sOut;
    firstMoves.insert(ValueAfter(last[static_cast<size_t>(i)], "pv"));
    ASSERT_EQ(ValueAfter(last[static_cast<size_t>(i)], "score"), "cp") << last[static_cast<size_t>(i)];
  }
  EXPECT_EQ(firstMoves.size(), 3u) << run.sOut;
  const int iScore1 = std::stoi(ValueAfter(last[1], "cp"));
  const int iScore2 = std::stoi(ValueAfter(last[2], "cp"));
  const int iScore3 = std::stoi(ValueAfter(last[3], "cp"));
  EXPECT_GE(iScore1, iScore2) << run.sOut;
  EXPECT_GE(iScore2, iScore3) << run.sOut;
  // The move played is the first line's.
  EXPECT_EQ(BestMoves(run.sOut), std::vector<std::string>{ValueAfter(last[1], "pv")}) << run.sOut;
}

TEST(Uci, ASetoptionDuringASearchIsAppliedAfterIt) {
  ENGINE_SESSION engine({"--uci"});
  engine.Send("uci\nposition startpos\ngo infinite\n");
  ASSERT_TRUE(engine.WaitFor("uciok\n"));
  Pause(0.5);
  engine.Send("setoption name MultiPV value 2\nisready\n");
  ASSERT_TRUE(engine.WaitFor("readyok\n", 10)) << engine.Out();
  Pause(0.5);
  engine.Send("stop\n");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 10)) << engine.Out();
  const size_t uFirstSearchEnd = engine.Out().find("bestmove ");
  engine.Send("go depth 3\n");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 20)) << engine.Out();
  const ENGINE_RUN run = engine.Finish();
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sFirst = run.sOut.substr(0, uFirstSearchEnd);
  const std::string sSecond = run.sOut.substr(uFirstSearchEnd);
  EXPECT_EQ(sFirst.find(" multipv 2 "), std::string::npos) << sFirst;
  EXPECT_NE(sSecond.find("info depth 3 seldepth"), std::string::npos) << sSecond;
  EXPECT_NE(sSecond.find(" multipv 2 "), std::string::npos) << sSecond;
  EXPECT_EQ(BestMoves(run.sOut).size(), 2u) << run.sOut;
}

TEST(Uci, QuitDuringGoInfiniteEndsTheEngineWithItsMove) {
  ENGINE_SESSION engine({"--uci"});
  engine.Send("uci\nposition startpos\ngo infinite\n");
  ASSERT_TRUE(engine.WaitFor("uciok\n"));
  Pause(0.5);
  engine.Send("quit\n");
  const auto start = std::chrono::steady_clock::now();
  const ENGINE_RUN run = engine.Finish(20, false);
  const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_LT(dSeconds, 10);
  // quit stops the search like stop: its one move is still sent.
  EXPECT_EQ(BestMoves(run.sOut).size(), 1u) << run.sOut;
  EXPECT_TRUE(OnlyUciLines(run.sOut));
}

TEST(Uci, NoLegalMoveGivesTheNullMove) {
  // Stalemate, then checkmate: "0000", also after go infinite and stop.
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\nposition fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n"
                                              "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo infinite\nstop\n");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(BestMoves(run.sOut), (std::vector<std::string>{"0000", "0000"})) << run.sOut;
}

TEST(Uci, AnIsreadyBeforeQuitIsAnsweredBeforeTheMove) {
  ENGINE_SESSION engine({"--uci"});
  engine.Send("uci\nposition startpos\ngo infinite\n");
  ASSERT_TRUE(engine.WaitFor("uciok\n"));
  Pause(0.5);
  engine.Send("isready\nquit\n");
  const ENGINE_RUN run = engine.Finish(20, false);
  ASSERT_TRUE(EndedWith(run, 0));
  ASSERT_NE(run.sOut.find("readyok"), std::string::npos) << run.sOut;
  ASSERT_EQ(BestMoves(run.sOut).size(), 1u) << run.sOut;
  EXPECT_LT(run.sOut.find("readyok"), run.sOut.find("bestmove")) << run.sOut;
}

TEST(Uci, BadCommandsAndOptionsAreReportedAsInfoStrings) {
  const ENGINE_RUN run = RunEngine({"--uci"}, "uci\nsetoption name MultiPV value 0\nsetoption name MultiPV value x\n"
                                              "setoption name Hash value 0\nsetoption name NoSuchOption value 1\n"
                                              "frobnicate\nposition\nsetoption name Clear Hash\n"
                                              "setoption name Hash value 2\nisready\n");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_TRUE(OnlyUciLines(run.sOut));
  const std::vector<std::string> errors = LinesStartingWith(run.sOut, "info string Error");
  EXPECT_EQ(errors.size(), 6u) << run.sOut;
  EXPECT_NE(run.sOut.find("readyok"), std::string::npos) << run.sOut;
}

}  // namespace
