#include "frame/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/banner.h"
#include "base/options.h"
#include "base/panic.h"
#include "base/trace.h"
#include "book/booklearn.h"
#include "eval/dna.h"
#include "eval/exchange.h"
#include "eval/recognize.h"
#include "eval/threat.h"
#include "frame/cmdline.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/think.h"
#include "game/gamelist.h"
#include "game/modes.h"
#include "movegen/generate.h"
#include "movegen/perft.h"
#include "position/board.h"
#include "position/data.h"
#include "position/move.h"
#include "position/sig.h"
#include "search/hash.h"
#include "search/helpers.h"
#include "search/history.h"
#include "search/ordering.h"
#include "search/repetition.h"
#include "search/tablebase.h"
#include "search/root.h"
#include "search/timer.h"
#include "tools/suite.h"

FLAG MainInitialization(int argc, char* argv[]) {
  // A panic about a move shows the board and the move.
  SetPanicDetailPrinter(DumpPanicDetail);
  // The banner logs the evaluation's parameters.
  SetBannerDnaLogger(LogDnaText);
  // Used by the random command.
  srand(static_cast<unsigned>(time(nullptr)));
  if (!ParseCommandLine(argc, argv)) return FALSE;
  // A missing or empty tablebase path is reported and the engine plays on.
  InitializeTablebases();
  InitializeSignatures();  // a failed self-check is a panic
  InitializeRecognizers();
  InitializePickLimits();
  InitializeWhiteSquareTable();
  InitializeVectorDeltaTable();  // a failed self-check is a panic
  InitializeExchangeTable();
  InitializeDistanceTable();
  ClearDynamicMoveOrdering();
  // Without a table (none asked for, or none could be had) the engine
  // searches on; only a size that is no power of two is an error.
  if (!InitializeHashSystem() && g_Options.uNumHashEntries != 0) return FALSE;
  ClearThreatTable();
  SetThreatenedSquareLookup(ThreatenedSquare);
  // Helper searcher threads when uNumThreads >= 2.
  InitializeParallelSearch();
  InitializeThinkContexts();
  GameListNewGame(TRUE);
  // The search and perft serve input through the dispatcher, and the search
  // sees the game played before its root through the game list; neither
  // can name those.
  SetSearchInputPoll(PollInputDuringSearch);
  SetPerftInputPoll(PollInputDuringPerft);
  SetGameRepetitionLookup(GameListHasOccurred);
  SetGameResultObserver(LearnBookResult);
  // The test-suite runner judges the best move after every iteration.
  SetRootIterationHook(ScriptIterationDone);
  return TRUE;
}

FLAG MainCleanup() {
  // Threads are joined before what they work on is released: the helper
  // threads of the parallel search are stopped and joined here first
  // (with their contexts), then the input thread; then the main hash
  // table, the opening names and the in-memory book and the tablebase
  // cache are released.
  ShutdownParallelSearch();
  ShutdownInputSystem();
  CleanupThinkContexts();
  CleanupHashSystem();
  CleanupTablebases();
  fflush(stdout);
  FlushLogStream();
  CloseLogStream();
  return TRUE;
}
