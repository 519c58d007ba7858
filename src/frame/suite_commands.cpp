#include "frame/suite_commands.h"

#include "base/platform.h"
#include "base/text.h"
#include "base/trace.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/think.h"
#include "game/gamelist.h"
#include "search/timer.h"
#include "tools/bestmove.h"
#include "tools/script.h"

namespace {

// The script itself said "quit".
bool g_fScriptQuit = false;
// A quit was queued before the script began: it comes after the script.
bool g_fQuitBeforeScript = false;
// A command typed while the script ran stopped its search: the script
// ends, and the command is served after it.
bool g_fInterrupted = false;

// A script's line.  Its "quit" is queued as a typed one is, which ends the
// script and then the engine.
void ServeScriptLine(const char* szLine) {
  if (StartsWithNoCase(SkipBlanks(szLine), "quit")) {
    g_fScriptQuit = true;
    PushNewInput(szLine);
    return;
  }
  ServeCommandLine(szLine);
}

void ThinkInScript() {
  // Each problem's time counts from its own search, not from when the
  // script's command line was read.
  SetMoveTimerStartStamp(0);
  const POSITION copy = *GetRootPosition();
  Think(&copy);
}

// A quit typed while the script runs, or the script's own, ends it, and
// so does a command typed meanwhile that cannot wait for a search.
FLAG ScriptMustStop() {
  if (TakeSearchStoppedForInput() && !g_fInterrupted) {
    g_fInterrupted = true;
    Trace("Script interrupted by a command: the rest is skipped, the command served after it.\n");
  }
  return g_fScriptQuit || g_fInterrupted || (g_fExitProgram.load() && !g_fQuitBeforeScript) ? TRUE : FALSE;
}

constexpr SCRIPT_SERVICES SCRIPT_FRAME_SERVICES = {ServeScriptLine, ThinkInScript, ScriptMustStop};

// While a script or bestmove runs (a script may run scripts and bestmove):
// the lines queued before the outermost one began, a quit among them,
// wait for its end.
class TOOL_RUN {
 public:
  TOOL_RUN() {
    if (s_uDepth++ != 0) return;
    g_fScriptQuit = false;
    g_fInterrupted = false;
    g_fQuitBeforeScript = g_fExitProgram.load();
    TakeSearchStoppedForInput();
    DeferInputReadBefore(SystemTimeStamp());
    // Its searches run to their limits when input ends meanwhile.
    g_fToolSearchRunning = TRUE;
  }
  ~TOOL_RUN() {
    if (--s_uDepth != 0) return;
    DeferInputReadBefore(0);
    g_fToolSearchRunning = FALSE;
  }
  TOOL_RUN(const TOOL_RUN&) = delete;
  TOOL_RUN& operator=(const TOOL_RUN&) = delete;

 private:
  static inline ULONG s_uDepth = 0;
};

}  // namespace

void ScriptCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  TOOL_RUN run;
  RunScript(argv[0], argc >= 2 ? argv[1] : nullptr, SCRIPT_FRAME_SERVICES);
}

void BestMoveCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  TOOL_RUN run;
  RunBestMoveSuite(argc >= 2 ? argv[1] : nullptr, argc >= 3 ? argv[2] : nullptr, ScriptMustStop);
}

