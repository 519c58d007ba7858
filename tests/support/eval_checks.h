// Checks of the evaluation that every term must pass: colour symmetry, and
// a score that depends on the position alone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess.h"
#include "context.h"

// The same position with the colours swapped: the board mirrored top to
// bottom with every piece changing colour, the other side to move, the
// castling rights and the en-passant square mirrored.
std::string MirroredFen(const std::string& sFen);

// The full evaluation (window -32767..+32767) of the text in ctx, which
// must come from the evaluation itself, not from a lazy return.
SCORE FullEval(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen);

// Success when the position and its colour-swapped mirror evaluate alike
// for their side to move, each evaluated afresh in ctx (its evaluation
// hash entries forgotten first).
::testing::AssertionResult EvalIsColourSymmetric(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen);

// Removes pos's entry from ctx's evaluation hash, so that the next Eval of
// pos evaluates it again.
void ForgetEvaluation(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos);

// While it lives, every parameter that the piece and king terms read is 0
// (the values come back when it ends), so that an evaluation shows the
// frame's own terms.  A few fixed terms stay: 16 for each bishop, and in
// king and pawn endings 12 for each step by which the white king is nearer
// the pawns than the black king.
class PIECE_TERMS_OFF {
 public:
  PIECE_TERMS_OFF();
  ~PIECE_TERMS_OFF();
  PIECE_TERMS_OFF(const PIECE_TERMS_OFF&) = delete;
  PIECE_TERMS_OFF& operator=(const PIECE_TERMS_OFF&) = delete;

 private:
  std::vector<std::vector<INT>> m_saved;
};
