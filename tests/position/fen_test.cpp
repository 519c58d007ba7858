/*
 * Checks the FEN reader and writer against each other and against fixed tables of text.
 * FenToPosition turns text into a POSITION, and the writers turn that record back into text, so
 * the round trip tests both at once. TRACE_CAPTURE collects what the reader prints, which lets a
 * test tell a silent repair from a reported one. DescribeInconsistency and SamePosition then judge
 * the record: accepted text must give a consistent one, refused text must leave the caller's
 * untouched. The last tests cover the board drawing and the short texts for pieces and castling
 * rights.
 */
#include "position/fen.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/platform.h"
#include "position/board.h"
#include "position/sig.h"
#include "support/engine_tables.h"
#include "support/epd.h"
#include "support/position_helpers.h"
#include "support/trace_capture.h"

namespace {

// Must stay in the writer's exact form, six fields with the counters "0 1", because it is compared
// with written text as well as read.
const char* const STANDARD_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Splits on runs of whitespace, so the result's size tells whether a record carried its two
// counters: six fields with them, four without.
std::vector<std::string> Fields(const std::string& s) {
  std::istringstream words(s);
  std::vector<std::string> fields;
  for (std::string w; words >> w;) fields.push_back(w);
  return fields;
}

// Read, write, read again: the same record, and the written text is a fixed
// point.  The board, side and counter fields come back as they were given
// (the counters "0 1" when there were none); castling and en passant may
// lose what the position cannot support.
TEST(Fen, RoundTripsOverTheTestFiles) {
  EnsureEngineTables();
  for (const char* szFile : {"perft.epd", "wac.epd"}) {
    const std::vector<std::string> fens = ReadTestPositions(szFile);
    // Guards against a test that passes for nothing: with an empty or badly shortened list the
    // loop below would check little and still succeed.
    ASSERT_GT(fens.size(), 100u);
    for (const std::string& sFen : fens) {
      POSITION first{};
      ULONG uFullMove = 0;
      ASSERT_EQ(FenToPosition(&first, sFen.c_str(), &uFullMove), TRUE) << sFen;
      ASSERT_EQ(DescribeInconsistency(first), "") << sFen;
      // The caller owns the text PositionToFen returns and must release it with SystemFreeMemory.
      // It is copied into a std::string first because the comparisons below still need it.
      char* szWritten = PositionToFen(&first, uFullMove);
      const std::string sWritten = szWritten;
      SystemFreeMemory(szWritten);
      EXPECT_EQ(PositionToFenString(&first, uFullMove), sWritten);

      POSITION second{};
      ULONG uFullMoveAgain = 0;
      ASSERT_EQ(FenToPosition(&second, sWritten.c_str(), &uFullMoveAgain), TRUE) << sWritten;
      EXPECT_TRUE(SamePosition(first, second)) << sFen << " -> " << sWritten;
      EXPECT_EQ(PositionToFenString(&second, uFullMoveAgain), sWritten);

      const std::vector<std::string> in = Fields(sFen), out = Fields(sWritten);
      ASSERT_EQ(out.size(), 6u) << sWritten;
      EXPECT_EQ(out[0], in[0]);
      EXPECT_EQ(out[1], in[1]);
      // Exactly six input fields means the last two are the counters, which must survive
      // unchanged. Any other number of fields means the record had none, and the writer then shows
      // "0" and "1".
      EXPECT_EQ(out[4], in.size() == 6 ? in[4] : "0") << sFen;
      EXPECT_EQ(out[5], in.size() == 6 ? in[5] : "1") << sFen;
    }
  }
}

TEST(Fen, DashedStartTextReadsAsTheStandardOne) {
  TRACE_CAPTURE capture;
  const POSITION dashed = PositionFromFen(STARTING_POSITION);
  const POSITION standard = PositionFromFen(STANDARD_START);
  // Checked after both reads, so neither the dashed form nor the standard one may cause a warning.
  EXPECT_EQ(capture.Text(), "");
  EXPECT_TRUE(SamePosition(dashed, standard));
  EXPECT_EQ(dashed.uFifty, 0u);
  EXPECT_EQ(PositionToFenString(&dashed), STANDARD_START);
  // All four rights are held: 1 + 2 + 4 + 8 = 15, for K, Q, k and q.
  EXPECT_EQ(dashed.bvCastleInfo, 15u);
  EXPECT_EQ(dashed.cEpSquare, ILLEGAL_COORD);
  EXPECT_EQ(dashed.uToMove, WHITE);
  EXPECT_EQ(dashed.iMaterialBalance[WHITE], 0);
  // King, two knights, two bishops, two rooks and a queen: 32767 + 600 + 600 + 1000 + 975 = 35942.
  // Pawns are totalled separately.
  EXPECT_EQ(dashed.uNonPawnMaterial[WHITE], 32767u + 2 * 300 + 2 * 300 + 2 * 500 + 975);
  EXPECT_EQ(dashed.uWhiteSqBishopCount[WHITE], 1u);  // f1 is light
  EXPECT_EQ(dashed.uWhiteSqBishopCount[BLACK], 1u);  // c8 is light
  EXPECT_EQ(DescribeInconsistency(dashed), "");
  for (ULONG c : {BLACK, WHITE}) {
    // List slots beyond the count must hold ILLEGAL_COORD, not a stale square. Each side has eight
    // pieces here, so slots 8 to 15 of its piece list are checked, while its eight pawns fill the
    // pawn list.
    for (ULONG i = dashed.uPawnCount[c]; i < 8; i++) EXPECT_EQ(dashed.cPawns[c][i], ILLEGAL_COORD);
    for (ULONG i = dashed.uNonPawnCount[c][0]; i < 16; i++) {
      EXPECT_EQ(dashed.cNonPawns[c][i], ILLEGAL_COORD);
    }
  }
}

// The full-move number reaches the writer only as an argument. That is why "42 60" comes back as
// "42 1" when none is passed, and as "42 60" when 60 is. The half-move clock does come from the
// record and is not capped at 100: 142 is written as 142.
TEST(Fen, WritesItsOwnForm) {
  const struct {
    const char* szIn;
    const char* szOut;
  } cases[] = {
      // Written with the full-move number it is given (1 by default, 0 as 1).
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 5 0", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 5 1"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"2k5/8/8/8/8/8/8/4K3 w - - 42 60", "2k5/8/8/8/8/8/8/4K3 w - - 42 1"},
      {"2k5/8/8/8/8/8/8/4K3 w - - 142 60", "2k5/8/8/8/8/8/8/4K3 w - - 142 1"},
  };
  for (const auto& tc : cases) {
    const POSITION pos = PositionFromFen(tc.szIn);
    EXPECT_EQ(PositionToFenString(&pos), tc.szOut) << tc.szIn;
  }
  const POSITION pos = PositionFromFen("2k5/8/8/8/8/8/8/4K3 b - - 42 60");
  EXPECT_EQ(PositionToFenString(&pos, 60), "2k5/8/8/8/8/8/8/4K3 b - - 42 60");
  EXPECT_EQ(PositionToFenString(&pos, 0), "2k5/8/8/8/8/8/8/4K3 b - - 42 1");
  char* szFen = PositionToFen(&pos, 123);
  EXPECT_STREQ(szFen, "2k5/8/8/8/8/8/8/4K3 b - - 42 123");
  SystemFreeMemory(szFen);
}

