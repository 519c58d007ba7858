#include "frame/cmdline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/trace.h"
#include "support/trace_capture.h"

namespace {

// Runs ParseCommandLine over "brenvik" followed by the given words.
void Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "brenvik");
  std::vector<char*> argv;
  for (std::string& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  ASSERT_EQ(ParseCommandLine(static_cast<int>(words.size()), argv.data()), TRUE);
}

TEST(Options, DefaultsWithoutArguments) {
  TRACE_CAPTURE capture;
  Parse({});
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, 600000u);
  EXPECT_EQ(g_Options.OpponentTimeRemainingMs, 600000u);
  EXPECT_EQ(g_Options.SearchDepthLimit, 63u);
  EXPECT_EQ(g_Options.u64NodeLimit, 0u);
  EXPECT_EQ(g_Options.ThinkOnOpponentsTime, TRUE);
  EXPECT_EQ(g_Options.PonderingNow, FALSE);
  EXPECT_EQ(g_Options.ThinkingNow, FALSE);
  EXPECT_EQ(g_Options.MoveToPonder.uMove, 0u);
  EXPECT_EQ(g_Options.PostLines, TRUE);
  EXPECT_EQ(g_Options.SearchTimeLimitMs, 0u);
  EXPECT_EQ(g_Options.MovesPerTimePeriod, 0u);
  EXPECT_EQ(g_Options.AnnounceOpening, TRUE);
  EXPECT_STREQ(g_Options.LogfileName, "brenvik.log");
  EXPECT_STREQ(g_Options.EGTBPath, "/usr/share/gaviotatb/gtb4") << "where Debian's gaviotatb installs its tables";
  EXPECT_STREQ(g_Options.BookFileName, "book.bin");
  EXPECT_EQ(g_Options.uNumThreads, 1u);
  EXPECT_EQ(g_Options.uNumHashEntries, DEFAULT_HASH_ENTRIES);
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  EXPECT_EQ(g_Options.VerbosePosting, TRUE);
  EXPECT_EQ(g_Options.Xboard, FALSE);
  EXPECT_EQ(g_Options.StatusLine, TRUE);
  EXPECT_EQ(g_Options.FastScript, FALSE);
  EXPECT_EQ(g_Options.ResignThreshold, 0);
  EXPECT_EQ(g_Options.eClock, CLOCK_NONE);
  EXPECT_EQ(g_Options.eGameMode, FORCE_MODE);
  EXPECT_STREQ(szInitialCommand, "");
  EXPECT_FALSE(IsLogStreamOpen()) << "a plain start must not open a log file";
  EXPECT_EQ(capture.Out(), "");
}

TEST(Options, DefaultsReplaceEarlierSettings) {
  g_Options.uNumThreads = 7;
  g_Options.BatchMode = TRUE;
  g_Options.LastEval = 55;
  Parse({});
  EXPECT_EQ(g_Options.uNumThreads, 1u);
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  EXPECT_EQ(g_Options.LastEval, 0);
}

TEST(Options, HashSizes) {
  struct Case {
    const char* szArgument;
    FLAG fResult;
    ULONG uEntries;
    const char* szMessage;  // the line printed, "" for none
  };
  const Case cases[] = {
      {"16m", TRUE, 1048576, ""},
      {"16M", TRUE, 1048576, ""},
      {"24m", TRUE, 1048576, ""},  // 1,572,864 rounded down to a power of two
      {"1g", TRUE, 67108864, ""},
      {"3G", TRUE, 134217728, ""},  // 201,326,592 rounded down
      {"64k", TRUE, 4096, ""},
      {"16mb", TRUE, 1048576, ""},  // only the first letter after the number scales
      {"16", TRUE, 16, ""},
      {"100", TRUE, 64, ""},
      {"0", TRUE, 0, ""},
      {"none", TRUE, 0, ""},
      {"NoNe", TRUE, 0, ""},
      {"no", TRUE, 0, ""},
      {"NO", TRUE, 0, ""},
      {"16x", TRUE, 1, "Error (unrecognized size): \"16x\"\n"},
      {"4g", TRUE, 0, "Error (size too large): \"4g\"\n"},
      {"5g", TRUE, 0, "Error (size too large): \"5g\"\n"},  // wraps to a larger value
      {"4096m", TRUE, 256, "Error (size too large): \"4096m\"\n"},
      {"4095m", TRUE, 134217728, ""},
      {"abc", FALSE, 77, "Error (unrecognized size): \"abc\"\n"},
      {"", FALSE, 77, "Error (unrecognized size): \"\"\n"},
      {"-5", FALSE, 77, "Error (unrecognized size): \"-5\"\n"},
      {"99999999999", FALSE, 77, "Error (size too large): \"99999999999\"\n"},
      {"%s%n", FALSE, 77, "Error (unrecognized size): \"%s%n\"\n"},
  };
  for (const Case& c : cases) {
    TRACE_CAPTURE capture;
    ULONG uEntries = 77;
    EXPECT_EQ(ParseHashSize(c.szArgument, &uEntries), c.fResult) << c.szArgument;
    EXPECT_EQ(uEntries, c.uEntries) << c.szArgument;
    EXPECT_EQ(capture.Out(), c.szMessage) << c.szArgument;
  }
}

TEST(Options, HashOptionKeepsTheDefaultOnBadText) {
  TRACE_CAPTURE capture;
  Parse({"--hash", "lots"});
  EXPECT_EQ(g_Options.uNumHashEntries, DEFAULT_HASH_ENTRIES);
  Parse({"--HASH", "24m"});
  EXPECT_EQ(g_Options.uNumHashEntries, 1048576u);
}

