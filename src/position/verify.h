// The position consistency check: recomputes everything a position keeps
// incrementally (signatures, material sums and their balance, counts, list
// back-pointers, light-square bishops) and checks the en-passant square
// against the board, in a fixed order, stopping at the first difference.
#pragma once

#include "chess.h"

// 1 when every check passes.  On the first failure: with fQuiet set, 0
// (and *pszFailure, when given, names the broken invariant); otherwise a
// panic of kind 2 naming it.
FLAG VerifyPosition(const POSITION* pos, FLAG fQuiet, const char** pszFailure = nullptr);
