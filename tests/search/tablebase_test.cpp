// The engine's side of the tablebases, against a fake component: how a
// position is described to the component, how its values become scores,
// when the search probes at all, the set-up from EGTBPath, and the lock
// around every use of the component.
#include "search/tablebase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/options.h"
#include "base/text.h"
#include "eval/recognize.h"
#include "search/probe.h"
#include "search/search.h"
#include "support/engine_tables.h"
#include "support/positions.h"
#include "support/tablebase_fixture.h"
#include "support/trace_capture.h"

namespace {

// Answers as scripted and keeps what the engine handed over.  Every
// operation checks that the engine holds its tablebase lock; the plain
// counters would also show a race under ThreadSanitizer.
class FAKE_TABLEBASES final : public TABLEBASE_COMPONENT {
 public:
  FAKE_TABLEBASES() { s_pActive = this; }
  ~FAKE_TABLEBASES() override { s_pActive = nullptr; }

  // Scripted answers.
  INT iMen = 5;
  INT iTable = 7;
  FLAG fAvailable = TRUE;
  INT iValue = 0;

  // What the engine handed over, the last time.
  std::vector<std::string> rgPaths;
  size_t uCacheBytes = 12345;
  ULONG uFindCalls = 0;
  ULONG uValueCalls = 0;
  ULONG rgCounts[TB_COUNTS] = {};
  std::vector<ULONG> rgFirst, rgSecond;
  ULONG uEp = 0;
  FLAG fExchanged = FALSE;
  INT iAvailableTable = 0, iIndexTable = 0, iValueTable = 0;
  ULONG uAvailableSide = 9, uIndexSide = 9, uValueSide = 9;
  UINT64 u64ValueIndex = 0;
  ULONG uUnlockedCalls = 0;

  INT TbInitialize(const char* szPaths) override {
    Check();
    rgPaths.emplace_back(szPaths);
    return szPaths[0] ? iMen : 0;
  }
  void TbSetCache(size_t uBytes) override {
    Check();
    uCacheBytes = uBytes;
  }
  INT TbFindTable(const ULONG* pCounts) override {
    Check();
    uFindCalls++;
    for (ULONG i = 0; i < TB_COUNTS; i++) rgCounts[i] = pCounts[i];
    return iTable;
  }
  FLAG TbIsAvailable(INT iT, ULONG uSide) override {
    Check();
    iAvailableTable = iT;
    uAvailableSide = uSide;
    return fAvailable;
  }
  TB_INDEX_FUNCTION TbIndexFunction(INT iT, ULONG uSide) override {
    Check();
    iIndexTable = iT;
    uIndexSide = uSide;
    return Index;
  }
  INT TbValue(INT iT, ULONG uSide, UINT64 u64Index) override {
    Check();
    uValueCalls++;
    iValueTable = iT;
    uValueSide = uSide;
    u64ValueIndex = u64Index;
    return iValue;
  }

 private:
  static UINT64 Index(const ULONG* pFirst, const ULONG* pSecond, ULONG uEpSquare, FLAG fX) {
    FAKE_TABLEBASES* p = s_pActive;
    p->Check();
    p->rgFirst.assign(pFirst, pFirst + TB_SQUARES);
    p->rgSecond.assign(pSecond, pSecond + TB_SQUARES);
    p->uEp = uEpSquare;
    p->fExchanged = fX;
    return 0xABCDEF;
  }
  void Check() {
    if (g_TablebaseLock.load() != 1) uUnlockedCalls++;
  }
  static FAKE_TABLEBASES* s_pActive;
};
FAKE_TABLEBASES* FAKE_TABLEBASES::s_pActive = nullptr;

// The fake installed with tables of up to five men registered from an
// existing directory; the real component and the path back afterwards.
class Tablebases : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureEngineTables();
    CopyText(m_szSavedPath, sizeof(m_szSavedPath), g_Options.EGTBPath);
    m_pPrevious = SetTablebaseComponent(&m_Fake);
    SetPath(::testing::TempDir());
    m_ctx = NewSearcherContext();
  }
  void TearDown() override {
    EXPECT_EQ(m_Fake.uUnlockedCalls, 0u) << "the component was used without the tablebase lock";
    SetTablebaseComponent(m_pPrevious);
    CopyText(g_Options.EGTBPath, sizeof(g_Options.EGTBPath), m_szSavedPath);
  }

  static void SetPath(const std::string& sPath) { UseTablebasePath(sPath); }

  SEARCHER_THREAD_CONTEXT* Load(const std::string& sFen, ULONG uPly = 0) {
    const POSITION pos = PositionFromFen(sFen);
    InitializeSearcherContext(&pos, m_ctx.get());
    m_ctx->uPly = uPly;
    return m_ctx.get();
  }

  FAKE_TABLEBASES m_Fake;
  SEARCHER_CONTEXT_PTR m_ctx;

 private:
  TABLEBASE_COMPONENT* m_pPrevious = nullptr;
  char m_szSavedPath[sizeof(g_Options.EGTBPath)] = {};
};

