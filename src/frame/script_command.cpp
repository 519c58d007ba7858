#include "frame/script_command.h"

#include "base/text.h"
#include "frame/dispatch.h"
#include "frame/input.h"
#include "frame/think.h"
#include "game/gamelist.h"
#include "tools/script.h"

namespace {

// The script itself said "quit".
bool g_fScriptQuit = false;
// A quit was queued before the script began: it comes after the script.
bool g_fQuitBeforeScript = false;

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
  const POSITION copy = *GetRootPosition();
  Think(&copy);
}

// A quit typed while the script runs, or the script's own, ends it.
FLAG ScriptMustStop() { return g_fScriptQuit || (g_fExitProgram.load() && !g_fQuitBeforeScript) ? TRUE : FALSE; }

constexpr SCRIPT_SERVICES SCRIPT_FRAME_SERVICES = {ServeScriptLine, ThinkInScript, ScriptMustStop};

}  // namespace

void ScriptCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  // A script run from a script keeps the outer one's view of the quit.
  static ULONG s_uDepth = 0;
  if (s_uDepth == 0) {
    g_fScriptQuit = false;
    g_fQuitBeforeScript = g_fExitProgram.load();
    SetQuitDeferred(g_fQuitBeforeScript ? TRUE : FALSE);
  }
  s_uDepth++;
  RunScript(argv[0], argc >= 2 ? argv[1] : nullptr, SCRIPT_FRAME_SERVICES);
  s_uDepth--;
  if (s_uDepth == 0) SetQuitDeferred(FALSE);
}
