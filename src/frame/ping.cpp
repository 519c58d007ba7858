#include "frame/ping.h"

#include <string>
#include <vector>

#include "base/options.h"
#include "base/trace.h"
#include "game/modes.h"

namespace {

// Served on the main thread only: in the dispatcher, while waiting or from
// the search's input poll, and by the main loop.
std::vector<std::string> g_DeferredPongs;

}  // namespace

void PingCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc < 2) return;
  // On move, the engine owes the interface its move first: while it
  // thinks, or between the searches of one move while resignation counts.
  if (g_Options.ThinkingNow || DecideTurn() == TURN_THINK) {
    g_DeferredPongs.emplace_back(argv[1]);
    return;
  }
  SendDeferredPongs();
  Trace("pong %s\n", argv[1]);
}

void SendDeferredPongs() {
  for (const std::string& sPong : g_DeferredPongs) Trace("pong %s\n", sPong.c_str());
  g_DeferredPongs.clear();
}
