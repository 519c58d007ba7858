// Queen terms: early development, distance to the enemy king, safe
// mobility and pressure on the king zone.
#include "eval/terms.h"

void EvalQueen(POSITION* /*pos*/, COOR /*c*/) {
  // Not evaluated yet: adds nothing and marks no attacks.
}
