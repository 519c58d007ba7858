// The engine options table: reading and applying values (and refusing bad
// ones without changing anything), the option lines of both protocols, and
// the routines behind memory, cores and egtpath, also through xboard's
// commands.
#include "frame/engine_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/options.h"
#include "book/book.h"
#include "context.h"
#include "search/hash.h"
#include "search/helpers.h"
#include "search/tablebase.h"
#include "support/dispatcher_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

// Tables are counted in entries as well as megabytes here: 65536 entries read back as 1 MB and
// 4194304 as 64 MB, which makes 16 bytes an entry.
constexpr UINT64 MB = 1ull << 20;

// Every test starts from a live hash table of 65536 entries, because applying an option acts at
// once on global state: the table, the helper threads and g_Options. Tests reach that state
// through the option table, through the routines behind it, or through ServeLines as xboard would.
// TearDown takes back what a test may leave behind.
class OptionTable : public DISPATCHER_TEST {
 protected:
  // The entry count has to be in g_Options before InitializeHashSystem runs, since the table is
  // built from it. The ASSERT ends the setup if there is no table to test with.
  void SetUp() override {
    DISPATCHER_TEST::SetUp();
    g_Options.uNumHashEntries = 65536;
    ASSERT_EQ(InitializeHashSystem(), TRUE);
  }
  void TearDown() override {
    // Order matters: the helpers go first, so that none is running when the table is released. The
    // null pair then takes out a test's own allocator, which may still be installed if an ASSERT
    // ended the test early, before CleanupHashSystem gives the table back.
    SetSearchThreadCount(1);
    SetHashTableAllocator(nullptr, nullptr);
    CleanupHashSystem();
    g_fTournamentMode = FALSE;
    DISPATCHER_TEST::TearDown();
  }
  // A name that is not in the table gives "?" instead of a null dereference, so a misspelt name
  // shows up as a failed comparison.
  static std::string Current(const char* szName) {
    const ENGINE_OPTION* p = FindEngineOption(szName);
    return p ? p->pRead() : "?";
  }
  // Drops the message; tests that check its text call ApplyEngineOption themselves.
  static OPTION_STATUS Apply(const char* szName, const char* szValue) {
    std::string sMessage;
    return ApplyEngineOption(szName, szValue, &sMessage);
  }
};

TEST_F(OptionTable, ValuesOfEachKindAreReadAndApplied) {
  EXPECT_EQ(Current("Hash"), "1");
  EXPECT_EQ(Apply("hash", "4"), OPTION_APPLIED) << "names without regard to case";
  EXPECT_EQ(g_uHashTableBytes, 4 * MB);
  EXPECT_EQ(Current("Hash"), "4");
  // The table takes powers of two only, so 3 MB is accepted and rounded down to 2 MB rather than
  // refused.
  EXPECT_EQ(Apply("Hash", "3"), OPTION_APPLIED) << "the largest power of two that fits";
  EXPECT_EQ(g_uHashTableBytes, 2 * MB);

  EXPECT_EQ(Apply("Ponder", "false"), OPTION_APPLIED);
  EXPECT_EQ(g_Options.ThinkOnOpponentsTime, FALSE);
  EXPECT_EQ(Apply("Ponder", "1"), OPTION_APPLIED);
  EXPECT_EQ(g_Options.ThinkOnOpponentsTime, TRUE);
  // The option and the field have opposite senses: OwnBook 0 sets NoBook to TRUE.
  EXPECT_EQ(Apply("OwnBook", "0"), OPTION_APPLIED);
  EXPECT_EQ(g_Options.NoBook, TRUE);
  EXPECT_EQ(Apply("TournamentMode", "TRUE"), OPTION_APPLIED);
  EXPECT_EQ(g_fTournamentMode, TRUE);
  EXPECT_EQ(Apply("ResignThreshold", "-500"), OPTION_APPLIED);
  EXPECT_EQ(g_Options.ResignThreshold, -500);
  EXPECT_EQ(Apply("BookFile", "my book.bin"), OPTION_APPLIED);
  EXPECT_STREQ(g_Options.BookFileName, "my book.bin");
  EXPECT_EQ(Apply("BookFile", ""), OPTION_APPLIED) << "an empty name: no book";
  EXPECT_STREQ(g_Options.BookFileName, "");
}

