// What the search learns about a node without searching it: the endgame
// recognizers (known results of some material classes) and the endgame
// tablebases.
#pragma once

#include "chess.h"
#include "context.h"
#include "eval/recognize.h"

// The result kinds are the recognizers'; 4 is taken as exact as well.
constexpr ULONG PROBE_NOTHING_KNOWN = RECOGN_NONE;
constexpr ULONG PROBE_EXACT = RECOGN_EXACT;
constexpr ULONG PROBE_UPPER_BOUND = RECOGN_UPPER;
constexpr ULONG PROBE_LOWER_BOUND = RECOGN_LOWER;
constexpr ULONG PROBE_EXACT_TABLEBASE = 4;

// The result kind of ctx's position, with its score in *piScore (for the
// side to move; mate scores counted from the root) unless nothing is
// known: the recognizers' answer when they have one, else, when
// fTablebasesAllowed and at most five men stand on the board, the
// tablebases' exact score.
ULONG ProbeRecognizersAndTablebases(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore, FLAG fTablebasesAllowed);
