// The command table and the handlers of the frame's own commands.
//
// A handler gets the whole command line (from its first non-blank
// character, cut at the first line feed), the number of words, the words
// (argv[0] is the command itself, argv[argc] is nullptr) and the game
// position.  Handlers marked to run on the fly may be called in the middle
// of a search: they may change only what a running search tolerates
// (clocks, limits, output flags, variables), never the game position.
#pragma once

#include <array>
#include <string_view>

#include "chess.h"

// Words a command line is split into at most; the rest stays unsplit.
constexpr ULONG MAX_COMMAND_WORDS = 32;

typedef void (*COMMAND_HANDLER)(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

struct COMMAND {
  const char* szName;  // compared without regard to case
  COMMAND_HANDLER pHandler;
  FLAG fHandleOnTheFly;    // may run while a search is in progress
  FLAG fInvisible;         // never listed by help
  FLAG fWinboardProtocol;  // help lists it among the protocol commands
  const char* szHelp;
};

constexpr size_t NUM_COMMANDS = 65;
extern const std::array<COMMAND, NUM_COMMANDS> g_Commands;  // constant

// The first row whose name equals sWord without regard to case, or nullptr.
const COMMAND* FindCommand(std::string_view sWord);

void HelpCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void VersionCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void QuitCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// "?": the running search on the engine's move (or a perft count) stops
// and the engine plays the best move it has; anything else goes on, and an
// idle engine does nothing.
void MoveNowCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// "Error (not implemented)": hint, and every command whose subsystem is
// not built yet.
void NotImplementedCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
