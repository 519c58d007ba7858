#include "frame/mainloop.h"

#include "base/options.h"
#include "base/trace.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/ping.h"
#include "frame/prompt.h"
#include "frame/think.h"
#include "frame/uci.h"
#include "game/modes.h"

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

namespace {

// After a search: the outcome of the game is announced before anything
// else is served (a "new" waiting in the queue must not be overtaken by
// the old game's result), then the pongs held back while the engine
// thought, which come after its move.  While resignation is counting the
// engine is still on move, with no move sent yet: its pongs wait on.
void AfterSearch(const GAME_RESULT& outcome) {
  ProcessGameResult(outcome);
  if (DecideTurn() != TURN_THINK) SendDeferredPongs();
}

void ServeOneCommand() {
  PrintStatusPrompt();
  ParseUserInput(FALSE);
}

}  // namespace

void MainLoop() {
  for (;;) {
    // "uci" has turned the engine to the other protocol.
    if (IsUciMode()) {
      UciLoop();
      return;
    }
    if (IsQuitDue()) {
      ParseUserInput(FALSE);  // the quit handler
      return;
    }
    // The searches work on a copy of the game position.
    const POSITION copy = *GetRootPosition();
    switch (DecideTurn()) {
      case TURN_THINK:
        AfterSearch(Think(&copy));
        // A command that stopped the search waits at the head of the queue.
        if (PendingInputEvents.load() != 0 && !IsQuitDue()) ServeOneCommand();
        break;
      case TURN_PONDER: {
        FLAG fReplied = FALSE;
        if (g_Options.ThinkOnOpponentsTime) AfterSearch(Ponder(&copy, &fReplied));
        // The opponent's move, or whatever stopped the ponder search.  After
        // a ponder hit the engine has answered the predicted move and
        // ponders again at once, unless a command is waiting.  (A quit
        // stops every search at once, but the lines queued before it are
        // still served, one per turn.)
        if (!IsQuitDue() && (!fReplied || PendingInputEvents.load() != 0)) ServeOneCommand();
        break;
      }
      case TURN_ANALYZE:
        Analyze(&copy);
        // The command that stopped the analysis, or, when it ended by
        // itself (a mate found, the depth limit), the next one.
        if (!IsQuitDue()) ServeOneCommand();
        break;
      default:
        ServeOneCommand();
        break;
    }
    // A command that searches (bench) may hold pongs back as well.
    if (DecideTurn() != TURN_THINK) SendDeferredPongs();
  }
}
