// Move ordering.
#pragma once

#include "chess.h"

// At a node of ply p the picker selects the best remaining move only while
// fewer than g_uPickLimit[p] moves have been taken there; the rest are taken
// in list order.  Filled by the main thread at start-up, before any other
// thread runs; read-only afterwards.
extern ULONG g_uPickLimit[MAX_PLY_PER_SEARCH];
