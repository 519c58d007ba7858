#include "search/ordering.h"

ULONG g_uPickLimit[MAX_PLY_PER_SEARCH];
