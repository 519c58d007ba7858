// Bishop terms: pawns on the bishop's colour, openness, outposts and safe
// mobility.
#include "eval/terms.h"

void EvalBishop(POSITION* /*pos*/, COOR /*c*/, const PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: adds nothing and marks no attacks.
}
