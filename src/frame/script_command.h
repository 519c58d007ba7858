// script FILE: runs a test script (the runner is in tools/script.h) with
// the frame's dispatcher and the engine's search for its move.
#pragma once

#include "chess.h"

void ScriptCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
