#include "tuner/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eval/dna.h"
#include "eval/parameters.h"
#include "game/gamelist.h"
#include "position/fen.h"
#include "support/game_fixture.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

class TunerTest : public GAME_RECORD_TEST {
 protected:
  void SetUp() override {
    GAME_RECORD_TEST::SetUp();
    ResetSearchTables();
    m_saved = CurrentDnaValues();
  }
  void TearDown() override { SetDnaValues(m_saved); }
  DNA_VALUES m_saved{};
};

TEST_F(TunerTest, PositionsResolveToTheEndOfTheirQuiescenceLine) {
  SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
  InitializeSearcherContext(nullptr, ctx.get());
  struct CASE {
    const char* szFen;
    bool fKept;
    const char* szQuiet;  // the FEN of the quiet position, for kept ones
  } cases[] = {
      // Quiet already: itself.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", true, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      // A queen hangs: it is taken.
      {"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", true, "4k3/8/8/3R4/8/8/8/4K3 b - - 0 1"},
      // In check: left out.
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", false, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szFen);
    POSITION quiet;
    ASSERT_EQ(ResolveToQuiet(ctx.get(), PositionFromFen(c.szFen), &quiet), c.fKept ? TRUE : FALSE);
    if (c.fKept) {
      EXPECT_EQ(PositionToFenString(&quiet), c.szQuiet);
    }
  }
}

// Results drawn exactly from the logistic curve of a known constant give
// that constant back.
TEST_F(TunerTest, TheScalingConstantIsFoundAgain) {
  std::vector<TUNE_POSITION> positions(201);
  std::vector<INT> scores(201);
  for (size_t i = 0; i < positions.size(); i++) {
    scores[i] = static_cast<INT>(i) * 10 - 1000;
    positions[i].fResult = static_cast<float>(1.0 / (1.0 + std::pow(10.0, -1.3 * scores[i] / 400.0)));
  }
  EXPECT_NEAR(FitScalingConstant(positions, scores), 1.3, 0.01);
  EXPECT_LT(ErrorOfScores(positions, scores, 1.3), 1e-12);
  EXPECT_GT(ErrorOfScores(positions, scores, 0.5), 0.001);
}

// A small labelled set: the fit lowers the error, moves only the tables
// it was given, and writes a file the engine loads.
TEST_F(TunerTest, TheFitLowersTheErrorAndWritesAFileTheEngineLoads) {
  std::vector<TUNE_POSITION> positions;
  TUNE_READ_SETTINGS read;
  read.uEvery = 7;
  read.uMaxPositions = 300;
  TUNE_READ_REPORT report;
  const std::string sFen = PositionToFenString(GetRootPosition());
  ASSERT_TRUE(ReadTuningPositions(BRENVIK_TEST_DATA "/games-small.pgn", read, &positions, &report));
  EXPECT_EQ(PositionToFenString(GetRootPosition()), sFen) << "the engine's own game is kept";
  ASSERT_EQ(positions.size(), 300u);
  EXPECT_GE(report.u64Positions, report.u64Quiet);
  for (const TUNE_POSITION& p : positions) {
    ASSERT_TRUE(p.fResult == 0.0f || p.fResult == 0.5f || p.fResult == 1.0f);
  }

  ULONG uFirst = 0, uKnight = 0;
  for (ULONG t = 0; t < DNA_TABLE_COUNT; t++) {
    if (t == 29) uKnight = uFirst;
    uFirst += g_DnaDescriptors[t].uCount;
  }
  // One colour-mirror pair starts unequal (a knight on b6 against one on
  // b3): it is evened first, and every pair moves together from there.
  DNA_VALUES start = m_saved;
  start[uKnight + 0x21] += 7;
  SetDnaValues(start);

  TUNE_EVALUATOR evaluator(&positions, 2);
  TUNE_SETTINGS settings;
  settings.uPasses = 1;
  settings.tables = {29};  // g_iKnightPsq
  const TUNE_REPORT tuned = TuneParameters(&evaluator, settings);
  EXPECT_EQ(tuned.uMirrorPairsEvened, 1u);
  EXPECT_GT(tuned.dK, 0.05);
  EXPECT_LT(tuned.dErrorAfter, tuned.dErrorBefore);
  EXPECT_GT(tuned.uChanges, 0u);
  EXPECT_DOUBLE_EQ(evaluator.Error(tuned.dK), tuned.dErrorAfter) << "the tables hold the best values";
  const DNA_VALUES after = CurrentDnaValues();
  for (ULONG i = 0; i < DNA_VALUE_COUNT; i++) {
    ASSERT_EQ(after[i], after[DnaMirrorIndex(i)]) << DnaValueName(i);
  }
  EXPECT_NE(after, m_saved);
  for (ULONG i = 0; i < DNA_VALUE_COUNT; i++) {
    if (i < uKnight || i >= uKnight + 128) {
      ASSERT_EQ(after[i], m_saved[i]) << DnaValueName(i);
    }
  }

  TEMP_DIR dir;
  const std::string sPath = dir.path() + "/tuned.dna";
  ASSERT_TRUE(WriteDnaFile(sPath.c_str()));
  SetDnaValues(m_saved);
  ASSERT_TRUE(ReadDnaFile(sPath.c_str()));
  EXPECT_EQ(CurrentDnaValues(), after);
}

}  // namespace