// Each case is applied to the same table in turn, so a value that slipped through would also
// disturb the cases after it.
TEST_F(OptionTable, BadValuesAreRefusedAndChangeNothing) {
  struct CASE {
    const char* szName;
    const char* szValue;
    OPTION_STATUS eStatus;
  };
  // One character more than the longest text an option takes.
  const std::string sLong(OPTION_TEXT_MAX_CHARS + 1, 'x');
  // Most numbers sit just past a bound: 32769 over 32768 MB, 65 over 64 threads, 1 over the resign
  // limit of 0 and -10001 under -10000. -2147483649 and 99999999999 do not fit a 32-bit integer
  // and must not wrap into something acceptable. "16m" and the quoted 8 check that the whole text
  // has to be a number, not just a part of it.
  const CASE rgCases[] = {
      {"Hash", "0", OPTION_BAD_VALUE},           {"Hash", "32769", OPTION_BAD_VALUE},
      {"Hash", "abc", OPTION_BAD_VALUE},         {"Hash", "16m", OPTION_BAD_VALUE},
      {"Hash", "", OPTION_BAD_VALUE},            {"Hash", "-4", OPTION_BAD_VALUE},
      {"Hash", "99999999999", OPTION_BAD_VALUE}, {"Hash", "\"8\"", OPTION_BAD_VALUE},
      {"Threads", "0", OPTION_BAD_VALUE},        {"Threads", "65", OPTION_BAD_VALUE},
      {"Ponder", "2", OPTION_BAD_VALUE},         {"Ponder", "yes", OPTION_BAD_VALUE},
      {"Ponder", "", OPTION_BAD_VALUE},          {"ResignThreshold", "1", OPTION_BAD_VALUE},
      {"ResignThreshold", "-10001", OPTION_BAD_VALUE},
      {"ResignThreshold", "-2147483649", OPTION_BAD_VALUE},
      {"BookFile", sLong.c_str(), OPTION_BAD_VALUE},
      {"GaviotaTbPath", sLong.c_str(), OPTION_BAD_VALUE},
      {"Hashes", "8", OPTION_UNKNOWN},           {"", "1", OPTION_UNKNOWN},
  };
  for (const CASE& c : rgCases) {
    // Every option is read before and after, not only the one named, so a refusal that changed a
    // neighbouring option is caught as well.
    std::vector<std::string> rgsBefore;
    for (size_t i = 0; i < EngineOptionCount(); i++) rgsBefore.push_back(EngineOptions()[i].pRead());
    std::string sMessage;
    EXPECT_EQ(ApplyEngineOption(c.szName, c.szValue, &sMessage), c.eStatus) << c.szName << "=" << c.szValue;
    EXPECT_FALSE(sMessage.empty()) << "a refusal says why: " << c.szName << "=" << c.szValue;
    for (size_t i = 0; i < EngineOptionCount(); i++) {
      EXPECT_EQ(EngineOptions()[i].pRead(), rgsBefore[i]) << c.szName << "=" << c.szValue;
    }
  }
  // The Hash option reads back in megabytes; the entry count is compared directly as the finer
  // measure.
  EXPECT_EQ(g_uHashTableEntries, 65536u);
}

// A table that cannot be had is refused and the previous one stays, with
// what it holds.
void* NoMemory(size_t) { return nullptr; }
// Nothing to do, as NoMemory hands out no block that could come back.
void NoRelease(void*, size_t) {}

