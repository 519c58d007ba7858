/*
 * These tests pass made-up command lines to ParseCommandLine and read the outcome from the
 * process-wide g_Options and szInitialCommand and from the captured trace output. Each call starts
 * again from the defaults, so settings do not carry over from one Parse to the next. A bad value
 * is refused with a one-line error, the setting keeps what it had, and the words after it are
 * still read. Hash sizes and cpu counts are also tested through their own readers. The log file
 * tests run in a temporary folder, because there the files on disk are part of the result.
 */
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
  // The program name takes slot 0, so the given words start at argv[1]. It goes in before the
  // pointers are collected, since the insertion moves the strings and would leave earlier pointers
  // dangling.
  words.insert(words.begin(), "brenvik");
  std::vector<char*> argv;
  for (std::string& s : words) argv.push_back(s.data());
  // As in main, a null pointer follows the last word. The count passed below comes from words and
  // so leaves it out.
  argv.push_back(nullptr);
  // A failed ASSERT returns from Parse only; the calling test goes on with its own checks.
  ASSERT_EQ(ParseCommandLine(static_cast<int>(words.size()), argv.data()), TRUE);
}

TEST(Options, DefaultsWithoutArguments) {
  // The capture must exist before Parse runs, or text printed while parsing would escape the
  // empty-output check at the end.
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
  // The three values differ from the defaults, so a field that Parse left alone would show.
  g_Options.uNumThreads = 7;
  g_Options.BatchMode = TRUE;
  g_Options.LastEval = 55;
  Parse({});
  EXPECT_EQ(g_Options.uNumThreads, 1u);
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  EXPECT_EQ(g_Options.LastEval, 0);
}

// Every form of a size, read against a machine of 8 GiB.
TEST(Options, HashSizes) {
  // At 16 bytes an entry this is room for 536,870,912 entries, the figure on which the 8g row and
  // the first refused bare number turn.
  constexpr UINT64 MAX_BYTES = UINT64{8} << 30;
  struct Case {
    const char* szArgument;
    HASH_SIZE_READING eReading;
    ULONG uEntries;  // after reading; 77 when unchanged
  };
  // A number with a unit counts bytes and a bare number counts entries. 16m is 16,777,216 bytes,
  // and divided by 16 that is 1,048,576 entries, while 16 is just 16 entries. Either way the
  // result is rounded down to a power of two, so 100 becomes 64. The 17179869184k row is 2^44
  // bytes or 2^40 entries, which would turn into 0 if it were cut to 32 bits before the comparison
  // with the limit.
  const Case cases[] = {
      {"16m", HASH_SIZE_READ, 1048576},
      {"16M", HASH_SIZE_READ, 1048576},
      {"16mb", HASH_SIZE_READ, 1048576},
      {"16MB", HASH_SIZE_READ, 1048576},
      {"24m", HASH_SIZE_READ, 1048576},  // 1,572,864 rounded down to a power of two
      {"1g", HASH_SIZE_READ, 67108864},
      {"3G", HASH_SIZE_READ, 134217728},  // 201,326,592 rounded down
      {"4g", HASH_SIZE_READ, 268435456},
      {"4096m", HASH_SIZE_READ, 268435456},
      {"8g", HASH_SIZE_READ, 536870912},  // all of the machine
      {"64k", HASH_SIZE_READ, 4096},
      {"64kb", HASH_SIZE_READ, 4096},
      {"0k", HASH_SIZE_READ, 0},
      {"16", HASH_SIZE_READ, 16},
      {"100", HASH_SIZE_READ, 64},
      {"0", HASH_SIZE_READ, 0},
      {"none", HASH_SIZE_READ, 0},
      {"NoNe", HASH_SIZE_READ, 0},
      {"no", HASH_SIZE_READ, 0},
      {"NO", HASH_SIZE_READ, 0},
      {"16x", HASH_SIZE_UNRECOGNIZED, 77},
      {"16mx", HASH_SIZE_UNRECOGNIZED, 77},
      {"16mbb", HASH_SIZE_UNRECOGNIZED, 77},
      {"16 m", HASH_SIZE_UNRECOGNIZED, 77},
      {" 16m", HASH_SIZE_UNRECOGNIZED, 77},
      {"1.5g", HASH_SIZE_UNRECOGNIZED, 77},
      {"abc", HASH_SIZE_UNRECOGNIZED, 77},
      {"", HASH_SIZE_UNRECOGNIZED, 77},
      {"-5", HASH_SIZE_UNRECOGNIZED, 77},
      {"+5", HASH_SIZE_UNRECOGNIZED, 77},
      {"m", HASH_SIZE_UNRECOGNIZED, 77},
      {"nonee", HASH_SIZE_UNRECOGNIZED, 77},
      {"%s%n", HASH_SIZE_UNRECOGNIZED, 77},
      {"9g", HASH_SIZE_TOO_LARGE, 77},  // more than the machine has
      {"99999g", HASH_SIZE_TOO_LARGE, 77},
      {"17179869184k", HASH_SIZE_TOO_LARGE, 77},
      {"99999999999999999999999m", HASH_SIZE_TOO_LARGE, 77},  // beyond 64 bits
      {"536870913", HASH_SIZE_TOO_LARGE, 77},                 // entries: one more than 8 GiB
      {"99999999999", HASH_SIZE_TOO_LARGE, 77},
  };
  for (const Case& c : cases) {
    // 77 is not a power of two, so no accepted size can produce it, and a refused reading that
    // still wrote a result would be noticed.
    ULONG uEntries = 77;
    EXPECT_EQ(ReadHashSize(c.szArgument, MAX_BYTES, &uEntries), c.eReading) << c.szArgument;
    EXPECT_EQ(uEntries, c.uEntries) << c.szArgument;
  }
}

