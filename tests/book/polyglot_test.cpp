// Polyglot books: the keys of the published test positions, the moves
// (castling as the king taking its rook, promotions), the format told by
// content, probing with the same legality check and listing as the own
// book, and Debian's real book when it is installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

#include "base/options.h"
#include "base/text.h"
#include "book/book.h"
#include "book/bookfile.h"
#include "book/polyglot.h"
#include "context.h"
#include "game/gamelist.h"
#include "movegen/generate.h"
#include "position/fen.h"
#include "position/move.h"
#include "support/book_fixture.h"
#include "support/positions.h"
#include "support/trace_capture.h"

namespace {

// The published keys of the format's test positions, after the moves from
// the start.
TEST(PolyglotKey, MatchesThePublishedKeys) {
  // An empty move list stands for the start position itself.
  struct KEY_CASE {
    std::vector<std::string> moves;
    UINT64 u64Key;
  };
  // The later cases reach the parts of the key that piece placement alone does not show. After
  // f7f5 a white pawn on e5 stands beside the pawn that just advanced two squares, so the en
  // passant file counts; after d7d5 no pawn can capture that way and it does not. The king moves
  // and a1a3 take castling rights away.
  const std::vector<KEY_CASE> cases = {
      {{}, 0x463b96181691fc9cULL},
      {{"e2e4"}, 0x823c9b50fd114196ULL},
      {{"e2e4", "d7d5"}, 0x0756b94461c50fb0ULL},
      {{"e2e4", "d7d5", "e4e5"}, 0x662fafb965db29d4ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5"}, 0x22a48b5a8e47ff78ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"}, 0x652a607ca3f242c1ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}, 0x00fdd303c946bdd9ULL},
      {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, 0x3c8123ea7b067637ULL},
      {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"}, 0x5c3f9b829b279560ULL},
  };
  for (const KEY_CASE& c : cases) {
    POSITION pos = PositionFromFen(START_FEN);
    for (const std::string& sMove : c.moves) {
      // Each move gets a fresh context built from the position reached so far; the new position is
      // copied back into pos before that context goes out of scope.
      auto ctx = ContextFor(pos);
      const MOVE mv = FindLegalMove(ctx.get(), sMove);
      ASSERT_FALSE(mv.IsNull()) << sMove;
      ASSERT_FALSE(MakeGeneratedMove(ctx.get(), mv).IsNull());
      pos = ctx->sPosition;
    }
    EXPECT_EQ(PolyglotKey(&pos), c.u64Key) << c.moves.size() << " moves";
  }
  // The other tests use this constant as the key of their records, so it is tied here to the
  // published value as well as to the computed one.
  EXPECT_EQ(POLYGLOT_START_KEY, 0x463b96181691fc9cULL);
}

// The Polyglot move text "e1h1" etc. of a move given in coordinates.
uint16_t PolyglotMove(const std::string& sFrom, const std::string& sTo, ULONG uPromotion = 0) {
  // Three bits each, from the lowest: target file, target rank, source file, source rank, then the
  // promotion piece. For e2e4 that is 4 + (3 << 3) + (4 << 6) + (1 << 9) = 796, or 0x031C. The
  // squares must be lower-case text such as "e2", since nothing is checked here.
  const ULONG uFromFile = sFrom[0] - 'a', uFromRank = sFrom[1] - '1';
  const ULONG uToFile = sTo[0] - 'a', uToRank = sTo[1] - '1';
  return static_cast<uint16_t>(uToFile | (uToRank << 3) | (uFromFile << 6) | (uFromRank << 9) | (uPromotion << 12));
}

