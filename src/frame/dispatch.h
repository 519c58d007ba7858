// The command dispatcher: serves one queued line, either while the engine
// waits for a command or from inside a running search.  It runs on the main
// thread only (the search polls input only there), so its own state needs
// no lock.
#pragma once

#include "chess.h"
#include "frame/command.h"

// Serves one line.  With fSearching FALSE it waits for the next line and
// removes it.  With TRUE (called by the search's input poll) it looks at the
// head line without waiting: a command allowed on the fly runs at once;
// any other command prints "COMPLEX INPUT --> stop searching now", sets
// TIMER_STOP and stays queued, to be served once the search has ended;
// comments, empty lines and unknown words are removed.  A command that
// ends the game or the engine's part in it (force, new, result, setboard,
// a position line) also cancels the engine's move (CancelEngineMove).
// A word that is neither a move nor a command gets "Error (unknown
// command): WORD"; a move that cannot be read or played, "Illegal move:
// MOVE".
//
// In batch mode an empty queue ends the process with -1.  Once the exit
// flag is set the quit handler runs: at once during a search, otherwise
// after the lines queued before the "quit" line have been served.
void ParseUserInput(FLAG fSearching);

// Serves szLine as a line that the engine, waiting for a command, has
// taken from its input (the script runner's lines): moves, commands and
// position texts as ParseUserInput serves them, without the input queue.
void ServeCommandLine(const char* szLine);

// While a script runs (dStamp is when it began; 0 when none runs), the
// lines that were queued before it began wait for its end: the script's
// searches serve none of them, not even a "quit" (the lines queued before
// a quit are served first, and the script is one of them).  Lines that
// come while it runs are served as in any search.
void DeferInputReadBefore(double dStamp);

// Whether a search was stopped, since the last call, by a line that must
// wait for the end of the search ("COMPLEX INPUT"); the report is cleared.
FLAG TakeSearchStoppedForInput();

// Whether the line being served was taken from inside a running search
// or perft count (ParseUserInput with fSearching set).
bool IsServingDuringSearch();

// The search's input poll (installed with SetSearchInputPoll): serves the
// head line with the searching flag set when one is waiting.  Otherwise,
// once input has ended, it stops the search at once, whatever its limits:
// the interface that would read the move is gone.  The searches of the
// engine's own tools (bench, which sets g_fToolSearchRunning, and the test
// suites' problems, g_fSuiteProblemActive) are left to their own bounds:
// their results are the point of a run piped into the engine.
void PollInputDuringSearch();

// Set while bench, a script or bestmove runs its searches (main thread only).
extern FLAG g_fToolSearchRunning;

// The perft count's input poll (installed with SetPerftInputPoll): TRUE,
// the count must stop, once a "quit" has come (the lines queued before it
// are still served afterwards) or when the head line is "?", which is then
// served.  Any other line waits for the count to end.
FLAG PollInputDuringPerft();

// Splits szLine in place into at most MAX_COMMAND_WORDS words.  A word ends
// at white space outside double quotes and braces; a double quote toggles
// the inside state, "{" sets it and "}" clears it, and both stay part of the
// word.  Text after the last word taken is left unsplit.  rgszWords[count]
// is set to nullptr.  Returns the count.
ULONG SplitCommandWords(char* szLine, char* rgszWords[MAX_COMMAND_WORDS + 1]);
