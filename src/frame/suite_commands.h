// The test tools' commands as the frame runs them: script FILE (the runner
// is tools/script.h) and bestmove PGNFILE [SUITEFILE] (tools/bestmove.h),
// with the frame's dispatcher, the engine's search for its move and the
// test for a quit.
#pragma once

#include "chess.h"

void ScriptCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void BestMoveCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
