/*
 * Reads UCI lines and routes them by their first word, either between searches or while one runs.
 * UciLoop takes one line at a time and hands it to ServeUciLine, where a go searches on the same
 * thread and returns only when its search is over. During that search, input goes through
 * ServeUciLineDuringSearch instead, which answers what it can and queues the rest in
 * g_DeferredLines. UciLoop empties that queue before it reads new input, so postponed commands
 * keep their order.
 */
#include "frame/uci.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <string>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "frame/command.h"
#include "frame/input.h"
#include "frame/uci_internal.h"
#include "game/gamelist.h"
#include "search/thinking.h"
#include "search/timer.h"

namespace {

FLAG g_fUciMode = FALSE;

// Lines that came while a search ran and could not be served then
// (position, go, setoption, ...): served in order once it has ended.
std::deque<std::string> g_DeferredLines;

void ServeDebug(std::string_view sArguments) {
  std::string_view sRest;
  const std::string_view sWord = FirstWord(sArguments, &sRest);
  if (EqualsNoCase(sWord, "on")) {
    SetTraceTextMode(TRACE_TEXT_INFO_STRING);
  } else if (EqualsNoCase(sWord, "off")) {
    SetTraceTextMode(TRACE_TEXT_LOG_ONLY);
  } else {
    UciSend("info string Error (debug takes on or off): %.*s\n", static_cast<int>(sArguments.size()),
            sArguments.data());
  }
}

void PrintIdentification() {
  PrintUciOptions();
  UciSend("uciok\n");
}

// One command while no search runs.
void ServeUciLine(std::string_view sLine) {
  if (IsCommentLine(sLine)) return;
  sLine = SkipBlanks(sLine);
  // Without a line end, find_first_of gives npos and the whole line stays.
  sLine = sLine.substr(0, sLine.find_first_of("\r\n"));
  std::string_view sRest;
  const std::string_view sWord = FirstWord(sLine, &sRest);
  if (sWord.empty()) return;
  if (sWord == "uci") {
    PrintIdentification();
  } else if (sWord == "isready") {
    UciSend("readyok\n");
  } else if (sWord == "setoption") {
    UciSetOption(sRest);
  } else if (sWord == "ucinewgame") {
    UciNewGame();
  } else if (sWord == "position") {
    UciPosition(sRest);
  } else if (sWord == "go") {
    UciGo(sRest);
  } else if (sWord == "debug") {
    ServeDebug(sRest);
  } else if (sWord == "stop" || sWord == "ponderhit" || sWord == "register") {
    // Nothing runs to stop or convert; registration is not needed.
  } else {
    UciSend("info string Error (unknown command): %.*s\n", static_cast<int>(sWord.size()), sWord.data());
  }
}

}  // namespace

// The finished text goes on through "%s", so a percent sign in an echoed word is not read as a
// format again.
void UciSend(const char* szFormat, ...) {
  char szBuffer[TRACE_BUFFER_CHARS];
  va_list args;
  va_start(args, szFormat);
  vsnprintf(szBuffer, sizeof(szBuffer), szFormat, args);
  va_end(args);
  TraceProtocol("%s", szBuffer);
}

// Both results are views into the caller's text and live only as long as it does. "  depth 8"
// gives "depth" with the rest "8"; blank text gives an empty word, which callers take as the end.
std::string_view FirstWord(std::string_view sText, std::string_view* psRest) {
  sText = SkipBlanks(sText);
  size_t uEnd = 0;
  while (uEnd < sText.size() && !IsBlank(sText[uEnd])) uEnd++;
  *psRest = SkipBlanks(sText.substr(uEnd));
  return sText.substr(0, uEnd);
}

FLAG IsUciMode() { return g_fUciMode; }

void EnterUciMode() {
  // UciLoop calls this again after "uci" has already switched; a second pass would undo a "debug
  // on".
  if (g_fUciMode) return;
  g_fUciMode = TRUE;
  SetTraceTextMode(TRACE_TEXT_LOG_ONLY);
  UseUciInputRules();
  SystemIgnoreInterruptSignal();
  SetRootLineReporter(ReportUciLine);
  SetRootMoveReporter(ReportUciCurrentMove);
  SetSearchInputPoll(PollUciInputDuringSearch);
  // The interface keeps the game and the clocks: the engine plays neither
  // side on its own and never resigns.
  g_Options.eGameMode = FORCE_MODE;
  g_Options.ResignThreshold = 0;
  g_Options.PostLines = TRUE;
}

void UciCommand(const char* /*szInput*/, ULONG /*argc*/, char* argv[], POSITION* /*pos*/) {
  if (g_Options.Xboard) {
    Trace("Error (the interface chose xboard): %s\n", argv[0]);
    return;
  }
  EnterUciMode();
  PrintIdentification();
}

UCI_SEARCH_LINE ServeUciLineDuringSearch(std::string_view sLine) {
  if (IsCommentLine(sLine)) return UCI_LINE_SERVED;
  sLine = SkipBlanks(sLine);
  sLine = sLine.substr(0, sLine.find_first_of("\r\n"));
  std::string_view sRest;
  const std::string_view sWord = FirstWord(sLine, &sRest);
  if (sWord.empty()) return UCI_LINE_SERVED;
  if (sWord == "isready") {
    UciSend("readyok\n");
    return UCI_LINE_SERVED;
  }
  if (sWord == "debug") {
    ServeDebug(sRest);
    return UCI_LINE_SERVED;
  }
  if (sWord == "stop" || StartsWithNoCase(sWord, "quit")) return UCI_LINE_STOP;
  if (sWord == "ponderhit") return UCI_LINE_PONDERHIT;
  // The queue needs its own copy, because the poll removes the input line as soon as this returns.
  g_DeferredLines.emplace_back(sLine);
  return UCI_LINE_DEFERRED;
}

// Used when the search is over but its move must still wait. Lines served or deferred keep the
// loop going, and the end of input counts as a stop, so the wait cannot outlast the input.
UCI_SEARCH_LINE WaitForUciGoAhead() {
  for (;;) {
    if (IsQuitDue()) return UCI_LINE_STOP;
    OWNED_TEXT pLine = ReadNextInput();
    if (!pLine) return UCI_LINE_STOP;  // quit, or the end of input
    const UCI_SEARCH_LINE eServed = ServeUciLineDuringSearch(pLine.get());
    if (eServed == UCI_LINE_STOP || eServed == UCI_LINE_PONDERHIT) return eServed;
  }
}

void UciLoop() {
  EnterUciMode();
  for (;;) {
    if (!g_DeferredLines.empty()) {
      // Taken out before it is served, since a go may append further lines to the queue while it
      // searches.
      const std::string sLine = std::move(g_DeferredLines.front());
      g_DeferredLines.pop_front();
      ServeUciLine(sLine);
      continue;
    }
    if (IsQuitDue()) break;
    OWNED_TEXT pLine = ReadNextInput();
    if (!pLine) break;
    ServeUciLine(pLine.get());
  }
  // The handler takes writable words, hence an array instead of a literal.
  char szQuit[] = "quit";
  char* rgszWords[] = {szQuit, nullptr};
  QuitCommand(szQuit, 1, rgszWords, GetRootPosition());
}