std::vector<ULONG> Squares(std::initializer_list<std::pair<ULONG, ULONG>> slots) {
  std::vector<ULONG> v(TB_SQUARES, 0);
  for (const auto& [uSlot, uSquare] : slots) v[uSlot] = uSquare;
  return v;
}

// Pieces by kind in their slots (pawns 0.., knights 3.., bishops 6..,
// rooks 9.., queens 12..), the king in 15, squares a1 = 0 .. h8 = 63; the
// colour the table stores first goes first, flipped flag and side flag
// by the sign of the table number and the side to move.
TEST_F(Tablebases, ThePositionIsDescribedInTheTablesOrder) {
  // White: Kd1, Nb1, Bc1.  Black: Kd5, pawns h7 and b3 (in list order).
  const char* szFen = "8/7p/8/3k4/8/1p6/8/1NBK4 b - - 0 1";
  const std::vector<ULONG> white = Squares({{3, 1}, {6, 2}, {15, 3}});
  const std::vector<ULONG> black = Squares({{0, 55}, {1, 17}, {15, 35}});
  const ULONG rgCounts[TB_COUNTS] = {0, 1, 1, 0, 0, 2, 0, 0, 0, 0};
  m_Fake.iMen = 6;
  SetPath(::testing::TempDir());

  struct CASE {
    const char* szWhat;
    INT iTable;
    const char* szSide;
    bool fWhiteFirst;
    FLAG fExchanged;
    ULONG uSide;
  } rgCases[] = {
      {"positive table, black to move", 7, "b", true, FALSE, 1},
      {"positive table, white to move", 7, "w", true, FALSE, 0},
      {"negative table, white to move", -7, "w", false, TRUE, 1},
      {"negative table, black to move", -7, "b", false, TRUE, 0},
  };
  for (const CASE& c : rgCases) {
    m_Fake.iTable = c.iTable;
    m_Fake.iValue = 0;
    std::string sFen = szFen;
    sFen.replace(sFen.find(" b "), 3, std::string(" ") + c.szSide + " ");
    SCORE iScore = 99;
    ASSERT_EQ(ProbeTablebase(Load(sFen), &iScore), TRUE) << c.szWhat;
    EXPECT_EQ(iScore, 0) << c.szWhat;
    for (ULONG i = 0; i < TB_COUNTS; i++) EXPECT_EQ(m_Fake.rgCounts[i], rgCounts[i]) << c.szWhat << " " << i;
    EXPECT_EQ(m_Fake.rgFirst, c.fWhiteFirst ? white : black) << c.szWhat;
    EXPECT_EQ(m_Fake.rgSecond, c.fWhiteFirst ? black : white) << c.szWhat;
    EXPECT_EQ(m_Fake.fExchanged, c.fExchanged) << c.szWhat;
    EXPECT_EQ(m_Fake.iAvailableTable, 7) << c.szWhat;
    EXPECT_EQ(m_Fake.iIndexTable, 7) << c.szWhat;
    EXPECT_EQ(m_Fake.iValueTable, 7) << c.szWhat;
    EXPECT_EQ(m_Fake.uAvailableSide, c.uSide) << c.szWhat;
    EXPECT_EQ(m_Fake.uIndexSide, c.uSide) << c.szWhat;
    EXPECT_EQ(m_Fake.uValueSide, c.uSide) << c.szWhat;
    EXPECT_EQ(m_Fake.u64ValueIndex, 0xABCDEFu) << "the index function's result is what is read";
    EXPECT_EQ(m_Fake.uEp, TB_NO_EN_PASSANT) << c.szWhat;
  }
}