// The largest table: 2^31 entries, or the machine's memory when it is less.
TEST(Options, HashSizeLimit) {
  // 2^31 entries of 16 bytes are 2^35 bytes, or 32 GiB. That cap holds for unknown memory, given
  // as 0, and for a machine of 1 TiB; 8 GiB is below it and is returned as it is.
  EXPECT_EQ(MaxHashTableBytes(0), UINT64{32} << 30) << "memory not known";
  EXPECT_EQ(MaxHashTableBytes(UINT64{8} << 30), UINT64{8} << 30);
  EXPECT_EQ(MaxHashTableBytes(UINT64{1} << 40), UINT64{32} << 30);
  ULONG uEntries = 0;
  // 32g sits exactly on the limit and is accepted: 2^35 bytes divided by 16 gives 2^31, the
  // highest power of two that 32 unsigned bits hold.
  EXPECT_EQ(ReadHashSize("32g", MaxHashTableBytes(0), &uEntries), HASH_SIZE_READ);
  EXPECT_EQ(uEntries, 1u << 31);
  // The same limit given in entries, so both ways of writing a size end at the same table.
  EXPECT_EQ(ReadHashSize("2147483648", MaxHashTableBytes(0), &uEntries), HASH_SIZE_READ);
  EXPECT_EQ(uEntries, 1u << 31);
  EXPECT_EQ(ReadHashSize("33g", MaxHashTableBytes(0), &uEntries), HASH_SIZE_TOO_LARGE);
}

TEST(Options, HashSizeTexts) {
  // The argument is a count of entries, and the text gives their bytes: 16 entries of 16 bytes are
  // 256 bytes, 65536 entries are 1 MB. MB is the largest unit, even for the 32 GiB table.
  EXPECT_EQ(HashSizeText(0), "no table");
  EXPECT_EQ(HashSizeText(16), "256 bytes");
  EXPECT_EQ(HashSizeText(4096), "64 KB");
  EXPECT_EQ(HashSizeText(65536), "1 MB");
  EXPECT_EQ(HashSizeText(1u << 31), "32768 MB");
}

// A refused size prints one line with the reason and the size that stays,
// and the setting keeps its value: the default, or an earlier option's.
TEST(Options, HashOptionKeepsItsValueOnABadSize) {
  Parse({});
  const ULONG uDefault = g_Options.uNumHashEntries;
  // Built from the default in force, so the expected text follows if that default changes.
  const std::string sStays = "; the hash table stays at " + HashSizeText(uDefault) + "\n";
  // The two rows for sizes that are too large hold only the start of the message, because the
  // maximum printed after it depends on the memory of the machine. 4096g is 4 TiB, above the 32
  // GiB cap, so it is refused on machines of every size.
  const std::pair<const char*, std::string> cases[] = {
      {"16x", "Error (unrecognized size, give entries or bytes as in 64m or 1g): \"16x\"" + sStays},
      {"lots", "Error (unrecognized size, give entries or bytes as in 64m or 1g): \"lots\"" + sStays},
      {"%s%n", "Error (unrecognized size, give entries or bytes as in 64m or 1g): \"%s%n\"" + sStays},
      {"99999g", "Error (size too large, at most "},
      {"4096g", "Error (size too large, at most "},
  };
  for (const auto& [szArgument, sMessage] : cases) {
    TRACE_CAPTURE capture;
    Parse({"--hash", szArgument});
    EXPECT_EQ(g_Options.uNumHashEntries, uDefault) << szArgument;
    // With start position 0, rfind can match only at the very beginning, which makes this a
    // starts-with check.
    EXPECT_EQ(capture.Out().rfind(sMessage, 0), 0u) << capture.Out();
    // The first line feed is also the last character, so exactly one line was printed.
    EXPECT_EQ(capture.Out().find('\n'), capture.Out().size() - 1) << "one line: " << capture.Out();
  }
  TRACE_CAPTURE capture;
  // Option names match in either case. 24m is rounded down to 1,048,576 entries, which at 16 bytes
  // each is the 16 MB that the refusal of 24x names.
  Parse({"--HASH", "24m", "--hash", "24x"});
  EXPECT_EQ(g_Options.uNumHashEntries, 1048576u) << "the earlier good size stays";
  EXPECT_NE(capture.Out().find("; the hash table stays at 16 MB\n"), std::string::npos) << capture.Out();
}

