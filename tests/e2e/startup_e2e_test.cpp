// Start-up, the command line and the end of the process, on the real binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"

namespace {

// Under ThreadSanitizer every byte the engine touches costs several more of
// shadow memory: 64 searcher contexts or a table of gigabytes would run the
// machine out of memory, so those cases are left to the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool UNDER_THREAD_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool UNDER_THREAD_SANITIZER = true;
#else
constexpr bool UNDER_THREAD_SANITIZER = false;
#endif
#else
constexpr bool UNDER_THREAD_SANITIZER = false;
#endif

int Count(const std::string& sText, const std::string& sPart) {
  int iCount = 0;
  for (size_t u = sText.find(sPart); u != std::string::npos; u = sText.find(sPart, u + 1)) iCount++;
  return iCount;
}

const std::string BANNER_FIRST = "Brenvik 1.00 (built on ";

// The main hash table's line of "dump sizes", or "".
std::string HashLineOf(const ENGINE_RUN& run) {
  const std::string sStart = "Current main hash table size ";
  const size_t uStart = run.sOut.find(sStart);
  if (uStart == std::string::npos) return "";
  return run.sOut.substr(uStart, run.sOut.find('\n', uStart) - uStart);
}

unsigned long long PhysicalMemoryBytes() {
  return static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) *
         static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

TEST(StartUp, PlainStartPrintsTheBannerAndWritesNoFile) {
  TEMP_DIR dir;
  ENGINE_OPTIONS options;
  options.sWorkDir = dir.path();
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  // Start-up loads the tablebases it finds (their lines are tested with
  // them), then sets up a new game, which shows its board before the
  // banner.
  EXPECT_EQ(run.sOut.rfind("Setting up, please wait...\n", 0), 0u) << run.sOut;
  const size_t uFen = run.sOut.find("FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
  ASSERT_NE(uFen, std::string::npos) << run.sOut;
  const std::string sTablebases = run.sOut.substr(27, uFen - 27);
  EXPECT_TRUE(sTablebases.empty() || sTablebases.find("Found 3-men endgame tablebases.\n\n") != std::string::npos)
      << sTablebases;
  EXPECT_NE(run.sOut.find("     A    B    C    D    E    F    G    H\n\n\n" + BANNER_FIRST), std::string::npos) << run.sOut;
  EXPECT_NE(run.sOut.find("    Multiprocessor enabled; 1 searcher thread\n"), std::string::npos);
  EXPECT_NE(run.sOut.find("    Hash sizes: 64 Mb (main), 11 Mb / thread (pawn), 48 Mb / thread (eval)\n"),
            std::string::npos);
  EXPECT_NE(run.sOut.find("INPUT THREAD: got end-of-file on stdin, exiting.\n"), std::string::npos);
  EXPECT_NE(run.sOut.find("INPUT THREAD: thread terminating.\n"), std::string::npos);
  EXPECT_EQ(run.sOut.substr(run.sOut.size() - 33), "MAIN THREAD: thread terminating.\n");
  EXPECT_EQ(run.sErr, "");
  EXPECT_TRUE(dir.Files().empty()) << "a plain start must not write into the working folder";
}

TEST(StartUp, HelpPrintsTheUsageAndExitsWithMinusOne) {
  const ENGINE_RUN run = RunEngine({"--cpus", "2", "--HELP", "--bogus"}, "");
  ASSERT_TRUE(EndedWith(run, 255));
  const std::string sBinary = BRENVIK_BINARY;
  EXPECT_EQ(Count(run.sOut, sBinary), 3);
  EXPECT_NE(run.sOut.find("Usage: " + sBinary + " [--batch] [--command arg] [--logfile arg] [--egtbpath arg]\n"
                          "                [--dnafile arg] [--cpus arg] [--hash arg]\n\n"),
            std::string::npos);
  EXPECT_NE(run.sOut.find("\nExample: " + sBinary + " --hash 256m --cpus 2\n         " + sBinary +
                          " --logfile test.out --batch --command \"test\" --dnafile test.in\n"),
            std::string::npos);
  EXPECT_NE(run.sOut.find("    --dnafile  : indicate desired eval profile input (requres arg)\n"),
            std::string::npos);
  EXPECT_EQ(run.sOut.find(BANNER_FIRST), std::string::npos) << "no banner before or after the usage";
  EXPECT_EQ(run.sOut.find("--bogus"), std::string::npos) << "options after --help are not read";
}

TEST(StartUp, OptionErrorsAreReportedAndStartUpGoesOn) {
  const ENGINE_RUN run = RunEngine({"--bogus", "--cpus", "3", "--hash", "16m", "--hash"}, "");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_NE(run.sOut.find("Error (unknown argument): \"--bogus\"; try --help\n"), std::string::npos);
  EXPECT_NE(run.sOut.find("Error (missing argument): \"--hash\"; try --help\n"), std::string::npos);
  EXPECT_NE(run.sOut.find("    Multiprocessor enabled; 3 searcher threads\n"), std::string::npos);
  EXPECT_NE(run.sOut.find("    Hash sizes: 16 Mb (main)"), std::string::npos);
}

// --cpus N starts N - 1 helper threads of the parallel search; each one
// ends once at quit, after the main thread.  Anything but a whole number
// from 1 to 64 is refused with a line, and the engine runs with the
// default of one thread.
TEST(StartUp, TheCpusOptionStartsTheHelperThreads) {
  struct CASE {
    const char* szCpus;
    int iHelpers;
    const char* szBannerLine;
    bool fRefused;
  } cases[] = {
      {"1", 0, "    Multiprocessor enabled; 1 searcher thread\n", false},
      {"4", 3, "    Multiprocessor enabled; 4 searcher threads\n", false},
      {"64", 63, "    Multiprocessor enabled; 64 searcher threads\n", false},
      {"0", 0, "    Multiprocessor enabled; 1 searcher thread\n", true},
      {"65", 0, "    Multiprocessor enabled; 1 searcher thread\n", true},
      {"-1", 0, "    Multiprocessor enabled; 1 searcher thread\n", true},
      {"abc", 0, "    Multiprocessor enabled; 1 searcher thread\n", true},
      {"4x", 0, "    Multiprocessor enabled; 1 searcher thread\n", true},
      {"", 0, "    Multiprocessor enabled; 1 searcher thread\n", true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szCpus);
    if (UNDER_THREAD_SANITIZER && c.iHelpers > 3) continue;
    const ENGINE_RUN run = RunEngine({"--cpus", c.szCpus}, "new\nquit\n");
    ASSERT_TRUE(EndedWith(run, 0));
    EXPECT_NE(run.sOut.find(c.szBannerLine), std::string::npos);
    const std::string sRefusal = std::string("Error (number of cpus must be 1..64): \"") + c.szCpus + "\"; using 1\n";
    EXPECT_EQ(Count(run.sOut, sRefusal), c.fRefused ? 1 : 0) << run.sOut;
    EXPECT_EQ(Count(run.sOut, "HELPER THREAD: thread terminating.\n"), c.iHelpers);
    const size_t uMainEnds = run.sOut.find("MAIN THREAD: thread terminating.\n");
    ASSERT_NE(uMainEnds, std::string::npos);
    if (c.iHelpers > 0) {
      EXPECT_GT(run.sOut.find("HELPER THREAD: thread terminating.\n"), uMainEnds);
    }
  }
}

// quit while the helpers search with the main thread: the search stops,
// every split point drains and each helper ends once, after the main
// thread, before the process exits normally.
TEST(StartUp, QuitDuringAParallelSearchEndsEveryThread) {
  for (const char* szCpus : {"4", "8"}) {
    SCOPED_TRACE(szCpus);
    ENGINE_SESSION session({"--cpus", szCpus});
    session.Send("xboard\nnew\nst 60\npost\ngo\n");
    // A second into the search it is well under way and has split (the
    // first thinking lines come only after a while, at a depth that
    // depends on the machine's speed, so the test does not wait for one).
    ASSERT_TRUE(session.WaitFor("SetMoveTimer: Hard time limit", 30)) << session.Out();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    session.Send("quit\n");
    const ENGINE_RUN run = session.Finish(30);
    ASSERT_TRUE(EndedWith(run, 0));
    // The statistics of the stopped search: it had split.
    EXPECT_NE(run.sOut.find("\nSplit "), std::string::npos) << run.sOut;
    EXPECT_EQ(Count(run.sOut, "HELPER THREAD: thread terminating.\n"), atoi(szCpus) - 1);
    const size_t uMainEnds = run.sOut.find("MAIN THREAD: thread terminating.\n");
    ASSERT_NE(uMainEnds, std::string::npos);
    EXPECT_GT(run.sOut.find("HELPER THREAD: thread terminating.\n"), uMainEnds);
  }
}

// The main hash table follows --hash; a size below one bucket is raised to
// one bucket with a line saying so, "none" runs without a table.
TEST(StartUp, TheHashOptionSizesTheMainTable) {
  struct CASE {
    std::vector<std::string> args;
    std::string sNotice;  // printed at start-up, or ""
    std::string sSizeLine;
  } rgCases[] = {
      {{}, "", "67108864 bytes (~64 Mb)"},
      {{"--hash", "16m"}, "", "16777216 bytes (~16 Mb)"},
      {{"--hash", "16"}, "", "256 bytes (~0 Mb)"},
      {{"--hash", "none"}, "", "0 bytes (~0 Mb)"},
      {{"--hash", "2"},
       "InitializeHashSystem: a table of 2 entries is smaller than one bucket; using one bucket (4 entries).\n",
       "64 bytes (~0 Mb)"},
  };
  for (const CASE& c : rgCases) {
    const ENGINE_RUN run = RunEngine(c.args, "dump sizes\n");
    ASSERT_TRUE(EndedWith(run, 0));
    const std::string sHashLine = "Current main hash table size . . . . . . " + c.sSizeLine + "\n";
    EXPECT_NE(run.sOut.find("sizeof(HASH_ENTRY) . . . . . . . . . . . 16 bytes\n"), std::string::npos);
    // Without the input thread's own lines, which may land between the two.
    EXPECT_NE(CommandOutput(run).find("-------------------------------------------------\n" + sHashLine),
              std::string::npos)
        << run.sOut;
    if (c.sNotice.empty()) {
      EXPECT_EQ(run.sOut.find("InitializeHashSystem"), std::string::npos) << run.sOut;
    } else {
      EXPECT_EQ(Count(run.sOut, c.sNotice), 1) << run.sOut;
    }
  }
}

// Every kind of --hash value: a size that can be honoured sizes the table;
// anything else is refused with one line and the default table is kept.
TEST(StartUp, TheHashOptionRefusesWhatItCannotHonour) {
  const std::string sDefault = HashLineOf(RunEngine({}, "dump sizes\n"));
  ASSERT_NE(sDefault, "");
  const std::string UNRECOGNIZED = "Error (unrecognized size, give entries or bytes as in 64m or 1g): ";
  const std::string TOO_LARGE = "Error (size too large, at most ";
  // 4 GiB fits on a machine with that much memory and is refused elsewhere.
  const bool fFourGigabytes = PhysicalMemoryBytes() >= (4ull << 30);
  struct CASE {
    const char* szHash;
    std::string sRefusal;  // the start of the line, "" when the size is taken
    std::string sSizeLine;  // the table's size, "" for the default
  } cases[] = {
      {"16m", "", "16777216 bytes (~16 Mb)"},
      {"16MB", "", "16777216 bytes (~16 Mb)"},
      {"2048k", "", "2097152 bytes (~2 Mb)"},
      {"4g", fFourGigabytes ? "" : TOO_LARGE, fFourGigabytes ? "4294967296 bytes (~4096 Mb)" : ""},
      {"0", "", "0 bytes (~0 Mb)"},
      {"16x", UNRECOGNIZED + "\"16x\"; the hash table stays at ", ""},
      {"abc", UNRECOGNIZED + "\"abc\"; the hash table stays at ", ""},
      {"-1", UNRECOGNIZED + "\"-1\"; the hash table stays at ", ""},
      {"", UNRECOGNIZED + "\"\"; the hash table stays at ", ""},
      {"99999g", TOO_LARGE, ""},
      {"99999999999999999999999", TOO_LARGE, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szHash);
    if (UNDER_THREAD_SANITIZER && std::string(c.szHash) == "4g") continue;
    const ENGINE_RUN run = RunEngine({"--hash", c.szHash}, "dump sizes\n");
    ASSERT_TRUE(EndedWith(run, 0));
    const std::string sSize = HashLineOf(run);
    if (c.sSizeLine.empty()) {
      EXPECT_EQ(sSize, sDefault);
    } else {
      EXPECT_EQ(sSize, "Current main hash table size . . . . . . " + c.sSizeLine);
    }
    if (std::string(c.szHash) == "4g" && fFourGigabytes) {
      EXPECT_NE(run.sOut.find("    Hash sizes: 4096 Mb (main)"), std::string::npos) << run.sOut;
    }
    EXPECT_EQ(Count(run.sOut, "Error ("), c.sRefusal.empty() ? 0 : 1) << run.sOut;
    if (!c.sRefusal.empty()) {
      EXPECT_NE(run.sOut.find(c.sRefusal), std::string::npos) << run.sOut;
    }
  }
}

TEST(StartUp, LogfileReceivesTheOutput) {
  TEMP_DIR dir;
  ENGINE_OPTIONS options;
  options.args = {"--logfile", "run.log"};
  options.sInput = "help sd\n";
  options.sWorkDir = dir.path();
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  ASSERT_EQ(dir.Files(), std::vector<std::string>{"run.log"});
  std::ifstream in(dir.path() + "/run.log");
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find(BANNER_FIRST), std::string::npos);
  EXPECT_NE(log.str().find("sd           : Set engine maximum search depth\n"), std::string::npos);
  EXPECT_NE(log.str().find("MAIN THREAD: thread terminating.\n"), std::string::npos);
  EXPECT_EQ(log.str().find("Setting up, please wait"), std::string::npos)
      << "the log opens once the command line is read";
}

// A log file that takes nothing: the first failed write is reported once,
// logging stops, and the engine plays on.
TEST(StartUp, ALogfileThatCannotBeWrittenIsReportedOnce) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const ENGINE_RUN run = RunEngine({"--logfile", "/dev/full"}, "help sd\nperft 2\n");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(Count(run.sErr, "Error (can't write to the logfile, logging stopped): \"/dev/full\": "), 1) << run.sErr;
  EXPECT_NE(run.sOut.find("sd           : Set engine maximum search depth\n"), std::string::npos);
  EXPECT_NE(run.sOut.find("400"), std::string::npos) << "perft 2 is served";
}

