// Think and Ponder with helper threads, as the main loop runs them: short
// searches of test-suite positions ended by the time, by "?", by the
// opponent's move while pondering (another move than the predicted one)
// and by "quit", each typed while the search runs.  Whatever the stop
// interrupts, a thinking search plays one legal move, a ponder search the
// opponent's move ends plays none and the game gets the opponent's move,
// and afterwards every helper is idle and every split point free.  Run
// under ThreadSanitizer by make test-tsan.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/options.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/think.h"
#include "game/gamelist.h"
#include "position/move.h"
#include "search/hash.h"
#include "search/helpers.h"
#include "search/repetition.h"
#include "search/split.h"
#include "search/timer.h"
#include "support/dispatcher_fixture.h"
#include "support/parallel_helpers.h"
#include "support/positions.h"
#include "support/search_helpers.h"
#include "support/trace_capture.h"

namespace {

bool Sanitized() { return getenv("BRENVIK_SANITIZED") != nullptr; }

// How the search is ended.
enum STOP { STOP_BY_TIME, STOP_BY_MOVE_NOW, STOP_BY_OTHER_MOVE, STOP_BY_QUIT, STOPS };
const char* const g_rgszStops[STOPS] = {"time", "?", "another move while pondering", "quit"};

class ParallelThink : public DISPATCHER_TEST, public ::testing::WithParamInterface<ULONG> {
 protected:
  void SetUp() override {
    DISPATCHER_TEST::SetUp();
    ResetSearchTables(1u << 16);
    InitializeThinkContexts();
    SetSearchInputPoll(PollInputDuringSearch);
    SetGameRepetitionLookup([](UINT64 u64Sig) -> FLAG { return GameListCountRepetitions(u64Sig) != 0; });
    m_pHelpers = std::make_unique<HELPER_THREADS>(GetParam());
    ASSERT_EQ(HelperThreadCount(), GetParam() - 1);
  }
  void TearDown() override {
    m_pHelpers.reset();
    SetSearchInputPoll(nullptr);
    SetGameRepetitionLookup(nullptr);
    DISPATCHER_TEST::TearDown();
  }

  // A line typed after a while, as the input thread would queue it.
  static std::thread TypeLater(std::string sLine, std::chrono::microseconds delay) {
    return std::thread([sLine, delay] {
      std::this_thread::sleep_for(delay);
      PushNewInput(sLine.c_str());
    });
  }