// --cpus takes a whole number from 1 to 64 and nothing else; anything else
// is refused and the count stays.
TEST(Options, CpuCounts) {
  // "08" is read as decimal; a reader that took the leading zero for octal would stop at the 8.
  const std::pair<const char*, ULONG> good[] = {{"1", 1}, {"4", 4}, {"64", 64}, {"08", 8}};
  for (const auto& [szArgument, uExpected] : good) {
    TRACE_CAPTURE capture;
    ULONG uThreads = 77;
    EXPECT_EQ(ParseCpuCount(szArgument, &uThreads), TRUE) << szArgument;
    EXPECT_EQ(uThreads, uExpected) << szArgument;
    EXPECT_EQ(capture.Out(), "");
  }
  // The list covers both neighbours of the range, signs, blanks on either side, trailing
  // characters, the empty word, and numbers too long for 32 and for 64 bits.
  for (const char* szArgument : {"0", "65", "-1", "-3", "abc", "4x", "", " 3", "3 ", "+5", "1.5", "99999999999",
                                 "99999999999999999999999"}) {
    TRACE_CAPTURE capture;
    // 7 is not the default, so the "using 7" in the message must come from the variable passed in.
    ULONG uThreads = 7;
    EXPECT_EQ(ParseCpuCount(szArgument, &uThreads), FALSE) << '"' << szArgument << '"';
    EXPECT_EQ(uThreads, 7u) << '"' << szArgument << '"';
    EXPECT_EQ(capture.Out(), "Error (number of cpus must be 1..64): \"" + std::string(szArgument) + "\"; using 7\n");
  }
  Parse({"--cpus", "64"});
  EXPECT_EQ(g_Options.uNumThreads, 64u);
  TRACE_CAPTURE capture;
  // The call before this one set 64, yet the count ends at 1: a refused value leaves what this
  // command line had so far, which is the default.
  Parse({"--Cpus", "-3"});
  EXPECT_EQ(g_Options.uNumThreads, 1u) << "the default stays";
  Parse({"--cpus", "3", "--cpus", "65"});
  EXPECT_EQ(g_Options.uNumThreads, 3u) << "the earlier good count stays";
}

TEST(Options, BookAndTablebasePaths) {
  // A lone dash stands for no file and leaves the field empty.
  Parse({"--book", "-", "--egtbpath", "-"});
  EXPECT_STREQ(g_Options.BookFileName, "");
  EXPECT_STREQ(g_Options.EGTBPath, "");
  Parse({"--book", "my.bin", "--egtbpath", "/tb/a;/tb/b"});
  EXPECT_STREQ(g_Options.BookFileName, "my.bin");
  EXPECT_STREQ(g_Options.EGTBPath, "/tb/a;/tb/b");
  // A name that does not fit its field is refused, not cut: a cut name
  // would name another file.
  for (const char* szOption : {"--book", "--egtbpath", "--logfile"}) {
    TRACE_CAPTURE capture;
    // The name is one character over the limit and stands between good options. Those before it
    // must keep their values, and --cpus after it shows that the long word was consumed as the
    // argument.
    Parse({"--book", "my.bin", "--egtbpath", "/tb", szOption, std::string(256, 'b'), "--cpus", "3"});
    EXPECT_STREQ(g_Options.BookFileName, "my.bin");
    EXPECT_STREQ(g_Options.EGTBPath, "/tb");
    EXPECT_STREQ(g_Options.LogfileName, "brenvik.log");
    EXPECT_EQ(g_Options.uNumThreads, 3u) << "parsing goes on";
    // Only the first 40 characters of the refused name are quoted. The comparison ends at the
    // opening quote after "keeping", since the value kept differs between the three options.
    EXPECT_EQ(capture.Out().rfind(std::string("Error (name too long, at most 255 characters): ") + szOption + " \"" +
                                      std::string(40, 'b') + "...\"; keeping \"",
                                  0),
              0u)
        << capture.Out();
    EXPECT_FALSE(IsLogStreamOpen());
  }
  // 255 characters fit.
  Parse({"--book", std::string(255, 'b')});
  EXPECT_EQ(std::string(g_Options.BookFileName), std::string(255, 'b'));
}