TEST(Batch, WithoutACommandIsAPanic) {
  const ENGINE_RUN run = RunEngine({"--batch"}, "help sd\n");
  ASSERT_TRUE(EndedWith(run, 255));
  EXPECT_EQ(run.sErr.rfind("Brenvik PANIC 0x8 (0000000000000000, ", 0), 0u) << run.sErr;
  EXPECT_NE(run.sErr.find(")\nLocation: input at line 254\n\n"), std::string::npos) << run.sErr;
  EXPECT_NE(run.sErr.find("\n----------------------------------------------------------------\n"),
            std::string::npos);
  EXPECT_EQ(Count(run.sOut, BANNER_FIRST), 2) << "the start-up banner and the panic report's";
  EXPECT_EQ(run.sOut.find("sd    "), std::string::npos) << "standard input is not read";
}

TEST(Batch, ExhaustedInputExitsWithMinusOne) {
  const ENGINE_RUN run = RunEngine({"--batch", "--command", "help sd;help st"}, "help go\n");
  ASSERT_TRUE(EndedWith(run, 255));
  EXPECT_EQ(CommandOutput(run),
            "INPUT SYSTEM INIT: Pushing \"help sd;help st\r\n\"\n"
            "sd           : Set engine maximum search depth\n"
            "st           : Set the engine search time\n"
            "Exhausted input in batch mode, exiting...\n");
  EXPECT_EQ(run.sOut.find("MAIN THREAD"), std::string::npos) << "no cleanup after exhausted input";
}

