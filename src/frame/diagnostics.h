// The diagnostic commands "dump" and "test": they print internal state.
#pragma once

#include "chess.h"

void DumpCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void TestCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
