// The move value's text forms: the field dump, coordinate notation (the
// xboard wire form, "e2e4", "e7e8Q"), the token classifier and the
// coordinate reader, and a geometric plausibility test.  SAN, which needs
// the generator, lives in movegen/san.h.  Readers return the 0 move for
// text they cannot turn into a move and print nothing.
#pragma once

#include "base/text.h"
#include "chess.h"

void DumpMove(MOVE mv);

// The detail of a panic report about a move: the board when pos is given
// (on standard error), then the field dump of mv.  Start-up hands it to
// SetPanicDetailPrinter.
void DumpPanicDetail(const POSITION* pos, MOVE mv);

// "e2e4", "e7e8q" (the promotion letter in lower case, as interfaces write
// it); an empty text for move 0 or a promotion piece other
// than N/B/R/Q.
typedef FIXED_TEXT<8> MOVE_TEXT;
MOVE_TEXT MoveToCoordinate(MOVE mv);

// The text with every character of "?!x+#-=\r\n" removed, at most
// MAX_STRIPPED_CHARS kept.
constexpr size_t MAX_STRIPPED_CHARS = 8;
typedef FIXED_TEXT<MAX_STRIPPED_CHARS + 1> STRIPPED_TEXT;
STRIPPED_TEXT StripDecorations(const char* szText);

FLAG IsSquareText(const char* szText);
// The square named by text that passed IsSquareText (file letter either case).
COOR SquareFromText(const char* szText);

constexpr ULONG NOT_MOVE_TEXT = 0;
constexpr ULONG MOVE_TEXT_COORDINATE = 1;
constexpr ULONG MOVE_TEXT_SAN = 2;
// Two squares are a coordinate move unless the text begins with a capital
// piece letter ("B1d2" is SAN); "E2E4" still reads as coordinates.
ULONG LooksLikeMove(const char* szText);

// Reads a coordinate move against pos: "e2e4", "E2-E4", "e7e8q", and for
// castling "OO"/"00"/"OOO"/"000" (the side to move's) or the squares of
// the side to move's king on its home square and a castling destination
// ("e1g1" with white to move, "e8c8" with black); castling needs the
// right.  Only the squares, the pieces on them and the promotion rank are
// checked: the result still has to be matched against the generated legal
// moves.  Escape-flagged when the side to move is in check, except en
// passant and double pushes, whose flag nibble holds only the special flag.
MOVE ParseCoordinateMove(const char* szText, const POSITION* pos);

// 1 when the move is geometrically possible on this board: the origin holds
// exactly pMoved of the side to move, a claimed capture finds the claimed
// enemy piece (en passant: on the en-passant square's far side), pawns step
// and promote as pawns do, and sliders have a clear path.  Castling is
// accepted without further tests; checks and pins are not looked at.
FLAG IsMovePlausible(const POSITION* pos, MOVE mv);
