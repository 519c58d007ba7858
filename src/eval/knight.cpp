// Knight terms: placement, outposts, king tropism and safe mobility.
#include "eval/terms.h"

void EvalKnight(POSITION* /*pos*/, COOR /*c*/, const PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: adds nothing and marks no attacks.
}
