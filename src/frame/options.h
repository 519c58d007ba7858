// The global settings record and the command line that fills it.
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

// Commands given with --command: at most 254 characters, then carriage
// return and line feed.  Empty unless the option was given; the input
// system queues it at start-up and empties it.
constexpr size_t INITIAL_COMMAND_CHARS = 254;
extern char szInitialCommand[INITIAL_COMMAND_CHARS + 3];

// Clears g_Options and sets every field to its default.
void SetDefaultOptions();

// Reads a --hash size: "none"/"no" (any case) for no table, a byte count
// with a k/m/g suffix, or a plain number of entries.  The entry count is
// rounded down to a power of two.  Prints the error line for a bad size.
// Returns 1 with *puEntries set, or 0 with *puEntries unchanged when the
// text holds no usable number at all.
FLAG ParseHashSize(const char* szArgument, ULONG* puEntries);

// The --cpus rule: the leading decimal number of the text; a value that is
// not in 1..MAX_THREADS gives 2.
ULONG ParseCpuCount(const char* szArgument);

// Defaults, then the options left to right.  Option errors print a line and
// parsing goes on; --help prints the usage text and ends the process with
// -1.  When --logfile names a file (not "-") the log stream is opened on it
// in append mode once every option has been read.  Returns 1.
FLAG ParseCommandLine(int argc, char* argv[]);
