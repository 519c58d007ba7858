// FEN reading and writing and the text displays of a position.
#pragma once

#include <string>

#include "base/text.h"
#include "chess.h"

// The engine's own text of the initial position (dashes for empty squares).
inline constexpr const char* STARTING_POSITION =
    "rnbqkbnr/pppppppp/--------/8/8/--------/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Builds a complete, consistent position from FEN text, reporting every
// oddity it forgives (bad letters, castling rights whose pieces are not at
// home, an en-passant square no pawn can use, an unknown side to move) and
// repairing it.  Fields five and six are optional: the half-move clock
// (kept as it is, 100 and more included) and the full-move number, each
// read only when the field is a number.  A text whose later fields are no
// numbers (the operations of an EPD line) has the clock 0 and move 1; a
// full-move number 0 is read as 1.  *puFullMove, when given, receives the
// full-move number.  Returns 1 on success.  Returns 0 with *pos untouched
// for fewer than four fields (silently, so any short line can be tried as
// position text), and, with a message, for two kings of one colour, a rank
// of more than eight squares, a pawn on the first or last rank, more than
// 8 pawns or more than 16 pieces (king included) of one colour.
//
// A colour without a king is accepted with a warning; its pieces then fill
// the list from slot 0.  The attack queries, the generator and make need
// both kings, so a caller that is going to play from the position checks
// that the kings are there.
FLAG FenToPosition(POSITION* pos, const char* szFen, ULONG* puFullMove = nullptr);

// The position as standard FEN, with its half-move clock and the full-move
// number uFullMove (the game record passes the game's; 0 is written as 1).
// The text is allocated with SystemAllocMemory; the caller releases it
// with SystemFreeMemory.
char* PositionToFen(const POSITION* pos, ULONG uFullMove = 1);
std::string PositionToFenString(const POSITION* pos, ULONG uFullMove = 1);

// The castling rights as FEN writes them ("KQkq", "-").
typedef FIXED_TEXT<8> CASTLE_TEXT;
CASTLE_TEXT CastleText(BITV bvCastle);
// A piece for the board display: ".Q" for white, "*q" for black, "??" for
// a code that is no piece.
typedef FIXED_TEXT<4> PIECE_TEXT;
PIECE_TEXT PieceText(PIECE p);
// The board display: thirteen lines with a ruler of 0x88 row and column
// indices around the squares.
typedef FIXED_TEXT<2048> BOARD_TEXT;
BOARD_TEXT DrawBoard(const POSITION* pos);

// Prints the position: for an xboard front end (fXboard) the FEN (with the
// full-move number uFullMove) as one "; " comment line, otherwise the FEN
// and the board.
void DumpPosition(const POSITION* pos, FLAG fXboard, ULONG uFullMove = 1);