TEST_F(OptionTable, AHashTableThatCannotBeHadKeepsThePreviousOne) {
  // The address is kept to show that the very same block survives, not a new one of equal size.
  HASH_SLOT* pBefore = g_pHashTable;
  // A marked entry: its signature 12345 must still be there after the refusal, which a cleared or
  // rebuilt table would not show.
  SetHashTableEntry(5, HASH_ENTRY{MOVE{0}, 0, 0, 0, 12345});
  SetHashTableAllocator(NoMemory, NoRelease);
  std::string sMessage;
  EXPECT_EQ(ApplyEngineOption("Hash", "64", &sMessage), OPTION_REFUSED);
  EXPECT_EQ(sMessage, "no memory for a main hash table of 64 MB; keeping the main hash table 1 MB (65536 entries)");
  EXPECT_EQ(g_pHashTable, pBefore);
  EXPECT_EQ(HashTableEntry(5).u64Sig, 12345u);
  EXPECT_EQ(g_uHashTableEntries, 65536u);
  // The configured count must agree with the table in use, or a later setup from g_Options would
  // build another size.
  EXPECT_EQ(g_Options.uNumHashEntries, 65536u);
  EXPECT_EQ(ResizeHashTable(1000), FALSE) << "not a power of two";
  EXPECT_EQ(ResizeHashTable(2), FALSE) << "below one bucket";
  EXPECT_EQ(g_pHashTable, pBefore);
  SetHashTableAllocator(nullptr, nullptr);
}

TEST_F(OptionTable, TheMemoryBudgetLeavesTheFixedCachesTheirShare) {
  // The argument is the number of search threads. Going from 1 to 3 adds two helpers, hence
  // exactly two more contexts below.
  const UINT64 u64Fixed = FixedCacheBytes(1);
  EXPECT_GE(u64Fixed, 2 * sizeof(SEARCHER_THREAD_CONTEXT)) << "the thinking and the pondering context";
  EXPECT_EQ(FixedCacheBytes(3) - u64Fixed, 2 * sizeof(SEARCHER_THREAD_CONTEXT)) << "one context a helper";
  // The division drops the fraction of a megabyte. If the fixed caches took 50.3 MB, the budget
  // would be 150 and 99.7 MB would be left: room for a table of 64 MB, not for the next size, 128.
  const ULONG uBudget = static_cast<ULONG>(u64Fixed / MB) + 100;  // 99 to 100 MB left
  std::string sReport;
  ASSERT_EQ(SetMemoryBudget(uBudget, &sReport), TRUE) << sReport;
  EXPECT_EQ(g_uHashTableBytes, 64 * MB) << sReport;
  EXPECT_NE(sReport.find("main hash table 64 MB"), std::string::npos) << sReport;
  EXPECT_EQ(sReport.find("exceed"), std::string::npos) << sReport;
  // A budget the fixed caches fill alone: the table gets a quarter of it
  // (at least 1 MB), and a word.
  ASSERT_EQ(SetMemoryBudget(40, &sReport), TRUE);
  // A quarter of 40 is 10 MB, and the largest power of two within it is 8.
  EXPECT_EQ(g_uHashTableBytes, 8 * MB);
  EXPECT_NE(sReport.find("exceed the budget"), std::string::npos) << sReport;
  ASSERT_EQ(SetMemoryBudget(2, &sReport), TRUE);
  // A quarter of 2 MB would be half a megabyte, so the minimum of 1 MB applies.
  EXPECT_EQ(g_uHashTableBytes, 1 * MB);
  // A budget of zero is refused and the table keeps its size.
  EXPECT_EQ(SetMemoryBudget(0, &sReport), FALSE);
  EXPECT_EQ(g_uHashTableBytes, 1 * MB);
}

