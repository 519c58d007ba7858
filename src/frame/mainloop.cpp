#include "frame/mainloop.h"

#include "base/options.h"
#include "base/trace.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "game/modes.h"
#include "movegen/san.h"

ULONG DecideTurn() {
  const ULONG uToMove = GetRootPosition()->uToMove;
  switch (g_Options.eGameMode) {
    case I_PLAY_WHITE: return uToMove == WHITE ? TURN_THINK : TURN_PONDER;
    case I_PLAY_BLACK: return uToMove == BLACK ? TURN_THINK : TURN_PONDER;
    default: return TURN_WAIT;
  }
}

void ProcessGameResult(const GAME_RESULT& outcome) {
  switch (outcome.eResult) {
    case RESULT_BLACK_WON:
      Trace("0-1 {%s}\n", outcome.szDescription);
      break;
    case RESULT_DRAW:
      Trace("1/2-1/2 {%s}\n", outcome.szDescription);
      Trace("tellics draw\n");
      break;
    case RESULT_WHITE_WON:
      Trace("1-0 {%s}\n", outcome.szDescription);
      break;
    case RESULT_OTHER:
      break;
    default:
      return;
  }
  EndGameWithResult(outcome);
}

void PrintStatusPrompt() {
  if (!g_Options.StatusLine || g_Options.Xboard) return;
  const ULONG uColor = GetGameColorToMove();
  if (g_Options.PonderingNow && !g_Options.MoveToPonder.IsNull()) {
    Trace("_[pondering %s] %s(move %u)_\n", MoveToSan(g_Options.MoveToPonder, GetRootPosition()).sz,
          uColor == WHITE ? "white" : "black", g_uMoveNum[uColor]);
  } else {
    Trace("_%s(move %u)_\n", uColor == WHITE ? "white" : "black", g_uMoveNum[uColor]);
  }
}

void MainLoop() {
  for (;;) {
    if (IsQuitDue()) {
      ParseUserInput(FALSE);  // the quit handler
      return;
    }
    // With the root search the engine thinks at TURN_THINK and ponders at
    // TURN_PONDER; until then it waits for a command at every turn.
    PrintStatusPrompt();
    ParseUserInput(FALSE);
  }
}
