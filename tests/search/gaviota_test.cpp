// The tablebase probes on the Gaviota library and Debian's 3-men tables:
// every answer against the distance the library gives when asked
// directly, in both colours and with both sides to move; the compression
// schemes of the directories; damaged files; several threads at once.
// Skipped when the library or the tables are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "position/data.h"
#include "search/tablebase.h"
#include "support/engine_tables.h"
#include "support/positions.h"
#include "support/tablebase_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

#if BRENVIK_HAVE_GAVIOTA
#include <gtb-probe.h>
#endif

namespace {

// An answer: the score for the side to move counted from the position, or
// none.
struct REFERENCE {
  // When fKnown is false iScore is 0, so two unknown answers compare equal in both fields.
  bool fKnown;
  SCORE iScore;
};

#if BRENVIK_HAVE_GAVIOTA

// What the library says of a FEN position when asked directly.

REFERENCE AskTheLibrary(const std::string& sFen) {
  // Index 0 holds White's men and index 1 Black's; the square and piece at one position of the two
  // lists belong together.
  std::vector<unsigned> rgSquares[2];
  std::vector<unsigned char> rgPieces[2];
  // A FEN starts with the eighth rank, which is 7 here. Squares count from a1 = 0 along the ranks,
  // so b6 becomes 1 + 8 * 5 = 41.
  unsigned uRank = 7, uFile = 0;
  size_t i = 0;
  for (; i < sFen.size() && sFen[i] != ' '; i++) {
    const char ch = sFen[i];
    if (ch == '/') {
      uRank--;
      uFile = 0;
    } else if (ch >= '1' && ch <= '8') {
      uFile += static_cast<unsigned>(ch - '0');
    } else {
      const int iColor = (ch >= 'A' && ch <= 'Z') ? 0 : 1;  // 0 white, 1 black
      const char chLower = static_cast<char>(iColor == 0 ? ch - 'A' + 'a' : ch);
      // The letters stand in the order of the library's piece codes from the pawn up, so 'r' at
      // offset 3 gives tb_PAWN + 3, its rook.
      const std::string sKinds = "pnbrqk";
      rgSquares[iColor].push_back(uFile + 8 * uRank);
      rgPieces[iColor].push_back(static_cast<unsigned char>(tb_PAWN + sKinds.find(chLower)));
      uFile++;
    }
  }
  const bool fWhiteToMove = sFen[i + 1] == 'w';
  for (int c = 0; c < 2; c++) {
    // The library takes no lengths: it reads each list up to these end marks.
    rgSquares[c].push_back(tb_NOSQUARE);
    rgPieces[c].push_back(tb_NOPIECE);
  }
  unsigned uInfo = 0, uPlies = 0;
  // En passant and castling are passed as absent whatever the FEN says, so only positions without
  // either may be asked here.
  if (!tb_probe_hard(fWhiteToMove ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE, tb_NOSQUARE, tb_NOCASTLE,
                     rgSquares[0].data(), rgSquares[1].data(), rgPieces[0].data(), rgPieces[1].data(), &uInfo,
                     &uPlies)) {
    return {false, 0};
  }
  if (uInfo == tb_DRAW) return {true, 0};
  if (uInfo != tb_WMATE && uInfo != tb_BMATE) return {false, 0};
  // True when the side that mates is also the side to move: both comparisons true for White, both
  // false for Black.
  const bool fMoverMates = (uInfo == tb_WMATE) == fWhiteToMove;
  const SCORE iPlies = static_cast<SCORE>(uPlies);
  // With INFINITY_SCORE at 32767, a mate in 19 plies scores 32748 and being mated in 28 scores
  // -32739; a mate already on the board gives -32767.
  return {true, fMoverMates ? INFINITY_SCORE - iPlies : iPlies - INFINITY_SCORE};
}

REFERENCE ProbeThroughTheEngine(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen) {
  const POSITION pos = PositionFromFen(sFen);
  InitializeSearcherContext(&pos, ctx);
  SCORE iScore = 0;
  const bool fKnown = ProbeTablebase(ctx, &iScore) != 0;
  return {fKnown, fKnown ? iScore : 0};
}

#endif

class GaviotaTables : public DEBIAN_TABLEBASES_TEST {};

#if BRENVIK_HAVE_GAVIOTA

// Links the Debian table files of one scheme into a folder.
void LinkTables(const TEMP_DIR& dir, unsigned uScheme) {
  const std::string sFrom = DEBIAN_TABLEBASES + "/gtb" + std::to_string(uScheme);
  for (const auto& entry : std::filesystem::directory_iterator(sFrom)) {
    std::filesystem::create_symlink(entry.path(), dir.path() + "/" + entry.path().filename().string());
  }
}

TEST_F(GaviotaTables, KnownDistances) {
  struct CASE {
    const char* szWhat;
    const char* szFen;
    // -1 means that the exact score is not pinned; no real answer can be -1, since a draw is 0 and
    // mates lie near 32767 on either side.
    SCORE iScore;
  } rgCases[] = {
      {"Kb6 Qc7 / Ka8, white mates in 1 ply", "k7/2Q5/1K6/8/8/8/8/8 w - - 0 1", 32766},
      {"the same, black to move: stalemate", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0},
      {"Ke1 Rh1 / Ke3, white mates in 19 plies", "8/8/8/8/8/4k3/8/4K2R w - - 0 1", 32748},
      {"the same, black to move is mated in 28 plies", "8/8/8/8/8/4k3/8/4K2R b - - 0 1", -32739},
      {"colours exchanged: black mates in 19 plies", "4k2r/8/4K3/8/8/8/8/8 b - - 0 1", 32748},
      {"colours exchanged, white to move is mated in 28", "4k2r/8/4K3/8/8/8/8/8 w - - 0 1", -32739},
      {"mated on the board", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", -32767},
      {"KPK won: the king on the sixth in front of its pawn", "3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", -1},
      {"KPK drawn: the rook pawn is caught", "8/8/8/4k3/8/8/P7/K7 w - - 0 1", 0},
      {"KNK is a draw", "8/8/8/4k3/8/8/8/2N1K3 w - - 0 1", 0},
  };
  for (const CASE& c : rgCases) {
    const REFERENCE ours = ProbeThroughTheEngine(m_ctx.get(), c.szFen);
    const REFERENCE theirs = AskTheLibrary(c.szFen);
    ASSERT_TRUE(theirs.fKnown) << c.szWhat;
    ASSERT_TRUE(ours.fKnown) << c.szWhat;
    EXPECT_EQ(ours.iScore, theirs.iScore) << c.szWhat;
    if (c.iScore != -1) {
      EXPECT_EQ(ours.iScore, c.iScore) << c.szWhat;
    }
  }
  // The one case without a pinned distance still has to be a win for the side to move.
  EXPECT_GT(ProbeThroughTheEngine(m_ctx.get(), "3k4/8/3K4/3P4/8/8/8/8 w - - 0 1").iScore, NMATE);
}

// Random positions of every 3-men material, the strong side white and
// black, both sides to move: the engine's answer is the library's.
TEST_F(GaviotaTables, EveryAnswerIsTheLibrarys) {
  std::mt19937 rng(20240517);
  const char* rgszMaterials[] = {"Q", "R", "P", "B", "N", "q", "r", "p", "b", "n"};
  ULONG uCompared = 0, uWins = 0, uDraws = 0;
  for (const char* szPiece : rgszMaterials) {
    const char chPiece = szPiece[0];
    const bool fPawn = chPiece == 'P' || chPiece == 'p';
    for (int iSample = 0; iSample < 200; iSample++) {
      const COOR cWhiteKing = MakeSquare(rng() % 8, rng() % 8);
      const COOR cBlackKing = MakeSquare(rng() % 8, rng() % 8);
      // Rows 1 to 6 keep pawns off the first and last rank.
      const COOR cPiece = MakeSquare(fPawn ? 1 + rng() % 6 : rng() % 8, rng() % 8);
      // Kings on the same or neighbouring squares and a piece on top of a king are dropped, so a
      // material may yield fewer than 200 samples.
      if (Distance(cWhiteKing, cBlackKing) < 2 || cPiece == cWhiteKing || cPiece == cBlackKing) continue;
      std::string rgBoard(64, '.');
      rgBoard[RowOf(cWhiteKing) * 8 + FileOf(cWhiteKing)] = 'K';
      rgBoard[RowOf(cBlackKing) * 8 + FileOf(cBlackKing)] = 'k';
      rgBoard[RowOf(cPiece) * 8 + FileOf(cPiece)] = chPiece;
      std::string sBoard;
      // Row 0 is the eighth rank, as in a FEN. A run of empty squares is counted and written as
      // one digit before the next piece or at the end of the row: "..k....." becomes 2k5.
      for (int r = 0; r < 8; r++) {
        int iEmpty = 0;
        for (int f = 0; f < 8; f++) {
          const char ch = rgBoard[r * 8 + f];
          if (ch == '.') {
            iEmpty++;
            continue;
          }
          if (iEmpty) sBoard += static_cast<char>('0' + iEmpty);
          iEmpty = 0;
          sBoard += ch;
        }
        if (iEmpty) sBoard += static_cast<char>('0' + iEmpty);
        if (r < 7) sBoard += '/';
      }
      for (const char* szSide : {" w", " b"}) {
        const std::string sFen = sBoard + szSide + " - - 0 1";
        const POSITION pos = PositionFromFen(sFen);
        if (InCheck(&pos, pos.uToMove ^ 1)) continue;  // the side that just moved is never in check
        const REFERENCE theirs = AskTheLibrary(sFen);
        const REFERENCE ours = ProbeThroughTheEngine(m_ctx.get(), sFen);
        ASSERT_EQ(ours.fKnown, theirs.fKnown) << sFen;
        ASSERT_EQ(ours.iScore, theirs.iScore) << sFen;
        uCompared++;
        (ours.iScore == 0 ? uDraws : uWins)++;
      }
    }
  }
  // Ten materials, 200 samples and two sides make at most 4000 comparisons; the lower limits fail
  // the test if the skips leave too few. uWins counts lost positions as well, as it takes each
  // score other than 0.
  EXPECT_GT(uCompared, 2000u);
  EXPECT_GT(uWins, 500u) << "the sample holds mates of every distance, not only draws";
  EXPECT_GT(uDraws, 100u);
}

TEST_F(GaviotaTables, PositionsWithCastlingRightsAreNotProbed) {
  SCORE iScore = 0;
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  InitializeSearcherContext(&pos, m_ctx.get());
  EXPECT_EQ(ProbeTablebase(m_ctx.get(), &iScore), FALSE);
  // King and rook against king is in the tables, so only the castling right stands in the way; the
  // refusal comes before the probe is counted.
  EXPECT_EQ(m_ctx->sCounters.uTablebaseProbes, 0u);
}

// The directories' compression scheme is found from their files; a scheme
// that is not read is named.
TEST_F(GaviotaTables, TheSchemeFollowsTheFiles) {
  const char* szMate = "k7/2Q5/1K6/8/8/8/8/8 w - - 0 1";
  for (unsigned uScheme = 1; uScheme <= 4; uScheme++) {
    // The capture starts before the path is set and is new for each scheme, so its text holds the
    // messages of this one call.
    TRACE_CAPTURE capture;
    // The result is the largest number of men found, 3 here and 0 for a folder without tables.
    ASSERT_EQ(UseTablebasePath(DEBIAN_TABLEBASES + "/gtb" + std::to_string(uScheme)), 3);
    EXPECT_EQ(capture.Text(), "TbInitialize: 5 tables of 3 men, 0 of 4 and 0 of 5, compressed with scheme " +
                                  std::to_string(uScheme) + ".\nFound 3-men endgame tablebases.\n\n");
    EXPECT_EQ(ProbeThroughTheEngine(m_ctx.get(), szMate).iScore, 32766) << uScheme;
    EXPECT_EQ(ProbeThroughTheEngine(m_ctx.get(), "8/8/8/8/8/4k3/8/4K2R b - - 0 1").iScore, -32739) << uScheme;
  }
  TEMP_DIR cp1, cp4, empty;
  LinkTables(cp1, 1);
  LinkTables(cp4, 4);
  {
    TRACE_CAPTURE capture;
    // Scheme 4 is read although its folder comes second, so the choice does not go to the first
    // folder of the path.
    ASSERT_EQ(UseTablebasePath(cp1.path() + ";" + cp4.path()), 3);
    EXPECT_EQ(capture.Count("TbInitialize: the tables in \"" + cp1.path() +
                            "\" compressed with scheme 1 are skipped; scheme 4 is read.\n"),
              1u)
        << capture.Text();
    EXPECT_EQ(ProbeThroughTheEngine(m_ctx.get(), szMate).iScore, 32766);
  }
  {
    TRACE_CAPTURE capture;
    EXPECT_EQ(UseTablebasePath(empty.path()), 0);
    EXPECT_EQ(capture.Text(),
              "InitializeTablebases: no endgame tablebases in \"" + empty.path() + "\"; playing without them.\n");
    // The tables of the block before must be gone: setting a path without tables replaces them and
    // does not keep the old ones.
    EXPECT_FALSE(ProbeThroughTheEngine(m_ctx.get(), szMate).fKnown);
  }
}

// Files whose block index does not match (empty, overwritten, cut short)
// are named and never handed to the library, which would read wild
// memory through them; the sound ones still answer.
TEST_F(GaviotaTables, DamagedFilesAreSkipped) {
  TEMP_DIR dir;
  std::ofstream(dir.path() + "/kqk.gtb.cp4").close();
  std::ofstream krk(dir.path() + "/krk.gtb.cp4", std::ios::binary);
  std::mt19937 rng(7);
  for (int i = 0; i < 6000; i++) krk.put(static_cast<char>(rng()));
  // Closed here so that all bytes are written before the folder is read.
  krk.close();
  std::ifstream kbkWhole(DEBIAN_TABLEBASES + "/gtb4/kbk.gtb.cp4", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string sKbk((std::istreambuf_iterator<char>(kbkWhole)), std::istreambuf_iterator<char>());
  // Cuts off the last 100 bytes; the temporary stream closes the file at the end of the statement.
  std::ofstream(dir.path() + "/kbk.gtb.cp4", std::ios::binary) << sKbk.substr(0, sKbk.size() - 100);
  std::filesystem::create_symlink(DEBIAN_TABLEBASES + "/gtb4/kpk.gtb.cp4", dir.path() + "/kpk.gtb.cp4");
  TRACE_CAPTURE capture;
  ASSERT_EQ(UseTablebasePath(dir.path()), 3);
  for (const char* szFile : {"kqk", "krk", "kbk"}) {
    EXPECT_EQ(capture.Count("TbInitialize: \"" + dir.path() + "/" + szFile +
                            ".gtb.cp4\" is damaged or incomplete and is skipped.\n"),
              1u)
        << capture.Text();
  }
  EXPECT_NE(capture.Text().find("TbInitialize: 1 tables of 3 men,"), std::string::npos) << capture.Text();
  // Queen, rook and bishop endings belong to the three skipped files and must be unknown, not
  // wrong.
  EXPECT_FALSE(ProbeThroughTheEngine(m_ctx.get(), "k7/2Q5/1K6/8/8/8/8/8 w - - 0 1").fKnown);
  EXPECT_FALSE(ProbeThroughTheEngine(m_ctx.get(), "8/8/8/8/8/4k3/8/4K2R w - - 0 1").fKnown);
  EXPECT_FALSE(ProbeThroughTheEngine(m_ctx.get(), "8/8/8/4k3/8/8/8/2B1K3 w - - 0 1").fKnown);
  const REFERENCE kpk = ProbeThroughTheEngine(m_ctx.get(), "3k4/8/3K4/3P4/8/8/8/8 w - - 0 1");
  EXPECT_TRUE(kpk.fKnown);
  EXPECT_GT(kpk.iScore, NMATE);
}

// Several threads probing the library at once (under ThreadSanitizer this
// also shows that the lock orders every use of it).
TEST_F(GaviotaTables, ConcurrentProbesAgreeWithTheLibrary) {
  std::vector<std::string> rgFens = {"k7/2Q5/1K6/8/8/8/8/8 w - - 0 1", "8/8/8/8/8/4k3/8/4K2R w - - 0 1",
                                     "8/8/8/8/8/4k3/8/4K2R b - - 0 1", "4k2r/8/4K3/8/8/8/8/8 b - - 0 1",
                                     "8/8/8/4k3/8/8/P7/K7 w - - 0 1",  "8/4k3/8/8/8/8/4P3/4K3 b - - 0 1",
                                     "8/8/8/8/3q4/8/2k5/K7 w - - 0 1", "8/8/8/4p3/8/8/3k4/6K1 b - - 0 1"};
  // The expected answers are collected before any thread starts and are only read afterwards, so
  // they need no lock.
  std::vector<REFERENCE> rgExpected;
  for (const std::string& sFen : rgFens) {
    rgExpected.push_back(AskTheLibrary(sFen));
    ASSERT_TRUE(rgExpected.back().fKnown) << sFen;
  }
  std::vector<std::thread> threads;
  // Threads only count their mismatches; the check runs on the main thread after the joins.
  std::atomic<ULONG> uWrong{0};
  for (int t = 0; t < 4; t++) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      SEARCHER_CONTEXT_PTR ctx = NewSearcherContext();
      for (int i = 0; i < 200; i++) {
        // At the same i the four threads ask for different positions: with i = 7 they take 7, 0, 1
        // and 2.
        const size_t k = static_cast<size_t>(i + t) % rgFens.size();
        const REFERENCE r = ProbeThroughTheEngine(ctx.get(), rgFens[k]);
        if (!r.fKnown || r.iScore != rgExpected[k].iScore) uWrong++;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(uWrong.load(), 0u);
}

#endif

}  // namespace
