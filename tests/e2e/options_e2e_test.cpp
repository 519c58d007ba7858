// The interface's settings on the real binary: memory, cores, egtpath and
// option as xboard sends them before a game, and a game played with them.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"

namespace {

size_t Count(const std::string& sText, const std::string& sNeedle) {
  size_t u = 0;
  for (size_t p = sText.find(sNeedle); p != std::string::npos; p = sText.find(sNeedle, p + 1)) u++;
  return u;
}

TEST(Options, SettingsBeforeAGameAreUsedInIt) {
  ENGINE_OPTIONS options;
  options.sInput =
      "xboard\nprotover 2\n"
      "memory 200\ncores 2\negtpath gaviota /usr/share/gaviotatb/gtb4\n"
      "option Ponder=0\n"
      "new\nsd 5\nforce\nsetboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n"
      "go\nping 1\n"
      "option Hash=4\nforce\ndump sizes\n"
      "memory 0\ncores 65\noption Hash=100000\ndump sizes\n"
      "cores 1\n";
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  EXPECT_NE(sOut.find("memory 200 MB: main hash table "), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("search threads 2 (1 helpers)\n"), std::string::npos) << sOut;
  EXPECT_EQ(Count(sOut, "\nmove "), 1u) << "one move for go, with two threads:\n" << sOut;
  EXPECT_LT(sOut.find("\nmove "), sOut.find("pong 1")) << sOut;
  EXPECT_NE(sOut.find("main hash table 4 MB (262144 entries)\n"), std::string::npos) << sOut;
  // The refused values leave the 4 MB table and the two threads.
  EXPECT_NE(sOut.find("Error (the memory budget is 1 to 131072 MB; keeping the main hash table 4 MB (262144 entries)): "
                      "memory 0\n"),
            std::string::npos)
      << sOut;
  EXPECT_NE(sOut.find("Error (the engine searches with 1 to 64 threads; keeping 2): cores 65\n"), std::string::npos);
  EXPECT_NE(sOut.find("Error (Hash must be a whole number from 1 to 32768): option Hash=100000\n"),
            std::string::npos);
  EXPECT_EQ(Count(sOut, "Current main hash table size . . . . . . 4194304 bytes (~4 Mb)\n"), 2u) << sOut;
  EXPECT_NE(sOut.find("search threads 1 (0 helpers)\n"), std::string::npos) << sOut;
}

// A size and a thread count from the command line stay when the interface
// sends its defaults (a match referee sends "cores 1" to every engine);
// the engine dialog still changes them.
TEST(Options, TheCommandLineWinsOverTheInterfacesDefaults) {
  ENGINE_OPTIONS options;
  options.args = {"--cpus", "3", "--hash", "8m"};
  options.sInput = "xboard\nprotover 2\nmemory 300\ncores 1\ndump sizes\noption Threads=2\n";
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  EXPECT_NE(sOut.find("memory: keeping the main hash table of --hash, 8 MB\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("cores: keeping the search threads of --cpus, 3\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Current main hash table size . . . . . . 8388608 bytes (~8 Mb)\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("search threads 2 (1 helpers)\n"), std::string::npos) << sOut;
}

// The resign threshold set from the dialog: in a position lost by a rook
// the engine resigns (after three searches below the threshold) instead of
// playing on.
// The same through the engine variable.
TEST(Options, TheResignThresholdFromTheDialogOrSetResignsALostGame) {
  for (const char* szSetting : {"option ResignThreshold=-300", "set ResignThreshold -300"}) {
    ENGINE_OPTIONS options;
    options.sInput = std::string("xboard\nprotover 2\n") + szSetting +
                     "\nnew\nforce\nsetboard 4k3/8/8/8/8/8/R7/R3K3 b - - 0 1\nsd 4\ngo\nping 1\n";
    const ENGINE_RUN run = RunEngine(options);
    ASSERT_TRUE(EndedWith(run, 0));
    const std::string sOut = CommandOutput(run);
    EXPECT_NE(sOut.find("tellics resign\n"), std::string::npos) << szSetting << "\n" << sOut;
    EXPECT_NE(sOut.find("1-0 {black resigned}\n"), std::string::npos) << szSetting << "\n" << sOut;
    EXPECT_EQ(sOut.find("\nmove "), std::string::npos) << "no move once resigned:\n" << sOut;
  }
  // Without a threshold the engine plays on.
  const ENGINE_RUN run = RunEngine({}, "xboard\nnew\nforce\nsetboard 4k3/8/8/8/8/8/R7/R3K3 b - - 0 1\nsd 4\ngo\nping 1\n");
  EXPECT_NE(CommandOutput(run).find("\nmove "), std::string::npos) << CommandOutput(run);
}

}  // namespace