TEST_F(Tablebases, TheEnPassantSquareIsNumberedLikeTheOthers) {
  SCORE iScore;
  ASSERT_EQ(ProbeTablebase(Load("8/8/8/8/3pP3/8/8/4K2k b - e3 0 1"), &iScore), TRUE);
  EXPECT_EQ(m_Fake.uEp, 20u);
  ASSERT_EQ(ProbeTablebase(Load("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"), &iScore), TRUE);
  EXPECT_EQ(m_Fake.uEp, 43u);
}

// Stored values become scores counted from the probed node, which the
// search's probe then counts from the root; values without information
// are no answer.
TEST_F(Tablebases, ValuesBecomeMateDistances) {
  struct CASE {
    INT iValue;
    SCORE iAtNode;  // ProbeTablebase
    SCORE iAtRoot;  // ProbeRecognizersAndTablebases at ply 3
  } rgCases[] = {
      {32766, 32766, 32763},    // mate in 1 ply
      {32757, 32748, 32745},    // mate in 19 plies
      {-32766, -32767, -32764},  // mated on the board
      {-32752, -32739, -32736},  // mated in 28 plies
      {0, 0, 0},
  };
  const char* szKrk = "8/8/8/8/8/4k3/8/4K2R w - - 0 1";  // no recognizer for a rook
  for (const CASE& c : rgCases) {
    m_Fake.iValue = c.iValue;
    SCORE iScore = 99;
    ASSERT_EQ(ProbeTablebase(Load(szKrk), &iScore), TRUE) << c.iValue;
    EXPECT_EQ(iScore, c.iAtNode) << c.iValue;
    EXPECT_EQ(m_ctx->sCounters.uTablebaseProbes, 1u);
    EXPECT_EQ(m_ctx->sCounters.uTablebaseHits, 1u);
    iScore = 99;
    ASSERT_EQ(ProbeRecognizersAndTablebases(Load(szKrk, 3), &iScore, TRUE), RECOGN_EXACT) << c.iValue;
    EXPECT_EQ(iScore, c.iAtRoot) << c.iValue;
  }

  m_Fake.iValue = TB_NO_INFORMATION;
  SCORE iScore = 99;
  EXPECT_EQ(ProbeTablebase(Load(szKrk), &iScore), FALSE);
  EXPECT_EQ(iScore, 99);
  EXPECT_EQ(m_ctx->sCounters.uTablebaseProbes, 1u);
  EXPECT_EQ(m_ctx->sCounters.uTablebaseHits, 0u);
  EXPECT_EQ(ProbeRecognizersAndTablebases(Load(szKrk, 3), &iScore, TRUE), RECOGN_NONE);
}

TEST_F(Tablebases, NoTableOrNoFileIsNoAnswer) {
  const char* szKrk = "8/8/8/8/8/4k3/8/4K2R w - - 0 1";
  SCORE iScore = 99;
  m_Fake.iTable = 0;
  EXPECT_EQ(ProbeTablebase(Load(szKrk), &iScore), FALSE);
  EXPECT_EQ(m_Fake.iAvailableTable, 0) << "no table: nothing more is asked";
  m_Fake.iTable = -3;
  m_Fake.fAvailable = FALSE;
  EXPECT_EQ(ProbeTablebase(Load(szKrk), &iScore), FALSE);
  EXPECT_EQ(m_Fake.iAvailableTable, 3);
  EXPECT_EQ(m_Fake.uValueCalls, 0u) << "no file: no value is read";
  EXPECT_EQ(iScore, 99);
  EXPECT_EQ(m_ctx->sCounters.uTablebaseHits, 0u);
}