// Field five is the half-move clock and field six the full-move number,
// each only when it is a number; the operations of an EPD line in their
// place leave the clock 0 and the move 1.
TEST(Fen, ReadsTheMoveCounters) {
  EnsureEngineTables();
  // The fields are read in order, and a bad fifth field also discards the sixth: " -3 4" gives
  // clock 0 and move 1, not move 4. A bad sixth field leaves the clock alone, so " 12 bm" keeps
  // 12. Oversized numbers are held at 999999999, and a full-move number of 0 becomes 1.
  const struct {
    const char* szCounters;  // after "4k3/8/8/8/8/8/8/4K3 b - -"
    ULONG uFifty;
    ULONG uFullMove;
  } cases[] = {
      {"", 0, 1},
      {" 12 40", 12, 40},
      {" 0 40", 0, 40},
      {" 12 150", 12, 150},
      {" 99 100", 99, 100},
      {" 100 80", 100, 80},
      {" 150 1", 150, 1},
      {" 7", 7, 1},
      {" 5 0", 5, 1},
      {" 999999999999 7", 999999999, 7},
      {" 3 999999999999", 3, 999999999},
      {" bm Qg6; id \"WAC.001\";", 0, 1},
      {" hmvc 12; fmvn 40;", 0, 1},
      {" 7x -3 0 999999999999", 0, 1},
      {" -3 4", 0, 1},
      {" 12 bm", 12, 1},
  };
  for (const auto& tc : cases) {
    const std::string sFen = std::string("4k3/8/8/8/8/8/8/4K3 b - -") + tc.szCounters;
    POSITION pos{};
    // No row expects 0, so a reader that failed to store the number would be caught.
    ULONG uFullMove = 0;
    TRACE_CAPTURE capture;
    ASSERT_EQ(FenToPosition(&pos, sFen.c_str(), &uFullMove), TRUE) << sFen;
    // Operations or malformed counters after the fourth field are normal input, so they must not
    // produce a message.
    EXPECT_EQ(capture.Text(), "") << sFen;
    EXPECT_EQ(pos.uFifty, tc.uFifty) << sFen;
    EXPECT_EQ(uFullMove, tc.uFullMove) << sFen;
  }
}