// A thread count includes the main thread, so n threads mean n - 1 helpers: 4 gives 3, and 1 gives
// none.
TEST_F(OptionTable, ThreadsAreAddedAndStoppedBetweenSearches) {
  std::string sReport;
  ASSERT_EQ(SetThreadCount(4, &sReport), TRUE);
  EXPECT_EQ(HelperThreadCount(), 3u);
  EXPECT_EQ(g_Options.uNumThreads, 4u);
  EXPECT_EQ(sReport, "search threads 4 (3 helpers)");
  ASSERT_EQ(SetThreadCount(2, &sReport), TRUE);
  EXPECT_EQ(HelperThreadCount(), 1u);
  // The helper that stays after shrinking must be idle, ready for the next search.
  EXPECT_TRUE(AreAllHelpersIdle());
  // Both ends of the range are refused, and the helper count below shows that the running pool was
  // not touched.
  EXPECT_EQ(SetThreadCount(0, &sReport), FALSE);
  EXPECT_EQ(SetThreadCount(MAX_THREADS + 1, &sReport), FALSE);
  EXPECT_EQ(HelperThreadCount(), 1u);
  ASSERT_EQ(SetThreadCount(1, &sReport), TRUE);
  EXPECT_EQ(HelperThreadCount(), 0u);
}

TEST_F(OptionTable, OptionLinesOfBothProtocols) {
  struct CASE {
    const char* szName;
    const char* szXboard;
    const char* szUci;
  };
  // The same option is worded twice. Xboard gets bare values in the order value, minimum, maximum,
  // and 1 or 0 for a check; UCI names each number, writes true or false, and gets a file as a
  // string. The value shown is the one in use: Hash says 1 because the fixture's table is 1 MB.
  const CASE rgCases[] = {
      {"Hash", "feature option=\"Hash -spin 1 1 32768\"", "option name Hash type spin default 1 min 1 max 32768"},
      {"Ponder", "feature option=\"Ponder -check 1\"", "option name Ponder type check default true"},
      {"TournamentMode", "feature option=\"TournamentMode -check 0\"",
       "option name TournamentMode type check default false"},
      {"ResignThreshold", "feature option=\"ResignThreshold -spin 0 -10000 0\"",
       "option name ResignThreshold type spin default 0 min -10000 max 0"},
      {"BookFile", "feature option=\"BookFile -file book.bin\"",
       "option name BookFile type string default book.bin"},
      {"Clear Hash", "feature option=\"Clear Hash -button\"", "option name Clear Hash type button"},
  };
  for (const CASE& c : rgCases) {
    const ENGINE_OPTION* p = FindEngineOption(c.szName);
    ASSERT_NE(p, nullptr) << c.szName;
    EXPECT_EQ(XboardOptionFeature(*p), c.szXboard);
    EXPECT_EQ(UciOptionLine(*p), c.szUci);
  }
  // With no path set, UCI gets the word <empty> as its default, while xboard's line simply ends
  // after the blank that follows -path.
  g_Options.EGTBPath[0] = '\0';
  EXPECT_EQ(UciOptionLine(*FindEngineOption("GaviotaTbPath")),
            "option name GaviotaTbPath type string default <empty>");
  EXPECT_EQ(XboardOptionFeature(*FindEngineOption("GaviotaTbPath")), "feature option=\"GaviotaTbPath -path \"");
}

