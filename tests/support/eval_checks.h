// Checks of the evaluation that every term must pass: colour symmetry, and
// a score that depends on the position alone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess.h"
#include "context.h"
#include "eval/attacks.h"

// The same position with the colours swapped: the board mirrored top to
// bottom with every piece changing colour, the other side to move, the
// castling rights and the en-passant square mirrored.
std::string MirroredFen(const std::string& sFen);

// The full evaluation (window -32767..+32767) of the text in ctx, which
// must come from the evaluation itself, not from a lazy return.
SCORE FullEval(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen);
// The same for a position; ctx then holds it with the attack words and the
// working fields that evaluation left.
SCORE FullEval(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos);

// Success when the position and its colour-swapped mirror evaluate alike
// for their side to move, each evaluated afresh in ctx (its evaluation
// hash entries forgotten first).
::testing::AssertionResult EvalIsColourSymmetric(SEARCHER_THREAD_CONTEXT* ctx, const std::string& sFen);

// Removes pos's entry from ctx's evaluation hash, so that the next Eval of
// pos evaluates it again.
void ForgetEvaluation(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos);

// A parameter table seen as its plain values.
struct PARAMETER_TABLE {
  INT* piValues;
  size_t uCount;
};
template <typename T>
PARAMETER_TABLE Table(T& table) {
  return PARAMETER_TABLE{reinterpret_cast<INT*>(&table), sizeof(table) / sizeof(INT)};
}

// The tables of the pawn-structure and passed-pawn terms, and those of the
// piece and king terms; no table is in both.
std::vector<PARAMETER_TABLE> PawnParameterTables();
std::vector<PARAMETER_TABLE> PieceAndKingParameterTables();

// While it lives, the given tables are 0; their values come back when it
// ends, or earlier for one table given to Restore.
class PARAMETERS_OFF {
 public:
  explicit PARAMETERS_OFF(std::vector<PARAMETER_TABLE> tables);
  ~PARAMETERS_OFF();
  PARAMETERS_OFF(const PARAMETERS_OFF&) = delete;
  PARAMETERS_OFF& operator=(const PARAMETERS_OFF&) = delete;

  template <typename T>
  void Restore(T& table) {
    Restore(Table(table));
  }
  void Restore(PARAMETER_TABLE table);

 private:
  std::vector<PARAMETER_TABLE> m_tables;
  std::vector<std::vector<INT>> m_saved;
};

// Every parameter of the pawn-structure and passed-pawn terms is 0, the
// lazy estimate's passer values included, so that a test of the frame's
// own terms sees them nearly alone: the pawns' space term has no parameter
// and stays, and a race against a bare king still costs 4 per move.
// Contexts must be cleared before they evaluate under it, and pawn entries
// made under it must not be used after it.
class PAWN_TERMS_OFF : public PARAMETERS_OFF {
 public:
  PAWN_TERMS_OFF() : PARAMETERS_OFF(PawnParameterTables()) {}
};

// Every parameter that only the piece and king terms read is 0.  A few
// fixed terms stay: 16 for each bishop, 2 for a king beside an own passed
// pawn (10 in front of it) when few pieces are left, and in king and pawn
// endings 12 for each step by which the white king is nearer the pawns
// than the black king.
class PIECE_TERMS_OFF : public PARAMETERS_OFF {
 public:
  PIECE_TERMS_OFF() : PARAMETERS_OFF(PieceAndKingParameterTables()) {}
};

// The part of the full evaluation of pos (for its side to move) that the
// given piece or king tables make: the evaluation with only those of the
// piece and king tables on, less the one with none on.  ctx then holds the
// position as the evaluation with those tables on left it.
template <typename... TABLES>
SCORE PieceTermOf(SEARCHER_THREAD_CONTEXT* ctx, const POSITION& pos, TABLES&... tables) {
  PIECE_TERMS_OFF off;
  const SCORE iWithout = FullEval(ctx, pos);
  (off.Restore(tables), ...);
  return FullEval(ctx, pos) - iWithout;
}

// A fixture with a fresh searcher context of the test's own, and a look at
// what its last evaluation left: the position with its working fields and
// attack words.
class EvalContextTest : public ::testing::Test {
 protected:
  EvalContextTest();

  POSITION* Evaluated() { return &m_ctx->sPosition; }
  ATTACK_BITV Word(ULONG uColor, COOR c) { return AttackWord(Evaluated(), uColor, c); }

  SEARCHER_CONTEXT_PTR m_ctx;
};
