/*
 * Reports a fatal error on the error trace, with details chosen by its kind, then ends the process
 * without returning.
 */
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "frame/trace.h"
#include "position/fen.h"
#include "position/move.h"

[[noreturn]] void Panic(ULONG uKind, const POSITION* pos, uintptr_t uValue1, uintptr_t uValue2,
                        uintptr_t uValue3, const char* szModule, ULONG uLine) {
  TraceError("Brenvik PANIC 0x%x (%p, %p, %p, %p)\nLocation: %s at line %u\n\n", uKind,
             static_cast<const void*>(pos), reinterpret_cast<void*>(uValue1),
             reinterpret_cast<void*>(uValue2), reinterpret_cast<void*>(uValue3), szModule, uLine);
  Banner();
  TraceError("----------------------------------------------------------------\n");
  // The kind decides what the values mean: here uValue1 is a move, below uValue2 is the address of
  // a text.
  if (uKind == PANIC_PARALLEL_SEARCH || uKind == PANIC_MOVE_REFUSED) {
    if (pos) TraceError("%s", DrawBoard(pos));
    DumpMove(MOVE{static_cast<ULONG>(uValue1)});
  } else if (uKind == PANIC_BAD_INPUT_FILE && uValue2 != 0) {
    TraceError("%s\n", reinterpret_cast<const char*>(uValue2));
  }
  fflush(stdout);
  FlushLogStream();
  // The exit status is 255; _exit flushes no stdio buffers, hence the flushes before it.
  _exit(-1 & 0xFF);
}
