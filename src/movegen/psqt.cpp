// Placeholder until tools/psqtgen regenerates this file.
#include "movegen/generate.h"

const ULONG g_PSQT[12][128] = {};
