// The script command on the real binary: small scripts of problems, in
// commands and as EPD lines, searched to a small depth, with what the
// runner prints for each problem and at the end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// White mates with Ra8; h3 is one of the many other moves.
constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// No quick mate cuts a search from here short, so the tests of the depth reached and of
// interruptions use it; the search of MATE_IN_ONE is over at depth 1.
constexpr const char* STARTING = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The same as the four position fields of an EPD line.
constexpr const char* MATE_EPD = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
// White queens (b8=Q is check and wins; b8=N is a knight, nothing more).
constexpr const char* PROMOTION = "7k/1P6/8/8/8/8/8/K7 w - - 0 1";

// Ends the line, so that the next command of a script can be appended directly; a script that
// joins commands with semicolons has to build its line without it.
std::string Setboard(const char* szFen) { return std::string("setboard ") + szFen + "\n"; }

// Runs "sd 4", then sCommands (which may run the script file s.txt, whose
// text is sScript), in a folder of its own; standard input closes after.
std::string RunWithScript(const std::string& sScript, const std::string& sCommands, int iStatus = 0) {
  TEMP_DIR dir;
  // The temporary stream is destroyed at the end of this statement, so the script is flushed and
  // closed before the engine starts.
  std::ofstream(dir.path() + "/s.txt") << sScript;
  ENGINE_OPTIONS options;
  // The depth limit comes first so that an "sd" in the script or in sCommands can replace it.
  options.sInput = "sd 4\n" + sCommands;
  options.sWorkDir = dir.path();
  options.dTimeoutSeconds = 120;
  const ENGINE_RUN run = RunEngine(options);
  // An EXPECT, because the fatal ASSERT macros return without a value and cannot be used in a
  // function that returns a string.
  EXPECT_TRUE(EndedWith(run, iStatus));
  return CommandOutput(run);
}

// One script with parts of its output. The parts are looked up independently of each other, so
// their order is not checked.
struct SCRIPT_CASE {
  const char* szName;
  std::string sScript;
  std::vector<std::string> expected;   // each must appear
  std::vector<std::string> forbidden;  // none may appear
};

