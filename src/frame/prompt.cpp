/*
 * Prints the side to move and its move number, read from the current game, for a console user.
 */
#include "frame/prompt.h"

#include "base/options.h"
#include "base/trace.h"
#include "game/gamelist.h"
#include "movegen/san.h"

void PrintStatusPrompt() {
  if (!g_Options.StatusLine || g_Options.Xboard) return;
  const ULONG uColor = GetGameColorToMove();
  // While pondering with a null move the plain form is printed, so MoveToSan is not given one.
  if (g_Options.PonderingNow && !g_Options.MoveToPonder.IsNull()) {
    Trace("_[pondering %s] %s(move %u)_\n", MoveToSan(g_Options.MoveToPonder, GetRootPosition()).sz,
          uColor == WHITE ? "white" : "black", g_uMoveNum[uColor]);
  } else {
    Trace("_%s(move %u)_\n", uColor == WHITE ? "white" : "black", g_uMoveNum[uColor]);
  }
}
