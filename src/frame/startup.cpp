#include "frame/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "base/panic.h"
#include "base/trace.h"
#include "eval/exchange.h"
#include "eval/threat.h"
#include "frame/cmdline.h"
#include "frame/dispatch.h"
#include "game/gamelist.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "position/data.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/ordering.h"
#include "search/timer.h"

namespace {

void FillPickLimits() {
  static constexpr ULONG rgFirstPlies[] = {0, 17, 12, 9, 7, 6};
  for (ULONG uPly = 0; uPly < MAX_PLY_PER_SEARCH; uPly++) {
    g_uPickLimit[uPly] = uPly < std::size(rgFirstPlies) ? rgFirstPlies[uPly] : 5;
  }
}

}  // namespace

FLAG MainInitialization(int argc, char* argv[]) {
  // A panic about a move shows the board and the move.
  SetPanicDetailPrinter(DumpPanicDetail);
  // Used by the random command and by the game list's choice of a record.
  srand(static_cast<unsigned>(time(nullptr)));
  if (!ParseCommandLine(argc, argv)) return FALSE;
  // Endgame tablebases from EGTBPath: not built yet.
  InitializeSignatures();  // a failed self-check is a panic
  // Interior-node recognizers: not built yet.
  FillPickLimits();
  InitializeWhiteSquareTable();
  InitializeVectorDeltaTable();  // a failed self-check is a panic
  InitializeExchangeTable();
  InitializeDistanceTable();
  // History lock and the dynamic move-ordering tables: not built yet.
  // Main hash table of uNumHashEntries entries: not built yet.
  ClearThreatTable();
  SetThreatenedSquareLookup(ThreatenedSquare);
  // Helper searcher threads when uNumThreads >= 2: not built yet.
  GameListNewGame(TRUE);
  // The search serves input through the dispatcher, which it cannot name.
  SetSearchInputPoll(PollInputDuringSearch);
  return TRUE;
}

FLAG MainCleanup() {
  // Opening names and the in-memory book, the tablebase cache, the helper
  // threads' contexts and the main hash table are released here once they
  // exist.  The helper threads are not joined: the process exit ends them.
  fflush(stdout);
  FlushLogStream();
  CloseLogStream();
  return TRUE;
}
