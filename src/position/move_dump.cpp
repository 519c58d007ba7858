// The field dump of a move and the panic report's board and move.
#include <string>

#include "base/trace.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/move.h"

// Each field is printed as its raw value beside its text, so a damaged move can still be read; an
// off-board square shows as "-". Move 0 shows a8 for both squares, because a8 is square 0.
void DumpMove(MOVE mv) {
  Trace(
      "--------------------------------------------------------------------------------\n"
      "MOVE:\n"
      "  +0x000 uMove                     : 0x%x\n"
      "  +0x000 cFrom      <pos 0, 8 bits>: 0x%x (%s)\n",
      mv.uMove, mv.cFrom(), SquareText(mv.cFrom()).sz);
  Trace(
      "  +0x001 cTo        <pos 0, 8 bits>: 0x%x (%s)\n"
      "  +0x002 pMoved     <pos 0, 4 Bits>: 0x%x (%s)\n",
      mv.cTo(), SquareText(mv.cTo()).sz, mv.pMoved(), PieceText(mv.pMoved()).sz);
  Trace("  +0x002 pCaptured  <pos 4, 4 Bits>: 0x%x (%s)\n", mv.pCaptured(),
        PieceText(mv.pCaptured()).sz);
  Trace("  +0x003 pPromoted  <pos 0, 4 Bits>: 0x%x (%s)\n", mv.pPromoted(),
        PieceText(mv.pPromoted()).sz);
  // Several letters can appear together: a special move that also escapes check prints "SE", and a
  // move with no flags prints empty parentheses.
  std::string sFlags;
  if (mv.uMove & MOVE_FLAG_SPECIAL) sFlags += 'S';
  if (mv.uMove & MOVE_FLAG_ESCAPE) sFlags += 'E';
  if (mv.uMove & MOVE_FLAG_CHECKING) sFlags += '+';
  if (mv.uMove & MOVE_FLAG_MATE_KILLER) sFlags += '!';
  Trace("  +0x003 bvFlags    <pos 4, 4 Bits>: 0x%x (%s)\n", mv.bvFlags(), sFlags.c_str());
}

void DumpPanicDetail(const POSITION* pos, MOVE mv) {
  if (pos) TraceError("%s", DrawBoard(pos).sz);
  DumpMove(mv);
}
