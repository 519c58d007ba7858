#include "frame/dispatch.h"

#include <string>
#include <string_view>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "frame/input.h"
#include "frame/think.h"
#include "game/clock.h"
#include "game/gamelist.h"
#include "movegen/san.h"
#include "position/move.h"
#include "search/helpers.h"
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

// A first word made only of FEN board characters, with at least one row
// separator, is taken for a position text; anything else is not, so that
// a mistyped command never clears the board.
bool LooksLikeFenBoard(std::string_view sWord) {
  bool fSeparator = false;
  for (char c : sWord) {
    if (c == '/' || c == '\\') {
      fSeparator = true;
    } else if (!(c >= '0' && c <= '9') && c != '-' && std::string_view("pPnNbBrRqQkK").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return fSeparator;
}

// A line that is neither a move nor a command, in the protocol's form.
void PrintUnknown(std::string_view sWord) {
  Trace("Error (unknown command): %.*s\n", static_cast<int>(sWord.size()), sWord.data());
}

// Commands that end the game or the engine's part in it: a search they
// stop plays no move (CancelEngineMove).
bool CancelsTheMove(std::string_view sWord) {
  for (std::string_view s : {"force", "new", "result", "setboard"}) {
    if (EqualsNoCase(sWord, s)) return true;
  }
  return false;
}

// Whether the line being served was taken from inside a running search.
bool g_fServingDuringSearch = false;

// Set when a move was played into the game from the queued line being
// served during a search; that line stays queued (see ServeMove).
bool g_fMovePlayedFromLine = false;
// The text of that line, so that serving it again after the search refuses
// it instead of reading it in the new position, where a SAN text may well
// name a legal move of the other side.
std::string g_sLinePlayedWhilePondering;

// Lines read before this stamp wait for the end of the running script.
double g_dDeferBefore = 0;
// A search was stopped by a line that waits for its end.
FLAG g_fStoppedForInput = FALSE;

void PrintStopSearching() {
  Trace("COMPLEX INPUT --> stop searching now\n");
  g_fStoppedForInput = TRUE;
  SetTimerFlag(TIMER_STOP);
}

// A move the engine refuses, in the form interfaces read to take it back.
void PrintIllegal(std::string_view sMove) {
  Trace("Illegal move: %.*s\n", static_cast<int>(sMove.size()), sMove.data());
}

// A move read from the line (sMove is its text).  While waiting, a legal
// move is played into the game.  While pondering, the predicted move turns
// the ponder search into a normal search; another legal move stops it, is
// played, and its line stays queued so that the main loop, which serves
// one line after a ponder search, finds it (and refuses it: its move is
// already played).  While thinking on the engine's own time, or analysing,
// the game must not change under the search, so a move waits like any
// command that cannot run during a search.  dReadTime is when the line was
// read (0: unknown).  Returns TRUE when the line must stay queued.
FLAG ServeMove(MOVE mv, std::string_view sMove, FLAG fSearching, double dReadTime) {
  // After a refused setboard the interface's board is not the engine's:
  // no move is taken until a position is.
  if (mv.IsNull() || g_fBoardRefused) {
    PrintIllegal(sMove);
    return FALSE;
  }
  if (!fSearching) {
    if (!GameListAddMove(mv)) PrintIllegal(sMove);
    return FALSE;
  }
  if (!g_Options.PonderingNow) {
    PrintStopSearching();
    return TRUE;
  }
  if (mv.SameAs(g_Options.MoveToPonder)) {
    ConvertPonderSearch(dReadTime);
    return FALSE;
  }
  if (!GameListIsLegalMove(mv)) {
    PrintIllegal(sMove);
    return FALSE;
  }
  // The helper threads read the game's positions for their repetition
  // tests until they have left the search: the game changes only then.
  SetTimerFlag(TIMER_STOP);
  WaitForIdleHelpers();
  GameListAddMove(mv);
  Trace("NONPREDICTED MOVE PLAYED --> stop pondering now\n");
  g_fMovePlayedFromLine = true;
  return TRUE;
}

// The move text of a line and how it reads (LooksLikeMove): the first
// word, or with "usermove" (the interface names its moves so once it has
// accepted that feature) the word after it.  *pfNamed is set for the
// latter: that word is a move even when it does not look like one.
ULONG MoveTextOfLine(ULONG uWords, char* rgszWords[], const char** pszMove, bool* pfNamed) {
  *pfNamed = uWords >= 2 && EqualsNoCase(rgszWords[0], "usermove");
  *pszMove = rgszWords[*pfNamed ? 1 : 0];
  return LooksLikeMove(*pszMove);
}

// Serves one line.  Returns TRUE when the line must stay at the head of the
// queue (a command that may not run during the search).
FLAG ServeLine(std::string_view sLine, FLAG fSearching, double dReadTime, bool fAlreadyPlayed = false) {
  if (IsCommentLine(sLine)) return FALSE;
  sLine = SkipBlanks(sLine);
  // The line ends at its line feed, or at a carriage return before it (the
  // --command text and text from some consoles end in "\r\n").
  sLine = sLine.substr(0, sLine.find_first_of("\r\n"));

  // The working copy is what handlers get as the whole line and what the
  // messages quote; the words are split in a second copy.
  const std::string sWorking(sLine);
  std::string sWords(sLine);
  char* rgszWords[MAX_COMMAND_WORDS + 1];
  const ULONG uWords = SplitCommandWords(sWords.data(), rgszWords);
  if (uWords == 0) return FALSE;

  // The line of a move already played into the game while pondering
  // (the interface may serve it again): nothing to do, and nothing to say.
  if (fAlreadyPlayed) return FALSE;
  const char* szMove = nullptr;
  bool fNamedMove = false;
  switch (MoveTextOfLine(uWords, rgszWords, &szMove, &fNamedMove)) {
    case MOVE_TEXT_COORDINATE:
      return ServeMove(ParseCoordinateMove(szMove, GetRootPosition()), szMove, fSearching, dReadTime);
    case MOVE_TEXT_SAN:
      return ServeMove(ParseSanMove(szMove, GetRootPosition()), szMove, fSearching, dReadTime);
    default:
      if (fNamedMove) return ServeMove(MOVE{0}, szMove, fSearching, dReadTime);
      break;
  }

  const COMMAND* pCommand = FindCommand(rgszWords[0]);
  if (pCommand == nullptr) {
    if (LooksLikeFenBoard(rgszWords[0])) {
      // A position must not change under a running search: the line waits
      // for the search to end, like any command that cannot run on the fly,
      // and the search plays no move in the old game.
      if (fSearching) {
        CancelEngineMove();
        PrintStopSearching();
        return TRUE;
      }
      if (!GameListSetPosition(sWorking.c_str())) Trace("Error (malformed FEN): %s\n", sWorking.c_str());
      return FALSE;
    }
    PrintUnknown(rgszWords[0]);
    return FALSE;
  }
  if (fSearching && !pCommand->fHandleOnTheFly) {
    if (CancelsTheMove(rgszWords[0])) CancelEngineMove();
    PrintStopSearching();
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
  // A line queued before the running script began waits for its end.
  if (fSearching && g_dDeferBefore > 0) {
    double dReadTime = 0;
    if (PeekNextInput(&dReadTime) != nullptr && dReadTime < g_dDeferBefore) return;
  }
  // Quit stops a search at once; while waiting it comes after the lines
  // queued before it.
  if (g_fExitProgram && (fSearching || IsQuitDue())) {
    RunQuitHandler();
    return;
  }
  if (!fSearching) {
    double dReadTime = 0;
    OWNED_TEXT pLine = ReadNextInput(&dReadTime);
    if (!pLine) return;
    // A search this line starts counts its time from when it was read.
    SetMoveTimerStartStamp(dReadTime);
    const bool fAlreadyPlayed = !g_sLinePlayedWhilePondering.empty() && g_sLinePlayedWhilePondering == pLine.get();
    g_sLinePlayedWhilePondering.clear();
    ServeLine(pLine.get(), FALSE, dReadTime, fAlreadyPlayed);
    return;
  }
  // The queued line is only looked at: it is removed once served, and a
  // command that must wait for the end of the search leaves it in place,
  // unchanged, for the main loop.
  double dReadTime = 0;
  const char* szLine = PeekNextInput(&dReadTime);
  if (szLine == nullptr) return;
  g_fMovePlayedFromLine = false;
  g_fServingDuringSearch = true;
  const FLAG fStays = ServeLine(szLine, TRUE, dReadTime);
  g_fServingDuringSearch = false;
  if (!fStays) {
    RemoveExaminedInput(szLine);
  } else if (g_fMovePlayedFromLine) {
    g_sLinePlayedWhilePondering = szLine;
  }
}

void DeferInputReadBefore(double dStamp) { g_dDeferBefore = dStamp; }

FLAG TakeSearchStoppedForInput() {
  const FLAG fStopped = g_fStoppedForInput;
  g_fStoppedForInput = FALSE;
  return fStopped;
}

void ServeCommandLine(const char* szLine) { ServeLine(szLine, FALSE, 0); }

bool IsServingDuringSearch() { return g_fServingDuringSearch; }

FLAG g_fToolSearchRunning = FALSE;

void PollInputDuringSearch() {
  if (PendingInputEvents.load(std::memory_order_relaxed) != 0) {
    ParseUserInput(TRUE);
    return;
  }
  // Once input has ended no opponent's move, command or interface will
  // come: a ponder search and an analysis would wait for ever, and a
  // thinking search, however long its limit, plays for no one.
  if (HasInputEnded() && !g_fToolSearchRunning && !g_fSuiteProblemActive && !IsTimerFlagSet(TIMER_STOP)) {
    Trace("END OF INPUT --> stop searching now\n");
    SetTimerFlag(TIMER_STOP);
  }
}

FLAG PollInputDuringPerft() {
  if (g_fExitProgram) return TRUE;
  if (PendingInputEvents.load(std::memory_order_relaxed) == 0) return FALSE;
  const char* szLine = PeekNextInput();
  if (szLine == nullptr) return FALSE;
  std::string_view sWord = SkipBlanks(szLine);
  sWord = sWord.substr(0, sWord.find_first_of(" \t\r\n"));
  if (sWord != "?") return FALSE;
  ParseUserInput(TRUE);
  return TRUE;
}
