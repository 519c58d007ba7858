/*
 * Checks three things about 32-bit move values: how they become coordinate text or a debug dump,
 * how typed text is classified and read back as a move, and whether a given move fits a given
 * board. The table tests turn a FEN into a position, pass it with a text or a move to the code
 * under test, and compare the result with a hand-built value. Two broader sweeps back them up:
 * random strings go through the classifier and the reader, and piece moves between all pairs of
 * squares are compared with a simple reference walker. No position is shared between tests, and
 * output checks need a TRACE_CAPTURE alive before the call that prints.
 */
#include "position/move.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "position/board.h"
#include "position/data.h"
#include "position/fen.h"
#include "support/engine_tables.h"
#include "support/position_helpers.h"
#include "support/trace_capture.h"

namespace {

// In the moves expected from the reader, this flag goes with double pawn pushes, en passant
// captures and promotions; single pushes and ordinary piece moves go without it.
constexpr ULONG S = MOVE_FLAG_SPECIAL;
// The reader sets this when the side to move is in check, but a double push or an en passant
// capture then still carries only S.
constexpr ULONG E = MOVE_FLAG_ESCAPE;

// The text holds the two squares plus a promotion letter, lower case for both colours. Captures
// and checks leave no trace: a pawn taking a rook on a1 and becoming a knight is just "b2a1n". A
// king or pawn as the promoted piece voids the whole text, although both squares are valid.
TEST(CoordinateText, WritesMoves) {
  const struct {
    MOVE mv;
    const char* szText;  // nullptr: no text
  } cases[] = {
      {MakeMoveValue(E2, E4, WHITE_PAWN, EMPTY, EMPTY, S), "e2e4"},
      {MakeMoveValue(E7, E8, WHITE_PAWN, EMPTY, WHITE_QUEEN, S), "e7e8q"},
      {MakeMoveValue(B2, A1, BLACK_PAWN, WHITE_ROOK, BLACK_KNIGHT, S), "b2a1n"},
      {MakeMoveValue(G7, H8, WHITE_PAWN, BLACK_ROOK, WHITE_BISHOP, S), "g7h8b"},
      {MakeMoveValue(A7, A8, WHITE_PAWN, EMPTY, WHITE_ROOK, S), "a7a8r"},
      {MOVE_WHITE_OO, "e1g1"},
      {MOVE_BLACK_OOO, "e8c8"},
      {MakeMoveValue(G1, F3, WHITE_KNIGHT, EMPTY, EMPTY, MOVE_FLAG_CHECKING), "g1f3"},
      {MOVE{}, nullptr},
      {MakeMoveValue(E7, E8, WHITE_PAWN, EMPTY, WHITE_KING, S), nullptr},
      {MakeMoveValue(E7, E8, WHITE_PAWN, EMPTY, WHITE_PAWN, S), nullptr},
  };
  // A null expectation is turned into "" first, because EXPECT_STREQ treats a null pointer and an
  // empty string as different.
  for (const auto& tc : cases) {
    // A move without a coordinate form gives the empty text.
    EXPECT_STREQ(MoveToCoordinate(tc.mv).sz, tc.szText ? tc.szText : "") << std::hex << tc.mv.uMove;
  }
}

TEST(MoveDump, PrintsEveryFieldWithItsText) {
  TRACE_CAPTURE capture;
  // Every flag is set and every piece field filled, so a swapped field shows up. The word
  // 0xfb830011 reads from the low byte up: 0x11 is b7, 0x00 is a8, 0x83 holds the pawn (3) below
  // the captured rook (8), and 0xfb holds the promoted queen (0xb) below the four flags (0xf).
  DumpMove(MakeMoveValue(B7, A8, WHITE_PAWN, BLACK_ROOK, WHITE_QUEEN,
                         S | E | MOVE_FLAG_CHECKING | MOVE_FLAG_MATE_KILLER));
  const std::string sRule(80, '-');
  // This has to be an ASSERT: the next check skips 80 characters by pointer arithmetic, which is
  // valid only if the text is at least as long as the rule.
  ASSERT_EQ(capture.Text().compare(0, sRule.size(), sRule), 0);
  EXPECT_STREQ(capture.Text().c_str() + sRule.size(),
               "\nMOVE:\n"
               "  +0x000 uMove                     : 0xfb830011\n"
               "  +0x000 cFrom      <pos 0, 8 bits>: 0x11 (b7)\n"
               "  +0x001 cTo        <pos 0, 8 bits>: 0x0 (a8)\n"
               "  +0x002 pMoved     <pos 0, 4 Bits>: 0x3 (.P)\n"
               "  +0x002 pCaptured  <pos 4, 4 Bits>: 0x8 (*r)\n"
               "  +0x003 pPromoted  <pos 0, 4 Bits>: 0xb (.Q)\n"
               "  +0x003 bvFlags    <pos 4, 4 Bits>: 0xf (SE+!)\n");
  capture.Clear();
  // Square 0x88 lies off the board and all other fields are zero, so the dump must cope with a
  // move that makes no sense: "-" for the square, two question marks for the piece and empty
  // brackets for the flags.
  DumpMove(MOVE{0x88});
  EXPECT_NE(capture.Text().find("cFrom      <pos 0, 8 bits>: 0x88 (-)"), std::string::npos);
  // The literal is split because two question marks followed by a closing bracket form a trigraph,
  // which some compilers would replace with "]".
  EXPECT_NE(capture.Text().find("pMoved     <pos 0, 4 Bits>: 0x0 (?" "?)"), std::string::npos);
  EXPECT_NE(capture.Text().find("bvFlags    <pos 4, 4 Bits>: 0x0 ()"), std::string::npos);
}

TEST(MoveDump, PanicDetailIsTheBoardThenTheMove) {
  const POSITION pos = PositionFromFen("4k3/8/8/8/8/8/4r3/R3K3 w - - 0 1");
  const MOVE mv = MakeMoveValue(A1, A2, WHITE_ROOK, 0, 0, 0);
  std::string sMoveDump;
  {
    // The inner scope ends this capture before the next one starts, so the reference dump and the
    // panic output are collected separately.
    TRACE_CAPTURE capture;
    DumpMove(mv);
    sMoveDump = capture.Out();
  }
  TRACE_CAPTURE capture;
  // The two parts go to different streams: the board drawing to the error side, the move dump to
  // the output side. Each is compared whole, so extra text on either stream fails the test.
  DumpPanicDetail(&pos, mv);
  EXPECT_EQ(capture.Err(), DrawBoard(&pos).sz);
  EXPECT_EQ(capture.Out(), sMoveDump);
  capture.Clear();
  // Without a position the board is left out, but the move must still be printed in full.
  DumpPanicDetail(nullptr, mv);
  EXPECT_EQ(capture.Err(), "");
  EXPECT_EQ(capture.Out(), sMoveDump);
}

TEST(CoordinateText, StripDecorationsAndSquares) {
  // Dropped characters don't count towards the limit of eight kept ones, which is why "abc"
  // survives a long run of "x-". Only the small x is a capture sign; the capital X in "BXc3"
  // stays. Case is left alone, so later steps can still tell a bishop from the b file.
  const struct {
    const char* szIn;
    const char* szOut;
  } strip[] = {{"e2-e4", "e2e4"},       {"Qxf7#", "Qf7"},         {"e8=Q+", "e8Q"},
               {"O-O-O", "OOO"},        {"Nbd7?!", "Nbd7"},       {"e4\r\n", "e4"},
               {"BXc3", "BXc3"},        {"abcdefghij", "abcdefgh"}, {"", ""},
               {"x-x-x-x-x-x-x-x-x-x-abc", "abc"}};
  for (const auto& tc : strip) EXPECT_STREQ(StripDecorations(tc.szIn).sz, tc.szOut) << tc.szIn;

  // Only the first two characters are judged, so "h8x" passes. The file may be in either case, and
  // the rank must be 1 to 8.
  const struct {
    const char* szText;
    FLAG fSquare;
  } squares[] = {{"e4", TRUE}, {"E4", TRUE}, {"h8x", TRUE}, {"a1", TRUE}, {"i4", FALSE},
                 {"e9", FALSE}, {"e0", FALSE}, {"e", FALSE}, {"", FALSE}, {"4e", FALSE}};
  for (const auto& tc : squares) EXPECT_EQ(IsSquareText(tc.szText), tc.fSquare) << tc.szText;
}

TEST(CoordinateText, ClassifiesTokens) {
  // The classifier sees no position, so it decides on the form of the text alone. Case matters:
  // "E2E4" is a coordinate move because E names no piece, whereas "B2B4" counts as SAN. Small
  // letters are not accepted as pieces, so "nf3" and "e8q" are no moves while "e8Q" is one. A good
  // beginning is not enough either: "e2e4e5e6" is refused.
  const struct {
    const char* szText;
    ULONG uKind;
  } cases[] = {
      {"e2e4", MOVE_TEXT_COORDINATE}, {"e2-e4", MOVE_TEXT_COORDINATE},
      {"E2E4", MOVE_TEXT_COORDINATE}, {"e7e8q", MOVE_TEXT_COORDINATE},
      {"O-O", MOVE_TEXT_SAN},         {"0-0", MOVE_TEXT_SAN},
      {"OO", MOVE_TEXT_SAN},          {"o-o", MOVE_TEXT_SAN},
      {"O-O-O", MOVE_TEXT_SAN},       {"000", MOVE_TEXT_SAN},
      {"e4", MOVE_TEXT_SAN},          {"exd5", MOVE_TEXT_SAN},
      {"Nf3", MOVE_TEXT_SAN},         {"Nbd7", MOVE_TEXT_SAN},
      {"R1e2", MOVE_TEXT_SAN},        {"Qxf7#", MOVE_TEXT_SAN},
      {"e8=Q", MOVE_TEXT_SAN},        {"e8Q", MOVE_TEXT_SAN},
      {"1e2", MOVE_TEXT_SAN},         {"Kd1+", MOVE_TEXT_SAN},
      // A capital piece letter is never a file: these are SAN.
      {"B1d2", MOVE_TEXT_SAN},        {"Bb1d2", MOVE_TEXT_SAN},
      {"B2B4", MOVE_TEXT_SAN},        {"b1d2", MOVE_TEXT_COORDINATE},
      {"e9", NOT_MOVE_TEXT},          {"z4", NOT_MOVE_TEXT},
      {"Ke", NOT_MOVE_TEXT},          {"abcdefgh", NOT_MOVE_TEXT},
      {"e2e4e5e6", NOT_MOVE_TEXT},    {"e", NOT_MOVE_TEXT},
      {"", NOT_MOVE_TEXT},            {"----", NOT_MOVE_TEXT},
      {"new", NOT_MOVE_TEXT},         {"quit", NOT_MOVE_TEXT},
      {"nf3", NOT_MOVE_TEXT},         {"e8q", NOT_MOVE_TEXT},
      {"\xc3\xa9\xc3\xa9", NOT_MOVE_TEXT},
  };
  for (const auto& tc : cases) EXPECT_EQ(LooksLikeMove(tc.szText), tc.uKind) << tc.szText;
}

TEST(CoordinateText, ReadsMovesAgainstThePosition) {
  // White: king e1, rooks a1/h1, pawns e2, d5, b7; black: king e8, knight
  // c8 and the pawn e5 that has just passed e6.
  const char* const szMain = "2n1k3/1P6/8/3Pp3/8/8/4P3/R3K2R w KQ e6 0 1";
  // The black rook on a1 checks the king along the empty first rank. The flag E records only that
  // White is in check, not that the move answers it: d2d3 gets it without blocking anything, and
  // h1a1 gets it although White's own king stands between the rooks.
  const char* const szInCheck = "4k3/8/8/8/8/8/3P4/r3K2R w K - 0 1";
  const char* const szBlack = "r3k2r/8/8/8/3pP3/8/8/4K3 b kq e3 0 1";
  // MOVE{} marks text that must be refused. Case and decorations make no difference, so "b7xc8=R+"
  // reads like "b7c8r". A pawn move to the last rank without a letter is not completed with a
  // queen: "b7b8" comes back with no promoted piece and without S.
  const struct {
    const char* szFen;
    const char* szText;
    MOVE mv;
  } cases[] = {
      {szMain, "e2e3", MakeMoveValue(E2, E3, WHITE_PAWN)},
      {szMain, "e2-e3", MakeMoveValue(E2, E3, WHITE_PAWN)},
      {szMain, "E2E3", MakeMoveValue(E2, E3, WHITE_PAWN)},
      {szMain, "e2e4", MakeMoveValue(E2, E4, WHITE_PAWN, EMPTY, EMPTY, S)},
      {szMain, "d5e6", MakeMoveValue(D5, E6, WHITE_PAWN, BLACK_PAWN, EMPTY, S)},
      {szMain, "b7b8q", MakeMoveValue(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN, S)},
      {szMain, "b7b8Q", MakeMoveValue(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN, S)},
      {szMain, "b7c8n", MakeMoveValue(B7, C8, WHITE_PAWN, BLACK_KNIGHT, WHITE_KNIGHT, S)},
      {szMain, "b7xc8=R+", MakeMoveValue(B7, C8, WHITE_PAWN, BLACK_KNIGHT, WHITE_ROOK, S)},
      {szMain, "b7b8k", MOVE{}},
      {szMain, "b7b8p", MOVE{}},
      {szMain, "e2e3q", MOVE{}},  // promotion letter off the last rank
      {szMain, "b7b8", MakeMoveValue(B7, B8, WHITE_PAWN)},
      {szMain, "a1a7", MakeMoveValue(A1, A7, WHITE_ROOK)},
      // A promotion letter, or anything, after a piece's move or castling
      // makes the text no move.
      {szMain, "a1a8q", MOVE{}},
      {szMain, "a1a8Q", MOVE{}},
      {szMain, "e1g1q", MOVE{}},
      {szMain, "e1c1n", MOVE{}},
      {szMain, "b7b8qq", MOVE{}},
      {szMain, "b7b8q!", MakeMoveValue(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN, S)},
      {szMain, "a1a7+", MakeMoveValue(A1, A7, WHITE_ROOK)},
      {szMain, "h1h8", MakeMoveValue(H1, H8, WHITE_ROOK)},   // squares only: no path test
      {szMain, "a1e1", MOVE{}},                              // own piece on the destination
      {szMain, "e5e4", MOVE{}},                              // not the side to move
      {szMain, "c3c4", MOVE{}},                              // empty origin
      {szMain, "e2", MOVE{}},
      {szMain, "e2e", MOVE{}},
      {szMain, "i2i3", MOVE{}},
      {szMain, "", MOVE{}},
      {szMain, "\xc3\xa9\xc3\xa9\xc3\xa9", MOVE{}},
      // Only eight characters are kept: "e2e3e2e3", whose fifth is no promotion.
      {szMain, "e2e3e2e3e2e3e2e3e2e3e2e3e2e3", MOVE{}},
      // Castling: the side to move and its rights decide.
      {szMain, "OO", MOVE_WHITE_OO},
      {szMain, "00", MOVE_WHITE_OO},
      {szMain, "O-O", MOVE_WHITE_OO},
      {szMain, "o-o-o", MOVE_WHITE_OOO},
      {szMain, "e1g1", MOVE_WHITE_OO},
      {szMain, "e1c1", MOVE_WHITE_OOO},
      {szMain, "OOOO", MOVE{}},
      {szBlack, "OO", MOVE_BLACK_OO},
      {szBlack, "000", MOVE_BLACK_OOO},
      {szBlack, "e8g8", MOVE_BLACK_OO},
      {szInCheck, "OOO", MOVE{}},  // no queen-side right
      // In check: escape-flagged, except the double push.
      {szInCheck, "e1f2", MakeMoveValue(E1, F2, WHITE_KING, EMPTY, EMPTY, E)},
      {szInCheck, "h1a1", MakeMoveValue(H1, A1, WHITE_ROOK, BLACK_ROOK, EMPTY, E)},
      {szInCheck, "d2d3", MakeMoveValue(D2, D3, WHITE_PAWN, EMPTY, EMPTY, E)},
      {szInCheck, "d2d4", MakeMoveValue(D2, D4, WHITE_PAWN, EMPTY, EMPTY, S)},
      // Black side: en passant takes the pawn behind the destination.
      {szBlack, "d4e3", MakeMoveValue(D4, E3, BLACK_PAWN, WHITE_PAWN, EMPTY, S)},
      {szBlack, "d4d3", MakeMoveValue(D4, D3, BLACK_PAWN)},
      // En passant while in check (from the pawn that has just arrived)
      // also carries only the special flag.
      {"8/8/8/5k2/3pP3/8/8/4K3 b - e3 0 1", "d4e3",
       MakeMoveValue(D4, E3, BLACK_PAWN, WHITE_PAWN, EMPTY, S)},
      {"8/8/8/5k2/3pP3/8/8/4K3 b - e3 0 1", "f5e4",
       MakeMoveValue(F5, E4, BLACK_KING, WHITE_PAWN, EMPTY, E)},
  };
  for (const auto& tc : cases) {
    const POSITION pos = PositionFromFen(tc.szFen);
    // The capture starts after the position has been built, so it holds only what the reader
    // itself prints. Nothing may be printed, even for refused text.
    TRACE_CAPTURE capture;
    const MOVE mv = ParseCoordinateMove(tc.szText, &pos);
    // Comparing the whole word checks the captured piece, the promoted piece and the flags along
    // with the squares. Once std::hex is set on the stream, both values print in hex.
    EXPECT_EQ(mv.uMove, tc.mv.uMove) << tc.szFen << " '" << tc.szText << "' " << std::hex
                                     << mv.uMove << " vs " << tc.mv.uMove;
    EXPECT_EQ(capture.Text(), "");
  }
}

TEST(CoordinateText, CastlingNeedsTheRight) {
  // Kings and rooks all stand at home and only the rights are missing. The king's squares must
  // then give the null move, not an ordinary king move of two squares.
  const POSITION pos = PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  for (const char* sz : {"OO", "OOO", "e1g1", "e1c1", "e8g8"}) {
    EXPECT_EQ(ParseCoordinateMove(sz, &pos).uMove, 0u) << sz;
  }
}

// The king's squares mean castling only for the side to move's own king at
// home; the other side's squares are an ordinary (here impossible) move.
TEST(CoordinateText, CastlingSquaresBelongToTheSideToMove) {
  // In all rows but one everything is at home with full rights, so the side to move alone decides.
  // In the exception the white king stands on f1, so "e1g1" starts from an empty square.
  const struct {
    const char* szFen;
    const char* szText;
    MOVE mv;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", MOVE_WHITE_OO},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", MOVE_WHITE_OOO},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e8g8", MOVE{0}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e8c8", MOVE{0}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", MOVE_BLACK_OO},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", MOVE_BLACK_OOO},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e1g1", MOVE{0}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e1c1", MOVE{0}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "OO", MOVE_BLACK_OO},
      // A white king that is not at home: no castling, whoever names it.
      {"r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1", "e1g1", MOVE{0}},
      // The rook's squares name a rook move.
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8g8", MakeMoveValue(H8, G8, BLACK_ROOK)},
  };
  for (const auto& tc : cases) {
    const POSITION pos = PositionFromFen(tc.szFen);
    EXPECT_EQ(ParseCoordinateMove(tc.szText, &pos).uMove, tc.mv.uMove) << tc.szFen << " " << tc.szText;
  }
}

