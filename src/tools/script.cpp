#include "tools/script.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "base/options.h"
#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "tools/epd.h"
#include "tools/suite.h"

namespace {

// How deep the running scripts are nested (main thread only).
ULONG g_uScriptDepth = 0;

struct SCRIPT_FILE_DELETER {
  void operator()(FILE* p) const { fclose(p); }
};

enum LINE_STATUS { LINE_READ, LINE_TOO_LONG, LINE_END };

// One line without its line end ("\n" or "\r\n").  A line of more than
// MAX_SCRIPT_LINE_CHARS characters is read to its end and refused.
LINE_STATUS ReadScriptLine(FILE* pFile, std::string* psLine) {
  psLine->clear();
  bool fTooLong = false;
  int c;
  while ((c = fgetc(pFile)) != EOF && c != '\n') {
    if (psLine->size() < MAX_SCRIPT_LINE_CHARS) {
      psLine->push_back(static_cast<char>(c));
    } else {
      fTooLong = true;
    }
  }
  if (c == EOF && psLine->empty() && !fTooLong) return LINE_END;
  if (!psLine->empty() && psLine->back() == '\r') psLine->pop_back();
  return fTooLong ? LINE_TOO_LONG : LINE_READ;
}

bool IsComment(std::string_view sLine) {
  sLine = SkipBlanks(sLine);
  return sLine.starts_with("#") || sLine.starts_with("//");
}

bool IsGoCommand(std::string_view sPiece) {
  sPiece = SkipBlanks(sPiece);
  size_t uEnd = 0;
  while (uEnd < sPiece.size() && !IsBlank(sPiece[uEnd])) uEnd++;
  return EqualsNoCase(sPiece.substr(0, uEnd), "go");
}

// "go": the engine's move in the game position, with its nodes counted.
// A problem its search did not close (no move was played) counts as not
// solved, so its moves never pass to the next problem.
void RunGo(const SCRIPT_SERVICES& services) {
  g_Options.u64LastSearchNodes = 0;
  services.pThink();
  g_SuiteState.u64TotalNodes += g_Options.u64LastSearchNodes;
  ScriptProblemDone(MOVE{0});
}

// An EPD line as a problem: a new game from its position, its id and moves,
// and the search.  A line that does not read is reported and skipped.
void RunEpdProblem(const std::string& sLine, ULONG uLineNumber, const SCRIPT_SERVICES& services) {
  EPD_RECORD record;
  std::string sError;
  if (!ParseEpdLine(sLine, &record, &sError)) {
    Trace("Error (bad EPD line, %s): %s\n", sError.c_str(), sLine.c_str());
    return;
  }
  if (!GameListSetPosition(record.sFen.c_str())) {
    Trace("Error (bad EPD position): %s\n", sLine.c_str());
    return;
  }
  GameListNewGame(FALSE);
  StartProblem(record.sId.empty() ? ("line " + std::to_string(uLineNumber)).c_str() : record.sId.c_str());
  for (MOVE mv : record.mvBest) AddSolutionMove(mv);
  for (MOVE mv : record.mvAvoid) AddAvoidMove(mv);
  RunGo(services);
}

// The commands of a line, split at semicolons outside double quotes, each
// served on its own; a "go" among them searches at once, after the pieces
// before it and before those after it.
void RunCommandLine(const std::string& sLine, const SCRIPT_SERVICES& services) {
  std::string_view sRest(sLine);
  for (;;) {
    const size_t uEnd = FindCommandSeparator(sRest);
    const std::string sPiece(sRest.substr(0, uEnd));
    if (IsGoCommand(sPiece)) {
      RunGo(services);
    } else {
      services.pServeLine(sPiece.c_str());
    }
    if (uEnd >= sRest.size() || services.pMustStop()) return;
    sRest.remove_prefix(uEnd + 1);
  }
}

bool IsRegularFile(const char* szFile) {
  struct stat st;
  return stat(szFile, &st) == 0 && S_ISREG(st.st_mode);
}

void RunScriptLines(FILE* pFile, const char* szFile, const SCRIPT_SERVICES& services) {
  std::string sLine;
  ULONG uLineNumber = 0;
  for (;;) {
    const LINE_STATUS eStatus = ReadScriptLine(pFile, &sLine);
    if (eStatus == LINE_END) break;
    uLineNumber++;
    if (eStatus == LINE_TOO_LONG) {
      Trace("Error (script line longer than %u characters, skipped): %s line %u\n", MAX_SCRIPT_LINE_CHARS, szFile,
            uLineNumber);
      continue;
    }
    Trace("SCRIPT> %s\n", sLine.c_str());
    if (IsComment(sLine)) continue;
    if (LooksLikeEpdLine(sLine)) {
      RunEpdProblem(sLine, uLineNumber, services);
    } else {
      RunCommandLine(sLine, services);
    }
    if (services.pMustStop()) break;
  }
  if (ferror(pFile)) Trace("Error (can't read file): %s\n", szFile);
}

}  // namespace

void RunScript(const char* szCommand, const char* szFile, const SCRIPT_SERVICES& services) {
  if (szFile == nullptr || szFile[0] == '\0') {
    Trace("Error (Usage: script <filename>): %s\n", szCommand);
    return;
  }
  if (!SystemDoesFileExist(szFile)) {
    Trace("Error (file doesn't exist): %s\n", szFile);
    return;
  }
  if (g_uScriptDepth >= MAX_SCRIPT_NESTING) {
    Trace("Error (scripts nested more than %u deep): %s\n", MAX_SCRIPT_NESTING, szFile);
    return;
  }
  std::unique_ptr<FILE, SCRIPT_FILE_DELETER> pFile(IsRegularFile(szFile) ? fopen(szFile, "rb") : nullptr);
  if (!pFile) {
    Trace("Error (can't open file): %s\n", szFile);
    return;
  }

  const bool fOutermost = g_uScriptDepth == 0;
  const double dStart = SystemTimeStamp();
  if (fOutermost) ClearSuiteState();
  const ULONG eSavedMode = g_Options.eGameMode;
  {
    GAME_LIST_KEEPER keeper;  // the game before the script comes back after it
    g_uScriptDepth++;
    RunScriptLines(pFile.get(), szFile, services);
    g_uScriptDepth--;
  }
  pFile.reset();
  g_Options.eGameMode = eSavedMode;

  // A problem described after the last "go" is not run.
  if (fOutermost) StartProblem("");
  if (fOutermost) PrintSuiteStatistics(SystemTimeStamp() - dStart);
}
