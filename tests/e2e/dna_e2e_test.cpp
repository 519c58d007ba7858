// The evaluation's parameters as a DNA file, on the real binary: the
// start-up option, the commands, and the log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine_process.h"

namespace {

std::string ReadFile(const std::string& sPath) {
  std::ifstream file(sPath, std::ios::binary);
  std::stringstream ss;
  ss << file.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& sPath, const std::string& sText) { std::ofstream(sPath, std::ios::binary) << sText; }

// The defaults' text, as the engine writes it.
std::string DefaultText(const TEMP_DIR& dir) {
  ENGINE_OPTIONS options;
  options.sWorkDir = dir.path();
  options.sInput = "evaldna write defaults.dna\n";
  const ENGINE_RUN run = RunEngine(options);
  EXPECT_TRUE(EndedWith(run, 0));
  EXPECT_NE(run.sOut.find("DNA file written.\n"), std::string::npos) << run.sOut;
  return ReadFile(dir.path() + "/defaults.dna");
}

TEST(Dna, DumpPrintsTheDefaultsOneLinePerTable) {
  const std::string sOut = Served("evaldna dump\ndump EVALDNA\n");
  const std::string sPrefix = "EvalDNA: -1,90,81,73,67,62,57,52,50,";
  ASSERT_EQ(sOut.find(sPrefix), 0u) << sOut;
  const size_t uSecond = sOut.find("\nEvalDNA: ");
  ASSERT_NE(uSecond, std::string::npos);
  const std::string sFirst = sOut.substr(0, uSecond + 1);
  EXPECT_EQ(sOut.substr(uSecond + 1), sFirst) << "dump evaldna prints the same";
  size_t uLines = 0;
  for (char c : sFirst) uLines += (c == '\n');
  EXPECT_EQ(uLines, 67u) << "66 tables and the empty line after the text";
  EXPECT_EQ(sFirst.size(), 9 + 4841 + 1u);
}

TEST(Dna, TheDnafileOptionLoadsTheValues) {
  TEMP_DIR dir;
  std::string sText = DefaultText(dir);
  const size_t uLost = sText.find("\n-23\n12\n");
  ASSERT_NE(uLost, std::string::npos) << sText;
  sText.replace(uLost + 1, 4, "-5  # fewer for a lost right\n");
  WriteFile(dir.path() + "/mine.dna", "# mine\n" + sText);
  ENGINE_OPTIONS options;
  options.sWorkDir = dir.path();
  options.args = {"--dnafile", "mine.dna", "--logfile", "run.log"};
  options.sInput = "evaldna dump\n";
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  // The last tables: the king danger, the lost castling right (changed),
  // the tempo, the mobility weights, the danger beyond the table and the
  // two material-mix tables, the passers' stop squares; then the king's
  // shelter and zone counts.
  const std::string sTail = ",-680,-710\n-5\n12\n12,12,12,12\n-30\n"
                            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
                            "2,1,0\n0,4,3,1,0,0,0,0\n4,2,1,0,0,0,0,0,0\n"
                            "0,0,2,2,1,1,3,3,1,1,3,3,2,2,4,4,2,2,3,3,2,2,4,4,2,2,4,4,3,4,5,5\n";
  EXPECT_NE(sOut.find(sTail + "\n"), std::string::npos) << sOut;
  // The banner logs the values in use.
  const std::string sLog = ReadFile(dir.path() + "/run.log");
  EXPECT_NE(sLog.find("    Logging Eval DNA.\n-1,90,81,"), std::string::npos) << sLog;
  EXPECT_NE(sLog.find(sTail + "    IID R-factor: 2 ply\n"), std::string::npos) << sLog;
}

// A file that cannot be read, or holds a bad text, ends start-up with the
// panic report naming the file.
TEST(Dna, ABadDnafileIsAPanic) {
  TEMP_DIR dir;
  WriteFile(dir.path() + "/short.dna", "1,2,3\n");
  struct CASE {
    const char* szFile;
    const char* szReason;
  } cases[] = {
      {"missing.dna", "Failed to open file \"missing.dna\"\n"},
      {"short.dna", "Bad dna file \"short.dna\": the text ends after 3 of 1996 values"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFile);
    ENGINE_OPTIONS options;
    options.sWorkDir = dir.path();
    options.args = {"--dnafile", c.szFile};
    const ENGINE_RUN run = RunEngine(options);
    EXPECT_TRUE(EndedWith(run, 255));
    EXPECT_NE(run.sOut.find(c.szReason), std::string::npos) << run.sOut;
    EXPECT_NE(run.sErr.find("Brenvik PANIC 0xb ("), std::string::npos) << run.sErr;
    EXPECT_NE(run.sErr.find("Location: main at line 370\n"), std::string::npos) << run.sErr;
    EXPECT_NE(run.sErr.find(std::string("\n") + c.szFile + "\n"), std::string::npos) << run.sErr;
    EXPECT_EQ(run.sOut.find("_white(move 1)_"), std::string::npos) << "no command is read";
  }
}

TEST(Dna, WriteNeverReplacesAFileAndReadRefusesABadOne) {
  TEMP_DIR dir;
  const std::string sDefaults = DefaultText(dir);
  WriteFile(dir.path() + "/bad.dna", sDefaults.substr(0, sDefaults.size() / 2));
  ENGINE_OPTIONS options;
  options.sWorkDir = dir.path();
  options.sInput = "evaldna write defaults.dna\nevaldna read bad.dna\nevaldna dump\n";
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sOut = CommandOutput(run);
  EXPECT_NE(sOut.find("Error writing dna file.\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("Error reading dna file.\n"), std::string::npos) << sOut;
  EXPECT_NE(sOut.find("EvalDNA: " + sDefaults + "\n"), std::string::npos) << "nothing changed";
  EXPECT_EQ(ReadFile(dir.path() + "/defaults.dna"), sDefaults);
}

}  // namespace
