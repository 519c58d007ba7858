#include "frame/dispatch.h"

#include <string>
#include <string_view>

#include "frame/input.h"
#include "frame/options.h"
#include "frame/text.h"
#include "frame/trace.h"
#include "game/gamelist.h"
#include "search/timer.h"

ULONG SplitCommandWords(char* szLine, char* rgszWords[MAX_COMMAND_WORDS + 1]) {
  ULONG uCount = 0;
  char* p = szLine;
  while (*p != '\0' && uCount < MAX_COMMAND_WORDS) {
    while (*p != '\0' && IsBlank(*p)) p++;
    if (*p == '\0') break;
    rgszWords[uCount++] = p;
    bool fInside = false;
    for (; *p != '\0' && (fInside || !IsBlank(*p)); p++) {
      if (*p == '"') {
        fInside = !fInside;
      } else if (*p == '{') {
        fInside = true;
      } else if (*p == '}') {
        fInside = false;
      }
    }
    if (*p != '\0') *p++ = '\0';
  }
  rgszWords[uCount] = nullptr;
  return uCount;
}

namespace {

void RunQuitHandler() {
  char szQuit[] = "quit";
  char* rgszWords[] = {szQuit, nullptr};
  QuitCommand(szQuit, 1, rgszWords, GetRootPosition());
}

// Serves one line.  Returns TRUE when the line must stay at the head of the
// queue (a command that may not run during the search).
FLAG ServeLine(std::string_view sLine, FLAG fSearching) {
  sLine = SkipBlanks(sLine);
  if (sLine.starts_with('#') || sLine.starts_with("//")) return FALSE;
  sLine = sLine.substr(0, sLine.find('\n'));

  // The working copy is what handlers get as the whole line and what the
  // messages quote; the words are split in a second copy.
  const std::string sWorking(sLine);
  std::string sWords(sLine);
  char* rgszWords[MAX_COMMAND_WORDS + 1];
  const ULONG uWords = SplitCommandWords(sWords.data(), rgszWords);
  if (uWords == 0) return FALSE;

  // Moves in coordinate and algebraic notation are recognised here, before
  // the command table, once the game record can play them.
  const COMMAND* pCommand = FindCommand(rgszWords[0]);
  if (pCommand == nullptr) {
    // A position text (FEN) would be loaded here once the game record
    // exists; until then every other word is unknown.
    Trace("Unknown/illegal move/command: \"%s\"\n", sWorking.c_str());
    return FALSE;
  }
  if (fSearching && !pCommand->fHandleOnTheFly) {
    Trace("COMPLEX INPUT --> stop searching now\n");
    SetTimerFlag(TIMER_STOP);
    return TRUE;
  }
  pCommand->pHandler(sWorking.c_str(), uWords, rgszWords, GetRootPosition());
  return FALSE;
}

}  // namespace

void ParseUserInput(FLAG fSearching) {
  if (g_Options.BatchMode && PendingInputEvents == 0) {
    Trace("Exhausted input in batch mode, exiting...\n");
    ExitWithoutCleanup(-1);
  }
  if (g_fExitProgram) {
    RunQuitHandler();
    return;
  }
  if (!fSearching) {
    OWNED_TEXT pLine = ReadNextInput();
    if (pLine) ServeLine(pLine.get(), FALSE);
    return;
  }
  // The queued line is only looked at: it is removed once served, and a
  // command that must wait for the end of the search leaves it in place,
  // unchanged, for the main loop.
  const char* szLine = PeekNextInput();
  if (szLine == nullptr) return;
  if (!ServeLine(szLine, TRUE)) RemoveExaminedInput(szLine);
}