TEST(Plausibility, GeometricTests) {
  // White has king e1, rooks a1 and h1, knight c3 and pawns a2, e2, d5 and b7; Black has king e8,
  // rooks a8 and h8, knight e4 and pawns e5 and g7. One position thus offers blocked and open
  // lines, promotion with and without capture, and en passant on e6.
  const char* const szOpen = "r3k2r/1P4p1/8/3Pp3/4n3/2N5/P3P3/R3K2R w KQkq e6 0 1";
  // Mirrors the pawn rules for Black: f4f3 is forward, f4f5 is backward, and f4e3 takes the pawn
  // on e4 in passing.
  const char* const szBlack = "4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1";
  const struct {
    const char* szFen;
    MOVE mv;
    // Plausible is weaker than legal: the king may step to d2 here although the knight on e4
    // attacks it. What counts is that the piece, the victim, the promotion and the special flag
    // agree with the board and that the path is free.
    FLAG fPlausible;
  } cases[] = {
      {szOpen, MOVE{}, FALSE},
      {szOpen, MakeMoveValue(E2, E3, WHITE_PAWN), TRUE},
      {szOpen, MakeMoveValue(E2, E4, WHITE_PAWN, EMPTY, EMPTY, S), FALSE},  // e4 is taken
      {szOpen, MakeMoveValue(A2, A4, WHITE_PAWN, EMPTY, EMPTY, S), TRUE},
      {szOpen, MakeMoveValue(A2, A5, WHITE_PAWN), FALSE},
      {szOpen, MakeMoveValue(A2, A1, WHITE_PAWN), FALSE},   // backward, and a1 is taken
      {szOpen, MakeMoveValue(E2, E1, WHITE_PAWN), FALSE},
      {szOpen, MakeMoveValue(D5, D6, WHITE_PAWN), TRUE},
      {szOpen, MakeMoveValue(D5, D4, WHITE_PAWN), FALSE},
      {szOpen, MakeMoveValue(D5, E6, WHITE_PAWN, BLACK_PAWN, EMPTY, S), TRUE},  // en passant
      {szOpen, MakeMoveValue(D5, C6, WHITE_PAWN, BLACK_PAWN, EMPTY, S), FALSE}, // not the ep square
      {szOpen, MakeMoveValue(D5, E6, WHITE_PAWN, BLACK_KNIGHT, EMPTY, S), FALSE},
      {szOpen, MakeMoveValue(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN, S), TRUE},
      {szOpen, MakeMoveValue(B7, A8, WHITE_PAWN, BLACK_ROOK, WHITE_KNIGHT, S), TRUE},
      {szOpen, MakeMoveValue(B7, A8, WHITE_PAWN, BLACK_KNIGHT, WHITE_KNIGHT, S), FALSE},
      {szOpen, MakeMoveValue(B7, B8, WHITE_PAWN, EMPTY, WHITE_KING, S), FALSE},
      {szOpen, MakeMoveValue(B7, B8, WHITE_PAWN, EMPTY, BLACK_QUEEN, S), FALSE},
      {szOpen, MakeMoveValue(E2, E3, WHITE_PAWN, EMPTY, WHITE_QUEEN, S), FALSE},
      {szOpen, MakeMoveValue(C3, E4, WHITE_KNIGHT, BLACK_KNIGHT), TRUE},
      {szOpen, MakeMoveValue(C3, E4, WHITE_KNIGHT), FALSE},                 // claims no capture
      {szOpen, MakeMoveValue(C3, E4, WHITE_KNIGHT, BLACK_PAWN), FALSE},     // wrong victim
      {szOpen, MakeMoveValue(C3, E2, WHITE_KNIGHT, WHITE_PAWN), FALSE},     // own piece
      {szOpen, MakeMoveValue(C3, C5, WHITE_KNIGHT), FALSE},
      {szOpen, MakeMoveValue(C3, C3, WHITE_KNIGHT), FALSE},
      {szOpen, MakeMoveValue(C3, D1, WHITE_BISHOP), FALSE},                 // pMoved is wrong
      {szOpen, MakeMoveValue(E4, F2, BLACK_KNIGHT), FALSE},                 // not to move
      {szOpen, MakeMoveValue(D4, D5, WHITE_QUEEN), FALSE},                  // empty origin
      {szOpen, MakeMoveValue(A1, D1, WHITE_ROOK), TRUE},
      {szOpen, MakeMoveValue(A1, A8, WHITE_ROOK, BLACK_ROOK), FALSE},       // a2 blocks
      {szOpen, MakeMoveValue(H1, H7, WHITE_ROOK), TRUE},
      {szOpen, MakeMoveValue(H1, G2, WHITE_ROOK), FALSE},
      {szOpen, MakeMoveValue(E1, D2, WHITE_KING), TRUE},
      {szOpen, MakeMoveValue(E1, E3, WHITE_KING), FALSE},
      {szOpen, MOVE_WHITE_OO, TRUE},  // castling: accepted without further tests
      {szOpen, MakeMoveValue(C3, B5, WHITE_KNIGHT, EMPTY, EMPTY, S), FALSE},  // special knight
      {szOpen, MakeMoveValue(C3, E4, WHITE_KNIGHT, BLACK_KNIGHT, WHITE_QUEEN), FALSE},
      {szOpen, MakeMoveValue(0x78, 0x70, WHITE_ROOK), FALSE},  // off-board origin
      {szOpen, MakeMoveValue(0xFF, 0x70, WHITE_ROOK), FALSE},
      {szOpen, MakeMoveValue(A1, 0xF0, WHITE_ROOK), FALSE},
      {szBlack, MakeMoveValue(F4, E3, BLACK_PAWN, WHITE_PAWN, EMPTY, S), TRUE},
      {szBlack, MakeMoveValue(F4, F3, BLACK_PAWN), TRUE},
      {szBlack, MakeMoveValue(F4, F5, BLACK_PAWN), FALSE},
      {szBlack, MakeMoveValue(E8, E7, BLACK_KING), TRUE},
  };
  for (const auto& tc : cases) {
    const POSITION pos = PositionFromFen(tc.szFen);
    EXPECT_EQ(IsMovePlausible(&pos, tc.mv), tc.fPlausible)
        << tc.szFen << " " << std::hex << tc.mv.uMove;
  }
}

