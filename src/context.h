// Per-thread search state, a shared record beside chess.h that every layer
// may read.  Make/unmake, the move generator and every search routine work
// on a context, never on a bare position, so searchers share nothing of
// this.  A context is allocated once and never allocates.
//
// Contexts are made one way only, by NewSearcherContext, and freed when the
// owning pointer lets go.  A context belongs to one thread at a time; a
// thread that works on a context is joined before the context is freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "chess.h"

// A position has at most 218 legal moves; the search never goes beyond 64 plies.
constexpr ULONG MAX_MOVES_PER_PLY = 218;
constexpr ULONG MOVE_STACK_CAPACITY = MAX_PLY_PER_SEARCH * MAX_MOVES_PER_PLY;  // 13952

struct MOVE_STACK_MOVE_VALUE_FLAGS {
  INT iValue;     // ordering value written by the generator's scoring modes
  MOVE mv;
  ULONG bvFlags;  // bit 0: root move already searched this iteration (search only)
};

struct CHECK_RAY_CELL {
  INT iStep;   // step from this square toward the opponent's king
  ULONG uKey;  // the ray key that made this cell valid
};

struct MOVE_STACK {
  // The moves of ply p are mvf[uBegin[p]] .. mvf[uEnd[p] - 1]; uBegin[p + 1] = uEnd[p].
  ULONG uBegin[MAX_PLY_PER_SEARCH + 1];
  ULONG uEnd[MAX_PLY_PER_SEARCH + 1];
  ULONG uGenPly;
  // Byte 0: moves in the list mod 256; for evasions byte 1 = king moves and
  // byte 2 = pieces giving check.
  ULONG uGenInfo[MAX_PLY_PER_SEARCH + 1];
  // Check rays: a cell of sRays[p] is valid while its uKey equals uRayKey[p].
  ULONG uRayKey[MAX_PLY_PER_SEARCH + 1];
  CHECK_RAY_CELL sRays[MAX_PLY_PER_SEARCH + 1][128];
  MOVE_STACK_MOVE_VALUE_FLAGS mvf[MOVE_STACK_CAPACITY];
};

// What make needs to know of the position at a ply before any move is made
// from it: whether the side to move is in check, and which of its pieces
// alone shield its king from an enemy slider (they are pinned).  Found once
// per position, on the first make from it or when the generator asks, and
// trusted only while the position's full signature is u64Sig.
struct LEGALITY_INFO {
  UINT64 u64Sig;
  FLAG fKnown;
  FLAG fInCheck;
  UINT64 bvPinned;  // SquareBit of each pinned piece
};

struct PLY_INFO {
  INT iExtension;
  FLAG fInCheck;
  FLAG fInQsearch;
  MOVE mv;      // the move made from this ply
  MOVE mvBest;
  MOVE PV[MAX_PLY_PER_SEARCH];

  // Left by the last full evaluation made at this ply, read by the search.
  INT iKingSafety[2];    // king-safety score of each king, BLACK first
  ULONG uMinMobility[2];  // the position's uMinMobility after that evaluation

  // Position state before mv, saved by MakeMove and restored by UnmakeMove,
  // and what the search reads of it: the full signature and the number of
  // pieces other than pawns, both colours together.
  POSITION_STATE sUndo;
  UINT64 u64Sig;
  ULONG uTotalNonPawns;

  LEGALITY_INFO sLegality;  // of the position at this ply (make's own)
};

struct COUNTERS {
  UINT64 u64HashProbes;
  UINT64 u64HashHits;
  UINT64 u64HashUseful;
  UINT64 u64HashUpperCuts;
  UINT64 u64HashLowerCuts;
  UINT64 u64HashExactCuts;
  UINT64 u64PawnProbes;
  UINT64 u64PawnHits;
  UINT64 u64Nodes;
  UINT64 u64QNodes;
  UINT64 u64Draws;
  UINT64 u64BetaCutoffs;
  UINT64 u64FirstMoveCutoffs;
  UINT64 u64NullMoves;
  UINT64 u64NullCutoffs;
  UINT64 u64EvalHashHits;
  UINT64 u64LazyEvals;
  UINT64 u64FullEvals;
  ULONG uSplits;
  ULONG uSplitsTerminated;
  ULONG uExtPawn;
  ULONG uExtCheck;
  ULONG uExtThreat;
  ULONG uExtRecapture;
  ULONG uExtOneLegalMove;
  ULONG uExtNoKingMoves;
  ULONG uExtMultiCheck;
  ULONG uExtZugzwang;
  ULONG uExtSingular;
  ULONG uExtEndgame;
  ULONG uExtBotvinnik;
  ULONG uExtQsearchCheck;
  ULONG uTablebaseProbes;
  ULONG uTablebaseHits;
  ULONG uMaxPly;  // the deepest ply this thread has entered a node at
};

// One pawn structure's analysis, read by every evaluation with these pawns.
// Bitboards: the bit of square s is row * 8 + file (bit 0 = a8).
struct PAWN_HASH_ENTRY {
  UINT64 u64Key;          // PawnHashKey: u64PawnSig with the piece facts the analysis reads
  UINT64 u64Pawns[2];
  UINT64 u64Passers[2];
  UINT64 u64Weak[2];      // pawns with a pawn directly in front, and backward pawns
  int16_t iPawnScore[2];
  uint8_t uFileCount[2][10];  // pawns on file f at f + 1; 0 and 9 stay 0
  uint8_t uRams;          // pawn pairs blocked head-on
  uint8_t uUnmoved[2];    // pawns still on their initial rank
};

