/*
 * Reports a fatal error and ends the process. The raw values go out first, before the banner and
 * before any address among them is followed for the kinds that have more detail.
 */
#include "base/panic.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>

#include "base/banner.h"
#include "base/trace.h"

namespace {
std::atomic<PANIC_DETAIL_PRINTER> g_pPanicDetailPrinter{nullptr};
}  // namespace

void SetPanicDetailPrinter(PANIC_DETAIL_PRINTER pPrinter) { g_pPanicDetailPrinter.store(pPrinter); }

[[noreturn]] void Panic(ULONG uKind, const POSITION* pos, uintptr_t uValue1, uintptr_t uValue2,
                        uintptr_t uValue3, const char* szModule, ULONG uLine) {
  // Every value as a full-width hexadecimal number; "%p" would print a null
  // value as "(nil)" here.
  TraceError("Brenvik PANIC 0x%x (%016" PRIxPTR ", %016" PRIxPTR ", %016" PRIxPTR ", %016" PRIxPTR
             ")\nLocation: %s at line %u\n\n",
             uKind, reinterpret_cast<uintptr_t>(pos), uValue1, uValue2, uValue3, szModule, uLine);
  Banner();
  TraceError("----------------------------------------------------------------\n");
  if (uKind == PANIC_PARALLEL_SEARCH || uKind == PANIC_MOVE_REFUSED) {
    // One load into a local, so the null test and the call use the same pointer.
    const PANIC_DETAIL_PRINTER pPrinter = g_pPanicDetailPrinter.load();
    if (pPrinter) pPrinter(pos, MOVE{static_cast<ULONG>(uValue1)});
  } else if (uKind == PANIC_BAD_INPUT_FILE && uValue2 != 0) {
    // For this kind the second value is the address of a text, such as the file name.
    TraceError("%s\n", reinterpret_cast<const char*>(uValue2));
  }
  ExitWithoutCleanup(-1);
}
