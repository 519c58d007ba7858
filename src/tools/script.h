// The script runner: a file of commands and test problems, served line by
// line, with the engine's move searched at every "go" and the problems
// scored, then the final statistics.
//
// A line is either an EPD line (a position with its operations, run as a
// problem: the position set as a new game, its id, its bm moves as
// solutions and am moves as moves to avoid, then a search under the time
// or depth set before), or one or more commands separated by semicolons,
// each served as if typed, a "go" searching the game position at once (the
// engine plays its move without any change of mode).  The lines are served
// straight from the file, never through the input queue, so nothing typed
// meanwhile gets between them.
//
// The runner stands below the frame: the frame hands it the dispatcher and
// the engine's search for the move.
#pragma once

#include "chess.h"

struct SCRIPT_SERVICES {
  // Serves one command line as the dispatcher serves a typed line.
  void (*pServeLine)(const char* szLine);
  // The engine searches the game position and plays its move ("go").
  void (*pThink)();
  // The script must end now (the engine is quitting).
  FLAG (*pMustStop)();
};

// Lines of a script are read whole up to this length; a longer line is
// refused, with a message, and skipped.
constexpr ULONG MAX_SCRIPT_LINE_CHARS = 65536;
// Scripts may run scripts up to this depth.
constexpr ULONG MAX_SCRIPT_NESTING = 8;

// Runs the script szFile (nullptr or "" for none: the usage line, with
// szCommand, the command word).  The outermost script clears the suite's
// tally first and prints the statistics at the end; a script run from a
// script adds its problems to that tally.  Each script gives the game, and
// the engine's mode, back as they were before it.
void RunScript(const char* szCommand, const char* szFile, const SCRIPT_SERVICES& services);
