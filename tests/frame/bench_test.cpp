// The benchmark's node count is the engine's signature: the same on every
// run, whatever the process searched before and whatever limits are set,
// and the settings it changes come back as they were.
//
// The count changes whenever the search, the move ordering, the
// generator's move order or the evaluation changes; such a change is meant
// to be deliberate, and then the counts here (and the full benchmark's in
// tests/e2e/bench_e2e_test.cpp) are pinned anew and quoted in the commit.
// This test runs the benchmark six plies shallower than bench does, so
// that it stays quick under the sanitizers.
#include "frame/bench.h"

#include <gtest/gtest.h>

#include <string>

#include "base/options.h"
#include "eval/dna.h"
#include "frame/dna_command.h"
#include "frame/dispatch.h"
#include "frame/think.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "search/repetition.h"
#include "search/timer.h"
#include "support/dispatcher_fixture.h"
#include "support/parallel_helpers.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

constexpr ULONG BENCH_TEST_DEPTH_REDUCTION = 6;
constexpr UINT64 BENCH_TEST_NODES = 103683;

class BenchTest : public DISPATCHER_TEST {
 protected:
  void SetUp() override {
    DISPATCHER_TEST::SetUp();
    ResetSearchTables(DEFAULT_HASH_ENTRIES);  // the engine's default size
    InitializeThinkContexts();
    SetSearchInputPoll(PollInputDuringSearch);
    SetGameRepetitionLookup(GameListHasOccurred);
  }
  void TearDown() override {
    SetSearchInputPoll(nullptr);
    SetGameRepetitionLookup(nullptr);
    DISPATCHER_TEST::TearDown();
  }
};

TEST_F(BenchTest, TheNodeCountIsTheSameWhateverCameBefore) {
  TRACE_CAPTURE capture;
  const UINT64 u64First = RunBenchmark(BENCH_TEST_DEPTH_REDUCTION);
  EXPECT_EQ(u64First, BENCH_TEST_NODES);
  EXPECT_NE(capture.Out().find("Searched " + std::to_string(u64First) + " nodes in "), std::string::npos);
  EXPECT_NE(capture.Out().find("BENCHMARK>> "), std::string::npos);

  // Another search fills the hash table, the history, the killers and the
  // threat table; limits and a book are set that would change a search.
  ServeLines("new;e4;e5;Nf3;sd 6");
  g_Options.eGameMode = I_PLAY_WHITE;
  const POSITION copy = *GetRootPosition();
  Think(&copy);
  ServeLines("sd 9;sn 1000;st 7;time 4500;otim 3000");
  snprintf(g_Options.BookFileName, sizeof(g_Options.BookFileName), "%s", "no-such-folder/book.bin");
  const GAME_OPTIONS before = g_Options;

  EXPECT_EQ(RunBenchmark(BENCH_TEST_DEPTH_REDUCTION), u64First);

  EXPECT_EQ(g_Options.SearchDepthLimit, before.SearchDepthLimit);
  EXPECT_EQ(g_Options.u64NodeLimit, before.u64NodeLimit);
  EXPECT_EQ(g_Options.eClock, before.eClock);
  EXPECT_EQ(g_Options.SearchTimeLimitMs, before.SearchTimeLimitMs);
  EXPECT_EQ(g_Options.ComputerTimeRemainingMs, before.ComputerTimeRemainingMs);
  EXPECT_EQ(g_Options.OpponentTimeRemainingMs, before.OpponentTimeRemainingMs);
  EXPECT_STREQ(g_Options.BookFileName, before.BookFileName);
  EXPECT_EQ(g_Options.eGameMode, before.eGameMode);
  // It leaves a new game from the standard position.
  const POSITION start = PositionFromFen(STARTING_POSITION);
  EXPECT_EQ(PositionToFenString(GetRootPosition()), PositionToFenString(&start));
  EXPECT_EQ(g_GameData.pFirstMove, nullptr);
}

// With one thread there is no helper and no split; with four threads and
// no split point to be had every split is declined: either way the count
// is the serial one.
TEST_F(BenchTest, WithoutSplitsTheCountIsTheSerialOne) {
  ForEachSerialSetting([] {
    TRACE_CAPTURE capture;
    EXPECT_EQ(RunBenchmark(BENCH_TEST_DEPTH_REDUCTION), BENCH_TEST_NODES);
    // The statistics of each search, without a split line.
    EXPECT_NE(capture.Out().find("Searched for"), std::string::npos);
    EXPECT_EQ(capture.Out().find("Split "), std::string::npos);
  });
}

// The defaults written to a DNA file and loaded back are the defaults:
// the signature stays.
TEST_F(BenchTest, TheDefaultsReadFromAFileKeepTheCount) {
  TEMP_DIR dir;
  const std::string sPath = dir.path() + "/defaults.dna";
  const DNA_VALUES defaults = CurrentDnaValues();
  ASSERT_TRUE(WriteDnaFile(sPath.c_str()));
  SetDnaValues(DNA_VALUES{});
  TRACE_CAPTURE capture;
  ASSERT_TRUE(LoadDnaFileIntoEngine(sPath.c_str()));
  EXPECT_EQ(CurrentDnaValues(), defaults);
  EXPECT_EQ(RunBenchmark(BENCH_TEST_DEPTH_REDUCTION), BENCH_TEST_NODES);
}

}  // namespace
