// The fatal-error report.
//
// A panic prints its kind, the position address, three values and the
// raising site, then the banner, then for some kinds more detail, and ends
// the process with status 255 without any cleanup.
#pragma once

#include <cstdint>

#include "chess.h"

// Panic kinds.
constexpr ULONG PANIC_PARALLEL_SEARCH = 1;
constexpr ULONG PANIC_POSITION_CHECK = 2;
constexpr ULONG PANIC_SYSTEM_SERVICE = 3;
constexpr ULONG PANIC_IMPOSSIBLE_STATE = 4;
constexpr ULONG PANIC_MOVE_REFUSED = 6;
constexpr ULONG PANIC_SELF_CHECK = 7;
constexpr ULONG PANIC_GAME_OR_INPUT = 8;
constexpr ULONG PANIC_BAD_INPUT_FILE = 11;

// Ends the process with the panic report.  The three values are a move, a
// text pointer, a number or an address depending on the raising site.
// Raising sites call PanicAt with their row of g_PanicSites (below), which
// holds the kind, module and line; these two take them as arguments.
[[noreturn]] void Panic(ULONG uKind, const POSITION* pos, uintptr_t uValue1, uintptr_t uValue2,
                        uintptr_t uValue3, const char* szModule, ULONG uLine);

template <typename A, typename B, typename C>
[[noreturn]] inline void PanicWith(ULONG uKind, const POSITION* pos, A a, B b, C c,
                                   const char* szModule, ULONG uLine) {
  Panic(uKind, pos, (uintptr_t)a, (uintptr_t)b, (uintptr_t)c, szModule, uLine);
}

// The places that raise a panic, one row each: its kind and the module and
// line its report names (those two are part of the report users read, so
// they stay as they are).  The comment says what the context values are.
enum PANIC_SITE : ULONG {
  SITE_POSITION_CHECK,     // the consistency check failed: the failed check's text
  SITE_SIGNATURE_KEYS,     // the signature keys failed their check: "signature system", sum, expected
  SITE_VECTOR_DELTA,       // the square-relation table failed its check: "vector/delta", sum, expected
  SITE_TABLE_BUILD,        // building the square relations met an impossible case: from, to, type
  SITE_HEAP_ALLOC,         // allocation failed: "HeapAlloc", error code, size
  SITE_HEAP_FREE,          // release failed: "HeapFree", error code, address
  SITE_THREAD_CREATE,      // starting a searcher thread failed: "creating a thread"
  SITE_PARALLEL_SEARCH,    // a helper could not replay its path: move, split point, index
  SITE_DNA_FILE,           // reading the --dnafile file failed: "Bad DNA file", name, "read"
  SITE_BATCH_NO_COMMAND,   // --batch without --command: the text saying so
  SITE_PONDER_MOVE_REFUSED,  // the game refused the predicted move the engine answered: move
  SITE_OWN_MOVE_REFUSED,   // the game refused the engine's own move: move
  SITE_SCRIPT_PROBLEM,     // a test problem with no solution or avoid move reached the avoid test
  SITE_GENERATOR_PIECE,    // the generator met a piece it has no routine for: square, piece
  SITE_EVASION_PIECE,      // the evasion generator met such a piece: square, piece
  SITE_EVAL_PIECE,         // the evaluation met a piece it has no term for
  SITE_EVAL_PIECE_2,       // the same, at the evaluation's second piece dispatch
  PANIC_SITE_COUNT
};

struct PANIC_SITE_ROW {
  ULONG uKind;
  const char* szModule;
  ULONG uLine;
};

inline constexpr PANIC_SITE_ROW g_PanicSites[PANIC_SITE_COUNT] = {
    {PANIC_POSITION_CHECK, "board", 443},
    {PANIC_SELF_CHECK, "sig", 147},
    {PANIC_SELF_CHECK, "data", 181},
    {PANIC_IMPOSSIBLE_STATE, "data", 495},
    {PANIC_SYSTEM_SERVICE, "Os-dependant", 2072},
    {PANIC_SYSTEM_SERVICE, "Os-dependant", 2101},
    {PANIC_SYSTEM_SERVICE, "split", 356},
    {PANIC_PARALLEL_SEARCH, "split", 219},
    {PANIC_BAD_INPUT_FILE, "main", 370},
    {PANIC_GAME_OR_INPUT, "input", 254},
    {PANIC_MOVE_REFUSED, "root", 1298},
    {PANIC_MOVE_REFUSED, "root", 1318},
    {PANIC_IMPOSSIBLE_STATE, "script", 581},
    {PANIC_IMPOSSIBLE_STATE, "generate", 2067},
    {PANIC_IMPOSSIBLE_STATE, "generate", 2099},
    {PANIC_IMPOSSIBLE_STATE, "eval", 2370},
    {PANIC_IMPOSSIBLE_STATE, "eval", 2403},
};

// Ends the process with the report of the site's row.
template <typename A, typename B, typename C>
[[noreturn]] inline void PanicAt(PANIC_SITE eSite, const POSITION* pos, A a, B b, C c) {
  const PANIC_SITE_ROW& row = g_PanicSites[eSite];
  PanicWith(row.uKind, pos, a, b, c, row.szModule, row.uLine);
}

// The reports of PANIC_PARALLEL_SEARCH and PANIC_MOVE_REFUSED also show the
// board (pos, which may be nullptr) and the move in the first value.  This
// layer can draw neither, so the layer that can installs the printer: the
// main thread at start-up, before any other thread runs (tests install
// their own).  Until then, and with nullptr, those reports show the values
// only.  The pointer is atomic: a panic may be raised on any thread.
typedef void (*PANIC_DETAIL_PRINTER)(const POSITION* pos, MOVE mv);
void SetPanicDetailPrinter(PANIC_DETAIL_PRINTER pPrinter);
