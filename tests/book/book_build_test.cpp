// Building the book from PGN: counting, straining, the merge with the old
// book (pairs coalesced, counters saturating, flags combined), a book
// replaced only once the new file verifies, and an old book that is not
// this engine's, damaged, or unwritable left as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/text.h"
#include "book/book.h"
#include "book/bookbuild.h"
#include "book/bookfile.h"
#include "book/polyglot.h"
#include "game/gamelist.h"
#include "search/hash.h"
#include "support/book_fixture.h"
#include "support/file_bytes.h"
#include "support/trace_capture.h"

namespace {

// Matches on signature and move alone, so a key built with zero counters finds the record whatever
// its counts. The pointer leads into entries and dies when that vector is assigned again; look the
// record up anew after each reread.
const BOOK_ENTRY* FindEntry(const std::vector<BOOK_ENTRY>& entries, const BOOK_ENTRY& pair) {
  for (const BOOK_ENTRY& e : entries) {
    if (e.u64Sig == pair.u64Sig && e.mv.SameAs(pair.mv)) return &e;
  }
  return nullptr;
}

// Six half-moves give six pairs. White won, so White's three count as wins and Black's three as
// losses.
const char* const GAME_1 = "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n";
// Shares only 1. e4 with GAME_1, so its four half-moves bring three new pairs.
const char* const GAME_2 = "[Result \"1/2-1/2\"]\n\n1. e4 c5 2. Nf3 d6 1/2-1/2\n\n";
// Has no result to count: after its import the tests expect no record for d4.
const char* const GAME_UNFINISHED = "[Result \"*\"]\n\n1. d4 d5 *\n\n";

class BookBuild : public BookFixture {
 protected:
  std::string Pgn(const std::string& sText, const std::string& sName = "games.pgn") {
    const std::string sPath = InFolder(sName);
    WriteBytes(sPath, sText);
    return sPath;
  }
  // "book import FILE" as typed.
  static void Import(const std::string& sFile) {
    // BookCommand takes writable char pointers, hence the local arrays and the zero-terminated
    // copy of the path. The closing nullptr is not part of the count of 3.
    char szBook[] = "book", szImport[] = "import";
    std::vector<char> file(sFile.begin(), sFile.end());
    file.push_back('\0');
    char* argv[] = {szBook, szImport, file.data(), nullptr};
    BookCommand("book import", 3, argv, GetRootPosition());
  }
};

// The order of the three imports matters: the first creates the book, the second fills it, the
// third adds to what the second left.
TEST_F(BookBuild, ANewBookDropsPairsOfOneGameAnExistingOneCountsThem) {
  const std::string sPgn = Pgn(GAME_1);
  TRACE_CAPTURE capture;
  Import(sPgn);
  EXPECT_EQ(capture.Count("does not exists, creating new book"), 1u) << capture.Text();
  EXPECT_EQ(capture.Count("Book successfully built."), 1u) << capture.Text();
  EXPECT_TRUE(VerifyBook(BookPath().c_str()));
  // Each pair occurred once in this single game, so a new book keeps none of them, yet an empty
  // book still verifies.
  EXPECT_TRUE(ReadBookEntries(BookPath()).empty());

  // Into the existing (empty) book every pair comes in with its count.
  Import(sPgn);
  EXPECT_EQ(capture.Count("already exists, importing new lines"), 1u);
  std::vector<BOOK_ENTRY> book = ReadBookEntries(BookPath());
  ASSERT_EQ(book.size(), 6u);
  const BOOK_ENTRY* pE4 = FindEntry(book, BookEntryFor(START_FEN, "e2e4", 0, 0, 0));
  ASSERT_NE(pE4, nullptr);
  EXPECT_EQ(pE4->uWins, 1u);
  EXPECT_EQ(pE4->uLosses, 0u);
  const BOOK_ENTRY* pE5 =
      FindEntry(book, BookEntryFor("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "e7e5", 0, 0, 0));
  ASSERT_NE(pE5, nullptr);
  // Counters are kept from the mover's side: White won the game, so Black's e5 has a loss.
  EXPECT_EQ(pE5->uLosses, 1u);
  EXPECT_EQ(pE5->uWins, 0u);

  // The same game again doubles every counter; a draw and an unfinished
  // game add their own.
  Import(Pgn(std::string(GAME_1) + GAME_2 + GAME_UNFINISHED, "more.pgn"));
  book = ReadBookEntries(BookPath());
  EXPECT_TRUE(VerifyBook(BookPath().c_str()));
  pE4 = FindEntry(book, BookEntryFor(START_FEN, "e2e4", 0, 0, 0));
  ASSERT_NE(pE4, nullptr);
  // One win was in the book and GAME_1 brings another; the draw comes from GAME_2, which also
  // opens with e4.
  EXPECT_EQ(pE4->uWins, 2u);
  EXPECT_EQ(pE4->uDraws, 1u);
  EXPECT_EQ(FindEntry(book, BookEntryFor(START_FEN, "d2d4", 0, 0, 0)), nullptr);
  EXPECT_EQ(book.size(), 6u + 3u);  // c5, Nf3 after c5, d6
  // The record after a move is the signature after it.
  for (const BOOK_ENTRY& e : book) EXPECT_NE(e.u64NextSig, 0u);
  // Probing works again, and the main hash table is back.
  ScriptRandom({0});
  // e4 is the only record for the starting position, so it is the one move the probe can choose.
  EXPECT_EQ(ProbeGame(), "e2e4");
}

TEST_F(BookBuild, ThePairsOfTheOldBookAndTheGamesBecomeOneRecord) {
  // The old book holds e4 twice (as an older build could write it), with
  // a counter near its limit and a flag.
  const BOOK_ENTRY e4 = BookEntryFor(START_FEN, "e2e4", 0xFFFFFFF0u, 2, 3, BOOK_FLAG_PLAY_AT_ONCE);
  // Same signature and move as e4 but another flag and other counts, so the merge must add the
  // counters and join the flags.
  const BOOK_ENTRY e4Again = BookEntryFor(START_FEN, "e2e4", 100, 0, 0, BOOK_FLAG_DISABLED);
  const BOOK_ENTRY d4 = BookEntryFor(START_FEN, "d2d4", 5, 5, 5);
  // BookBytes writes the records in the order given, and VerifyBook wants them sorted. All three
  // share a signature, so the move value decides whether d4 comes before or after the two e4
  // records.
  WriteBytes(BookPath(), BookBytes(d4.mv.uMove < e4.mv.uMove ? std::vector<BOOK_ENTRY>{d4, e4, e4Again}
                                                             : std::vector<BOOK_ENTRY>{e4, e4Again, d4}));
  ASSERT_TRUE(VerifyBook(BookPath().c_str()));
  TRACE_CAPTURE capture;
  Import(Pgn(GAME_1));
  ASSERT_EQ(capture.Count("Book successfully built."), 1u) << capture.Text();
  const std::vector<BOOK_ENTRY> book = ReadBookEntries(BookPath());
  ULONG uE4Records = 0;
  // Counted by hand because FindEntry stops at the first match and would hide a second record.
  for (const BOOK_ENTRY& e : book) uE4Records += e.u64Sig == e4.u64Sig && e.mv.SameAs(e4.mv) ? 1 : 0;
  EXPECT_EQ(uE4Records, 1u);
  const BOOK_ENTRY* p = FindEntry(book, e4);
  ASSERT_NE(p, nullptr);
  // 0xFFFFFFF0 + 100 from the old records + 1 from the game would wrap round to 85 in 32 bits.
  EXPECT_EQ(p->uWins, 0xFFFFFFFFu);  // saturated, not wrapped
  EXPECT_EQ(p->uDraws, 2u);
  EXPECT_EQ(p->uLosses, 3u);
  EXPECT_EQ(p->bvFlags, BOOK_FLAG_PLAY_AT_ONCE | BOOK_FLAG_DISABLED);
  const BOOK_ENTRY* pD4 = FindEntry(book, d4);
  ASSERT_NE(pD4, nullptr);
  // No imported game plays d4, so its 5 + 5 + 5 must come through the merge unchanged.
  EXPECT_EQ(pD4->uWins + pD4->uDraws + pD4->uLosses, 15u);
  // No record of any pair twice.
  for (size_t i = 1; i < book.size(); i++) {
    EXPECT_TRUE(BookEntryBefore(book[i - 1], book[i])) << i;
  }
}

TEST_F(BookBuild, ABookThatIsNotOursOrDamagedIsNeverReplaced) {
  const std::string sPgn = Pgn(GAME_1);
  std::vector<POLYGLOT_ENTRY> nine;
  // Nine Polyglot entries of 16 bytes make 144, which is also four book records of 36. The size
  // therefore cannot tell the two formats apart, and the content has to.
  for (UINT64 k = 0; k < 9; k++) nine.push_back(POLYGLOT_ENTRY{POLYGLOT_START_KEY + k, 0x031C, 1, 0});
  const std::string sPolyglot = PolyglotBookBytes(nine);
  const std::vector<BOOK_ENTRY> sorted = {BookEntryFor(START_FEN, "e2e4", 1, 0, 0), BookEntryFor(START_FEN, "d2d4", 1, 0, 0)};
  // Swaps the two records if they happen to be in order. The size stays a whole number of records,
  // so only the order check can refuse this file.
  const std::string sOutOfOrder = BookBytes(BookEntryBefore(sorted[0], sorted[1]) ? std::vector<BOOK_ENTRY>{sorted[1], sorted[0]} : sorted);
  struct REFUSAL_CASE {
    const char* szName;
    std::string sBytes;
    const char* szMessage;
  };
  const std::vector<REFUSAL_CASE> cases = {
      {"Polyglot book", sPolyglot, "Error (a Polyglot book is only read, never written"},
      {"37 bytes", std::string(37, 'x'), "Error (the book does not verify"},
      {"records out of order", sOutOfOrder, "Error (the book does not verify"},
  };
  for (const REFUSAL_CASE& c : cases) {
    WriteBytes(BookPath(), c.sBytes);
    TRACE_CAPTURE capture;
    Import(sPgn);
    EXPECT_EQ(capture.Count(c.szMessage), 1u) << c.szName << ": " << capture.Text();
    // The refusal must come before any work on the games starts.
    EXPECT_EQ(capture.Count("Stage 1"), 0u) << c.szName;
    EXPECT_EQ(ReadFileBytes(BookPath()), c.sBytes) << c.szName;
    // The exact folder listing also shows that no temporary file stayed behind.
    EXPECT_EQ(m_folder.Files(), (std::vector<std::string>{"book.bin", "games.pgn"})) << c.szName;
  }
  // A direct build refuses it as well.
  TRACE_CAPTURE capture;
  // The book still holds the bytes of the last case. TRUE is returned here although nothing was
  // built, so the unchanged file on the next line is what shows the refusal.
  EXPECT_TRUE(LearnPgnOpenings(sPgn.c_str(), FALSE));
  EXPECT_EQ(ReadFileBytes(BookPath()), cases.back().sBytes);
}

// Three imports meet the same one-record book: a write that fails midway, a folder that takes no
// new file, and a build that succeeds. The PGN is written first, before the limit could cut it.
TEST_F(BookBuild, AFailedWriteKeepsTheOldBookAndLeavesNoTemporaryFile) {
  const BOOK_ENTRY d4 = BookEntryFor(START_FEN, "d2d4", 5, 5, 5);
  UseBook({d4});
  // The mode is set here so that the last check can recognise it on the new book.
  chmod(BookPath().c_str(), 0640);
  const std::string sOld = ReadFileBytes(BookPath());
  // Many games, so that the new book is larger than the size limit below.
  std::string sGames;
  // Repeated games fold into the same six pairs. With d4 the new book has 7 records, 252 bytes,
  // which is above the limit of 100.
  for (int i = 0; i < 50; i++) sGames += GAME_1;
  const std::string sPgn = Pgn(sGames);

  // A file-size limit stands for a full disk.
  {
    struct sigaction ignore {}, previous {};
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error that the builder can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    TRACE_CAPTURE capture;
    Import(sPgn);
    // The limit holds for the whole process, so it is lifted before the checks and the later
    // imports write anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(capture.Count("_BookToDisk: Error writing new book"), 1u) << capture.Text();
    EXPECT_EQ(capture.Count("Book successfully built."), 0u);
  }
  EXPECT_EQ(ReadFileBytes(BookPath()), sOld);
  EXPECT_EQ(m_folder.Files(), (std::vector<std::string>{"book.bin", "games.pgn"}));

  // A folder that cannot be written to.
  if (geteuid() != 0) {
    // Read and enter, but no new names: book.bin can still be read, while creating the temporary
    // file fails.
    chmod(m_folder.path().c_str(), 0500);
    TRACE_CAPTURE capture;
    Import(sPgn);
    // The successful import below needs the folder writable again.
    chmod(m_folder.path().c_str(), 0700);
    EXPECT_EQ(capture.Count("_BookToDisk: Can't create a temporary book!"), 1u) << capture.Text();
    EXPECT_EQ(ReadFileBytes(BookPath()), sOld);
    EXPECT_EQ(m_folder.Files(), (std::vector<std::string>{"book.bin", "games.pgn"}));
  }

  // And when it works, the new book keeps the old one's permissions.
  TRACE_CAPTURE capture;
  Import(sPgn);
  EXPECT_EQ(capture.Count("Book successfully built."), 1u);
  struct stat st;
  ASSERT_EQ(stat(BookPath().c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(m_folder.Files(), (std::vector<std::string>{"book.bin", "games.pgn"}));
}

TEST_F(BookBuild, TheHashTableComesBackAndTheEnginesGameIsKept) {
  // Moves that differ from GAME_1's, so a game list overwritten by the import would show e4 as its
  // first move instead of c4.
  PlayInGame({"c2c4", "e7e5"});
  const std::string sFen = GameFen();
  const UINT64 u64Entries = g_uHashTableEntries;
  TRACE_CAPTURE capture;
  Import(Pgn(GAME_1));
  EXPECT_EQ(g_uHashTableEntries, u64Entries);
  EXPECT_EQ(GameFen(), sFen);
  ASSERT_NE(g_GameData.pFirstMove, nullptr);
  EXPECT_STREQ(g_GameData.pFirstMove->szMoveInSan, "c4");
}

// Each case gives the words typed and the start of the expected output. The tournament cases
// depend on their order, as each reads or changes the mode the one before left: FALSE, set TRUE,
// shown TRUE, set FALSE.
TEST_F(BookBuild, TheCommandsWordsAndErrors) {
  struct COMMAND_CASE {
    std::vector<std::string> words;
    const char* szExpected;
  };
  // Valid PGN text under another extension, so the name alone causes the unknown filetype error.
  WriteBytes(InFolder("games.txt"), GAME_1);
  const std::string sLong(300, 'n');
  const std::vector<COMMAND_CASE> cases = {
      {{"book"}, "Available opening book commands:\n\n    book name          : set opening book file\n"},
      {{"book", "name"}, "Usage: book name <required-filename>\n"},
      {{"book", "name", sLong}, "Error (book file name longer than 255 characters): "},
      {{"book", "import"}, "Usage: book import <required-filename>\n"},
      {{"book", "import", InFolder("none.pgn")}, "Error (file doesn't exist): "},
      {{"book", "import", InFolder("games.txt")}, "Error (unknown filetype): "},
      {{"book", "hackhack"}, "Usage: book hackhack <required-filename>\n"},
      {{"book", "openings"}, "Usage: book openings <required-filename>\n"},
      {{"book", "openings", InFolder("none.pgn")}, "Error (file doesn't exist): "},
      {{"book", "dump"}, "Available book dump commands:\n"},
      {{"book", "TOURN"}, "Tournament mode is currently FALSE.\n"},
      {{"book", "tournamentmode", "x"}, "Usage: book tournamentmode [<true | false>]\n"},
      {{"book", "tourn", "TRUE"}, "Tournament mode set to TRUE.\n"},
      {{"book", "tourn"}, "Tournament mode is currently TRUE.\n"},
      {{"book", "tourn", "f"}, "Tournament mode set to FALSE.\n"},
      {{"book", "learning", "x"}, "Usage: book learning [<true | false>]\n"},
  };
  for (const COMMAND_CASE& c : cases) {
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const std::string& s : c.words) {
      storage.emplace_back(s.begin(), s.end());
      storage.back().push_back('\0');
    }
    // The pointers lead into storage, which must therefore live until BookCommand returns.
    for (auto& v : storage) argv.push_back(v.data());
    argv.push_back(nullptr);
    const std::string sBefore = g_Options.BookFileName;
    TRACE_CAPTURE capture;
    BookCommand("book", static_cast<ULONG>(c.words.size()), argv.data(), GetRootPosition());
    // Only the beginning is compared, because several messages go on with the file name or further
    // help.
    EXPECT_EQ(capture.Text().substr(0, strlen(c.szExpected)), c.szExpected) << c.words.back();
    // No case names a usable book, so the option must stay as it was; the 300-character name must
    // not be stored cut short.
    EXPECT_EQ(std::string(g_Options.BookFileName), sBefore) << c.words.back();
  }
}

// The in-memory table at a small largest size: rare pairs are strained
// out when it fills, and a pair seen again later still ends up as one
// record.
TEST(MemoryBook, StrainsRarePairsAndNeverSplitsAPair) {
  MEMORY_BOOK book;
  // With the largest size equal to the first, the table cannot grow and has to strain when it
  // fills.
  book.u64MaxCapacity = MEMORY_BOOK_FIRST_RECORDS;
  TRACE_CAPTURE capture;
  const MOVE mv{0x00031464};
  // A popular pair, then enough single pairs to fill the table twice.
  for (int i = 0; i < 5; i++) ASSERT_TRUE(MemoryBookCount(&book, 0x1234, 0x5678, mv, 1));
  // k << 20 is a multiple of 1048576, so no single pair can share the signature 0x1234, and each
  // one differs from the rest.
  for (UINT64 k = 1; k <= 2 * MEMORY_BOOK_FIRST_RECORDS; k++) {
    ASSERT_TRUE(MemoryBookCount(&book, k << 20, k, mv, 0));
    if (k % 1000 == 0) {
      // A loss for the popular pair at every thousandth step. After a straining it must still be
      // found, or a second record would begin.
      ASSERT_TRUE(MemoryBookCount(&book, 0x1234, 0x5678, mv, -1));
    }
    // Whole-number form of a load of at most 97 percent, checked after every insertion.
    ASSERT_LE(100 * book.u64Count, 97 * book.u64Capacity);
  }
  EXPECT_EQ(book.u64Capacity, MEMORY_BOOK_FIRST_RECORDS);
  EXPECT_GT(capture.Count("Straining out unpopular positions"), 0u);
  // The loop below reads the first u64Count entries as the records in file order, so the sort has
  // to come first.
  SortMemoryBook(&book);
  ULONG uRecords = 0;
  for (UINT64 i = 0; i < book.u64Count; i++) {
    if (book.pEntries[i].u64Sig == 0x1234) {
      uRecords++;
      EXPECT_EQ(book.pEntries[i].uWins, 5u);
      // k runs to twice the capacity and each multiple of 1000 added one loss, so the truncating
      // division gives the exact number.
      EXPECT_EQ(book.pEntries[i].uLosses, 2u * MEMORY_BOOK_FIRST_RECORDS / 1000);
    }
    if (i > 0) {
      EXPECT_TRUE(BookEntryBefore(book.pEntries[i - 1], book.pEntries[i]));
    }
  }
  EXPECT_EQ(uRecords, 1u);
}

}  // namespace
