/*
 * These tests drive the evaldna command through its handler and check its messages, its effect on
 * the evaluation values and the loss of cached evaluations. The values are global, so the fixture
 * saves them before each test and puts them back afterwards. Changed values reach the engine as
 * text written to a file in a temporary folder and read back from there. The last test loads such
 * a file after a search with helper threads, since each thread's context has its own evaluation
 * and pawn hash that must be emptied.
 */
#include "frame/dna_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "eval/dna.h"
#include "eval/eval.h"
#include "eval/parameters.h"
#include "frame/think.h"
#include "search/helpers.h"
#include "support/parallel_helpers.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace {

class DnaCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = CurrentDnaValues(); }
  void TearDown() override { SetDnaValues(m_saved); }

  // The current text with every knight placement value raised by 40.
  std::string KnightsLikedMore() {
    // The table is changed in place only long enough to produce the text, and the old values are
    // back before the function returns. A caller thus gets a different DNA text while the engine
    // still runs on the old one.
    const DNA_VALUES saved = CurrentDnaValues();
    for (INT& v : g_iKnightPsq) v += 40;
    const std::string sText = DnaToText();
    SetDnaValues(saved);
    return sText;
  }
  std::string WriteText(const char* szName, const std::string& sText) {
    const std::string sPath = m_dir.path() + "/" + szName;
    // The stream is gone at the end of the statement, so the file is complete when the path is
    // returned.
    std::ofstream(sPath, std::ios::binary) << sText;
    return sPath;
  }
  static void Run(std::vector<std::string> words) {
    // The pointers lead into the by-value copy of the words, which gives the handler writable text
    // that lives until it returns.
    std::vector<char*> argv;
    for (std::string& s : words) argv.push_back(s.data());
    argv.push_back(nullptr);
    EvalDnaCommand("evaldna", static_cast<ULONG>(words.size()), argv.data(), nullptr);
  }

  DNA_VALUES m_saved{};
  TEMP_DIR m_dir;
};

// Any filled entry in ctx's evaluation or pawn hash.
bool HasHashEntries(const SEARCHER_THREAD_CONTEXT* ctx) {
  // An entry counts as filled when its key is not zero.
  for (const EVAL_HASH_ENTRY& e : ctx->rgEvalHash) {
    if (e.u64Key != 0) return true;
  }
  for (const PAWN_HASH_ENTRY& e : ctx->rgPawnHash) {
    if (e.u64Key != 0) return true;
  }
  return false;
}

TEST_F(DnaCommandTest, TheCommandsTexts) {
  const std::string sPath = m_dir.path() + "/out.dna";
  // The rows run in order and share one file. The first write creates it, the second is refused
  // because it exists, and Load then reads it. Load puts back the values that were written, so the
  // dump text, built before any row runs, still matches.
  struct CASE {
    std::vector<std::string> words;
    std::string sOut;
  } cases[] = {
      {{"evaldna"}, "Usage: evaldna <read | write> <filename>\n       evaldna dump\n"},
      {{"evaldna", "write"}, "Error (missing argument)\n"},
      {{"evaldna", "READ"}, "Error (missing argument)\n"},
      {{"evaldna", "load"}, "Error (missing argument)\n"},
      {{"evaldna", "WRITE", sPath}, "DNA file written.\n"},
      {{"evaldna", "write", sPath}, "Error writing dna file.\n"},
      {{"evaldna", "Load", sPath}, "Loaded dna file \"" + sPath + "\"\n"},
      {{"evaldna", "read", sPath + ".none"}, "Failed to open file \"" + sPath + ".none\"\nError reading dna file.\n"},
      {{"evaldna", "dump"}, "EvalDNA: " + DnaToText() + "\n"},
      {{"evaldna", "other"}, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.words[c.words.size() - 1]);
    TRACE_CAPTURE capture;
    Run(c.words);
    EXPECT_EQ(capture.Out(), c.sOut);
  }
}

TEST_F(DnaCommandTest, ReadChangesTheValuesOrNothing) {
  const std::string sDefaults = DnaToText();
  const std::string sKnights = KnightsLikedMore();
  {
    TRACE_CAPTURE capture;
    // The text is cut in the middle, so values that were applied while reading would differ from
    // the defaults afterwards.
    Run({"evaldna", "read", WriteText("bad.dna", sKnights.substr(0, sKnights.size() / 2))});
    EXPECT_NE(capture.Out().find("Error reading dna file.\n"), std::string::npos);
    EXPECT_EQ(DnaToText(), sDefaults) << "half a file changes nothing";
  }
  TRACE_CAPTURE capture;
  Run({"evaldna", "read", WriteText("knights.dna", sKnights)});
  Run({"evaldna", "dump"});
  EXPECT_NE(capture.Out().find("EvalDNA: " + sKnights + "\n"), std::string::npos) << "dump prints the values read";
}

// Evaluations cached with the old values are not used with the new ones,
// in the engine's own contexts and in the helper threads'.
TEST_F(DnaCommandTest, LoadingForgetsTheEvaluationsMadeWithTheOldValues) {
  // The search below runs in these contexts, so they have to be set up before
  // g_MainSearcherContext is used.
  InitializeThinkContexts();
  // The 3 includes the searching thread itself, which leaves the two helpers counted further down.
  HELPER_THREADS helpers(3);
  ResetSearchTables();
  const POSITION pos = PositionFromFen("r1bqkb1r/pppp1ppp/8/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R w KQkq - 0 5");
  SEARCHER_THREAD_CONTEXT* ctx = g_MainSearcherContext.get();
  // Static, so that the lambda passed to ForEachHelperContext can reach them without a capture.
  static ULONG s_uHelpersWithEntries, s_uHelpers;
  auto CountHelpers = [] {
    s_uHelpersWithEntries = s_uHelpers = 0;
    ForEachHelperContext([](SEARCHER_THREAD_CONTEXT* h) {
      s_uHelpers++;
      s_uHelpersWithEntries += HasHashEntries(h);
    });
  };
  // The helpers evaluate too, once one has joined a split point: on a busy
  // machine a short search can end before any is scheduled, so it goes
  // deeper until one has.
  for (ULONG uDepth = 7; uDepth <= 12; uDepth++) {
    SearchPosition(ctx, pos, uDepth);
    // The helpers' tables may be read only while no helper is working on them.
    ASSERT_TRUE(PoolAtRest());
    CountHelpers();
    if (s_uHelpersWithEntries > 0) break;
  }
  ReInitializeSearcherContext(&pos, ctx);
  const SCORE iOld = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  // Without filled tables before the load, finding them empty after it would prove nothing.
  ASSERT_TRUE(HasHashEntries(ctx));
  CountHelpers();
  ASSERT_EQ(s_uHelpers, 2u);
  ASSERT_GT(s_uHelpersWithEntries, 0u) << "a helper joined the search";

  ASSERT_TRUE(LoadDnaFileIntoEngine(WriteText("knights.dna", KnightsLikedMore()).c_str()));
  EXPECT_FALSE(HasHashEntries(ctx));
  EXPECT_FALSE(HasHashEntries(g_PonderSearcherContext.get()));
  CountHelpers();
  EXPECT_EQ(s_uHelpersWithEntries, 0u);

  ReInitializeSearcherContext(&pos, ctx);
  const SCORE iNew = Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
  // The same position in another context is the reference: an old cached score or pawn entry used
  // in ctx would make the two differ.
  EXPECT_EQ(iNew, Eval(ContextFor(pos).get(), -INFINITY_SCORE, INFINITY_SCORE));
  EXPECT_GT(iNew, iOld) << "only white has knights";
}

}  // namespace
