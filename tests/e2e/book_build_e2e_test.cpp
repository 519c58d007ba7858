// The book as the real binary builds, reads and chooses from it: a book
// built with "book import", the choice varying from run to run unless a
// seed is given, Debian's Polyglot book listed and played from, a Polyglot
// file refused as an import target, and a book that survives the engine
// being killed at any moment of an import.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

const char* const DEBIAN_BOOK = "/usr/share/games/gnuchess/book.bin";

// Four first moves, each won once: imported into an existing (empty) book
// every pair counts, so the start position has four moves of equal weight.
const char* const FOUR_OPENINGS =
    "[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n[Result \"1-0\"]\n\n1. d4 d5 1-0\n\n"
    "[Result \"1-0\"]\n\n1. c4 c5 1-0\n\n[Result \"1-0\"]\n\n1. Nf3 Nf6 1-0\n\n";

// A folder with a book built by the engine from FOUR_OPENINGS.
void BuildFourMoveBook(const TEMP_DIR& dir) {
  WriteFileBytes(dir.path() + "/four.pgn", FOUR_OPENINGS);
  WriteFileBytes(dir.path() + "/book.bin", "");
  ENGINE_OPTIONS options;
  options.args = {"--book", dir.path() + "/book.bin"};
  options.sInput = "book import " + dir.path() + "/four.pgn\nquit\n";
  options.sWorkDir = dir.path();
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  ASSERT_NE(run.sOut.find("Book successfully built."), std::string::npos) << run.sOut;
}

// The engine's first move as white from the start with the book.
std::string FirstBookMove(const TEMP_DIR& dir, const std::vector<std::string>& extra) {
  ENGINE_OPTIONS options;
  options.args = {"--book", dir.path() + "/book.bin"};
  options.args.insert(options.args.end(), extra.begin(), extra.end());
  options.sInput = "xboard\nprotover 2\nnew\ngo\nping 1\n";
  options.sWorkDir = dir.path();
  options.eStdin = STDIN_AFTER_INPUT::KEEP_OPEN;
  ENGINE_SESSION session(options.args, dir.path());
  session.Send("xboard\nprotover 2\nnew\nsd 2\ngo\n");
  EXPECT_TRUE(session.WaitFor("\nmove "));
  session.Send("quit\n");
  const ENGINE_RUN run = session.Finish();
  const size_t uAt = run.sOut.find("\nmove ");
  if (uAt == std::string::npos) {
    ADD_FAILURE() << run.sOut;
    return "";
  }
  const size_t uEnd = run.sOut.find('\n', uAt + 1);
  EXPECT_NE(run.sOut.find("tellothers book move "), std::string::npos) << run.sOut;
  return run.sOut.substr(uAt + 6, uEnd - uAt - 6);
}

TEST(BookChoice, VariesFromRunToRunUnlessASeedIsGiven) {
  TEMP_DIR dir;
  BuildFourMoveBook(dir);
  const std::set<std::string> bookMoves = {"e2e4", "d2d4", "c2c4", "g1f3"};
  std::set<std::string> unseeded;
  for (int i = 0; i < 10; i++) {
    const std::string sMove = FirstBookMove(dir, {});
    EXPECT_EQ(bookMoves.count(sMove), 1u) << "[" << sMove << "]";
    unseeded.insert(sMove);
  }
  // Ten runs of one move in four would all agree once in 260,000.
  EXPECT_GE(unseeded.size(), 2u);
  // A seed repeats its move; the seeds 1..8 between them play more than one.
  std::set<std::string> seeded;
  for (const char* szSeed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
    const std::string sMove = FirstBookMove(dir, {"--seed", szSeed});
    EXPECT_EQ(FirstBookMove(dir, {"--seed", szSeed}), sMove) << szSeed;
    seeded.insert(sMove);
  }
  EXPECT_GE(seeded.size(), 2u);
  const ENGINE_RUN bad = RunEngine({"--seed", "x1", "--batch", "--command", "quit"}, "");
  EXPECT_NE(bad.sOut.find("Error (bad seed, a number 0..4294967295): \"x1\""), std::string::npos) << bad.sOut;
}

