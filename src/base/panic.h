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
[[noreturn]] void Panic(ULONG uKind, const POSITION* pos, uintptr_t uValue1, uintptr_t uValue2,
                        uintptr_t uValue3, const char* szModule, ULONG uLine);

template <typename A, typename B, typename C>
[[noreturn]] inline void PanicWith(ULONG uKind, const POSITION* pos, A a, B b, C c,
                                   const char* szModule, ULONG uLine) {
  Panic(uKind, pos, (uintptr_t)a, (uintptr_t)b, (uintptr_t)c, szModule, uLine);
}

// The reports of PANIC_PARALLEL_SEARCH and PANIC_MOVE_REFUSED also show the
// board (pos, which may be nullptr) and the move in the first value.  This
// layer can draw neither, so the layer that can installs the printer: the
// main thread at start-up, before any other thread runs (tests install
// their own).  Until then, and with nullptr, those reports show the values
// only.  The pointer is atomic: a panic may be raised on any thread.
typedef void (*PANIC_DETAIL_PRINTER)(const POSITION* pos, MOVE mv);
void SetPanicDetailPrinter(PANIC_DETAIL_PRINTER pPrinter);
