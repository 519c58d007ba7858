// The command line: reads the options into g_Options and keeps the
// --command text for the input system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/options.h"
#include "chess.h"

// Commands given with --command: at most 254 characters, then carriage
// return and line feed.  Empty unless the option was given.  Main thread
// only: written by the command line reader, queued and emptied by the input
// system's start before the input thread runs.
constexpr size_t INITIAL_COMMAND_CHARS = 254;
extern char szInitialCommand[INITIAL_COMMAND_CHARS + 3];

// The largest main hash table a size may ask for: 2^31 entries of 16 bytes
// (the entry count is a power of two in 32 bits), and no more than the
// machine's memory (u64PhysicalBytes; 0 = not known).
UINT64 MaxHashTableBytes(UINT64 u64PhysicalBytes);

// How a hash size text reads: "none"/"no" (any case) or "0" for no table; a
// byte count with a k/m/g suffix (either case, optionally followed by "b":
// "64m", "64MB", "1g"); or a plain number of entries.  The entry count is
// rounded down to a power of two.  Anything else is no size: a sign, a
// blank, a fraction, another letter, text after the suffix; and a size
// above u64MaxBytes is too large.
enum HASH_SIZE_READING { HASH_SIZE_READ, HASH_SIZE_UNRECOGNIZED, HASH_SIZE_TOO_LARGE };
HASH_SIZE_READING ReadHashSize(std::string_view sText, UINT64 u64MaxBytes, ULONG* puEntries);

// A table of uEntries entries as a person reads it: "64 MB", "256 bytes",
// "no table".
std::string HashSizeText(ULONG uEntries);

// Reads a --hash size against this machine's memory.  Returns 1 with
// *puEntries set; a text that is no size, or too large a size, is refused:
// one line says why and what size stays, and *puEntries is unchanged.
FLAG ParseHashSize(const char* szArgument, ULONG* puEntries);

// Reads a --cpus count: a decimal number from 1 to MAX_THREADS and nothing
// else.  Returns 1 with *puThreads set; anything else is refused with one
// line saying so and what count stays, and *puThreads is unchanged.
FLAG ParseCpuCount(const char* szArgument, ULONG* puThreads);

// Whether the command line holds --uci (any case): the engine speaks UCI
// from the start, and prints nothing else on standard output, not even
// before the options are read.
FLAG CommandLineAsksForUci(int argc, char* argv[]);

// Set by --uci: start-up turns the engine to UCI before the main loop.
extern FLAG g_fUciFromStart;

// A name option's text ("--book", "--logfile", "--egtbpath"): "-" empties
// the name; a text that does not fit (more than 255 characters) is refused
// with one line and the name is unchanged.  Returns 1 when the name was set.
FLAG SetNameOption(const char* szOption, char (&szName)[SMALL_STRING_LEN_PLUS_NULL], const char* szArgument);

// Defaults, then the options left to right.  Option errors print a line,
// the setting keeps its value (the default, or an earlier option's), and
// parsing goes on; a --command text longer than INITIAL_COMMAND_CHARS is
// refused (a cut command would run something else).  --help prints the
// usage text and ends the process with -1.  When --logfile names a file
// (not "-") the log stream is opened on it in append mode once every
// option has been read.  Returns 1.
FLAG ParseCommandLine(int argc, char* argv[]);