TEST(Script, SmallScripts) {
  const std::string sMate = Setboard(MATE_IN_ONE);
  const std::string sPromotion = Setboard(PROMOTION);
  // The full length of a bar in the solution time table: with one solution in all, its row gets
  // the whole bar.
  const std::string sStars(50, '*');
  // A problem is solved when the move found is one of its solutions, or, with only avoid moves,
  // none of those. Ra8 is found in the mate position, so "avoid h3" succeeds and "avoid Ra8"
  // fails. In "a fifth solution move is ignored" Ra8 is the fifth move, so finding it does not
  // help. A go with neither kind of move, as after "id next", is not counted as a problem, and
  // neither is a refused EPD line.
  const SCRIPT_CASE cases[] = {
      {"one solved problem",
       sMate + "id mate1\nsolution Ra8\ngo\n",
       {"SCRIPT> id mate1\n", "move Ra8#\n", "Problem mate1 solved in ", "Current suite score: 1 correct of 1 problems.\n",
        "    correct solutions   : 1\n    incorrect solutions : 0\n    total problems      : 1\n",
        ": " + sStars + "\n"},
       {">>>>>", "Unknown/illegal"}},
      {"avoid-only problems",
       sMate + "id avoid-h3\navoid h3\ngo\n" + sMate + "id avoid-mate\navoid Ra8\ngo\n",
       {"Problem avoid-h3 solved in ", ">>>>> Problem avoid-mate was not solved. <<<<<\n\n",
        "Current suite score: 1 correct of 2 problems.\n"},
       {}},
      {"a promotion to a queen is not one to a knight",
       sPromotion + "id knight\nsolution b8=N\ngo\n" + sPromotion + "id queen\nsolution b7b8q\ngo\n",
       {"move b8=Q+\n", ">>>>> Problem knight was not solved. <<<<<", "Problem queen solved in ",
        "Current suite score: 1 correct of 2 problems.\n"},
       {}},
      {"a fifth solution move is ignored",
       sMate + "id five\nsolution h3\nsolution g3\nsolution f3\nsolution Kf1\nsolution Ra8\nsolution\ngo\n",
       {"There are 4 solution moves set:\n    h3\n    g3\n    f3\n    Kf1\n", ">>>>> Problem five was not solved. <<<<<"},
       {"    Ra8\n"}},
      {"FastScript stops a search solved for five iterations from a third of the depth limit on",
       "set FastScript TRUE\nsd 15\n" + sPromotion + "id fast\nsolution b8=Q\ngo\n",
       {"FAST SCRIPT --> stop searching now\n", "Problem fast solved in "},
       {"DEPTH LIMIT", "FORCED MATE", " 15.0 ply"}},
      {"nothing solved: no division by zero",
       sMate + "id miss\nsolution h3\ngo\n",
       {"    correct solutions   : 0\n    incorrect solutions : 1\n", "    avg. solution time  : 0.0 sec\n",
        " 0.0 ..  0.0: \n"},
       {"..  0.0: *", "nan"}},
      {"a bad FEN line leaves the position and the problem still counts",
       sMate + "setboard 9/8/8 w - -\nid still\nsolution Ra8\ngo\n",
       {"Error (malformed FEN): 9/8/8 w - -\n", "Problem still solved in ", "Current suite score: 1 correct of 1 problems.\n"},
       {}},
      {"commands separated by semicolons on one line",
       std::string("setboard ") + MATE_IN_ONE + "; id joined; solution Ra8; go\n" + sMate + "id next\ngo\n",
       {"Problem joined solved in ", "Current suite score: 1 correct of 1 problems.\n", "    total problems      : 1\n"},
       {"Problem next"}},
      {"EPD lines with several bm moves and with am",
       std::string(MATE_EPD) + " bm h3 Ra8; id \"two moves\";\n" +
           std::string(MATE_EPD) + " am Ra8; id \"avoid mate\"; c0 \"comment; with a semicolon\";\n",
       {"Problem two moves solved in ", ">>>>> Problem avoid mate was not solved. <<<<<",
        "Current suite score: 1 correct of 2 problems.\n"},
       {"Error"}},
      {"a bad EPD line is reported and skipped",
       std::string(MATE_EPD) + " bm Rb9; id \"bad\";\n" + "8/8/8/8/8/8/8/8 w - - bm Ka1;\n" +
           std::string(MATE_EPD) + " bm Ra8; id \"good\";\n",
       {"Error (bad EPD line, not a legal move: Rb9): ", "Error (bad EPD line, not a playable position: ",
        "Problem good solved in ", "    total problems      : 1\n"},
       {"Problem bad"}},
      {"a line longer than 255 characters is read whole",
       std::string(MATE_EPD) + " bm Ra8; id \"long\"; c0 \"" + std::string(400, 'x') + "\";\n",
       {"Problem long solved in "},
       {"Unknown/illegal", "Error"}},
  };
  for (const SCRIPT_CASE& c : cases) {
    // A new engine and folder for each case, so settings such as FastScript or "sd 15" do not
    // carry over to the next one.
    const std::string sOut = RunWithScript(c.sScript, "script s.txt\n");
    for (const std::string& s : c.expected) EXPECT_NE(sOut.find(s), std::string::npos) << c.szName << ": " << s << "\n" << sOut;
    for (const std::string& s : c.forbidden) EXPECT_EQ(sOut.find(s), std::string::npos) << c.szName << ": " << s << "\n" << sOut;
    // The statistics must close every script, whether or not something was solved or a line was
    // refused.
    EXPECT_NE(sOut.find("\nTEST SCRIPT execution complete.  Final statistics:\n"), std::string::npos) << c.szName;
  }
}

TEST(Script, FilesThatCannotBeRun) {
  const std::string sOut = RunWithScript("script s.txt\n", "script\nscript nosuch.txt\nscript .\nscript s.txt\n");
  EXPECT_NE(sOut.find("Error (Usage: script <filename>): script\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Error (file doesn't exist): nosuch.txt\n"), std::string::npos) << sOut;
  // The folder itself exists but cannot be read as a script, hence another error than for a
  // missing file.
  EXPECT_NE(sOut.find("Error (can't open file): .\n"), std::string::npos) << sOut;
  // The script that runs itself stops at the nesting limit.
  EXPECT_NE(sOut.find("Error (scripts nested more than 8 deep): s.txt\n"), std::string::npos) << sOut;
  // Each level echoes its only line before running it. The script started from standard input is
  // level 1, and the echo of level 8 is the one whose script is refused, which makes 8.
  EXPECT_EQ(CountOccurrences(sOut, "SCRIPT> script s.txt\n"), 8u) << sOut;
  // Nested scripts print no statistics of their own; only the outermost does.
  EXPECT_EQ(CountOccurrences(sOut, "TEST SCRIPT execution complete."), 1u) << sOut;
}

TEST(Script, ALineBeyondTheLimitIsRefusedNotSplit) {
  // The first line has 70003 characters, "id " included, which is over the limit of 65536. The
  // lines after it must still be served.
  const std::string sScript = "id " + std::string(70000, 'a') + "\n" + Setboard(MATE_IN_ONE) + "solution Ra8\ngo\n";
  const std::string sOut = RunWithScript(sScript, "script s.txt\n");
  EXPECT_NE(sOut.find("Error (script line longer than 65536 characters, skipped): s.txt line 1\n"), std::string::npos);
  // Neither an echo nor a leftover piece of the long line may show up.
  EXPECT_EQ(sOut.find("aaaa"), std::string::npos);
  // The two spaces are right: the id was skipped with its line, so the problem is solved under an
  // empty name.
  EXPECT_NE(sOut.find("Problem  solved in "), std::string::npos) << sOut.substr(0, 2000);
}

