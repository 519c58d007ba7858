// "book hackhack": a scan of PGN games that end in mate, printing the
// position a few moves before the mate with its king-safety terms.
#include <sys/stat.h>

#include "base/options.h"
#include "book/book.h"
#include "base/trace.h"
#include "context.h"
#include "eval/eval.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "position/data.h"
#include "position/fen.h"

// Loads each game in turn into the shared game list and tests the root position it ends on. One
// searcher context serves the whole scan, so it is set up again whenever the position changes. A
// game that fails to load is skipped, while a missing or unreadable file ends the scan.
void FindTerminalPositions(const char* szFile) {
  SEARCHER_CONTEXT_PTR pContext = TryNewSearcherContext();
  if (!pContext) {
    Trace("Out of memory.\n");
    return;
  }
  struct stat st;
  if (stat(szFile, &st) != 0) {
    Trace("FindTerminalPositions: file \"%s\" doesn't exist.\n", szFile);
    return;
  }
  PGN_STREAM stream;
  if (!stream.Open(szFile)) {
    Trace("FindTerminalPositions: error reading file %s.\n", szFile);
    return;
  }
  GAME_LIST_KEEPER keeper;
  SEARCHER_THREAD_CONTEXT* ctx = pContext.get();
  std::string sGame;
  while (PgnReadNextGame(&stream, &sGame)) {
    if (!PgnLoadGame(sGame)) continue;
    const POSITION* pos = GetRootPosition();
    // Mate requires check, so this drops other endings before the costlier context setup and
    // result test.
    if (!InCheck(pos, pos->uToMove)) continue;
    InitializeLightweightSearcherContext(pos, ctx);
    const INT eResult = GeneratePositionResult(ctx).eResult;
    if (eResult != RESULT_WHITE_WON && eResult != RESULT_BLACK_WON) continue;
    // Stops early if the game list has no move left to undo.
    for (int i = 0; i < 4 && GameListUndoMove(); i++) {
    }
    DumpPosition(GetRootPosition(), FALSE, GameListFullMoveNumber());
    InitializeLightweightSearcherContext(GetRootPosition(), ctx);
    // The returned score is dropped; the call is for the king-safety terms read below.
    Eval(ctx, -INFINITY_SCORE, INFINITY_SCORE);
    const PLY_INFO& ply = ctx->sPlyInfo[ctx->uPly];
    Trace("King safeties: W=%d, B=%d\n", ply.iKingSafety[WHITE], ply.iKingSafety[BLACK]);
  }
}
