// The UCI protocol, beside xboard and the console: a thin translation of
// UCI's commands into the same game record, search, time plan and option
// settings the xboard side uses.
//
// The first command decides: "uci" turns the engine to UCI for the rest of
// the process (the command line's --uci does so from the start, before
// any output).  From then on standard output carries only UCI's lines; the
// engine's free text goes to the log, or as "info string" lines after
// "debug on".  The main loop hands over to UciLoop, which serves one
// command at a time on the main thread; "go" searches there, and the
// search's input poll serves isready, stop, ponderhit, debug and quit on
// the fly and keeps every other line for after the search.
#pragma once

#include "chess.h"

// The UCI options of the engine's own: the move overhead (milliseconds
// the interface and the pipe take per move, kept off every clock, at most
// MAX_MOVE_OVERHEAD_MS) and UCI_AnalyseMode (the interface analyses: no
// book move).  Main thread, between searches.
constexpr ULONG MAX_MOVE_OVERHEAD_MS = 5000;
extern ULONG g_uUciMoveOverheadMs;
extern FLAG g_fUciAnalyseMode;

// Whether the engine speaks UCI.
FLAG IsUciMode();

// Turns the engine to UCI: the output and input rules, the search's
// reporters and input poll.  Done once; the handler of "uci" and start-up
// with --uci call it.
void EnterUciMode();

// "uci" in the xboard command table: turns to UCI (unless an interface
// already chose xboard) and answers with the identification, the options
// and "uciok".
void UciCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// Serves UCI commands until "quit" or the end of input (main thread).
void UciLoop();