TEST(Script, TheGameBeforeTheScriptIsGivenBack) {
  // The bare "setboard" and "solution" come after the script and print the position and the
  // solution moves that it left behind.
  const std::string sOut = RunWithScript(Setboard(MATE_IN_ONE) + "solution Ra8\ngo\n",
                                         "force\ne4\ne5\nscript s.txt\nsetboard\nsolution\n");
  // The counters are part of the check: after e4 e5 it is move 2, which the position set by the
  // script does not have.
  EXPECT_NE(sOut.find("Current board FEN is: rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2\n"),
            std::string::npos)
      << sOut;
  // The problem ended with the script's move.
  EXPECT_NE(sOut.find("There are 0 solution moves set:\n"), std::string::npos);
}

TEST(Script, AQuitQueuedBehindTheScriptWaitsForItsEnd) {
  // Served during the second search, the quit would stop it before its
  // ninth iteration (and the script after it).
  const std::string sScript = Setboard(MATE_IN_ONE) + "id first\nsolution Ra8\ngo\nsd 9\n" + Setboard(STARTING) +
                              "id second\nsolution e4\ngo\n";
  // The script's "sd 9" replaces the limit of 4 for the second problem only, as the first search
  // has ended by then.
  const std::string sOut = RunWithScript(sScript, "script s.txt\nquit\n");
  EXPECT_NE(sOut.find("SCRIPT> id second\n"), std::string::npos) << sOut;
  // Depth 1 for the mate, 9 for the second.
  EXPECT_NE(sOut.find("    total problems      : 2\n"), std::string::npos) << sOut;
  // The average of depths 1 and 9 is (1 + 9) / 2 = 5.0. A second search stopped early would lower
  // it, which the number of problems alone would not show.
  EXPECT_NE(sOut.find("    avg. search depth   :  5.0 ply\n"), std::string::npos) << sOut;
}

TEST(Script, TheScriptsQuitEndsItAndTheEngine) {
  // The exit status must be 0, the default of RunWithScript: a quit inside a script ends the
  // engine normally, and the statistics are still printed.
  const std::string sOut = RunWithScript(Setboard(MATE_IN_ONE) + "quit\nsolution Ra8\ngo\n", "script s.txt\nsd 3\n");
  EXPECT_EQ(sOut.find("SCRIPT> solution"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("TEST SCRIPT execution complete."), std::string::npos) << sOut;
}

TEST(Script, LinesQueuedBehindTheScriptWaitForItsEnd) {
  // The "sd 1" behind the script, served during its search, would end it
  // after one ply.
  const std::string sOut = RunWithScript(std::string("sd 9\n") + Setboard(STARTING) + "solution e4\ngo\n",
                                         "script s.txt\nsd 1\n");
  // With a single problem the average is that problem's depth, so 9.0 means that the search
  // reached the limit set in the script.
  EXPECT_NE(sOut.find("    avg. search depth   :  9.0 ply\n"), std::string::npos) << sOut;
}

TEST(Script, ACommandTypedDuringTheScriptEndsItAndIsServedAfter) {
  TEMP_DIR dir;
  // The 30 seconds leave time for the command to arrive while the first search is still running.
  // This test talks to a live session and does not go through RunWithScript, so no "sd 4" limits
  // the depth.
  std::ofstream(dir.path() + "/s.txt") << "st 30\n" << Setboard(STARTING) << "id first\nsolution e4\ngo\n"
                                       << Setboard(STARTING) << "id second\nsolution d4\ngo\n";
  ENGINE_SESSION engine({}, dir.path());
  engine.Send("script s.txt\n");
  ASSERT_TRUE(engine.WaitFor("SCRIPT> go\n"));
  // Waiting for the root position makes sure that the search has begun. A line sent sooner could
  // count as queued behind the script and would then wait for its end, as in the tests above.
  ASSERT_TRUE(engine.WaitFor("The root position is: "));
  engine.Send("setboard\n");
  ASSERT_TRUE(engine.WaitFor("Script interrupted by a command: the rest is skipped, the command served after it.\n"));
  // The interrupted problem still counts; the second one was never started.
  ASSERT_TRUE(engine.WaitFor("    total problems      : 1\n"));
  ASSERT_TRUE(engine.WaitFor("Current board FEN is: "));
  const ENGINE_RUN run = engine.Finish();
  EXPECT_TRUE(EndedWith(run, 0));
  // Checked on the complete output after the engine has ended, so a late echo of the second
  // problem would be seen as well.
  EXPECT_EQ(run.sOut.find("SCRIPT> id second"), std::string::npos) << run.sOut;
}

}  // namespace