// Random text through the classifier and the reader: whatever the reader
// returns names the side to move's piece on its origin and what stands on
// the destination (or, for en passant, behind it).
TEST(CoordinateText, RandomTextGivesOnlyMovesThatFitTheBoard) {
  const POSITION pos = PositionFromFen("r3k2r/1P4p1/8/3Pp3/4n3/2N5/P3P3/R3K2R w KQkq e6 0 1");
  // A fixed seed makes each run produce the same strings, so a failure can be repeated.
  std::mt19937 random(11);
  const char rgAlphabet[] = "abcdefghABCDEFGH1234567890OoNBRQKnbrqk-x=+#!? \xc3\xa9";
  int iMoves = 0;
  for (int i = 0; i < 100000; i++) {
    std::string s;
    // Lengths run from 0 to 9, one past the eight characters the reader keeps. The "- 1" leaves
    // out the terminating zero, which would otherwise cut strings short.
    for (size_t n = random() % 10; n > 0; n--) s += rgAlphabet[random() % (sizeof(rgAlphabet) - 1)];
    const ULONG uKind = LooksLikeMove(s.c_str());
    ASSERT_LE(uKind, MOVE_TEXT_SAN);
    const MOVE mv = ParseCoordinateMove(s.c_str(), &pos);
    if (mv.IsNull()) continue;
    iMoves++;
    if (mv.IsCastle()) continue;
    ASSERT_EQ(pos.rgSquare[mv.cFrom()].pPiece, mv.pMoved()) << s;
    // White is to move in this position, so the colour can be a constant.
    ASSERT_EQ(PieceColor(mv.pMoved()), WHITE) << s;
    // The en passant square is empty while the move names a captured pawn, so comparing the
    // destination with pCaptured would fail here; the square itself is checked instead.
    if (mv.IsEnPassant()) {
      ASSERT_EQ(mv.cTo(), pos.cEpSquare) << s;
    } else {
      ASSERT_EQ(pos.rgSquare[mv.cTo()].pPiece, mv.pCaptured()) << s;
    }
  }
  // Guards against an empty success: if the reader refused everything, the loop would skip all its
  // checks and still pass.
  EXPECT_GT(iMoves, 20);
}

