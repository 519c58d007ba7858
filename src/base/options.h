// The global settings record.
//
// g_Options is written by the main thread: at start-up (defaults, then the
// command line), by command handlers and by the search's bookkeeping.
// Handlers that run during a search change only the fields a running search
// tolerates (clocks, limits, output flags).
#pragma once

#include <atomic>

#include "chess.h"

constexpr ULONG CLOCK_NORMAL = 0;
constexpr ULONG CLOCK_FIXED = 1;
constexpr ULONG CLOCK_INCREMENT = 2;
constexpr ULONG CLOCK_NONE = 3;

constexpr ULONG I_PLAY_WHITE = 0;
constexpr ULONG I_PLAY_BLACK = 1;
constexpr ULONG FORCE_MODE = 2;
constexpr ULONG ANALYZE_MODE = 4;

constexpr ULONG SMALL_STRING_LEN_PLUS_NULL = 256;
constexpr ULONG MAX_THREADS = 64;

struct GAME_OPTIONS {
  ULONG ComputerTimeRemainingSec;
  ULONG OpponentTimeRemainingSec;
  ULONG SearchDepthLimit;
  UINT64 u64NodeLimit;
  FLAG ThinkOnOpponentsTime;
  FLAG PonderingNow;
  FLAG ThinkingNow;
  FLAG fPonderMoveWasPlayed;
  MOVE MoveToPonder;
  FLAG PostLines;
  ULONG SearchTimeLimit;
  // Milliseconds beyond the whole seconds of SearchTimeLimit (0..999): the
  // fraction of an increment or time per move such as "level 0 1 0.5".
  ULONG uSearchTimeFractionMs;
  ULONG MovesPerTimePeriod;
  FLAG AnnounceOpening;
  // Score of the most recent full evaluation in any thread.  Searcher
  // threads store it without a lock: read and write it relaxed.
  std::atomic<INT> LastEval;
  UINT64 u64LastSearchNodes;
  char LogfileName[SMALL_STRING_LEN_PLUS_NULL];
  char EGTBPath[SMALL_STRING_LEN_PLUS_NULL];
  char BookFileName[SMALL_STRING_LEN_PLUS_NULL];
  ULONG uNumThreads;
  ULONG uNumHashEntries;
  FLAG BatchMode;
  FLAG VerbosePosting;
  FLAG Xboard;
  FLAG StatusLine;
  FLAG FastScript;
  INT ResignThreshold;
  ULONG eClock;
  ULONG eGameMode;
};

extern GAME_OPTIONS g_Options;

// Clears g_Options and sets every field to its default.
void SetDefaultOptions();