TEST(Options, BatchAndInitialCommand) {
  // The line ending is added by the parser, so the stored text looks like a typed line.
  Parse({"--batch", "--command", "new; go"});
  EXPECT_EQ(g_Options.BatchMode, TRUE);
  EXPECT_STREQ(szInitialCommand, "new; go\r\n");
  // INITIAL_COMMAND_CHARS counts the command alone; the carriage return and line feed come on top
  // of it.
  Parse({"--command", std::string(INITIAL_COMMAND_CHARS, 'c')});
  EXPECT_EQ(std::string(szInitialCommand), std::string(INITIAL_COMMAND_CHARS, 'c') + "\r\n");
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  // A longer one is refused, not cut: the cut text would be another command.
  TRACE_CAPTURE capture;
  Parse({"--command", "help sd", "--command", std::string(INITIAL_COMMAND_CHARS + 1, 'c')});
  EXPECT_STREQ(szInitialCommand, "help sd\r\n");
  EXPECT_EQ(capture.Out(), "Error (command too long, at most 254 characters): --command \"" + std::string(40, 'c') +
                               "...\"; ignored\n");
  // The buffer is shared by the whole process, and the test of the defaults expects it empty in
  // whatever order the tests run.
  szInitialCommand[0] = '\0';
}

TEST(Options, ArgumentIsTakenWhateverItIs) {
  TRACE_CAPTURE capture;
  // --book takes the next word without looking at it, so --batch becomes the file name and batch
  // mode stays off.
  Parse({"--book", "--batch"});
  EXPECT_STREQ(g_Options.BookFileName, "--batch");
  EXPECT_EQ(g_Options.BatchMode, FALSE);
  EXPECT_EQ(capture.Out(), "");
}

TEST(Options, UnknownWordsAreReportedAndParsingGoesOn) {
  TRACE_CAPTURE capture;
  // A shortened option name is not accepted. Since an unknown word takes no argument, the 3 after
  // --cpu is reported as a second unknown word.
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
    // The option under test is the last word, so there is nothing left for it to take; --batch in
    // front shows that the earlier words are not undone.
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
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char szTemplate[] = "/tmp/brenvik-options-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    m_sDir = szTemplate;
  }
  void TearDown() override {
    // The log stream outlives the test unless it is closed, and its file lies in the folder
    // removed next.
    CloseLogStream();
    std::string sCommand = "rm -rf '" + m_sDir + "'";
    EXPECT_EQ(system(sCommand.c_str()), 0);
  }
  std::string m_sDir;
};

TEST_F(LogfileOption, OpensTheNamedFileForAppending) {
  const std::string sLog = m_sDir + "/run.log";
  {
    // The unnamed stream is destroyed at the end of the statement, so the text is in the file
    // before the option opens it.
    std::ofstream(sLog) << "earlier run\n";
  }
  TRACE_CAPTURE capture;
  Parse({"--logfile", sLog});
  EXPECT_STREQ(g_Options.LogfileName, sLog.c_str());
  ASSERT_TRUE(IsLogStreamOpen());
  Trace("to both %d\n", 1);
  TraceToLog("to the log only\n");
  // Closing writes out what is still buffered; without it the read below could miss the last
  // lines.
  CloseLogStream();
  std::ifstream in(sLog);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "earlier run\nto both 1\nto the log only\n");
  EXPECT_EQ(capture.Out(), "to both 1\n");
}

TEST_F(LogfileOption, DashMeansNoLog) {
  // The last --logfile wins, and the file is opened only after all words are read, so the name
  // given first leaves no trace on disk.
  Parse({"--logfile", m_sDir + "/a.log", "--logfile", "-"});
  EXPECT_FALSE(IsLogStreamOpen());
  EXPECT_STREQ(g_Options.LogfileName, "");
  EXPECT_NE(access((m_sDir + "/a.log").c_str(), F_OK), 0) << "no file may be created";
}

TEST_F(LogfileOption, UnopenableFileIsReported) {
  TRACE_CAPTURE capture;
  // Opening a file does not create the folders above it, so this path fails. Parse still expects
  // TRUE: a log that cannot be opened does not end the start of the program.
  const std::string sLog = m_sDir + "/missing/dir/x.log";
  Parse({"--logfile", sLog});
  EXPECT_FALSE(IsLogStreamOpen());
  EXPECT_EQ(capture.Out(), "Error (can't open logfile): \"" + sLog + "\"\n");
}

}  // namespace
