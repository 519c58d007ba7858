#include "game/modes.h"

#include <string_view>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "game/clock.h"
#include "position/fen.h"

namespace {

// Written by analyze and, in analyze mode, by new and setboard; read by
// exit.  Main thread only, between searches.
ULONG g_eModeBeforeAnalyze = FORCE_MODE;

ULONG EngineColorInMode(ULONG eMode) { return eMode == I_PLAY_WHITE ? WHITE : BLACK; }

// The mode that plays uColor.
ULONG ModePlaying(ULONG uColor) { return uColor == WHITE ? I_PLAY_WHITE : I_PLAY_BLACK; }

// A command that starts a game afresh leaves the engine in eMode, or, in
// analyze mode, keeps analysing and makes eMode the one exit returns to.
void EnterModeOrKeepAnalysing(ULONG eMode) {
  if (g_Options.eGameMode == ANALYZE_MODE) {
    g_eModeBeforeAnalyze = eMode;
  } else {
    SetGameMode(eMode);
  }
}

void StoreResult(INT eResult, const char* szDescription) {
  g_GameData.sHeader.result = MakeResult(eResult, szDescription);
}

// The white and black commands: uColor is to move, the engine plays the
// other colour.
void GiveTheMoveTo(ULONG uColor, const char* szCommand) {
  if (!GameListSetSideToMove(uColor)) {
    Trace("Error (the side not to move would be in check): %s\n", szCommand);
    return;
  }
  SetGameMode(ModePlaying(FlipColor(uColor)));
}

}  // namespace

void SetGameMode(ULONG eMode) {
  SetComputerColor(EngineColorInMode(eMode));
  g_Options.eGameMode = eMode;
}

ULONG ModeBeforeAnalyze() { return g_eModeBeforeAnalyze; }

void EndGameWithResult(const GAME_RESULT& result) {
  StoreResult(result.eResult, result.szDescription);
  GameListDumpPgn();
  g_Options.eGameMode = FORCE_MODE;
}

void NewCommand(const char*, ULONG, char*[], POSITION*) {
  Trace("tellics -alias whisp*\n");
  GameListNewGame(TRUE);
  ResetEngineClock();
  EnterModeOrKeepAnalysing(I_PLAY_BLACK);
  g_Options.SearchDepthLimit = MAX_SEARCH_DEPTH_LIMIT;
}

void ForceCommand(const char*, ULONG, char*[], POSITION*) { SetGameMode(FORCE_MODE); }

void GoCommand(const char*, ULONG, char*[], POSITION*) {
  if (g_fBoardRefused) Trace("Error (no position, the last one was refused): go\n");
  SetGameMode(ModePlaying(GetGameColorToMove()));
}

void PlayOtherCommand(const char*, ULONG, char*[], POSITION*) {
  SetGameMode(ModePlaying(FlipColor(GetGameColorToMove())));
}

void WhiteCommand(const char*, ULONG, char* argv[], POSITION*) { GiveTheMoveTo(WHITE, argv[0]); }

void BlackCommand(const char*, ULONG, char* argv[], POSITION*) { GiveTheMoveTo(BLACK, argv[0]); }

void AnalyzeCommand(const char*, ULONG, char*[], POSITION*) {
  if (g_Options.eGameMode == ANALYZE_MODE) return;
  g_eModeBeforeAnalyze = g_Options.eGameMode;
  SetGameMode(ANALYZE_MODE);
}

void ExitCommand(const char*, ULONG, char*[], POSITION*) {
  if (g_Options.eGameMode == ANALYZE_MODE) SetGameMode(g_eModeBeforeAnalyze);
}

void SetboardCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    Trace("Current board FEN is: %s\n", PositionToFenString(pos, GameListFullMoveNumber()).c_str());
    return;
  }
  // The position is the rest of the line, spaces included.
  std::string_view sInput(szInput);
  const std::string sFen(SkipBlanks(sInput.substr(std::string_view(argv[0]).size())));
  if (!GameListSetPosition(sFen.c_str())) {
    Trace("Error (malformed FEN): %s\n", sFen.c_str());
    g_fBoardRefused = TRUE;
    // The interface shows this to the user; its board and the engine's
    // now differ until the next new or setboard.
    if (g_Options.Xboard) Trace("tellusererror Illegal position\n");
    return;
  }
  GameListNewGame(FALSE);
  EnterModeOrKeepAnalysing(FORCE_MODE);
}

void ResultCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc < 2) {
    Trace("Argc was %u\n", argc);
    Trace("Usage: result <result> [optional comment]\n");
    return;
  }
  const std::string_view sResult(argv[1]);
  INT eResult = RESULT_OTHER;
  if (StartsWithNoCase(sResult, "1-0")) {
    eResult = RESULT_WHITE_WON;
  } else if (StartsWithNoCase(sResult, "0-1")) {
    eResult = RESULT_BLACK_WON;
  } else if (StartsWithNoCase(sResult, "1/2") || sResult.starts_with('=')) {
    eResult = RESULT_DRAW;
  }
  // The comment is the interface's text for people; it is not kept.
  StoreResult(eResult, "");
  if (g_Options.eGameMode == FORCE_MODE) return;
  GameListDumpPgn();
  SetGameMode(FORCE_MODE);
}

ULONG DecideTurn() {
  // The interface's board is not the engine's: no search of the old
  // position, whose move or analysis would not fit the interface's game.
  if (g_fBoardRefused) return TURN_WAIT;
  const ULONG uToMove = GetRootPosition()->uToMove;
  switch (g_Options.eGameMode) {
    case I_PLAY_WHITE: return uToMove == WHITE ? TURN_THINK : TURN_PONDER;
    case I_PLAY_BLACK: return uToMove == BLACK ? TURN_THINK : TURN_PONDER;
    case ANALYZE_MODE: return TURN_ANALYZE;
    default: return TURN_WAIT;
  }
}

