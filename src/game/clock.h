// The clock commands: the time control (level, st), both clocks (time,
// otim) and the depth and node limits of the search (sd, sn).  They store
// the settings in g_Options and report them; the move timer turns them
// into the limits of each search.  An interface tells the engine its clock
// before every move (time); only when it has rejected that feature does
// the engine keep its clock itself (SetClockReported).
//
// The clocks, the increment and the time per move are kept in
// milliseconds; the interface's centiseconds are kept exactly.
//
// Every number is checked before anything changes: a bad argument prints
// one error line and leaves every setting as it was.  A clock, base time,
// increment or time per move longer than a week is refused the same way
// (no game is played at that pace; such a number is a mistake).  A
// negative clock (an interface's clock can run below zero) counts as 0.
#pragma once

#include "chess.h"

// The longest clock, base time, increment or time per move: a week.
constexpr UINT64 MAX_CLOCK_MS = UINT64{7} * 24 * 60 * 60 * 1000;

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

// Whether the interface reports the engine's clock with time (it does
// unless it answered "rejected time" to the feature line).  Without the
// reports the engine keeps its own clock under level: the base time at
// level and at new, less the time each of its moves took, plus the
// increment, and the base time again after every period of moves.
void SetClockReported(FLAG fReported);

// The engine's move took dSeconds, and it has made uMovesMade moves of its
// colour in the game: its own clock is charged (nothing while the
// interface reports the clock, or without a clock to keep).
void ChargeEngineClock(double dSeconds, ULONG uMovesMade);

// A new game: the engine's own clock starts again from the base time.
void ResetEngineClock();

// What time, otim and st print without an argument: the clock (the
// opponent's with fOpponent) and the kind of time control.
void PrintClockReport(FLAG fOpponent);

// Deepest iteration sd accepts; the search can reach one ply more.
constexpr ULONG MAX_SEARCH_DEPTH_LIMIT = 63;
