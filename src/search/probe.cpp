#include "search/probe.h"

ULONG ProbeRecognizersAndTablebases(SEARCHER_THREAD_CONTEXT*, SCORE*, FLAG) {
  // No recognizer and no tablebase is installed yet.
  return PROBE_NOTHING_KNOWN;
}