TEST(BookChoice, DebiansPolyglotBookIsListedAndPlayed) {
  if (access(DEBIAN_BOOK, R_OK) != 0) GTEST_SKIP() << DEBIAN_BOOK << " not found (Debian package gnuchess-book)";
  TEMP_DIR dir;
  ENGINE_OPTIONS options;
  options.args = {"--book", DEBIAN_BOOK};
  options.sInput = "book dump moves\nquit\n";
  options.sWorkDir = dir.path();
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  size_t uMoves = 0;
  for (size_t u = run.sOut.find("] \"\" @ "); u != std::string::npos; u = run.sOut.find("] \"\" @ ", u + 1)) uMoves++;
  EXPECT_EQ(uMoves, 13u) << run.sOut;
  EXPECT_EQ(run.sOut.find("ILLEGAL"), std::string::npos);
  // A game's first moves come from it: white's first move and black's answer.
  ENGINE_SESSION session({"--book", DEBIAN_BOOK}, dir.path());
  session.Send("xboard\nprotover 2\nnew\nsd 2\ngo\n");
  ASSERT_TRUE(session.WaitFor("\nmove "));
  session.Send("quit\n");
  const ENGINE_RUN game = session.Finish();
  EXPECT_NE(game.sOut.find("tellothers book move "), std::string::npos) << game.sOut;
}

TEST(BookImport, APolyglotFileIsRefusedAndLeftAsItWas) {
  if (access(DEBIAN_BOOK, R_OK) != 0) GTEST_SKIP() << DEBIAN_BOOK << " not found (Debian package gnuchess-book)";
  TEMP_DIR dir;
  const std::string sBook = dir.path() + "/book.bin";
  const std::string sBytes = ReadFileBytes(DEBIAN_BOOK);
  WriteFileBytes(sBook, sBytes);
  WriteFileBytes(dir.path() + "/four.pgn", FOUR_OPENINGS);
  ENGINE_OPTIONS options;
  options.args = {"--book", sBook};
  options.sInput = "book import four.pgn\nbook name " + sBook + "\nquit\n";
  options.sWorkDir = dir.path();
  const ENGINE_RUN run = RunEngine(options);
  ASSERT_TRUE(EndedWith(run, 0));
  EXPECT_NE(run.sOut.find("Error (a Polyglot book is only read, never written; it is left as it is): " + sBook),
            std::string::npos)
      << run.sOut;
  EXPECT_NE(run.sOut.find("records of a Polyglot book (read only)"), std::string::npos) << run.sOut;
  EXPECT_TRUE(ReadFileBytes(sBook) == sBytes);
}

// The engine is killed at random moments of an import of a few thousand
// games; the old book is byte for byte what it was every time.
TEST(BookImport, AKillAtAnyMomentLeavesTheOldBookWhole) {
  TEMP_DIR dir;
  BuildFourMoveBook(dir);
  const std::string sBook = dir.path() + "/book.bin";
  const std::string sOld = ReadFileBytes(sBook);
  ASSERT_FALSE(sOld.empty());
  const std::string sGames = ReadFileBytes(std::string(BRENVIK_TEST_DATA) + "/games-small.pgn");
  ASSERT_FALSE(sGames.empty());
  std::string sMany;
  for (int i = 0; i < 20; i++) sMany += sGames + "\n";
  WriteFileBytes(dir.path() + "/many.pgn", sMany);

  // How long a whole import takes here, to spread the kills over it, and
  // the book it makes.
  std::string sNew;
  const auto start = std::chrono::steady_clock::now();
  {
    ENGINE_OPTIONS options;
    options.args = {"--book", sBook};
    options.sInput = "book import many.pgn\nquit\n";
    options.sWorkDir = dir.path();
    const ENGINE_RUN run = RunEngine(options);
    ASSERT_NE(run.sOut.find("Book successfully built."), std::string::npos) << run.sOut;
    sNew = ReadFileBytes(sBook);
    ASSERT_NE(sNew, sOld);
  }
  const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(20270103);
  int iKilledDuringImport = 0;
  for (int i = 0; i < 20; i++) {
    WriteFileBytes(sBook, sOld);
    ENGINE_SESSION session({"--book", sBook}, dir.path());
    session.Send("book import many.pgn\n");
    std::this_thread::sleep_for(std::chrono::duration<double>(dSeconds * (random() % 900) / 1000.0));
    session.Signal(SIGKILL);
    const ENGINE_RUN run = session.Finish();
    const std::string sBookNow = ReadFileBytes(sBook);
    const bool fBuilt = run.sOut.find("Book successfully built.") != std::string::npos;
    if (fBuilt) {
      EXPECT_TRUE(sBookNow == sNew) << "kill " << i;
    } else {
      // Killed before the new book was reported: the old one, or the new
      // one if the kill fell between the rename and the report.
      EXPECT_TRUE(sBookNow == sOld || sBookNow == sNew) << "kill " << i;
      iKilledDuringImport += run.sOut.find("Stage 1") != std::string::npos ? 1 : 0;
    }
  }
  EXPECT_GE(iKilledDuringImport, 5);
}

}  // namespace