TEST(PolyglotMove, NamesTheGeneratedMoves) {
  struct MOVE_CASE {
    const char* szFen;
    uint16_t uMove;
    const char* szExpected;  // coordinates, "" for none
  };
  // Nothing stands between kings and rooks, so both castlings are legal for either side. The
  // king's real target, e1g1, must find nothing: only the rook's square names a castling.
  const char* szCastle = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  const char* szCastleBlack = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1";
  // The pawn can promote by advancing or by taking the knight on b8. Promotion value 0 on the last
  // rank and the value 6 must match no move.
  const char* szPromote = "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  const std::vector<MOVE_CASE> cases = {
      {START_FEN.c_str(), PolyglotMove("e2", "e4"), "e2e4"},
      {START_FEN.c_str(), PolyglotMove("g1", "f3"), "g1f3"},
      {START_FEN.c_str(), PolyglotMove("e2", "e5"), ""},
      {szCastle, PolyglotMove("e1", "h1"), "e1g1"},
      {szCastle, PolyglotMove("e1", "a1"), "e1c1"},
      {szCastle, PolyglotMove("e1", "g1"), ""},
      {szCastleBlack, PolyglotMove("e8", "h8"), "e8g8"},
      {szCastleBlack, PolyglotMove("e8", "a8"), "e8c8"},
      {szPromote, PolyglotMove("a7", "a8", 4), "a7a8q"},
      {szPromote, PolyglotMove("a7", "b8", 1), "a7b8n"},
      {szPromote, PolyglotMove("a7", "a8", 0), ""},
      {szPromote, PolyglotMove("a7", "a8", 6), ""},
  };
  for (const MOVE_CASE& c : cases) {
    const POSITION pos = PositionFromFen(c.szFen);
    auto ctx = ContextFor(pos);
    GenerateMoves(ctx.get(), MOVE{0}, GENERATE_FOR_PERFT);
    const MOVE mv = PolyglotMoveToMove(ctx.get(), c.uMove);
    std::string sMove = mv.IsNull() ? "" : MoveToCoordinate(mv).sz;
    // The promotion letter is compared in lower case, as in "a7a8q".
    for (char& ch : sMove) ch = AsciiLower(ch);
    EXPECT_EQ(sMove, c.szExpected) << c.szFen << " " << c.uMove;
    if (!mv.IsNull()) {
      // The way back must restore the same 16 bits, so castling shown as e1g1 becomes e1h1 again.
      EXPECT_EQ(MoveToPolyglotMove(mv), c.uMove);
    }
  }
}

POLYGLOT_ENTRY StartEntry(const std::string& sFrom, const std::string& sTo, uint16_t uWeight) {
  return POLYGLOT_ENTRY{POLYGLOT_START_KEY, PolyglotMove(sFrom, sTo), uWeight, 0};
}

using PolyglotBook = BookFixture;

TEST_F(PolyglotBook, IsProbedWithTheSameLegalityCheckAndWeights) {
  // Some keys below and above the start, so that the run is found inside.
  std::vector<POLYGLOT_ENTRY> entries = {StartEntry("e2", "e4", 30), StartEntry("d2", "d4", 10),
                                         StartEntry("e2", "e5", 500), StartEntry("g1", "f3", 0)};
  // Multiples 1 to 17 lie below the start key and 18 to 40 above it; the largest,
  // 0xA000000000000000, still fits in 64 bits. The move is e2e4 again.
  for (UINT64 k = 1; k <= 40; k++) entries.push_back(POLYGLOT_ENTRY{k * 0x0400000000000000ULL, 0x031C, 1, 0});
  WriteBytes(BookPath(), PolyglotBookBytes(entries));
  {
    BOOK_FILE file;
    ASSERT_EQ(file.Open(BookPath().c_str()), BOOK_OPEN_RESULT::OPENED);
    EXPECT_EQ(BookFormatOf(&file), BOOK_FORMAT::POLYGLOT);
  }
  // Weights 30 and 10: r = 1..30 gives e4, 31..40 gives d4; the illegal
  // e2e5 and the weight-0 Nf3 are never chosen.
  for (const auto& [uRandom, szMove] : std::vector<std::pair<ULONG, const char*>>{
           {0, "e2e4"}, {29, "e2e4"}, {30, "d2d4"}, {39, "d2d4"}, {40, "e2e4"}}) {
    // The scripted value is taken modulo the total weight, plus one: 29 gives r = 30, the last for
    // e4, and 40 wraps round to r = 1. Were the illegal move's 500 part of the total, 40 would not
    // wrap.
    ScriptRandom({uRandom});
    TRACE_CAPTURE capture;
    EXPECT_EQ(ProbeGame(), szMove) << uRandom;
    EXPECT_EQ(capture.Count("tellothers book move "), 1u);
  }
  TRACE_CAPTURE capture;
  // Listing without choosing returns no move.
  EXPECT_EQ(ProbeGame(BOOK_LIST_MOVES), "");
  // The shares are taken of the playable total: 30 / 40 is 75 percent and 10 / 40 is 25. The
  // illegal record is still listed, with its weight but no share.
  for (const char* szLine : {"e4   [weight 30] \"\" @ 75.000", "d4   [weight 10] \"\" @ 25.000",
                             "ILLEGAL [weight 500] \"\" @ 0.000", "Nf3  [weight 0] \"\" @ 0.000",
                             " Total weight was 40."}) {
    EXPECT_EQ(capture.Count(szLine), 1u) << szLine << capture.Text();
  }
  // The book is only read.
  EXPECT_EQ(capture.Count("BookMove: Signature not in book."), 0u);
}

