// EPD lines: a position in the four fields of FEN (board, side to move,
// castling, en passant) followed by operations, each an opcode with its
// operands and a closing semicolon: 'bm Qg6 Rxf7+; id "WAC.001"; c0 "...";'.
// The test-suite runner reads them as problems.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chess.h"

struct EPD_RECORD {
  std::string sFen;  // the position as FEN, with the hmvc and fmvn counters (0 and 1 without them)
  POSITION sPosition;
  std::string sId;   // the id operand, "" without one
  std::vector<MOVE> mvBest;   // bm moves, legal in sPosition, in the line's order
  std::vector<MOVE> mvAvoid;  // am moves
};

// A line that is meant as EPD: its first word is a board text (ranks of
// piece letters and digits separated by "/"), its second "w" or "b", and
// operations follow the four position fields.  A plain FEN line (with or
// without its two counters) is not EPD.
bool LooksLikeEpdLine(std::string_view sLine);

// Reads an EPD line.  Returns false, with the reason in *psError and *pRecord
// unspecified, when the position does not read or cannot be played (a side
// without its king, the side not to move in check), an operation is not
// closed properly (an unterminated quote, an opcode that is not a word), a
// bm or am move is not a legal move of the position, or hmvc or fmvn is not
// a number.  Opcodes other than bm, am, id, hmvc and fmvn (c0..c9, ce, pv,
// acd, ...) are read and ignored.
bool ParseEpdLine(std::string_view sLine, EPD_RECORD* pRecord, std::string* psError);
