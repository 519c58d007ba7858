// Per-thread search state, a shared record beside chess.h that every layer
// may read.  Make/unmake, the move generator and every search routine work
// on a context, never on a bare position, so searchers share nothing of
// this.  A context is allocated once and never allocates.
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

  // Position state before mv, saved by MakeMove and restored by UnmakeMove
  // (u64Sig and uTotalNonPawns are read by the search, not restored).
  UINT64 u64NonPawnSig;
  UINT64 u64PawnSig;
  UINT64 u64Sig;
  ULONG uFifty;
  FLAG fCastled[2];
  ULONG uTotalNonPawns;
  BITV bvCastleInfo;
  COOR cEpSquare;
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

struct SPLIT_INFO;  // parallel search (not built yet)

struct SEARCHER_THREAD_CONTEXT {
  ULONG uPly;
  INT iPositionalMargin;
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
  ULONG uThreadNumber;
  SPLIT_INFO* pSplitStack[8];
  MOVE mvRootBest;
  INT iRootScore;
  ULONG uRootDepth;
  PAWN_HASH_ENTRY rgPawnHash[PAWN_HASH_ENTRIES];
  EVAL_HASH_ENTRY rgEvalHash[EVAL_HASH_ENTRIES];
  char szLastPV[256];
};

// Contexts are large (the two hashes take about 60 MB), so they live in
// memory of their own or in zero-initialised globals, never on a stack.
// NewSearcherContext gives a zero-filled context whose pages the system
// provides only as they are first written; it is ready for
// ReInitializeSearcherContext or InitializeSearcherContext.  A failed
// allocation is a panic.
struct SEARCHER_CONTEXT_DELETER {
  void operator()(SEARCHER_THREAD_CONTEXT* ctx) const;
};
typedef std::unique_ptr<SEARCHER_THREAD_CONTEXT, SEARCHER_CONTEXT_DELETER> SEARCHER_CONTEXT_PTR;
SEARCHER_CONTEXT_PTR NewSearcherContext();
// As NewSearcherContext, but empty when the memory is not there.
SEARCHER_CONTEXT_PTR TryNewSearcherContext();

// Zeroes the whole context, then as ReInitializeSearcherContext, then sets
// the ray keys.  pos may be nullptr.  The context's whole pages are handed
// back to the system rather than written (SystemZeroMemory), so initialising
// it costs no more than the few pages it then writes.
void InitializeSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);
// Copies pos (when given), uPly = 0, iPositionalMargin = 133, zero counters.
void ReInitializeSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);
// The light variant for perft and the notation and legality tools: clears
// only up to the end of the ply records, then as the full one.
void InitializeLightweightSearcherContext(const POSITION* pos, SEARCHER_THREAD_CONTEXT* ctx);

// A scratch context of the calling thread, holding a copy of pos at ply 0
// (allocated and initialised on the thread's first call, freed at thread
// exit).  For the notation reader and writer only: the next call through any
// of them reuses it, so a caller that needs a context across such calls
// keeps one of its own.
SEARCHER_THREAD_CONTEXT* ScratchSearcherContext(const POSITION* pos);
