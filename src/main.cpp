// The engine's entry point: start-up, the main loop, shutdown.
#include "base/banner.h"
#include "base/options.h"
#include "base/platform.h"
#include "base/trace.h"
#include "frame/cmdline.h"
#include "frame/input.h"
#include "frame/mainloop.h"
#include "frame/startup.h"
#include "frame/uci.h"

int main(int argc, char* argv[]) {
  // Under UCI from the start, standard output carries UCI's lines only.
  if (CommandLineAsksForUci(argc, argv)) SetTraceTextMode(TRACE_TEXT_LOG_ONLY);
  Trace("Setting up, please wait...\n");
  if (!SystemDependentInitialization()) {
    Trace("main: Operating system dependent init code failed, aborting.\n");
    return -1;
  }
  if (!MainInitialization(argc, argv)) {
    Trace("main: Main program init code failed, aborting.\n");
    return -1;
  }
  Banner();
  // Under UCI from the start, the first lines read are already UCI's (long
  // position lines, semicolons as text), before the loop turns to UCI.
  if (g_fUciFromStart) UseUciInputRules();
  if (g_Options.BatchMode) {
    InitInputSystemInBatchMode();
  } else {
    InitInputSystemWithThread();
  }
  if (g_fUciFromStart) {
    UciLoop();
  } else {
    MainLoop();
  }
  Trace("MAIN THREAD: thread terminating.\n");
  if (!MainCleanup()) {
    Trace("main: Main program cleanup code failed, aborting.\n");
    return -1;
  }
  return 0;
}