TEST_F(OptionTable, XboardCommandsSayWhatWasChosenOrRefuseTheLine) {
  // The same sum as in the budget test: 100 MB above the whole megabytes of the fixed caches
  // leaves room for a 64 MB table.
  const std::string sMemory = ServeLines("memory " + std::to_string(FixedCacheBytes(1) / MB + 100));
  EXPECT_NE(sMemory.find("main hash table 64 MB (4194304 entries)"), std::string::npos) << sMemory;
  EXPECT_EQ(g_uHashTableBytes, 64 * MB);
  // The reply repeats the whole line as typed, and a missing number counts as a bad value. The
  // table is checked after each line, so no bad line can shrink or grow it.
  for (const char* szBad : {"memory", "memory abc", "memory -5", "memory 12m", "memory 99999999999"}) {
    EXPECT_EQ(ServeLines(szBad), std::string("Error (bad value, megabytes expected): ") + szBad + "\n");
    EXPECT_EQ(g_uHashTableBytes, 64 * MB) << szBad;
  }
  EXPECT_EQ(ServeLines("cores 2"), "search threads 2 (1 helpers)\n");
  EXPECT_EQ(HelperThreadCount(), 1u);
  // Text that is no number and a number out of range get different replies; the second also names
  // the count that is kept.
  EXPECT_EQ(ServeLines("cores x"), "Error (bad value, a number of threads expected): cores x\n");
  EXPECT_EQ(ServeLines("cores 65"), "Error (the engine searches with 1 to 64 threads; keeping 2): cores 65\n");
  EXPECT_EQ(HelperThreadCount(), 1u);

  // 8 MB at 16 bytes an entry make 524288 entries.
  EXPECT_EQ(ServeLines("option Hash=8"), "main hash table 8 MB (524288 entries)\n");
  // A plain value is taken without a reply; Hash above answers because its size may differ from
  // the one asked for.
  EXPECT_EQ(ServeLines("option ResignThreshold=-300"), "");
  EXPECT_EQ(g_Options.ResignThreshold, -300);
  EXPECT_EQ(ServeLines("option ResignThreshold=300"),
            "Error (ResignThreshold must be a whole number from -10000 to 0): option ResignThreshold=300\n");
  EXPECT_EQ(g_Options.ResignThreshold, -300);
  EXPECT_EQ(ServeLines("option Clear Hash"), "main hash table cleared\n") << "a button's name holds a blank";
  // Blanks around the value are cut off, the one inside the name stays.
  EXPECT_EQ(ServeLines("option BookFile=  a b.bin  "), "");
  EXPECT_STREQ(g_Options.BookFileName, "a b.bin");
  // For an unknown option the reply quotes only the name, not the whole line.
  EXPECT_EQ(ServeLines("option Nonsense=1"), "Error (unknown option): Nonsense\n");
  EXPECT_EQ(ServeLines("option"), "Error (missing argument): option\n");

  // The evaluation-parameter file: a file the engine wrote loads, a missing
  // one is refused and the values in use stay.
  TEMP_DIR dir;
  const std::string sDna = dir.path() + "/eval.dna";
  // The engine writes the file first, so the load below reads parameters in its own format.
  ServeLines("evaldna write " + sDna);
  const std::string sLoaded = ServeLines("option DnaFile=" + sDna);
  EXPECT_EQ(sLoaded.find("Error"), std::string::npos) << sLoaded;
  EXPECT_EQ(Current("DnaFile"), sDna);
  // Only the start of the message is compared, because the path of the temporary directory follows
  // it. The option must still name the file that loaded.
  const std::string sMissing = ServeLines("option DnaFile=" + dir.path() + "/none.dna");
  EXPECT_NE(sMissing.find("Error (cannot load the evaluation parameters; keeping the ones in use): option DnaFile="),
            std::string::npos)
      << sMissing;
  EXPECT_EQ(Current("DnaFile"), sDna);

  EXPECT_EQ(ServeLines("egtpath nalimov /tb"), "Error (unsupported tablebase type): nalimov\n");
  EXPECT_EQ(ServeLines("egtpath gaviota"), "Error (missing argument): egtpath gaviota\n");
  const std::string sNoDir = ServeLines("egtpath gaviota /no/such dir");
  // The path is stored even though the directory does not exist; the reply tells about it, and no
  // tablebases become available.
  EXPECT_STREQ(g_Options.EGTBPath, "/no/such dir") << "the rest of the line, blanks inside it included";
  EXPECT_NE(sNoDir.find("no directory \"/no/such dir\""), std::string::npos) << sNoDir;
  EXPECT_EQ(g_iTablebaseMaxMen.load(), 0);
  // Puts the default path back, since the command above replaced it.
  SetTablebasePath(DEFAULT_EGTB_PATH);
}

}  // namespace
