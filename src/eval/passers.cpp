// Passed pawns: the terms that depend on the pieces and kings, and the
// race of unstoppable passers against a bare king.
#include "eval/terms.h"

FLAG EvalUnstoppablePassers(POSITION* /*pos*/, const PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: no race bonus.
  return FALSE;
}

void EvalPassers(POSITION* /*pos*/, const PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: adds nothing.
}
