#include "tools/bestmove.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/options.h"
#include "base/platform.h"
#include "base/safe_file.h"
#include "base/trace.h"
#include "context.h"
#include "game/gamelist.h"
#include "game/pgn.h"
#include "movegen/san.h"
#include "position/fen.h"
#include "search/hash.h"
#include "search/helpers.h"
#include "search/history.h"
#include "search/root.h"
#include "search/timer.h"
#include "tools/suite.h"

namespace {

// The node interval between two looks at the clock.
constexpr ULONG BESTMOVE_NODE_CHECK_MASK = 4095;

// A position of a game that becomes a problem.
struct GAME_POSITION {
  std::string sFen;
  std::string sGameMove;  // SAN
  ULONG uNumber;
  ULONG uColor;
};

std::vector<GAME_POSITION> PositionsOfTheGame() {
  std::vector<GAME_POSITION> positions;
  for (const GAME_MOVE* p = g_GameData.pFirstMove; p != nullptr; p = p->pNext) {
    if (p->uNumber < BESTMOVE_FIRST_MOVE || p->uNumber > BESTMOVE_LAST_MOVE) continue;
    positions.push_back(GAME_POSITION{PositionToFenString(&p->sPositionBefore, p->uNumber),
                                      p->szMoveInSan ? p->szMoveInSan : "", p->uNumber,
                                      p->sPositionBefore.uToMove});
  }
  return positions;
}

// The search of a position as the engine's own move would be searched,
// under a time limit of dSeconds.  False when the game is over there.
bool SearchPosition(SEARCHER_THREAD_CONTEXT* ctx, const POSITION* pos, double dSeconds) {
  InitializeSearcherContext(pos, ctx);
  g_Options.PonderingNow = FALSE;
  g_Options.ThinkingNow = TRUE;
  g_Options.fPonderMoveWasPlayed = FALSE;
  HalveHistory();
  AdvanceHashDate();
  SetUntimedSearchTimer(BESTMOVE_NODE_CHECK_MASK);
  const double dStart = g_MoveTimer.dStartTime.load();
  g_MoveTimer.dHardTimeLimit = dStart + dSeconds;
  g_MoveTimer.dSoftTimeLimit = dStart + dSeconds;
  ResetHelperStatistics();
  bool fSearched = false;
  if (GeneratePositionResult(ctx).eResult == RESULT_IN_PROGRESS) {
    IterativeDeepening(ctx);
    fSearched = !ctx->mvRootBest.IsNull();
  }
  g_Options.ThinkingNow = FALSE;
  return fSearched;
}

// The suite's lines: printed, and kept for the suite file.
class SUITE_WRITER {
 public:
  void Line(const std::string& sLine) {
    Trace("%s\n", sLine.c_str());
    m_sText += sLine;
    m_sText += '\n';
  }
  // Writes the lines to szFile through a temporary file beside it, renamed
  // into place only when every byte reached the disk.
  bool Save(const char* szFile) const {
    SAFE_FILE_WRITER writer;
    return writer.Open(szFile) && writer.Write(m_sText.data(), m_sText.size()) && writer.Finish() &&
           writer.Commit();
  }

 private:
  std::string m_sText;
};

}  // namespace

void RunBestMoveSuite(const char* szPgnFile, const char* szSuiteFile, FLAG (*pMustStop)()) {
  if (szPgnFile == nullptr || szPgnFile[0] == '\0') {
    Trace("Error (missing filename)\n");
    return;
  }
  if (!SystemDoesFileExist(szPgnFile)) {
    Trace("LearnPsqtFromPgn: file \"%s\" doesn't exist.\n", szPgnFile);
    return;
  }
  struct stat st;
  if (stat(szPgnFile, &st) != 0) {
    Trace("Stat failed.\n");
    return;
  }
  PGN_STREAM stream;
  if (!stream.Open(szPgnFile)) {
    Trace("LearnPsqtFromPgn: error reading file \"%s\".\n", szPgnFile);
    return;
  }
  SEARCHER_CONTEXT_PTR pContext = TryNewSearcherContext();
  if (!pContext) {
    Trace("Out of memory.\n");
    return;
  }

  // A time per move set with st is the time of each search; a depth set
  // with sd stays the depth limit.
  const double dSeconds = g_Options.eClock == CLOCK_FIXED
                              ? static_cast<double>(g_Options.SearchTimeLimitMs) / 1000
                              : BESTMOVE_SECONDS;
  const FLAG fPostLines = g_Options.PostLines;
  const ULONG eMode = g_Options.eGameMode;
  g_Options.PostLines = FALSE;
  // A problem typed before would judge these searches.
  StartProblem("");

  SUITE_WRITER suite;
  ULONG uGame = 0;
  {
    GAME_LIST_KEEPER keeper;  // the engine's game comes back at the end
    std::string sGame;
    bool fStop = false;
    while (!fStop && PgnReadNextGame(&stream, &sGame)) {
      uGame++;
      if (stream.Size() != 0) {
        fprintf(stdout, "(%5.2f%% done)\r", static_cast<double>(stream.Offset()) / stream.Size() * 100);
        fflush(stdout);
      }
      PgnLoadGame(sGame);  // a game that stops early gives the positions it reached
      for (const GAME_POSITION& entry : PositionsOfTheGame()) {
        // A position of its own: the rest of the game is not its history.
        if (!GameListSetPosition(entry.sFen.c_str())) continue;
        const POSITION pos = *GetRootPosition();
        if (SearchPosition(pContext.get(), &pos, dSeconds)) {
          suite.Line("setboard " + entry.sFen);
          suite.Line("id g" + std::to_string(uGame) + "." + std::to_string(entry.uNumber) +
                     (entry.uColor == WHITE ? "w" : "b"));
          suite.Line("# gmmove " + entry.sGameMove);
          suite.Line(std::string("solution ") + MoveToSan(pContext->mvRootBest, &pos).sz);
          suite.Line("go");
        }
        if (pMustStop()) {
          fStop = true;
          break;
        }
      }
    }
  }
  g_Options.PostLines = fPostLines;
  g_Options.eGameMode = eMode;
  if (stream.Failed()) Trace("Error (can't read file): %s\n", szPgnFile);
  if (szSuiteFile != nullptr && szSuiteFile[0] != '\0' && !suite.Save(szSuiteFile)) {
    Trace("Error (can't write file): %s\n", szSuiteFile);
  }
}