// The repairs the reader makes on untidy text, with their messages.
TEST(Fen, RepairsUntidyText) {
  const struct {
    const char* szFen;
    const char* szMessage;  // exact output, "" for none
    // A rejected character does not end the search within the field: "xB" complains about 'x' and
    // then takes Black from 'B'. A lone "-" means White without a message, while "x" alone gives
    // both the complaint and the default.
    ULONG uToMove;
    // Bits are 1 for K, 2 for Q, 4 for k and 8 for q. With no rook on h1 only K is lost, leaving 2
    // | 4 | 8. With the white king on f1 both white rights go, leaving 4 | 8.
    BITV bvCastle;
    // The two similar messages mark two stages. "enpassant coord" rejects text that cannot be a
    // target at all, such as 'z3', 'e' or 'e5' on the wrong rank. "en-passant coordinate" rejects
    // a well-formed square that the pieces or the side to move do not support. Capital letters are
    // accepted, so 'E6' gives E6.
    COOR cEp;
    // No row supplies counters, so 0 is expected throughout.
    ULONG uFifty;
  } cases[] = {
      {"8/8/8/8/8/8/8/8 w - -", "FenToPosition: Warning, missing king location.\n", WHITE, 0,
       ILLEGAL_COORD, 0},
      // Castling letters whose pieces are not at home vanish silently.
      {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", "", WHITE, 2 | 4 | 8, ILLEGAL_COORD, 0},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", "", WHITE, 4 | 8, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ-x -",
       "FenToPosition: Ignoring invalid castling option character 'x'.\n", WHITE, 3,
       ILLEGAL_COORD, 0},
      // En passant needs a pawn of the side to move beside the pawn passed.
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3", "", BLACK, 0, E3, 0},
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3", "", BLACK, 0, E3, 0},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3",
       "FenToPosition: Ignoring bogus en-passant coordinate 'e3'\n", BLACK, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - E6", "", WHITE, 0, E6, 0},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e5", "FenToPosition: Ignoring bogus enpassant coord 'e5'\n",
       BLACK, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - z3", "FenToPosition: Ignoring bogus enpassant coord 'z3'\n",
       BLACK, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e", "FenToPosition: Ignoring bogus enpassant coord 'e'\n",
       BLACK, 0, ILLEGAL_COORD, 0},
      // The square must be the one a double push just passed: on the rank
      // the side to move captures onto, empty, with the pushed pawn beyond
      // it and the pawn's starting square empty.
      {"4k3/8/8/8/8/8/5P2/4K3 w - e3", "FenToPosition: Ignoring bogus en-passant coordinate 'e3'\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6", "FenToPosition: Ignoring bogus en-passant coordinate 'e6'\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6", "FenToPosition: Ignoring bogus en-passant coordinate 'e6'\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/4n3/8/3Pp3/8/8/8/4K3 w - e6", "FenToPosition: Ignoring bogus en-passant coordinate 'e6'\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/3Pn3/8/8/8/4K3 w - e6", "FenToPosition: Ignoring bogus en-passant coordinate 'e6'\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      // The side to move.
      {"4k3/8/8/8/8/8/8/4K3 x - -",
       "FenToPosition: Ignoring invalid side to move 'x'.\n"
       "FenToPosition: Never figured out a side to move, defaulting to WHITE to move.\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/4K3 xB - -", "FenToPosition: Ignoring invalid side to move 'x'.\n",
       BLACK, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/4K3 - - -", "", WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/4K3 W - -", "", WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/4K3 b - -", "", BLACK, 0, ILLEGAL_COORD, 0},
      // Board oddities that are forgiven.
      {"4k3/8/8/8/8/8/8/4K3x w - -", "FenToPosition: Ignoring bad piece 'x' in FEN information.\n",
       WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/4K3/p w - -",
       "FenToPosition: Ignoring extra piece/board information.\n", WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3\\8\\8\\8\\8\\8\\8\\4K3 w - -", "", WHITE, 0, ILLEGAL_COORD, 0},
      {"4k3/8/8/8/8/8/8/4K3/ w - -", "", WHITE, 0, ILLEGAL_COORD, 0},
      {"4k/8/8/8/8/8/8/4K w - -", "", WHITE, 0, ILLEGAL_COORD, 0},
      {"  4k3/8/8/8/8/8/8/4K3\tw\t-   -  ", "", WHITE, 0, ILLEGAL_COORD, 0},
  };
  for (const auto& tc : cases) {
    // A fresh capture for each row keeps the exact comparison below from seeing an earlier row's
    // messages.
    TRACE_CAPTURE capture;
    POSITION pos{};
    ASSERT_EQ(FenToPosition(&pos, tc.szFen), TRUE) << tc.szFen;
    EXPECT_EQ(capture.Text(), tc.szMessage) << tc.szFen;
    EXPECT_EQ(pos.uToMove, tc.uToMove) << tc.szFen;
    EXPECT_EQ(pos.bvCastleInfo, tc.bvCastle) << tc.szFen;
    EXPECT_EQ(pos.cEpSquare, tc.cEp) << tc.szFen;
    EXPECT_EQ(pos.uFifty, tc.uFifty) << tc.szFen;
    // The second argument is passed as true where the text may lack a king, as the first row does.
    EXPECT_EQ(DescribeInconsistency(pos, true), "") << tc.szFen;
  }
}

TEST(Fen, BadCharactersAreIgnoredWhereverTheyStand) {
  TRACE_CAPTURE capture;
  const POSITION clean = PositionFromFen("4k3/8/8/8/8/8/8/4K2R w K -");
  // Drops anything printed while reading the reference position, so the count below belongs to the
  // damaged text alone.
  capture.Clear();
  POSITION pos{};
  // The two bytes of the one accented letter are rejected separately, hence two messages. Neither
  // takes up a square: 4 + K + 2 + R still makes eight. The literal is split after \xA9 because
  // the following '2' would otherwise be read as another hex digit of the escape.
  ASSERT_EQ(FenToPosition(&pos, "4k3/8/8/8/8/8/8/4K\xC3\xA9" "2R w K -"), TRUE);
  EXPECT_EQ(capture.Count("FenToPosition: Ignoring bad piece"), 2u);
  EXPECT_TRUE(SamePosition(pos, clean));
}

// Without a king the text is accepted with a warning; the pieces of that
// colour still fill the list from slot 0, so nothing points off the board.
TEST(Fen, MissingKingKeepsTheListsSound) {
  TRACE_CAPTURE capture;
  POSITION pos{};
  ASSERT_EQ(FenToPosition(&pos, "rn6/8/8/8/8/8/8/4K3 b - -"), TRUE);
  EXPECT_EQ(capture.Count("FenToPosition: Warning, missing king location.\n"), 1u);
  EXPECT_EQ(pos.uNonPawnCount[BLACK][0], 2u);
  // Slot 0 normally holds the king. The rook on a8 comes first in board order but is found in slot
  // 1, while the knight on b8, the last piece, occupies slot 0. With a count of 2, slot 2 must
  // then be ILLEGAL_COORD.
  EXPECT_EQ(pos.cNonPawns[BLACK][0], static_cast<COOR>(B8));
  EXPECT_EQ(pos.cNonPawns[BLACK][1], static_cast<COOR>(A8));
  EXPECT_EQ(pos.cNonPawns[BLACK][2], ILLEGAL_COORD);
  EXPECT_EQ(DescribeInconsistency(pos, true), "");
}

// Text that would not fit the board or the lists, or is not a position at
// all, is refused and the caller's record is left exactly as it was.
TEST(Fen, RefusesMalformedTextAndLeavesThePositionAlone) {
  EnsureEngineTables();
  // One unbroken word has too few fields, so it is refused silently, before the rank check that
  // its 4000 queens would fail.
  const std::string sGarbage(4000, 'Q');
  // Here the four fields are present, so the text does reach the rank check, with 4000 squares
  // claimed for rank 8.
  const std::string sLongRow = "k" + std::string(3999, '1') + " w - -";
  // A dash counts as an empty square, so "4K3--" overflows its rank, whereas the unknown letter in
  // "4K3x" is merely skipped in the repair test. Digits add up in the same way: "44K2" has used
  // eight squares before the king arrives.
  const struct {
    std::string sFen;
    const char* szMessage;  // what the refusal prints; "" for nothing
  } cases[] = {
      {"", ""},
      {"      ", ""},
      {"\t\n  \r", ""},
      {"4k3/8/8/8/8/8/8/4K3 w -", ""},
      {sGarbage, ""},
      {"\xff\xfe\xfd\x80", ""},
      {"9/8/8/8/8/8/8/4K2k w - -", "FenToPosition: Refusing rank 8, it holds more than eight squares.\n"},
      {"8p/8/8/8/8/8/8/4K2k w - -", "FenToPosition: Refusing rank 8, it holds more than eight squares.\n"},
      {"4k3/8/8/8/8/8/8/44K2 w - -", "FenToPosition: Refusing rank 1, it holds more than eight squares.\n"},
      {"4k3/ppppppppp/8/8/8/8/8/4K3 w - -", "FenToPosition: Refusing rank 7, it holds more than eight squares.\n"},
      {"4k3/8/8/8/8/8/8/4K3-- w - -", "FenToPosition: Refusing rank 1, it holds more than eight squares.\n"},
      {sLongRow, "FenToPosition: Refusing rank 8, it holds more than eight squares.\n"},
      {"P3k3/8/8/8/8/8/8/4K3 w - -", "FenToPosition: Refusing a pawn on rank 8.\n"},
      {"4k2p/8/8/8/8/8/8/4K3 w - -", "FenToPosition: Refusing a pawn on rank 8.\n"},
      {"4k3/8/8/8/8/8/8/p3K3 b - -", "FenToPosition: Refusing a pawn on rank 1.\n"},
      {"4k3/8/8/8/8/8/8/4K2P b - -", "FenToPosition: Refusing a pawn on rank 1.\n"},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - -", "FenToPosition: Refusing more than 8 black pawns.\n"},
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -", "FenToPosition: Refusing more than 8 white pawns.\n"},
      {"4k3/8/8/8/NNNNNNNN/NNNNNNNN/N7/4K3 w - -",
       "FenToPosition: Refusing more than 16 white pieces (king included).\n"},
      {"qqqqqqqq/qqqqqqqq/8/8/8/8/8/4K3 w - -",
       "FenToPosition: Refusing more than 16 black pieces (king included).\n"},
      {"k6k/8/8/8/8/8/8/4K3 w - -",
       "_FenToPosition: I can't handle positions with more than one king, sorry.\n"},
      {"4k3/8/8/8/8/8/8/K3K3 w - -",
       "_FenToPosition: I can't handle positions with more than one king, sorry.\n"},
  };
  for (const auto& tc : cases) {
    // A crowded position with castling rights is used so that even a partial write by a refused
    // read is likely to show as a difference.
    POSITION pos = PositionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    const POSITION before = pos;
    // Starts after the setup read, so only the refusal's own output is compared.
    TRACE_CAPTURE capture;
    // Only the first 60 characters go into a failure message, since two of the texts are about
    // 4000 characters long.
    EXPECT_EQ(FenToPosition(&pos, tc.sFen.c_str()), FALSE) << tc.sFen.substr(0, 60);
    EXPECT_EQ(capture.Text(), tc.szMessage) << tc.sFen.substr(0, 60);
    EXPECT_TRUE(SamePosition(pos, before)) << tc.sFen.substr(0, 60);
  }
}

// The limits themselves are fine: 8 pawns and 16 pieces, king included.
TEST(Fen, AcceptsFullLists) {
  // The second text reaches the limit with 15 knights and a king. The third has no king, and 15
  // knights is the most it may hold: the king's place still counts, which is why 16 queens without
  // a king are refused above.
  for (const char* szFen : {"4k3/8/8/8/8/8/PPPPPPPP/4K3 w - -",
                            "4k3/8/8/8/8/NNNNNNN1/NNNNNNNN/4K3 w - -",
                            "8/8/8/8/8/NNNNNNNN/NNNNNNN1/8 w - -"}) {
    POSITION pos{};
    ASSERT_EQ(FenToPosition(&pos, szFen), TRUE) << szFen;
    EXPECT_EQ(DescribeInconsistency(pos, true), "") << szFen;
  }
}

// Text built from FEN-like pieces and random bytes: whatever is accepted is
// a well-formed record, whatever is refused leaves the record alone (the
// sanitizer build watches every write).
TEST(Fen, RandomTextNeverDamagesTheRecord) {
  EnsureEngineTables();
  // The space is listed twice, and the tab once, to make field breaks more frequent; text with
  // fewer than four fields never gets as far as the board.
  static const char* const rgPieces[] = {"p", "P", "n", "K", "k", "q", "R", "b", "1", "3",
                                         "8", "9", "-", "/", "\\", " ", " ", "w", "b", "KQkq",
                                         "e3", "e6", "12", "0", "x", "\xc3\xa9", "\t"};
  // The fixed seed gives the same sequence on every run, so a failing case can be reproduced.
  std::mt19937 random(7);
  const POSITION reference = PositionFromFen(STANDARD_START);
  TRACE_CAPTURE capture;
  int iAccepted = 0;
  for (int iCase = 0; iCase < 3000; iCase++) {
    std::string sText;
    const int iParts = static_cast<int>(random() % 120);
    for (int i = 0; i < iParts; i++) {
      if (random() % 8 == 0) {
        // The range is 1 to 255. A zero byte would end the C string early and hide the rest of the
        // text from the reader.
        sText += static_cast<char>(1 + random() % 255);
      } else {
        sText += rgPieces[random() % (sizeof(rgPieces) / sizeof(rgPieces[0]))];
      }
    }
    // Every case starts from the same filled record, so a refusal can be compared with the
    // reference and nothing carries over from the previous case.
    POSITION pos = reference;
    if (FenToPosition(&pos, sText.c_str())) {
      iAccepted++;
      ASSERT_EQ(DescribeInconsistency(pos, true), "") << sText;
    } else {
      ASSERT_TRUE(SamePosition(pos, reference)) << sText;
    }
    // Keeps messages from piling up over 3000 cases; their wording is not checked here.
    capture.Clear();
  }
  // The two bounds make sure both branches were really exercised: at least 101 texts accepted and
  // at least 101 refused.
  EXPECT_GT(iAccepted, 100);
  EXPECT_LT(iAccepted, 2900);
}

TEST(Fen, DumpPositionTakesTheFormItIsGiven) {
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K2R w K - 3 9");
  {
    TRACE_CAPTURE capture;
    // TRUE selects the one-line form, which starts with a semicolon and shows the full-move number
    // passed in.
    DumpPosition(&pos, TRUE, 9);
    EXPECT_EQ(capture.Text(), "; PositionToFen(pos): 4k3/8/8/8/8/8/8/4K2R w K - 3 9\n");
  }
  {
    TRACE_CAPTURE capture;
    // FALSE adds the board below the FEN. No move number is passed, so it shows 1 although the
    // text read above said 9.
    DumpPosition(&pos, FALSE);
    EXPECT_EQ(capture.Text(), std::string("FEN: 4k3/8/8/8/8/8/8/4K2R w K - 3 1\n\n\n") +
                                  DrawBoard(&pos).sz + "\n");
  }
}

TEST(Display, DrawBoardLayout) {
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
  const std::string sBoard = DrawBoard(&pos).sz;
  std::vector<std::string> lines;
  std::istringstream in(sBoard);
  for (std::string sLine; std::getline(in, sLine);) lines.push_back(sLine);
  // One header, a border, eight ranks, a border, the file letters and an empty line make 13. The
  // last is there because the text ends in two newlines; getline adds no line for the final one.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "    0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07");
  EXPECT_EQ(lines[1], "   +---------------------------------------+");
  EXPECT_EQ(lines[2], " 8 |    |::::|    |::::| *k |::::|    |::::| 0x00");
  EXPECT_EQ(lines[3], " 7 |::::|    |::::|    |::::|    |::::|    | 0x10");
  EXPECT_EQ(lines[9], " 1 |:.R:|    |::::|    |:.K:|    |::::|    | 0x70");
  EXPECT_EQ(lines[10], lines[1]);
  EXPECT_EQ(lines[11], "     A    B    C    D    E    F    G    H");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(sBoard.back(), '\n');
}

TEST(Display, PieceAndCastleTexts) {
  EXPECT_STREQ(PieceText(WHITE_QUEEN).sz, ".Q");
  EXPECT_STREQ(PieceText(BLACK_PAWN).sz, "*p");
  EXPECT_STREQ(PieceText(WHITE_KING).sz, ".K");
  // EMPTY and values that are no piece, such as 1 and 14, must still give printable text.
  EXPECT_STREQ(PieceText(EMPTY).sz, "??");
  EXPECT_STREQ(PieceText(1).sz, "??");
  EXPECT_STREQ(PieceText(14).sz, "??");
  // No rights at all gives "-", as a FEN field needs. Otherwise the letters follow the fixed order
  // KQkq, so 2 | 4 gives "Qk".
  EXPECT_STREQ(CastleText(0).sz, "-");
  EXPECT_STREQ(CastleText(15).sz, "KQkq");
  EXPECT_STREQ(CastleText(2 | 4).sz, "Qk");
  EXPECT_STREQ(CastleText(8).sz, "q");
}

}  // namespace
