// Tablebases at start-up, on the real binary: the default place, a path
// given with --egtbpath, a missing one, none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_process.h"

namespace {

const std::string DEBIAN_TABLES = "/usr/share/gaviotatb/gtb4";
const std::string FOUND = "Found 3-men endgame tablebases.\n\n";
// Said in a build without the library when a path is given.
const std::string NO_LIBRARY =
    BRENVIK_HAVE_GAVIOTA ? "" : "TbInitialize: built without the Gaviota library, no tablebases are read.\n";

bool TablesInstalled() { return BRENVIK_HAVE_GAVIOTA && std::filesystem::is_directory(DEBIAN_TABLES); }

// What start-up printed between its first line and the new game's board.
std::string StartUpLines(const ENGINE_RUN& run) {
  const std::string sFirst = "Setting up, please wait...\n";
  const size_t uFen = run.sOut.find("FEN: ");
  if (run.sOut.rfind(sFirst, 0) != 0 || uFen == std::string::npos) return "(no start-up) " + run.sOut;
  return run.sOut.substr(sFirst.size(), uFen - sFirst.size());
}

TEST(Tablebases, TheDefaultPlaceIsReadWithoutAnOption) {
  if (!TablesInstalled()) GTEST_SKIP() << "no Gaviota library or no tables in " << DEBIAN_TABLES;
  const ENGINE_RUN run = RunEngine({}, "");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(StartUpLines(run),
            "TbInitialize: 5 tables of 3 men, 0 of 4 and 0 of 5, compressed with scheme 4.\n" + FOUND);
}

TEST(Tablebases, ThePathOptionNamesTheDirectories) {
  if (!TablesInstalled()) GTEST_SKIP() << "no Gaviota library or no tables in " << DEBIAN_TABLES;
  const ENGINE_RUN run = RunEngine({"--egtbpath", "/no/such/dir;" + DEBIAN_TABLES}, "");
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_EQ(StartUpLines(run), "InitializeTablebases: no directory \"/no/such/dir\".\n"
                               "TbInitialize: 5 tables of 3 men, 0 of 4 and 0 of 5, compressed with scheme 4.\n" +
                                   FOUND);
}

// A wrong path is said and the engine plays on without tables.
TEST(Tablebases, AWrongPathIsReportedAndTheEngineGoesOn) {
  TEMP_DIR empty;
  const ENGINE_RUN missing = RunEngine({"--egtbpath", "/no/such/dir"}, "perft 2\n");
  ASSERT_TRUE(EndedWith(missing, 0));
  EXPECT_EQ(StartUpLines(missing), "InitializeTablebases: no directory \"/no/such/dir\".\n" + NO_LIBRARY +
                                       "InitializeTablebases: playing without endgame tablebases.\n");
  EXPECT_NE(missing.sOut.find("400"), std::string::npos) << "perft 2 from the start is served";

  const ENGINE_RUN noTables = RunEngine({"--egtbpath", empty.path()}, "");
  ASSERT_TRUE(EndedWith(noTables, 0));
  EXPECT_EQ(StartUpLines(noTables), NO_LIBRARY + "InitializeTablebases: no endgame tablebases in \"" +
                                        empty.path() + "\"; playing without them.\n");
}

// No path, given as "-" or as an empty text: no tables, and the engine says
// so.  A path too long for its field is refused, not cut (the cut path
// would name other directories), and the default place stays.
TEST(Tablebases, NoPathNoTablesAndAnOverlongPathIsRefused) {
  for (const char* szPath : {"-", ""}) {
    const ENGINE_RUN run = RunEngine({"--egtbpath", szPath}, "");
    ASSERT_TRUE(EndedWith(run, 0));
    EXPECT_EQ(StartUpLines(run), "InitializeTablebases: no tablebase path; endgame tablebases are off.\n")
        << '"' << szPath << '"';
  }
  const std::string sLong = "/no/such/dir;" + std::string(300, 'd');
  const ENGINE_RUN run = RunEngine({"--egtbpath", sLong}, "");
  ASSERT_TRUE(EndedWith(run, 0));
  const std::string sLines = StartUpLines(run);
  EXPECT_EQ(sLines.rfind("Error (name too long, at most 255 characters): --egtbpath \"/no/such/dir;ddd", 0), 0u)
      << sLines;
  EXPECT_NE(sLines.find("...\"; keeping \"" + DEBIAN_TABLES + "\"\n"), std::string::npos) << sLines;
  EXPECT_EQ(sLines.find("no directory"), std::string::npos) << "no part of the long path is looked at: " << sLines;
}

}  // namespace
