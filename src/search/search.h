// The node procedures of the search: the principal-variation search of
// the interior nodes and the quiescence search below it, with the checks
// every node starts with.
//
// Scores are centipawns from the side to move's point of view, fail soft.
// A side mated at ply p scores p - 32767 (mating: 32767 - p), so mate
// scores count plies from the root; beyond +/-32566 lies the mate range.
// Depths are in 1/64 ply (ONE_PLY = 64).  Every routine works on one
// searcher context and leaves its position and ply as it found them.
//
// A stopped search (TIMER_STOP) unwinds at once: every node returns
// INVALID_SCORE or another meaningless value, and every caller tests the
// stop after each child search before it stores, updates or returns
// anything computed from the child's value, so a stopped search leaves no
// trace in the hash table, the history, the killers or the threat table.
// A helper's work below a split point that is being abandoned (another
// worker failed high there) unwinds the same way.
//
// Shared tables and how they are written: the hash table without a lock
// (each slot checked by its key XOR its data), the history and cutoff
// statistics as relaxed atomics without a lock (a lost update only changes
// the order), the threat table under its entry locks, the timer flags by
// atomic read-modify-write.  Killers, null-move
// threats and everything else live in the context.
#pragma once

#include "chess.h"
#include "context.h"
#include "search/split.h"
#include "search/timer.h"

// Markers that end a principal variation and say why: from = to = 0x88,
// which no real move has.
constexpr MOVE HASHMOVE{0x11118888};   // a hash-table cutoff
constexpr MOVE RECOGNMOVE{0x22228888}; // a recognizer or tablebase score
constexpr MOVE DRAWMOVE{0x33338888};   // a draw: fifty moves, repetition, stalemate
constexpr bool IsPvMarker(MOVE mv) { return (mv.uMove & 0xFFFF) == 0x8888; }

// The null move passes the turn; it is the move value 0.
constexpr MOVE NULLMOVE{0};

// The deepest ply a node may have: a node there returns its evaluation.
constexpr ULONG LAST_SEARCH_PLY = MAX_PLY_PER_SEARCH - 1;

// Whether the search on ctx is being stopped: the whole search
// (TIMER_STOP), or ctx's work for a split point that is being abandoned.
inline bool IsSearchStopping(const SEARCHER_THREAD_CONTEXT* ctx) {
  return IsTimerFlagSet(TIMER_STOP) || IsSplitAbandoned(ctx);
}

// The score of a side mated at uPly.
constexpr SCORE MatedScore(ULONG uPly) { return static_cast<SCORE>(uPly) - INFINITY_SCORE; }

// The interior node: ctx has made the move that leads to it (uPly >= 1).
// Below one ply of depth it hands over to the quiescence search.
SCORE Search(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, ULONG uDepth);

// The search of a move ctx has just made from the node at ply ctx->uPly - 1
// of depth uDepth: one ply less plus iExtension.  fFirst (the node's first
// move) searches the whole window; a later move a null window, and the
// whole window again when it lands inside.  A late move reduced by
// uReduction (1/64 ply) is searched that much shallower first (its ply's
// extension marked negative meanwhile) and again at its full depth when it
// beats alpha.
SCORE SearchMadeMove(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, ULONG uDepth, INT iExtension,
                     ULONG uReduction, bool fFirst);

// The quiescence node: captures, promotions, checks in its first plies,
// every evasion when in check.  QSearch decides which of the other two runs
// (they are called only by it): QSearchEvasions in check, QSearchUnderThreat
// when the threat table says two pieces of the side to move hang or one is
// trapped (it cannot stand pat then).
SCORE QSearch(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta);
SCORE QSearchUnderThreat(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta);
SCORE QSearchEvasions(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta);

// The start of every interior and quiescence node: counts the node and
// polls the timer, answers a stop, the last ply, the quiescence depth limit,
// fifty-move and repetition draws and mate-distance bounds.  Returns 1 with
// *piScore when that decides the node, else 0 with the window perhaps
// narrowed.  Also clears the node's best move and principal variation, the
// killers of two plies down, and sets the node's in-check flag from the
// move that led to it.
FLAG CommonNodeChecks(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piAlpha, SCORE* piBeta, SCORE* piScore);

// A cheap estimate of the node for pruning decisions: the evaluation near
// the root (ply 4 or less); deeper, the evaluation hash when fForceHash is
// set or in the first half of the iteration's plies; otherwise the
// material balance plus the positional margin.
SCORE StaticEstimate(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, FLAG fForceHash);

// The null-move search of the node at ctx's ply with null-move depth
// uNullDepth.  Returns 1 when it ends the node, with the score in *piScore
// (INVALID_SCORE when the search was stopped meanwhile); otherwise 0,
// having set *pfThreat when passing the turn gets the side to move mated
// and added any zugzwang or repeated-threat extension to *piNodeExtension.
FLAG TryNullMove(SEARCHER_THREAD_CONTEXT* ctx, FLAG* pfThreat, SCORE iAlpha, SCORE iBeta, ULONG uNullDepth,
                 INT* piNodeExtension, SCORE* piScore);

// Searches the node's generated moves 224 * k plies/64 shallower (k = 1, 2,
// ..., shallowest first) and leaves their scores as the moves' ordering
// values, the best marked to be picked first.  Returns the best score
// (meaningless when the search was stopped).
SCORE InternalIterativeDeepening(SEARCHER_THREAD_CONTEXT* ctx, ULONG uDepth, SCORE iAlpha, SCORE iBeta);

// Whether the recognizers or (with fTablebases) the tablebases decide the
// node: an exact score (the line's end marked when it lies in the window),
// an upper bound at or below alpha, a lower bound at or above beta; the
// score goes to *piScore.
FLAG ProbeDecidesNode(SEARCHER_THREAD_CONTEXT* ctx, SCORE iAlpha, SCORE iBeta, FLAG fTablebases, SCORE* piScore);

// The node's principal variation becomes mv followed by the child's (which
// ends at its first 0 or marker, or at the last ply).
void UpdatePrincipalVariation(SEARCHER_THREAD_CONTEXT* ctx, MOVE mv);
