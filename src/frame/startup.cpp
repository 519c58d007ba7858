#include "frame/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "base/panic.h"
#include "base/trace.h"
#include "frame/cmdline.h"
#include "frame/input.h"
#include "game/gamelist.h"
#include "position/board.h"
#include "position/data.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/ordering.h"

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
  // Used by the random command.
  srand(static_cast<unsigned>(time(nullptr)));
  if (!ParseCommandLine(argc, argv)) return FALSE;
  // Endgame tablebases from EGTBPath: not built yet.
  InitializeSignatures();  // a failed self-check is a panic
  // Interior-node recognizers: not built yet.
  FillPickLimits();
  InitializeWhiteSquareTable();
  InitializeVectorDeltaTable();  // a failed self-check is a panic
  // The evaluation's exchange table: not built yet.
  InitializeDistanceTable();
  // History lock and the dynamic move-ordering tables: not built yet.
  // Main hash table of uNumHashEntries entries: not built yet.
  // Evaluation threat table and its locks: not built yet.
  // Helper searcher threads when uNumThreads >= 2: not built yet.
  GameListNewGame(TRUE);
  return TRUE;
}

FLAG MainCleanup() {
  // Threads are joined before what they work on is released: the helper
  // threads of the parallel search (once they exist) are stopped and joined
  // here first; then their contexts, the main hash table, the opening
  // names and the in-memory book and the tablebase cache are released.
  ShutdownInputSystem();
  fflush(stdout);
  FlushLogStream();
  CloseLogStream();
  return TRUE;
}