TEST_F(PolyglotBook, TheFormatIsToldByContentNotByName) {
  struct FORMAT_CASE {
    const char* szName;
    std::string sBytes;
    BOOK_FORMAT eFormat;
  };
  // Two own records take 72 bytes, which is no multiple of Polyglot's 16, so size alone can settle
  // this case.
  std::vector<BOOK_ENTRY> two = {BookEntryFor(START_FEN, "e2e4", 3, 1, 1), BookEntryFor(START_FEN, "d2d4", 1, 0, 0)};
  std::sort(two.begin(), two.end(), BookEntryBefore);
  const std::string sOwn = BookBytes(two);
  std::vector<POLYGLOT_ENTRY> nine;  // 144 bytes: a whole number of both record sizes
  // Adding k keeps the keys ascending, as a sorted book needs.
  for (UINT64 k = 0; k < 9; k++) nine.push_back(POLYGLOT_ENTRY{POLYGLOT_START_KEY + k, PolyglotMove("e2", "e4"), 1, 0});
  std::string sOwnFour;  // 144 bytes of the own format
  {
    std::vector<BOOK_ENTRY> own = {BookEntryFor(START_FEN, "e2e4", 1, 0, 0), BookEntryFor(START_FEN, "d2d4", 1, 0, 0),
                                   BookEntryFor(START_FEN, "c2c4", 1, 0, 0), BookEntryFor(START_FEN, "g1f3", 1, 0, 0)};
    std::sort(own.begin(), own.end(), BookEntryBefore);
    sOwnFour = BookBytes(own);
  }
  // With 144 bytes, four records of 36 or nine of 16, only the content can decide. 37 bytes fit
  // neither size. The text is 576 bytes, which fits both, and its records are all equal, so
  // neither size nor order rules it out, yet it must be unknown.
  const std::vector<FORMAT_CASE> cases = {
      {"own", sOwn, BOOK_FORMAT::OWN},
      {"own, 144 bytes", sOwnFour, BOOK_FORMAT::OWN},
      {"Polyglot", PolyglotBookBytes({StartEntry("e2", "e4", 1), StartEntry("d2", "d4", 1)}), BOOK_FORMAT::POLYGLOT},
      {"Polyglot, 144 bytes", PolyglotBookBytes(nine), BOOK_FORMAT::POLYGLOT},
      {"empty", "", BOOK_FORMAT::EMPTY_FILE},
      {"37 bytes", std::string(37, '\x11'), BOOK_FORMAT::UNKNOWN},
      {"text", std::string(36 * 16, 'x'), BOOK_FORMAT::UNKNOWN},
  };
  for (const FORMAT_CASE& c : cases) {
    WriteBytes(BookPath(), c.sBytes);
    BOOK_FILE file;
    // An empty file also opens normally; its emptiness is reported as a format, not as a failure
    // to open.
    ASSERT_EQ(file.Open(BookPath().c_str()), BOOK_OPEN_RESULT::OPENED);
    EXPECT_EQ(BookFormatOf(&file), c.eFormat) << c.szName;
  }
}

// Debian's gnuchess-book: a real Polyglot book.
TEST_F(PolyglotBook, DebiansBookListsTheStartPositionsMoves) {
  const char* szBook = "/usr/share/games/gnuchess/book.bin";
  if (access(szBook, R_OK) != 0) GTEST_SKIP() << szBook << " not found (Debian package gnuchess-book)";
  // ProbeGame takes no path, so the option has to name the installed book instead of the fixture's
  // own.
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), szBook);
  BOOK_FILE file;
  ASSERT_EQ(file.Open(szBook), BOOK_OPEN_RESULT::OPENED);
  EXPECT_EQ(BookFormatOf(&file), BOOK_FORMAT::POLYGLOT);
  TRACE_CAPTURE capture;
  EXPECT_EQ(ProbeGame(BOOK_LIST_MOVES), "");
  // Each listed move contributes this fragment once, so the count is the number of moves listed.
  EXPECT_EQ(capture.Count("] \"\" @ "), 13u) << capture.Text();
  EXPECT_EQ(capture.Count("ILLEGAL"), 0u);
  EXPECT_EQ(capture.Count("e4   [weight "), 1u);
  // A chosen move is one of them and legal.
  ScriptRandom({12345});
  const std::string sMove = ProbeGame();
  EXPECT_FALSE(sMove.empty());
  // Deeper: after 1. e4 the book still answers.
  PlayInGame({"e2e4"});
  ScriptRandom({777});
  // This position's key is no longer the start constant, so the lookup depends on a key computed
  // after a played move.
  EXPECT_FALSE(ProbeGame().empty());
}

}  // namespace