  std::unique_ptr<HELPER_THREADS> m_pHelpers;
};

INSTANTIATE_TEST_SUITE_P(Threads, ParallelThink, ::testing::Values(2u, 4u, 8u),
                         [](const ::testing::TestParamInfo<ULONG>& param) { return std::to_string(param.param); });

// The text of the "move" lines in sOut.
std::vector<std::string> MoveLines(const std::string& sOut) {
  std::vector<std::string> lines;
  for (size_t uStart = 0; uStart < sOut.size();) {
    size_t uEnd = sOut.find('\n', uStart);
    if (uEnd == std::string::npos) uEnd = sOut.size();
    if (sOut.compare(uStart, 5, "move ") == 0) lines.push_back(sOut.substr(uStart + 5, uEnd - uStart - 5));
    uStart = uEnd + 1;
  }
  return lines;
}

TEST_P(ParallelThink, EveryStopOfAShortSearchLeavesALegalGameAndThePoolAtRest) {
  const std::vector<std::string> fens = StressPositions();
  ASSERT_GT(fens.size(), 500u);
  std::mt19937 random(777 + GetParam());
  const ULONG uSearches = Sanitized() ? 40 : 120;
  ULONG uSplits = 0;
  for (ULONG n = 0; n < uSearches; n++) {
    // quit costs the handler's wait for the helpers: it comes less often.
    const STOP eStop = (n % 8 == 7) ? STOP_BY_QUIT : static_cast<STOP>(n % 3);
    const std::string& sFen = fens[random() % fens.size()];
    SCOPED_TRACE(std::string(g_rgszStops[eStop]) + " in " + sFen);
    _ResetInputSystem();
    _InitInputSystemCommonCode();
    g_MoveTimer.bvFlags = 0;
    ASSERT_EQ(GameListSetPosition(sFen.c_str()), TRUE);
    GameListNewGame(FALSE);
    const POSITION before = *GetRootPosition();
    std::vector<MOVE> legal = LegalMoves(ContextFor(before).get());
    if (eStop == STOP_BY_OTHER_MOVE && legal.size() < 2) continue;
    const auto delay = std::chrono::microseconds(500 + random() % 20000);

    if (eStop != STOP_BY_OTHER_MOVE) {
      ServeLines(eStop == STOP_BY_TIME ? "st 0." + std::to_string(1 + random() % 2) : "st 30");
    }
    std::thread typist;
    TRACE_CAPTURE capture;
    if (eStop == STOP_BY_OTHER_MOVE) {
      // The engine plays the other side and expects the first legal move;
      // the opponent plays the second.
      g_Options.eGameMode = before.uToMove == WHITE ? I_PLAY_BLACK : I_PLAY_WHITE;
      g_Options.ComputerTimeRemainingMs = 600000;
      HashStoreExact(legal[0], &before, 0, 4 * ONE_PLY, FALSE, 0);
      typist = TypeLater(MoveToCoordinate(legal[1]).sz, delay);
      const POSITION copy = before;
      Ponder(&copy);
    } else {
      g_Options.eGameMode = before.uToMove == WHITE ? I_PLAY_WHITE : I_PLAY_BLACK;
      if (eStop != STOP_BY_TIME) typist = TypeLater(eStop == STOP_BY_QUIT ? "quit" : "?", delay);
      const POSITION copy = before;
      Think(&copy);
    }
    if (typist.joinable()) typist.join();
    const std::string sOut = capture.Out();
    if (eStop == STOP_BY_OTHER_MOVE) {
      // The ponder search plays the opponent's move into the game as it
      // stops.  A ponder search that ended by itself (the predicted move
      // mates, or a mate was found) leaves the move to the main loop.
      if (g_GameData.pLastMove == nullptr) {
        EXPECT_EQ(sOut.find("NONPREDICTED MOVE PLAYED"), std::string::npos) << sOut;
        ServeLines("");
      }
      EXPECT_TRUE(MoveLines(sOut).empty()) << sOut;
      ASSERT_NE(g_GameData.pLastMove, nullptr);
      EXPECT_TRUE(g_GameData.pLastMove->mv.SameAs(legal[1]));
    } else {
      const MOVE mv = g_MainSearcherContext->mvRootBest;
      ASSERT_TRUE(IsLegalIn(before, mv)) << MoveToCoordinate(mv).sz << "\n" << sOut;
      if (eStop == STOP_BY_QUIT) {
        // A search stopped by quit plays no move on the way out.
        EXPECT_EQ(g_GameData.pLastMove, nullptr);
        EXPECT_TRUE(MoveLines(sOut).empty()) << sOut;
      } else {
        ASSERT_NE(g_GameData.pLastMove, nullptr);
        EXPECT_TRUE(g_GameData.pLastMove->mv.SameAs(mv));
        EXPECT_EQ(MoveLines(sOut).size(), 1u) << sOut;
        // The context is set to the position after the move by now: the
        // statistics tell how often the search split.
        const size_t uSplitLine = sOut.find("\nSplit ");
        if (uSplitLine != std::string::npos) {
          uSplits += static_cast<ULONG>(atol(sOut.c_str() + uSplitLine + 7));
          // Each helper's busy share follows the split lines.
          for (ULONG i = 0; i < HelperThreadCount(); i++) {
            EXPECT_NE(sOut.find("\nHelper thread " + std::to_string(i) + ": ", uSplitLine), std::string::npos) << sOut;
          }
          EXPECT_EQ(sOut.find("\nHelper thread " + std::to_string(HelperThreadCount()) + ": "), std::string::npos);
        }
      }
    }
    EXPECT_FALSE(g_Options.ThinkingNow);
    EXPECT_FALSE(g_Options.PonderingNow);
    ASSERT_TRUE(PoolAtRest());
  }
  EXPECT_GT(uSplits, 0u) << "the helpers took part";
}

}  // namespace
