/*
 * Holds the one global settings record and the reset that gives it its start-up defaults.
 */
#include "base/options.h"

#include "base/text.h"

GAME_OPTIONS g_Options{};

void SetDefaultOptions() {
  // Clears the record first, so a field not named below, such as ResignThreshold, ends up zero.
  g_Options = GAME_OPTIONS{};
  // 600000 ms is ten minutes a side.
  g_Options.ComputerTimeRemainingMs = 600000;
  g_Options.OpponentTimeRemainingMs = 600000;
  g_Options.SearchDepthLimit = 63;
  g_Options.ThinkOnOpponentsTime = TRUE;
  g_Options.PostLines = TRUE;
  g_Options.AnnounceOpening = TRUE;
  CopyText(g_Options.LogfileName, sizeof(g_Options.LogfileName), "brenvik.log");
  CopyText(g_Options.EGTBPath, sizeof(g_Options.EGTBPath), DEFAULT_EGTB_PATH);
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), "book.bin");
  g_Options.uNumThreads = 1;
  g_Options.uNumHashEntries = DEFAULT_HASH_ENTRIES;
  g_Options.VerbosePosting = TRUE;
  g_Options.StatusLine = TRUE;
  g_Options.eClock = CLOCK_NONE;
  g_Options.eGameMode = FORCE_MODE;
}
