// King safety: the count of pieces aimed at a king's zone, and the full
// weighing of the zone, shelter, storm, escape squares and endgame terms.
#include "eval/terms.h"

ULONG CountKingZoneAttackers(POSITION* /*pos*/, ULONG /*uColor*/) {
  // Not counted yet: no piece is seen aiming at the king.
  return 0;
}

void EvalKing(POSITION* pos, COOR /*c*/, const PAWN_HASH_ENTRY* /*pPawns*/) {
  // Not evaluated yet: the king adds nothing.
  pos->iLastKingSafety = 0;
}
