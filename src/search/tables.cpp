/*
 * Derives everything except the root scores from the iteration number alone, overwriting every
 * entry so nothing carries over.
 */
#include "search/tables.h"

ULONG g_uIterationDepth = 1;
ULONG g_uMaxPly = 4;
ULONG g_uExtensionReduction[MAX_PLY_PER_SEARCH];
FLAG g_fSplitDepthOK[MAX_PLY_PER_SEARCH];
SCORE g_iRootScore[2];

void SetIterationTables(ULONG uIteration) {
  const ULONG i = uIteration;
  g_uIterationDepth = i;
  g_uMaxPly = 4 * i;
  for (ULONG p = 0; p < MAX_PLY_PER_SEARCH; p++) {
    ULONG uReduction;
    // With i = 5 the reduction steps up at plies 10, 12, 15 and 20; with i = 1 the 16 band is
    // empty.
    if (p < 2 * i) {
      uReduction = 0;
    } else if (p < 2 * i + i / 2) {
      uReduction = 16;
    } else if (p < 3 * i) {
      uReduction = 32;
    } else if (p < 4 * i) {
      uReduction = 48;
    } else {
      uReduction = 320;
    }
    g_uExtensionReduction[p] = uReduction;
  }
  // Truncates: i = 12 gives 3, so k = 2 is the first allowed.
  const ULONG uMinSplitPlies = static_cast<ULONG>(0.3 * static_cast<double>(i));
  for (ULONG k = 0; k < MAX_PLY_PER_SEARCH; k++) g_fSplitDepthOK[k] = (k + 1 >= uMinSplitPlies) ? TRUE : FALSE;
  // Matters up to i = 6, where the minimum is at most 1 and the loop admits k = 0.
  g_fSplitDepthOK[0] = FALSE;
}