// On a plain 8x8 board: can the piece on (f, r) step or slide to (ft, rt)?
bool ReferenceReaches(const POSITION& pos, COOR cFrom, COOR cTo) {
  const int f = static_cast<int>(FileOf(cFrom)), r = static_cast<int>(RankOf(cFrom));
  const int df = static_cast<int>(FileOf(cTo)) - f, dr = static_cast<int>(RankOf(cTo)) - r;
  // The caller must filter out pawns and empty squares. Neither has a case here, so they would
  // fall through to the sliding code and could be reported as reaching squares along lines they
  // cannot use.
  const PIECE uType = PieceType(pos.rgSquare[cFrom].pPiece);
  const int adf = abs(df), adr = abs(dr);
  if (uType == KNIGHT) return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
  if (uType == KING) return adf <= 1 && adr <= 1 && (adf | adr) != 0;
  const bool fLine = df == 0 || dr == 0;
  const bool fDiagonal = adf == adr;
  // The last condition is needed because a zero step counts as both a line and a diagonal, so
  // staying put would pass the other three.
  if ((uType == ROOK && !fLine) || (uType == BISHOP && !fDiagonal) ||
      (uType == QUEEN && !fLine && !fDiagonal) || (adf | adr) == 0) {
    return false;
  }
  // Each sign is -1, 0 or 1, giving one step along the line: a1 to d1 yields file step 1 and rank
  // step 0.
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  // Stops one short of the destination, so a piece standing there does not block; whether it may
  // be taken is the caller's question. From a1 to d1 only b1 and c1 are looked at, and a
  // neighbouring square needs no look at all.
  for (int k = 1; k < (adf > adr ? adf : adr); k++) {
    // Row 0 is the eighth rank, hence 8 minus the rank. Going up from a1, k = 1 gives row 6, which
    // is a2; a pawn there stops the rook.
    if (pos.rgSquare[MakeSquare(static_cast<ULONG>(8 - (r + k * sr)), f + k * sf)].pPiece != EMPTY) {
      return false;
    }
  }
  return true;
}

