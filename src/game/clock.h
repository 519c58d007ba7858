// The clock commands: the time control (level, st), both clocks (time,
// otim) and the depth and node limits of the search (sd, sn).  They store
// the settings in g_Options and report them; the move timer turns them
// into the limits of each search.  The engine runs no clock of its own:
// its clock changes only when a command sets it.
//
// Every number is checked before anything changes: a bad argument prints
// one error line and leaves every setting as it was.  Numbers too large
// for their field saturate; a negative clock (an interface's clock can run
// below zero) counts as 0.
#pragma once

#include "chess.h"

// level MPS BASE INC: MPS moves per period (0 = the whole game), BASE
// minutes as "5", "0:30" (minutes:seconds) or "2.5", INC seconds of
// increment per move, with a fraction allowed ("0.5").
void LevelCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// time N / otim N: the engine's / the opponent's clock in centiseconds.
void TimeCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void OtimCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// st N: N seconds (a fraction allowed) for every move.
void StCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// sd N: iterations up to N plies (1..63).
void SdCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// sn N: the search stops after N nodes (0 or no argument: no limit).
void SnCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// What time, otim and st print without an argument: the clock (the
// opponent's with fOpponent) and the kind of time control.
void PrintClockReport(FLAG fOpponent);

// Deepest iteration sd accepts; the search can reach one ply more.
constexpr ULONG MAX_SEARCH_DEPTH_LIMIT = 63;