struct EVAL_HASH_ENTRY {
  UINT64 u64Key;           // full signature of the position
  INT iScore;              // for the side to move; INVALID_SCORE when none is stored
  INT iPositionalMargin;   // the context's margin after that evaluation
  COOR cTrapped[2];        // the position's cTrapped after that evaluation
};

// Direct-mapped: a pawn structure's entry is [(key >> 1) mod PAWN_HASH_ENTRIES]
// (eval/pawn_hash.h), a position's [full signature mod EVAL_HASH_ENTRIES].
constexpr ULONG PAWN_HASH_ENTRIES = 1u << 17;
constexpr ULONG EVAL_HASH_ENTRIES = 1u << 21;

struct SPLIT_POINT;  // a node shared with helper threads (search/split.h)

// A thread works for at most this many split points at once.
constexpr ULONG SPLIT_STACK_SIZE = 8;

struct SEARCHER_THREAD_CONTEXT {
  ULONG uPly;
  INT iPositionalMargin;
  // The context's latest full evaluation; the search publishes it as the
  // engine variable LastEval when it ends, so that no evaluation writes a
  // value every thread shares.
  INT iLastEval;
  POSITION sPosition;
  MOVE_STACK sMoveStack;
  FLAG fSkipNullMove;
  FLAG fVerifyNullMove;
  ULONG uQsearchDepth;
  ULONG uQsearchCheckPlies;
  FLAG fStoodPat[2];
  PLY_INFO sPlyInfo[MAX_PLY_PER_SEARCH + 1];
  // --- the light initialisation clears up to here ---
  MOVE mvKiller[MAX_PLY_PER_SEARCH][2];
  MOVE mvEvasionKiller[MAX_PLY_PER_SEARCH][2];
  MOVE mvNullThreat[MAX_PLY_PER_SEARCH];
  COUNTERS sCounters;
  ULONG uThreadNumber;  // 0 for the main searcher, helper index + 1 for a helper thread
  // The split points this thread works for, outermost first: for a helper,
  // entry 0 is the one it joined; an owner pushes each one it opens.
  // uSplitStackDepth entries are in use.
  SPLIT_POINT* pSplitStack[SPLIT_STACK_SIZE];
  ULONG uSplitStackDepth;
  // The position at ply 0 of the running search: helpers joining a split
  // point of this thread replay the path to the node from here.
  POSITION sRootPosition;
  MOVE mvRootBest;
  INT iRootScore;
  ULONG uRootDepth;
  PAWN_HASH_ENTRY rgPawnHash[PAWN_HASH_ENTRIES];
  EVAL_HASH_ENTRY rgEvalHash[EVAL_HASH_ENTRIES];
  char szLastPV[256];
};

// A searcher context made of zero-filled pages from the system, committed
// as they are first touched: the large per-thread tables of a context cost
// memory only once they are used, and a context that only the light
// initialisation below has touched stays small.  It is all zero, not yet
// initialised.
struct SEARCHER_CONTEXT_RELEASE {
  void operator()(SEARCHER_THREAD_CONTEXT* ctx) const;
};
typedef std::unique_ptr<SEARCHER_THREAD_CONTEXT, SEARCHER_CONTEXT_RELEASE> SEARCHER_CONTEXT_PTR;
SEARCHER_CONTEXT_PTR NewSearcherContext();
// As NewSearcherContext, but empty when the memory is not there.
SEARCHER_CONTEXT_PTR TryNewSearcherContext();

// Zeroes the whole context, then as ReInitializeSearcherContext, then sets
// the ray keys.  pos may be nullptr.  The context's whole pages are handed
// back to the system rather than written (SystemZeroMemory), so initialising
// it costs no more than the few pages it then writes: for contexts made for
// one job (tools, tests).  A context that searches again and again is
// pre-faulted once and reset with ResetSearcherContext instead.
void InitializeSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);

// Writes every page of a new context (all zero), so that no search pays
// for the system committing them while the clock runs; then as
// InitializeSearcherContext.  Once, when a long-lived context is made (on
// the thread that will use it).
void PrefaultSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);

// The start of every search on a long-lived context: zeroes everything a
// search reads before writing (ply records, move stack, killers, counters,
// split stack, root results, the last line), then as
// ReInitializeSearcherContext with the ray keys.  The pawn and evaluation
// hashes are kept: their entries depend on the position alone, and what
// one search evaluated serves the next.
void ResetSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);

// Empties the pawn and evaluation hashes (writing them, the pages stay
// committed): for searches that must not depend on earlier ones, such as
// the benchmark's.
void ClearSearcherCaches(SEARCHER_THREAD_CONTEXT* ctx);
// Copies pos (when given) as the position and the root position, uPly = 0,
// iPositionalMargin = 133, zero counters.
void ReInitializeSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);
// The light variant for perft and the notation and legality tools: clears
// only up to the end of the ply records, then as the full one.
void InitializeLightweightSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);

// A scratch context of the calling thread, holding a copy of pos at ply 0
// (made on the thread's first call, freed at thread exit; each call touches
// only its position and ply 0).  For the notation reader and writer only:
// the next call through any of them reuses it, so a caller that needs a
// context across such calls keeps one of its own.
SEARCHER_THREAD_CONTEXT* ScratchSearcherContext(const POSITION* pos);

// A second scratch context of the calling thread, made and reset the same
// way, for playing a line of moves from pos (the thinking output's
// principal variation) while the notation routines use the first.  A
// searcher's own position must not serve for that: taking a capture back
// puts the captured piece at the end of its list, which would change the
// order in which the search goes on to generate moves.
SEARCHER_THREAD_CONTEXT* LineScratchContext(const POSITION* pos);
