// The command line: reads the options into g_Options and keeps the
// --command text for the input system.
#pragma once

#include <cstddef>

#include "chess.h"

// Commands given with --command: at most 254 characters, then carriage
// return and line feed.  Empty unless the option was given.  Main thread
// only: written by the command line reader, queued and emptied by the input
// system's start before the input thread runs.
constexpr size_t INITIAL_COMMAND_CHARS = 254;
extern char szInitialCommand[INITIAL_COMMAND_CHARS + 3];

// Reads a --hash size: "none"/"no" (any case) for no table, a byte count
// with a k/m/g suffix, or a plain number of entries.  The entry count is
// rounded down to a power of two.  Prints the error line for a bad size.
// Returns 1 with *puEntries set, or 0 with *puEntries unchanged when the
// text holds no usable number at all.
FLAG ParseHashSize(const char* szArgument, ULONG* puEntries);

// The --cpus rule: the leading decimal number of the text; a value that is
// not in 1..MAX_THREADS gives 2.
ULONG ParseCpuCount(const char* szArgument);

// Whether the command line holds --uci (any case): the engine speaks UCI
// from the start, and prints nothing else on standard output, not even
// before the options are read.
FLAG CommandLineAsksForUci(int argc, char* argv[]);

// Set by --uci: start-up turns the engine to UCI before the main loop.
extern FLAG g_fUciFromStart;

// Defaults, then the options left to right.  Option errors print a line and
// parsing goes on; --help prints the usage text and ends the process with
// -1.  When --logfile names a file (not "-") the log stream is opened on it
// in append mode once every option has been read.  Returns 1.
FLAG ParseCommandLine(int argc, char* argv[]);