// Every non-pawn move between any two squares of the test positions, quiet
// or capturing as the board says, against the plain-board reference.
TEST(Plausibility, PieceMovesAgreeWithTheReference) {
  // The first two positions have White to move and the third has Black, so pieces of both colours
  // are tried.
  for (const char* szFen : {"r3k2r/1P4p1/8/3Pp3/4n3/2N5/P3P3/R3K2R w KQkq e6 0 1",
                            "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
                            "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 b - - 0 1"}) {
    const POSITION pos = PositionFromFen(szFen);
    // Index 119 is 0x77, the square h1 and the last one on the board. The range also runs over the
    // off-board columns between the rows, which IsOnBoard skips.
    for (COOR cFrom = 0; cFrom < 120; cFrom++) {
      const PIECE p = pos.rgSquare[cFrom].pPiece;
      if (!IsOnBoard(cFrom) || p == EMPTY || IsPawn(p) || PieceColor(p) != pos.uToMove) continue;
      for (COOR cTo = 0; cTo < 120; cTo++) {
        if (!IsOnBoard(cTo)) continue;
        const PIECE pTarget = pos.rgSquare[cTo].pPiece;
        const bool fOwn = pTarget != EMPTY && PieceColor(pTarget) == pos.uToMove;
        // With an own piece on the destination the move claims no capture. It must be refused
        // then, because the square is not empty as the move says.
        const MOVE mv = MakeMoveValue(cFrom, cTo, p, fOwn ? EMPTY : pTarget);
        const bool fExpected = !fOwn && ReferenceReaches(pos, cFrom, cTo);
        EXPECT_EQ(IsMovePlausible(&pos, mv), fExpected ? TRUE : FALSE)
            << szFen << " " << SquareText(cFrom).sz << "-" << SquareText(cTo).sz;
      }
    }
  }
}

}  // namespace
