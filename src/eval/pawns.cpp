// Pawn structure: placement, isolated, doubled, backward, passed and
// candidate pawns, and the bitboards and file counts the other terms read.
#include "eval/terms.h"

void EvalPawns(const POSITION* /*pos*/, PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: the entry stays as Eval cleared it (no score, no
  // passers, no file counts).
}