TEST(Options, CpuCounts) {
  const std::pair<const char*, ULONG> cases[] = {
      {"0", 2},  {"-3", 2}, {"65", 2},  {"64", 64}, {"1", 1},          {"4", 4},
      {"8x", 8}, {"abc", 2}, {"", 2},   {" 3", 3},  {"99999999999", 2}, {"+5", 5},
  };
  for (const auto& [szArgument, uExpected] : cases) {
    EXPECT_EQ(ParseCpuCount(szArgument), uExpected) << '"' << szArgument << '"';
  }
  Parse({"--cpus", "64"});
  EXPECT_EQ(g_Options.uNumThreads, 64u);
  Parse({"--Cpus", "-3"});
  EXPECT_EQ(g_Options.uNumThreads, 2u);
}

TEST(Options, BookAndTablebasePaths) {
  Parse({"--book", "-", "--egtbpath", "-"});
  EXPECT_STREQ(g_Options.BookFileName, "");
  EXPECT_STREQ(g_Options.EGTBPath, "");
  Parse({"--book", "my.bin", "--egtbpath", "/tb/a;/tb/b"});
  EXPECT_STREQ(g_Options.BookFileName, "my.bin");
  EXPECT_STREQ(g_Options.EGTBPath, "/tb/a;/tb/b");
  // An over-long name is cut to fit its field.
  Parse({"--book", std::string(400, 'b')});
  EXPECT_EQ(std::string(g_Options.BookFileName), std::string(SMALL_STRING_LEN_PLUS_NULL - 1, 'b'));
}

TEST(Options, BatchAndInitialCommand) {
  Parse({"--batch", "--command", "new; go"});
  EXPECT_EQ(g_Options.BatchMode, TRUE);
  EXPECT_STREQ(szInitialCommand, "new; go\r\n");
  Parse({"--command", std::string(300, 'c')});
  EXPECT_EQ(std::string(szInitialCommand), std::string(INITIAL_COMMAND_CHARS, 'c') + "\r\n");
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  szInitialCommand[0] = '\0';
}

TEST(Options, ArgumentIsTakenWhateverItIs) {
  TRACE_CAPTURE capture;
  Parse({"--book", "--batch"});
  EXPECT_STREQ(g_Options.BookFileName, "--batch");
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  EXPECT_EQ(capture.Out(), "");
}

TEST(Options, UnknownWordsAreReportedAndParsingGoesOn) {
  TRACE_CAPTURE capture;
  Parse({"--cpu", "3", "--cpus", "3"});
  EXPECT_EQ(capture.Out(),
            "Error (unknown argument): \"--cpu\"; try --help\n"
            "Error (unknown argument): \"3\"; try --help\n");
  EXPECT_EQ(g_Options.uNumThreads, 3u);
}

TEST(Options, MissingArgumentAtTheEnd) {
  const char* rgszOptions[] = {"--cpus", "--command", "--hash", "--egtbpath",
                               "--book", "--dnafile", "--logfile"};
  for (const char* szOption : rgszOptions) {
    TRACE_CAPTURE capture;
    Parse({"--batch", szOption});
    EXPECT_EQ(capture.Out(), std::string("Error (missing argument): \"") + szOption +
                                 "\"; try --help\n");
    EXPECT_EQ(g_Options.BatchMode, TRUE) << "the options before it still count";
    EXPECT_FALSE(IsLogStreamOpen());
  }
  szInitialCommand[0] = '\0';
}

// Runs in a fresh temporary folder so that any file written shows.
class LogfileOption : public ::testing::Test {
 protected:
  void SetUp() override {
    char szTemplate[] = "/tmp/brenvik-options-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_sDir = szTemplate;
  }
  void TearDown() override {
    CloseLogStream();
    std::string sCommand = "rm -rf '" + m_sDir + "'";
    EXPECT_EQ(system(sCommand.c_str()), 0);
  }
  std::string m_sDir;
};

TEST_F(LogfileOption, OpensTheNamedFileForAppending) {
  const std::string sLog = m_sDir + "/run.log";
  {
    std::ofstream(sLog) << "earlier run\n";
  }
  TRACE_CAPTURE capture;
  Parse({"--logfile", sLog});
  EXPECT_STREQ(g_Options.LogfileName, sLog.c_str());
  ASSERT_TRUE(IsLogStreamOpen());
  Trace("to both %d\n", 1);
  TraceToLog("to the log only\n");
  CloseLogStream();
  std::ifstream in(sLog);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "earlier run\nto both 1\nto the log only\n");
  EXPECT_EQ(capture.Out(), "to both 1\n");
}

TEST_F(LogfileOption, DashMeansNoLog) {
  Parse({"--logfile", m_sDir + "/a.log", "--logfile", "-"});
  EXPECT_FALSE(IsLogStreamOpen());
  EXPECT_STREQ(g_Options.LogfileName, "");
  EXPECT_NE(access((m_sDir + "/a.log").c_str(), F_OK), 0) << "no file may be created";
}

TEST_F(LogfileOption, UnopenableFileIsReported) {
  TRACE_CAPTURE capture;
  const std::string sLog = m_sDir + "/missing/dir/x.log";
  Parse({"--logfile", sLog});
  EXPECT_FALSE(IsLogStreamOpen());
  EXPECT_EQ(capture.Out(), "Error (can't open logfile): \"" + sLog + "\"\n");
}

}  // namespace
