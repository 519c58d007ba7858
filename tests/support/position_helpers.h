// Positions for unit tests: reading FEN text that must be valid, and an
// independent check of the record's invariants.
#pragma once

#include <string>

#include "chess.h"

// Reads the text (which the test expects to be accepted) after making sure
// the engine tables exist; a refused text fails the current test.
POSITION PositionFromFen(const std::string& sFen);

// The first broken invariant of the record, or "" when it is well formed:
// list back-pointers, counts, material sums, balance, light-square
// bishops, castling rights against the pieces, the en-passant rank and
// both signatures.  A colour without a king is allowed when fAllowNoKing.
std::string DescribeInconsistency(const POSITION& pos, bool fAllowNoKing = false);

// Whole-record equality (the record has no padding and is built zeroed).
bool SamePosition(const POSITION& a, const POSITION& b);
