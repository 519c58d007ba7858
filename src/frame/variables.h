// The engine variables: settings and state words exposed by name, so that
// a person or a script can look at them and change them with "set".
//
// Each variable is a row of a fixed table (alphabetical) binding its name
// to a place of a given kind:
//   B / b  a flag, shown "TRUE" or "FALSE" in double quotes, set from a
//          word beginning with T or F (any case)
//   U / u  an unsigned 32-bit number
//   I      a signed 32-bit number
//   S      a text kept in place (at most 127 characters)
//   *      a text the record owns (the old one is freed on a change)
//   m      a move, shown in coordinate notation in double quotes
//   d      a floating-point number
// An upper-case kind is writable, a lower-case one read-only (m and d are
// always read-only).  A row may name a routine that runs after every set
// of it (EGTBPath re-reads the tablebases).
//
// "set" alone lists every row in table order as "%-28s => VALUE"; "set
// PREFIX" lists the rows whose names begin with PREFIX (any case); "set
// NAME VALUE" sets the row NAME names exactly (any case) or, failing
// that, the one row it is a prefix of: a prefix of several rows is
// refused rather than setting all of them.  A value that does not fit the
// kind (not a number, a negative number for an unsigned row, a number
// beyond 32 bits, a text too long, a double quote inside a text) is
// refused with one line and changes nothing.  A text in double quotes as
// a whole is taken without them, so "set WhitePlayer "A. Person"" works.
#pragma once

#include <cstddef>

#include "chess.h"

// The longest text an S row takes.
constexpr size_t VARIABLE_TEXT_MAX_CHARS = 127;

// The number of rows.
size_t EngineVariableCount();

void SetCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
