// Rook terms: open files, passed pawns on the rook's file, the seventh
// rank, pawn count, safe mobility and a rook shut in by its own king.
#include "eval/terms.h"

void EvalRook(POSITION* /*pos*/, COOR /*c*/, const PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: adds nothing and marks no attacks.
}
