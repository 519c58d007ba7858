// What the search learns about a node without searching it: the endgame
// recognizers (known results of some material classes) and the endgame
// tablebases.  Neither exists yet, so the probe never answers.
#pragma once

#include "chess.h"
#include "context.h"

constexpr ULONG PROBE_NOTHING_KNOWN = 0;
constexpr ULONG PROBE_EXACT = 1;
constexpr ULONG PROBE_UPPER_BOUND = 2;
constexpr ULONG PROBE_LOWER_BOUND = 3;
constexpr ULONG PROBE_EXACT_TABLEBASE = 4;

// The result kind of ctx's position, with its score in *piScore (mate
// scores counted from the root) unless nothing is known.  Tablebases are
// asked only when fTablebasesAllowed is set.
ULONG ProbeRecognizersAndTablebases(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore, FLAG fTablebasesAllowed);
