// The evaldna command: the evaluation's parameters read from a file,
// written to one, or printed.
#pragma once

#include "chess.h"

// "evaldna read|load FILE", "evaldna write FILE", "evaldna dump".
void EvalDnaCommand(const char* szInput, ULONG argc, char* argv[], POSITION* pos);

// Loads the DNA file and forgets every evaluation and pawn hash entry of
// the engine's searcher contexts, which were computed with the old values.
// Failure changes nothing.  Returns 1 when the file was loaded.
FLAG LoadDnaFileIntoEngine(const char* szFileName);

// "EvalDNA: " and the text of the current values (also dump evaldna).
void DumpDna();
