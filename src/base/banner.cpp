#include "base/banner.h"

#include <atomic>

#include "base/options.h"
#include "base/trace.h"
#include "base/version.h"

#ifndef BRENVIK_BUILD_PROFILE
#define BRENVIK_BUILD_PROFILE "unknown"
#endif

namespace {
// Atomic: a panic on any thread prints the banner.
std::atomic<BANNER_LOG_WRITER> g_pDnaLogger{nullptr};
}  // namespace

void SetBannerDnaLogger(BANNER_LOG_WRITER pWriter) { g_pDnaLogger.store(pWriter); }

void Banner() {
  Trace("Brenvik %s (built on %s %s):\n", BRENVIK_VERSION, BRENVIK_BUILD_DATE, BRENVIK_BUILD_TIME);
  Trace("    Copyright (C) 2026 the brenvik authors.\n");
  Trace("    Revision: chess.h, brenvik %s\n", BRENVIK_VERSION);
  Trace("    Compiled by g++ %s\n", __VERSION__);
  Trace("    Make profile used: %s\n", BRENVIK_BUILD_PROFILE);
  Trace("    Multiprocessor enabled; %u searcher thread%s\n", g_Options.uNumThreads,
        g_Options.uNumThreads < 2 ? "" : "s");
  Trace("    Performance counters\n");
  // The whole size: a table of 4 GiB or more is not shown as a small one.
  Trace("    Hash sizes: %u Mb (main), %u Mb / thread (pawn), %u Mb / thread (eval)\n",
        g_Options.uNumHashEntries / 65536, 11u, 48u);
  Trace("    QCheckPlies: %u\n", 1u);
  Trace("    FutilityBase: %u\n", 50u);
  Trace("    Logging Eval DNA.\n");
  if (const BANNER_LOG_WRITER pWriter = g_pDnaLogger.load()) pWriter();
  Trace("    IID R-factor: %u ply\n", 2u);
}