// Which positions reach the component at all.
TEST_F(Tablebases, ProbesStayWithinTheirLimits) {
  m_Fake.iValue = 32766;
  struct CASE {
    const char* szWhat;
    const char* szFen;
    INT iMen;  // registered men
    FLAG fAllowed;
    bool fProbed;
  } rgCases[] = {
      {"KRK", "8/8/8/8/8/4k3/8/4K2R w - - 0 1", 5, TRUE, true},
      {"not allowed at this ply", "8/8/8/8/8/4k3/8/4K2R w - - 0 1", 5, FALSE, false},
      {"more men than registered", "8/8/8/8/8/4k3/8/3QK2R w - - 0 1", 3, TRUE, false},
      {"KRPKNN: six men, never probed even with six-men tables", "8/3nn3/8/8/8/4k3/4P3/4K2R w - - 0 1", 6, TRUE,
       false},
      {"four men on one side", "8/8/8/8/8/4k3/8/2BQK2R w - - 0 1", 5, TRUE, false},
      {"castling rights", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", 5, TRUE, false},
      {"a recognizer answers first (KBK)", "8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", 5, TRUE, false},
      {"a recognizer that declines (KNK) leaves it to the tables", "8/8/8/4k3/8/8/8/2N1K3 w - - 0 1", 5, TRUE,
       true},
  };
  for (const CASE& c : rgCases) {
    m_Fake.iMen = c.iMen;
    SetPath(::testing::TempDir());
    ASSERT_EQ(g_iTablebaseMaxMen.load(), c.iMen);
    const ULONG uCalls = m_Fake.uFindCalls;
    SCORE iScore = 99;
    const ULONG uResult = ProbeRecognizersAndTablebases(Load(c.szFen, 1), &iScore, c.fAllowed);
    EXPECT_EQ(m_Fake.uFindCalls != uCalls, c.fProbed) << c.szWhat;
    if (c.fProbed) {
      EXPECT_EQ(uResult, RECOGN_EXACT) << c.szWhat;
      EXPECT_EQ(iScore, 32765) << c.szWhat;
    }
  }
}

// How the search applies the probe's answer: an exact score decides the
// node (its line marked only when the score lies in the window), an upper
// bound at or below alpha, a lower bound at or above beta.
TEST_F(Tablebases, TheSearchActsOnTheKindOfAnswer) {
  m_Fake.iValue = 32766;
  struct CASE {
    const char* szWhat;
    const char* szFen;
    SCORE iAlpha, iBeta;
    FLAG fTablebases;
    bool fDecides;
    SCORE iScore;
    bool fMarked;
  } rgCases[] = {
      {"exact, in the window", "8/8/3k4/8/8/4K3/8/8 w - - 0 1", -10, 10, TRUE, true, 0, true},
      {"exact, outside the window", "8/8/3k4/8/8/4K3/8/8 w - - 0 1", 5, 10, TRUE, true, 0, false},
      {"upper bound at alpha", "8/8/8/8/4k3/1p6/8/N3K3 w - - 0 1", 0, 10, TRUE, true, 0, false},
      {"upper bound above alpha", "8/8/8/8/4k3/1p6/8/N3K3 w - - 0 1", -1, 10, TRUE, false, 0, false},
      {"lower bound at beta", "8/8/8/8/4k3/1p6/8/N3K3 b - - 0 1", -10, 0, TRUE, true, 0, false},
      {"lower bound below beta", "8/8/8/8/4k3/1p6/8/N3K3 b - - 0 1", -10, 1, TRUE, false, 0, false},
      {"the tables, mate counted from the root", "8/8/8/8/8/4k3/8/4K2R w - - 0 1", -10, 32767, TRUE, true,
       32764, true},
      {"the tables not allowed", "8/8/8/8/8/4k3/8/4K2R w - - 0 1", -10, 32767, FALSE, false, 0, false},
  };
  for (const CASE& c : rgCases) {
    SEARCHER_THREAD_CONTEXT* ctx = Load(c.szFen, 2);
    ctx->sPlyInfo[2].PV[2] = MOVE{0};
    SCORE iScore = 12345;
    EXPECT_EQ(ProbeDecidesNode(ctx, c.iAlpha, c.iBeta, c.fTablebases, &iScore) != 0, c.fDecides) << c.szWhat;
    if (c.fDecides) {
      EXPECT_EQ(iScore, c.iScore) << c.szWhat;
    }
    EXPECT_EQ(ctx->sPlyInfo[2].PV[2] == RECOGNMOVE, c.fMarked) << c.szWhat;
  }
}

// The set-up: an empty path registers nothing and says nothing; tables
// found are announced and get the cache; emptying the path turns probing
// off again; a directory that is not there is named.
TEST_F(Tablebases, ThePathSetsProbingUpAndOff) {
  SCORE iScore;
  const char* szKrk = "8/8/8/8/8/4k3/8/4K2R w - - 0 1";
  {
    TRACE_CAPTURE capture;
    SetPath("");
    EXPECT_EQ(capture.Text(), "InitializeTablebases: no tablebase path; endgame tablebases are off.\n");
  }
  EXPECT_EQ(g_iTablebaseMaxMen.load(), 0);
  EXPECT_EQ(m_Fake.rgPaths.back(), "") << "the earlier tables are released";
  EXPECT_EQ(m_Fake.uCacheBytes, 0u) << "and so is the cache";
  const ULONG uCalls = m_Fake.uFindCalls;
  EXPECT_EQ(ProbeRecognizersAndTablebases(Load(szKrk), &iScore, TRUE), RECOGN_NONE);
  EXPECT_EQ(ProbeTablebase(Load(szKrk), &iScore), FALSE);
  EXPECT_EQ(m_Fake.uFindCalls, uCalls) << "no probe without tables";

  {
    TRACE_CAPTURE capture;
    SetPath(::testing::TempDir());
    EXPECT_EQ(capture.Text(), "Found 5-men endgame tablebases.\n\n");
  }
  EXPECT_EQ(m_Fake.rgPaths.back(), ::testing::TempDir());
  EXPECT_EQ(g_iTablebaseMaxMen.load(), 5);
  EXPECT_EQ(m_Fake.uCacheBytes, 0x800000u);
  EXPECT_EQ(ProbeTablebase(Load(szKrk), &iScore), TRUE);

  {
    TRACE_CAPTURE capture;
    m_Fake.iMen = 0;
    SetPath("/no/such/egtb;" + ::testing::TempDir());
    EXPECT_EQ(capture.Text(), "InitializeTablebases: no directory \"/no/such/egtb\".\n"
                              "InitializeTablebases: no endgame tablebases in \"/no/such/egtb;" +
                                  ::testing::TempDir() + "\"; playing without them.\n");
  }
  EXPECT_EQ(g_iTablebaseMaxMen.load(), 0);
  EXPECT_EQ(m_Fake.uCacheBytes, 0u);
  {
    TRACE_CAPTURE capture;
    SetPath("/no/such/egtb");
    EXPECT_EQ(capture.Text(), "InitializeTablebases: no directory \"/no/such/egtb\".\n"
                              "InitializeTablebases: playing without endgame tablebases.\n");
  }

  m_Fake.iMen = 4;
  SetPath(::testing::TempDir());
  CleanupTablebases();
  EXPECT_EQ(g_iTablebaseMaxMen.load(), 0);
  EXPECT_EQ(m_Fake.rgPaths.back(), "");
  EXPECT_EQ(m_Fake.uCacheBytes, 0u);
}

// Threads probing at once go through the component one at a time, also
// while the main thread changes the path (the men count the probes read
// first is atomic, and the set-up holds the lock).
TEST_F(Tablebases, ConcurrentProbesAreSerialized) {
  constexpr ULONG THREADS = 4;
  constexpr ULONG PROBES = 400;
  m_Fake.iValue = 32766;
  std::atomic<ULONG> uAnswered{0};
  std::atomic<bool> fStop{false};
  std::vector<std::thread> threads;
  const ULONG uCalls = m_Fake.uFindCalls;
  for (ULONG t = 0; t < THREADS; t++) {
    threads.emplace_back([&] {
      SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
      const POSITION pos = PositionFromFen("8/8/8/8/8/4k3/8/4K2R w - - 0 1");
      InitializeSearcherContext(&pos, ctx.get());
      for (ULONG i = 0; i < PROBES; i++) {
        SCORE iScore = 0;
        if (ProbeTablebase(ctx.get(), &iScore)) {
          EXPECT_EQ(iScore, 32766);
          uAnswered++;
        }
      }
    });
  }
  TRACE_CAPTURE capture;  // the changes' announcements
  std::thread changer([&] {
    for (ULONG i = 0; i < 50 && !fStop; i++) {
      SetPath(i % 2 ? "" : ::testing::TempDir());
      std::this_thread::yield();
    }
  });
  for (std::thread& t : threads) t.join();
  fStop = true;
  changer.join();
  EXPECT_EQ(m_Fake.uFindCalls - uCalls, uAnswered.load()) << "every table look-up was counted exactly once";
}

}  // namespace
