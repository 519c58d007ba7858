// The xboard commands that set the engine up from the interface's
// settings: memory (the total megabytes the engine may use), cores (the
// search threads), egtpath (the tablebase directory) and option (a value
// from the engine dialog, one of the rows of engine_options.h), and the
// feature lines announcing them.
#pragma once

#include "chess.h"

// The whole answer to protover: "feature done=0", the protocol's features,
// one option="..." line per engine option shown to xboard, and
// "feature done=1" last.
void PrintFeatureLines();

// memory N and cores N keep a hash size or a thread count the command
// line gave (--hash, --cpus), and say so.
void MemoryCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void CoresCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void EgtpathCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// exclude MOVE|all, include MOVE|all: the root moves the searches of the
// game position leave out (search/rootfilter.h); they take effect at the
// next search (an analysis running is stopped and starts again).
void ExcludeCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void IncludeCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
// option NAME=VALUE, or option NAME for a button; NAME may hold blanks.
void OptionCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
