// xboard's exclude and include: root moves analyze mode leaves out of its
// search of the game position ("exclude e2e4", "exclude all", "include
// e2e4", "include all").  The list belongs to the game position it was
// made for: once the game moves on it no longer applies, and the next
// exclude starts a new one.  Served only while no search runs (a running
// analysis stops first and starts again with the new list).
#pragma once

#include "chess.h"

void ExcludeCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
void IncludeCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);
