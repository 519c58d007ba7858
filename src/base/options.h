// The global settings record.
//
// Who writes g_Options, and when:
// - the main thread, at start-up (defaults, then the command line) before
//   any other thread runs, and afterwards in command handlers and in the
//   bookkeeping of the searches it runs;
// - handlers that run on the fly are served by the main thread from inside
//   its own search, so that search sees their changes in order; they change
//   only what a running search tolerates (clocks, limits, output flags);
// Helper threads read during a search only the fields held as SHARED_VALUE
// (the ones the dispatcher may change while they run) and
// u64NodeLimit, which changes only between searches.  Every other field is
// the main thread's alone.
#pragma once

#include "base/shared_value.h"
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

// Where Debian's gaviotatb package installs the 3-men tablebases (the set
// compressed with scheme 4, the library's default); EGTBPath starts here.
inline constexpr char DEFAULT_EGTB_PATH[] = "/usr/share/gaviotatb/gtb4";
constexpr ULONG MAX_THREADS = 64;
// The main hash table's default: 64 MB of 16-byte entries.
constexpr ULONG DEFAULT_HASH_ENTRIES = 1u << 22;

struct GAME_OPTIONS {
  // Both clocks in milliseconds (the interface sends centiseconds).
  UINT64 ComputerTimeRemainingMs;
  UINT64 OpponentTimeRemainingMs;
  ULONG SearchDepthLimit;
  UINT64 u64NodeLimit;
  FLAG ThinkOnOpponentsTime;
  // The state of the running search: set when it starts, changed by the
  // dispatcher when the predicted move arrives during pondering.
  SHARED_VALUE<FLAG> PonderingNow;
  SHARED_VALUE<FLAG> ThinkingNow;
  SHARED_VALUE<FLAG> fPonderMoveWasPlayed;
  MOVE MoveToPonder;
  FLAG PostLines;
  // Milliseconds: the time per move (CLOCK_FIXED) or the increment per
  // move (CLOCK_INCREMENT), such as the 500 of "level 0 1 0.5".
  UINT64 SearchTimeLimitMs;
  ULONG MovesPerTimePeriod;
  FLAG AnnounceOpening;
  SHARED_VALUE<INT> LastEval;  // the main searcher's latest full evaluation, set when its search ends (and by eval)
  UINT64 u64LastSearchNodes;
  char LogfileName[SMALL_STRING_LEN_PLUS_NULL];
  char EGTBPath[SMALL_STRING_LEN_PLUS_NULL];
  char BookFileName[SMALL_STRING_LEN_PLUS_NULL];
  FLAG NoBook;  // set: the engine plays no book moves (the interface's book switch is off)
  ULONG uNumThreads;
  ULONG uNumHashEntries;
  // Set when the command line gave --cpus / --hash: the person who started
  // the engine chose, and the interface's cores and memory defaults do not
  // override it (its option dialog does).
  FLAG fThreadsFromCommandLine;
  FLAG fHashFromCommandLine;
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

// A search runs as the analysis of analyze mode: neither thinking on the
// engine's move nor pondering (main thread).
inline bool IsAnalysing() {
  return g_Options.eGameMode == ANALYZE_MODE && !g_Options.ThinkingNow && !g_Options.PonderingNow;
}

// Clears g_Options and sets every field to its default (main thread, no
// search running).
void SetDefaultOptions();
