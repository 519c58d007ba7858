// Reading a move of a test problem: coordinate notation or SAN, and legal.
#pragma once

#include "chess.h"

// The legal move of pos the text names, in coordinate notation ("e7e8q")
// or SAN ("exd8=Q+"), or 0 when it names none (or is ambiguous).
MOVE ReadLegalMove(const char* szText, const POSITION* pos);