TEST(Batch, QuitEndsNormally) {
  const ENGINE_RUN run = RunEngine({"--batch", "--command", "quit"}, "");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(CommandOutput(run), "INPUT SYSTEM INIT: Pushing \"quit\r\n\"\n");
  EXPECT_NE(run.sOut.find("MAIN THREAD: thread terminating.\n"), std::string::npos);
}

// 254 characters make a command; a longer one is refused, not cut (its cut
// text would be another command), and only standard input is served.
TEST(Batch, CommandOf254CharactersRunsALongerOneIsRefused) {
  const std::string sFits = "help " + std::string(249, 'z');
  const ENGINE_RUN run = RunEngine({"--batch", "--command", sFits}, "");
  ASSERT_TRUE(EndedWith(run, 255));
  EXPECT_NE(run.sOut.find("Pushing \"" + sFits + "\r\n\"\n"), std::string::npos);
  const ENGINE_RUN refused = RunEngine({"--command", sFits + "z"}, "help sd\n");
  ASSERT_TRUE(EndedWith(refused, 0));
  EXPECT_NE(refused.sOut.find("Error (command too long, at most 254 characters): --command \"help zzz"),
            std::string::npos)
      << refused.sOut;
  EXPECT_EQ(refused.sOut.find("Pushing"), std::string::npos) << refused.sOut;
  EXPECT_EQ(CommandOutput(refused), "sd           : Set engine maximum search depth\n");
}

}  // namespace
